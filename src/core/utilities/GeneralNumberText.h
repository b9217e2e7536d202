#pragma once

#include <QChar>
#include <QString>

namespace Orvo::Utilities {

/// Shows a number the way a pocket calculator would: at most 15 significant digits, no
/// trailing zeros, plain decimals from 0.00001 up to 15 integer digits and scientific
/// notation ("2.471044E-8", "1E15") outside that range.
class GeneralNumberText final {
public:
    static constexpr int Digits = 15;

    /// `decimalPoint` is the user's decimal separator.
    [[nodiscard]] static QString format(long double value, QChar decimalPoint = QLatin1Char('.'));
};

} // namespace Orvo::Utilities

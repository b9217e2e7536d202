#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace Orvo::Utilities {

/// Converts a quantity between US customary and metric units. Every ordered pair of units
/// has its own rounded factor (or, for temperature, its own formula): nothing goes through
/// a common base unit, so a pair and its reverse need not be exact reciprocals. Arithmetic
/// is done in extended precision.
class UnitConverter final {
public:
    /// In the order the category buttons are checked.
    enum class Category { Area, Distance, Temperature, Volume, Weight };

    /// The unit names of a category, in list order.
    [[nodiscard]] static QStringList units(Category category);

    /// Converts `value` from unit `from` to unit `to` (list positions from 0); the same unit
    /// on both sides gives the value unchanged. Nothing for a position outside the list.
    [[nodiscard]] static std::optional<long double> convert(Category category, int from, int to,
                                                            long double value);

    /// Reads a quantity typed with the user's decimal separator; nothing when it is no number
    /// (an emptied box).
    [[nodiscard]] static std::optional<long double> readQuantity(const QString &text,
                                                                 QChar decimalPoint = QLatin1Char('.'));
};

} // namespace Orvo::Utilities

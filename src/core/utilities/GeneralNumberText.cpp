/*
 * Turns a long double into calculator-style text. std::to_chars gives 15 significant digits in
 * scientific form. The mantissa digits and the exponent are then split out, trailing zeros are
 * trimmed, and the digits are placed in plain or E notation.
 */
#include "core/utilities/GeneralNumberText.h"

#include <charconv>
#include <cmath>

namespace Orvo::Utilities {

QString GeneralNumberText::format(long double value, QChar decimalPoint)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    // Rounding to the significant digits is left to the standard library, which rounds the
    // 80-bit value correctly and ignores the C locale; what remains is placing the digits.
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, Digits - 1);
    // For 123.5 the buffer reads "1.23500000000000e+02": digits become "1235" and the exponent is
    // 2.
    const QString text = QString::fromLatin1(buffer, written.ptr - buffer); // "-d.dddde+XX"
    const bool negative = text.startsWith(QLatin1Char('-'));
    const qsizetype ePos = text.indexOf(QLatin1Char('e'));
    QString digits = text.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.remove(QLatin1Char('.'));
    int exponent = text.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    // Any zero, including negative zero, returns "0" with no sign.
    if (digits == QLatin1String("0"))
        return QStringLiteral("0");

    QString shown;
    // Uses E notation below 1E-5 or from 15 integer digits up; QString::number gives exponents
    // such as "-8" with no plus sign or padding.
    if (exponent < -5 || exponent >= Digits) {
        shown = digits.left(1);
        if (digits.size() > 1)
            shown += decimalPoint + digits.mid(1);
        shown += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent < 0) {
        // With exponent -5 and digits "12345", this places four zeros after the point, giving
        // "0.000012345".
        shown = QLatin1Char('0') + QString(decimalPoint) + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else {
        const int integerDigits = exponent + 1;
        // With 1.5E3, digits "15" are padded to "1500"; with 123.5, exponent 2 puts three digits
        // before the point, giving "123.5".
        if (digits.size() <= integerDigits) {
            shown = digits + QString(integerDigits - digits.size(), QLatin1Char('0'));
        } else {
            shown = digits.left(integerDigits) + decimalPoint + digits.mid(integerDigits);
        }
    }
    return negative ? QLatin1Char('-') + shown : shown;
}

} // namespace Orvo::Utilities

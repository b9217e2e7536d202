/*
 * Formats an amortization schedule as tab-separated text lines whose figures line up under header
 * sections of fixed pixel widths. Each field is left-padded with blanks, measured by the width
 * function given at construction, until it reaches its column's field width from fieldWidths().
 * With tab stops at sectionLefts(), the figures then end near each section's right edge. lines()
 * walks the schedule and sends each row to paymentLine, to an empty string, or to totalsLine, and
 * money() formats every amount on the way.
 */
#include "core/utilities/ScheduleText.h"

#include <cmath>

namespace Orvo::Utilities {

QList<int> ScheduleText::sectionLefts()
{
    QList<int> lefts;
    int left = 0;
    // Five running sums over sections 0 to 4 give the edges 60, 130, 230, 330 and 430, which are
    // the left edges of sections 2 to 6.
    for (int section = 0; section < 5; ++section) {
        left += SectionWidths[section];
        lefts.append(left);
    }
    return lefts;
}

QList<int> ScheduleText::fieldWidths()
{
    // int() truncates, so the widths come to 26, 62, 66, 66, 66 and 79. The number field is narrow
    // because it grows two blanks per step.
    return {int((SectionWidths[0] - 8) * 0.5), SectionWidths[1] - 8,
            int(SectionWidths[2] * 0.5 + 16),  int(SectionWidths[3] * 0.5 + 16),
            int(SectionWidths[4] * 0.5 + 16),  int(SectionWidths[5] * 0.5 + 24)};
}

ScheduleText::ScheduleText(WidthOf widthOf, const QLocale &locale, const QString &dateFormat)
    : m_widthOf(std::move(widthOf)), m_locale(locale), m_dateFormat(dateFormat)
{
    // The "C" locale leaves out thousands separators unless told otherwise.
    m_locale.setNumberOptions(QLocale::DefaultNumberOptions);
}

QString ScheduleText::money(double value) const
{
    // Rounding to cents first decides the zero case. For example, -0.004 gives round(-0.4) = -0.0,
    // which compares equal to 0.0, so the output is "0.00" rather than "-0.00".
    const double cents = std::round(value * 100.0);
    return m_locale.toString(cents == 0.0 ? 0.0 : cents / 100.0, 'f', 2);
}

QString ScheduleText::padded(QString text, int width, int blanksAtATime) const
{
    const QString blanks(blanksAtATime, QLatin1Char(' '));
    int current = m_widthOf(text);
    // The loop stops at the first width at or beyond `width`, so the result can overshoot by up to
    // one step of `blanksAtATime` blanks. Text already at least that wide comes back unchanged.
    while (current < width) {
        text.prepend(blanks);
        const int grown = m_widthOf(text);
        if (grown <= current) // a font whose blanks take no room would never get there
            break;
        current = grown;
    }
    return text;
}

QString ScheduleText::paymentLine(int number, const QString &dateText, double payment, double principal,
                                  double interest, double balance) const
{
    const QList<int> widths = fieldWidths();
    const QChar tab = QLatin1Char('\t');
    // Only the number field pads two blanks at a time. Every other field takes the default single
    // blank.
    return padded(QString::number(number), widths[0], 2) + tab + padded(dateText, widths[1]) + tab
        + padded(money(payment), widths[2]) + tab + padded(money(principal), widths[3]) + tab
        + padded(money(interest), widths[4]) + tab + padded(money(balance), widths[5]);
}

QString ScheduleText::totalsLine(const QString &caption, double payments, double principal,
                                 double interest) const
{
    const QList<int> widths = fieldWidths();
    const QChar tab = QLatin1Char('\t');
    // The leading tab leaves the number column empty, so each totals field lands under the same
    // section as the matching payment-line field.
    return tab + padded(caption, widths[1]) + tab + padded(money(payments), widths[2]) + tab
        + padded(money(principal), widths[3]) + tab + padded(money(interest), widths[4]);
}

QStringList ScheduleText::lines(const QList<ScheduleLine> &schedule) const
{
    QStringList text;
    for (const ScheduleLine &line : schedule) {
        switch (line.kind) {
        case ScheduleLine::Kind::Payment:
            text.append(paymentLine(line.number, dateText(line.date), line.payment, line.principal,
                                    line.interest, line.balance));
            break;
        case ScheduleLine::Kind::Blank:
            text.append(QString());
            break;
        case ScheduleLine::Kind::YearTotal:
        // Both total kinds share one layout, and the row's `payment` field carries the summed
        // payments.
        case ScheduleLine::Kind::LoanTotal:
            text.append(totalsLine(line.caption, line.payment, line.principal, line.interest));
            break;
        }
    }
    return text;
}

} // namespace Orvo::Utilities

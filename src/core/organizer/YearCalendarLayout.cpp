/*
 * Computes the year view's geometry once, in the constructor. Each month gets a rectangle in a
 * 4-by-3 grid, a header line, seven initials cells, and one cell per day placed from firstColumn,
 * coloured for today or Sunday. Cells are two digit widths wide and one line high, and every month
 * reserves six lines of days. paint() only draws what the layout holds, reading the month size
 * back from the first month.
 */
#include "core/organizer/YearCalendarLayout.h"

#include <QFont>
#include <QLocale>
#include <QPainter>

namespace Orvo::Organizer {

namespace {
// A 31-day month starting on Friday or Saturday reaches a sixth line: Saturday gives (6 + 30) / 7
// = 5.
constexpr int WeekLines = 6; // the most lines of days any month needs
}

bool YearCalendarLayout::isLeapYear(int year)
{
    // 1900 is not leap (divisible by 100, not 400); 2000 and 2024 are.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int YearCalendarLayout::daysInMonth(int year, int month)
{
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12, since it indexes Days unchecked.
    return month == 2 && isLeapYear(year) ? 29 : Days[month - 1];
}

int YearCalendarLayout::firstColumn(int year, int month)
{
    // Zeller's congruence, so the column follows the Gregorian rule above in any year.
    int m = month, y = year;
    // January and February count as months 13 and 14 of the year before, as the formula needs.
    if (m < 3) {
        m += 12;
        --y;
    }
    const int k = y % 100, j = y / 100;
    // 1 January 2024: m = 13, y = 2023, k = 23, j = 20; 1 + 36 + 23 + 5 + 5 + 100 = 170, and 170 %
    // 7 = 2, Monday.
    const int h = (1 + 13 * (m + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7; // 0 = Saturday
    // Adding 6 maps Saturday (0) to 6 and Sunday (1) to 0; the Monday above becomes column 1.
    return (h + 6) % 7;
}

QStringList YearCalendarLayout::weekdayInitials()
{
    const QLocale locale = QLocale::system();
    QStringList initials;
    // QLocale numbers the days Monday = 1 to Sunday = 7, so 7 is asked for first to match column
    // 0.
    for (int day : {7, 1, 2, 3, 4, 5, 6})
        initials << locale.dayName(day, QLocale::ShortFormat).left(1);
    return initials;
}

YearCalendarLayout::YearCalendarLayout(int year, QDate today, int digitWidth, int lineHeight) : m_year(year)
{
    const QLocale locale = QLocale::system();
    const int cellWidth = 2 * digitWidth;
    // With digitWidth 7: cellWidth 14, monthWidth 7 * 14 + 6 * 8 = 146.
    const int monthWidth = 7 * cellWidth + 6 * DayColumnGap;
    // One header line, one initials line and six lines of days.
    const int monthHeight = (2 + WeekLines) * lineHeight;
    for (int month = 1; month <= 12; ++month) {
        // May (5) goes to row 1, column 0; December to row 2, column 3.
        const int row = (month - 1) / 4, col = (month - 1) % 4;
        Month m;
        m.name = locale.monthName(month, QLocale::LongFormat);
        m.rect = QRect(Margin + col * (monthWidth + MonthColumnGap),
                       Margin + row * (monthHeight + MonthRowGap), monthWidth, monthHeight);
        m.header = QRect(m.rect.left(), m.rect.top(), monthWidth, lineHeight);
        auto cell = [&](int column, int line) {
            return QRect(m.rect.left() + column * (cellWidth + DayColumnGap),
                         m.rect.top() + line * lineHeight, cellWidth, lineHeight);
        };
        for (int column = 0; column < 7; ++column)
            m.initials << cell(column, 1);
        const int first = firstColumn(year, month);
        for (int day = 1; day <= daysInMonth(year, month); ++day) {
            Day d;
            d.day = day;
            // With first = 1 (Monday), day 7 gives index 7: column 0, week 1, the first Sunday on
            // the second line.
            d.column = (first + day - 1) % 7;
            d.week = (first + day - 1) / 7;
            d.rect = cell(d.column, 2 + d.week);
            // Today's colour takes precedence over Sunday's; a today in another year matches no
            // day.
            if (QDate(year, month, day) == today)
                d.colour = TodayColour;
            else
                d.colour = d.column == 0 ? SundayColour : DayColour;
            m.days << d;
        }
        m_months << m;
    }
    // Four month columns with three gaps between them and three rows with two gaps, plus a margin
    // on each side.
    m_size = QSize(2 * Margin + 4 * monthWidth + 3 * MonthColumnGap,
                   2 * Margin + 3 * monthHeight + 2 * MonthRowGap);
}

void YearCalendarLayout::paint(QPainter &painter, const QFont &font) const
{
    painter.save();
    painter.setFont(font);
    painter.fillRect(QRect(QPoint(0, 0), m_size), Background);
    painter.setPen(Qt::black);
    // Drawn a pixel in, so the right and bottom edges fall inside m_size.
    painter.drawRect(QRect(QPoint(0, 0), m_size).adjusted(0, 0, -1, -1));
    // Thin lines in the middle of the gaps between month columns and rows.
    const int monthWidth = m_months[0].rect.width(), monthHeight = m_months[0].rect.height();
    for (int col = 1; col < 4; ++col) {
        // Half a gap back from each later month column's left edge puts the line in the middle of
        // the gap.
        const int x = Margin + col * (monthWidth + MonthColumnGap) - MonthColumnGap / 2;
        painter.drawLine(x, 0, x, m_size.height() - 1);
    }
    for (int row = 1; row < 3; ++row) {
        const int y = Margin + row * (monthHeight + MonthRowGap) - MonthRowGap / 2;
        painter.drawLine(0, y, m_size.width() - 1, y);
    }
    const QStringList initials = weekdayInitials();
    for (const Month &month : m_months) {
        painter.setPen(HeaderColour);
        painter.drawText(month.header, Qt::AlignLeft | Qt::AlignVCenter, month.name);
        // The name and the year share the header rect, one aligned left and the other right.
        painter.drawText(month.header, Qt::AlignRight | Qt::AlignVCenter, QString::number(m_year));
        painter.setPen(InitialsColour);
        for (int column = 0; column < 7; ++column)
            painter.drawText(month.initials[column], Qt::AlignRight | Qt::AlignVCenter, initials[column]);
        for (const Day &day : month.days) {
            painter.setPen(day.colour);
            painter.drawText(day.rect, Qt::AlignRight | Qt::AlignVCenter, QString::number(day.day));
        }
    }
    // Gives the caller back its painter's pen and font.
    painter.restore();
}

} // namespace Orvo::Organizer

#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QRect>
#include <QString>

class QFont;
class QPainter;

namespace Orvo::Organizer {

/// Where everything of a year at a glance goes: twelve months, four to a row in three rows,
/// each a header (month name, year), a line of weekday initials from Sunday and the days in
/// seven columns. Computed from the font's digit width and line height alone, so the rules
/// (first weekday column, leap years, colours) are checked without a window; paint() draws it.
class YearCalendarLayout final {
public:
    static constexpr int DayColumnGap = 8;
    static constexpr int MonthColumnGap = 10;
    static constexpr int MonthRowGap = 8;
    static constexpr int Margin = 4;

    static inline const QColor Background{243, 247, 210};
    static inline const QColor HeaderColour{0, 0, 128};   // navy
    static inline const QColor InitialsColour{128, 0, 0}; // maroon
    static inline const QColor SundayColour{255, 0, 0};
    static inline const QColor TodayColour{0, 0, 255};
    static inline const QColor DayColour{0, 0, 0};

    struct Day {
        int day = 0;
        int column = 0; // 0 is Sunday
        int week = 0;   // 0 is the month's first line of days
        QRect rect;
        QColor colour;
    };
    struct Month {
        QString name;
        QRect rect;
        QRect header;
        QList<QRect> initials; // seven cells, Sunday first
        QList<Day> days;
    };

    YearCalendarLayout(int year, QDate today, int digitWidth, int lineHeight);

    int year() const { return m_year; }
    QSize size() const { return m_size; }
    const QList<Month> &months() const { return m_months; }
    /// First letters of the short day names, Sunday first.
    static QStringList weekdayInitials();

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);
    /// The column (0 = Sunday) of the first day of the month.
    static int firstColumn(int year, int month);

    void paint(QPainter &painter, const QFont &font) const;

private:
    int m_year;
    QSize m_size;
    QList<Month> m_months;
};

} // namespace Orvo::Organizer

#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>

namespace Orvo::Organizer {

/// The calendar page's selected day and the month and year controls around it. The year
/// list runs from 1998 to ten years after the current year; the month arrows never wrap
/// into another year and the year arrows stop at the ends of the list. A day missing in the
/// target month (31 March to February) becomes that month's last day.
class CalendarNavigator final : public QObject {
    Q_OBJECT
public:
    static constexpr int FirstYear = 1998;
    static constexpr int YearsAhead = 10;

    explicit CalendarNavigator(QDate today, QObject *parent = nullptr);

    QDate date() const { return m_date; }
    QDate firstDate() const { return QDate(FirstYear, 1, 1); }
    QDate lastDate() const { return QDate(lastYear(), 12, 31); }
    int lastYear() const { return m_lastYear; }
    /// The year combo's items, "1998" first.
    QStringList yearItems() const;
    int monthIndex() const { return m_date.month() - 1; }
    int yearIndex() const { return m_date.year() - FirstYear; }

    /// Moves to `date` when it lies in the offered range; false (and no change) otherwise.
    bool setDate(QDate date);
    void setMonthIndex(int index);
    void setYearIndex(int index);
    void monthDown();
    void monthUp();
    void yearDown();
    void yearUp();

    static QDate clampedDate(int year, int month, int day);

signals:
    void dateChanged(QDate date);

private:
    QDate m_date;
    int m_lastYear;
};

} // namespace Orvo::Organizer

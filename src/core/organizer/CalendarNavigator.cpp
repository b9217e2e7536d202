/*
 * Keeps the selected date within 1 January of FirstYear through 31 December of lastYear. Every
 * move goes through setDate, which refuses dates outside that range and emits dateChanged only
 * when the date really changes.
 */
#include "core/organizer/CalendarNavigator.h"

#include <algorithm>

namespace Orvo::Organizer {

CalendarNavigator::CalendarNavigator(QDate today, QObject *parent)
    : QObject(parent), m_date(today), m_lastYear(std::max(today.year(), FirstYear) + YearsAhead)
{
    // A today outside the range is moved to its nearer end.
    m_date = std::clamp(today, firstDate(), lastDate());
}

QStringList CalendarNavigator::yearItems() const
{
    QStringList items;
    for (int year = FirstYear; year <= m_lastYear; ++year)
        items << QString::number(year);
    return items;
}

QDate CalendarNavigator::clampedDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    // A day past the month's end becomes its last day: 31 with February of a non-leap year gives
    // 28.
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

bool CalendarNavigator::setDate(QDate date)
{
    if (!date.isValid() || date < firstDate() || date > lastDate())
        return false;
    if (date != m_date) {
        m_date = date;
        emit dateChanged(m_date);
    }
    return true;
}

void CalendarNavigator::setMonthIndex(int index)
{
    if (index >= 0 && index < 12)
        setDate(clampedDate(m_date.year(), index + 1, m_date.day()));
}

void CalendarNavigator::setYearIndex(int index)
{
    // The index counts from FirstYear: index 0 is 1998, and the largest is lastYear minus
    // FirstYear.
    if (index >= 0 && index <= m_lastYear - FirstYear)
        setDate(clampedDate(FirstYear + index, m_date.month(), m_date.day()));
}

void CalendarNavigator::monthDown()
{
    // January stays: the arrows never wrap into the previous year.
    if (m_date.month() > 1)
        setMonthIndex(monthIndex() - 1);
}

void CalendarNavigator::monthUp()
{
    if (m_date.month() < 12)
        setMonthIndex(monthIndex() + 1);
}

void CalendarNavigator::yearDown() { setYearIndex(std::max(yearIndex() - 1, 0)); }

void CalendarNavigator::yearUp() { setYearIndex(std::min(yearIndex() + 1, m_lastYear - FirstYear)); }

} // namespace Orvo::Organizer

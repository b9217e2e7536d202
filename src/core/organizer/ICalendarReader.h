#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

namespace Orvo::Organizer {

/// One appointment as the calendar keeps it: a day, a local time and a text.
struct CalendarAppointment {
    QDate date;
    QTime time;
    QString text;
    friend bool operator==(const CalendarAppointment &, const CalendarAppointment &) = default;
};

/// What an iCalendar file holds for the calendar, and what of it had no place there.
struct CalendarFileContents {
    QList<CalendarAppointment> appointments;
    QStringList tasks;
    int recurringEvents = 0;  // events given as a rule, imported as their occurrences
    int occurrences = 0;      // the rows those events became
    int eventsOutOfRange = 0; // events with no occurrence within the calendar's years
    int cappedEvents = 0;     // recurring events cut off after MaxOccurrences
    int cancelledEvents = 0;
    int completedTasks = 0;
    int untitled = 0;     // events and tasks without a summary
    int unknownZones = 0; // times naming a zone neither the file nor this computer knows
};

/// Reads an iCalendar (.ics) file through libical: events become appointments in local time
/// (a VTIMEZONE of the file or a zone this computer knows converts them), all-day events
/// one row for each of their days at midnight, a recurring event its occurrences within
/// [first, last], and open to-dos tasks. The file must be whole UTF-8 text beginning with
/// BEGIN:VCALENDAR and ending with END:VCALENDAR; anything else is refused with a message
/// naming the file and, where there is one, the line.
class ICalendarReader final {
public:
    /// Longer physical lines are refused: the format folds at 75 octets, so a line of
    /// megabytes is a broken or hostile file, not a calendar.
    static constexpr qsizetype MaxLineLength = 1024 * 1024;
    /// One recurring event gives at most this many rows.
    static constexpr int MaxOccurrences = 5000;

    ICalendarReader(QDate first, QDate last) : m_first(first), m_last(last) {}

    /// Reads `bytes`, the contents of `fileName` (named in messages). `cancelled` is asked
    /// between events; a cancelled read returns false with an empty error.
    [[nodiscard]] bool read(const QByteArray &bytes, const QString &fileName, CalendarFileContents &out,
                            QString &error, const std::function<bool()> &cancelled = {}) const;

private:
    QDate m_first;
    QDate m_last;
};

} // namespace Orvo::Organizer

/*
 * Turns iCalendar bytes into CalendarFileContents. read first runs checkText, because libical
 * accepts any bytes. It then parses the text with libical, refuses on the first X-LIC-ERROR that
 * libical recorded, and runs a CalendarReading over each VCALENDAR it finds. A reading must call
 * collectOverrides before readEvents, so that occurrences replaced by an event of their own are
 * left out of the rule's expansion; readTasks comes last. Every reading appends to the same out,
 * whose appointments are sorted at the end, and a refusal or a cancel leaves out empty.
 */
#include "core/organizer/ICalendarReader.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <libical/ical.h>
#include <algorithm>
#include <memory>

namespace Orvo::Organizer {

namespace {

using CalendarPtr = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

// Beyond the range an iterator may walk this far (a minutely rule begun long before) before
// the event counts as cut off.
constexpr int MaxSkippedOccurrences = 1'000'000;
// An all-day event longer than a year is a mistake in the file, not a year of rows.
constexpr int MaxAllDaySpan = 366;

QString lineError(int line, const QString &what) { return QStringLiteral("line %1 %2").arg(line).arg(what); }

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes); // decodes only when it becomes a string
    return !decoder.hasError();
}

/// The checks libical does not make: it reads any bytes and makes a calendar of what it can.
bool checkText(const QByteArray &bytes, QString &error)
{
    // This check comes first, and read relies on it: libical is handed a C string, which would end
    // at the first NUL.
    if (bytes.contains('\0')) {
        error = QStringLiteral("it holds binary data, not iCalendar text");
        return false;
    }
    int line = 0;
    QByteArray first, last;
    int lastLine = 0;
    // One pass finds the first and last non-blank lines and the number of the last one. Lines are
    // split at '\n' only, so a CRLF line counts once, and trimmed drops its '\r'.
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        ++line;
        // The length is measured before trimming, so it includes any '\r'.
        if (end - start > ICalendarReader::MaxLineLength) {
            error = lineError(line, QStringLiteral("is longer than 1 MB: the file is damaged"));
            return false;
        }
        const QByteArray text = bytes.mid(start, end - start).trimmed();
        if (!text.isEmpty()) {
            // A UTF-8 byte order mark is stripped, and only from the first non-blank line.
            if (first.isEmpty())
                first = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
            last = text;
            lastLine = line;
        }
        // After a final '\n', start equals the size and the loop ends, so no extra empty line is
        // counted.
        start = end + 1;
    }
    // The whole buffer is tested once. Only when it fails is it split to name the first bad line.
    // Splitting at '\n' cannot cut a UTF-8 sequence, since that byte never occurs inside one, and
    // the numbering matches the loop above.
    if (!isUtf8(bytes)) {
        line = 0;
        for (const QByteArray &text : bytes.split('\n')) {
            ++line;
            if (!isUtf8(text)) {
                error = lineError(line, QStringLiteral("is not UTF-8 text, as iCalendar files must be"));
                return false;
            }
        }
    }
    // Both tests compare trimmed text without regard to case, so "begin:vcalendar" followed by
    // spaces passes.
    if (first.compare("BEGIN:VCALENDAR", Qt::CaseInsensitive) != 0) {
        error = QStringLiteral("it does not begin with BEGIN:VCALENDAR: it is not an iCalendar file");
        return false;
    }
    if (last.compare("END:VCALENDAR", Qt::CaseInsensitive) != 0) {
        error = lineError(lastLine,
                          QStringLiteral("ends the file without END:VCALENDAR: the file is incomplete"));
        return false;
    }
    return true;
}

/// The first fault libical noted while reading (it keeps going and records them inline).
QString firstParseError(icalcomponent *component)
{
    // The component's own error properties are searched before its children, depth first. The loop
    // returns on its first property.
    for (icalproperty *property = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY);
         property; property = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY))
        return QString::fromUtf8(icalproperty_get_xlicerror(property));
    for (icalcomponent *child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        const QString found = firstParseError(child);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// A null pointer gives an empty string. "Lunch\r\nwith team" becomes "Lunch with team".
QString oneLine(const char *text)
{
    QString value = QString::fromUtf8(text ? text : "");
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value.trimmed();
}

/// Reads the events and to-dos of one VCALENDAR.
class CalendarReading {
public:
    CalendarReading(icalcomponent *calendar, QDate first, QDate last, CalendarFileContents &out)
        : m_calendar(calendar), m_first(first), m_last(last), m_out(out)
    {
    }

    // This maps each UID to the local start of every occurrence replaced by a VEVENT carrying
    // RECURRENCE-ID. The starts are compared as QDateTime values, so they go through the same
    // local() conversion as the rule's occurrences.
    void collectOverrides()
    {
        forEach(ICAL_VEVENT_COMPONENT, [this](icalcomponent *event) {
            icalproperty *id = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
            if (id)
                m_overridden[QString::fromUtf8(icalcomponent_get_uid(event))].insert(
                    local(icalproperty_get_recurrenceid(id), zoneOf(id)));
        });
    }

    // Cancel is checked before each event. After a cancel the remaining events are still visited
    // but not read, and false tells read to discard everything.
    bool readEvents(const std::function<bool()> &cancelled)
    {
        bool stopped = false;
        forEach(ICAL_VEVENT_COMPONENT, [&](icalcomponent *event) {
            if (!stopped && cancelled && cancelled())
                stopped = true;
            if (!stopped)
                readEvent(event, cancelled);
        });
        return !stopped;
    }

    void readTasks()
    {
        forEach(ICAL_VTODO_COMPONENT, [this](icalcomponent *todo) {
            // Cancelled to-dos are counted as completed too.
            if (icalcomponent_get_status(todo) == ICAL_STATUS_COMPLETED
                || icalcomponent_get_status(todo) == ICAL_STATUS_CANCELLED
                || icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY)) {
                ++m_out.completedTasks;
                return;
            }
            const QString text = oneLine(icalcomponent_get_summary(todo));
            if (text.isEmpty())
                ++m_out.untitled;
            else
                m_out.tasks << text;
        });
    }

private:
    // Visits only the direct children of this calendar that are of the given kind.
    template <typename Visit>
    void forEach(icalcomponent_kind kind, Visit visit)
    {
        for (icalcomponent *child = icalcomponent_get_first_component(m_calendar, kind); child;
             child = icalcomponent_get_next_component(m_calendar, kind))
            visit(child);
    }

    /// The zone a TZID parameter names: the file's own VTIMEZONE first, then this computer's.
    icaltimezone *zoneOf(icalproperty *property)
    {
        // Without a TZID this returns nullptr. The unknown-zone flag is set only when a TZID is
        // present but neither the file nor the built-in tables resolve it; local then treats that
        // time as floating.
        icalparameter *parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
        if (!parameter)
            return nullptr;
        const char *tzid = icalparameter_get_tzid(parameter);
        icaltimezone *zone = icalcomponent_get_timezone(m_calendar, tzid);
        if (!zone)
            zone = icaltimezone_get_builtin_timezone_from_tzid(tzid);
        if (!zone)
            zone = icaltimezone_get_builtin_timezone(tzid);
        if (!zone)
            m_unknownZone = true;
        return zone;
    }

    /// A time of the file as this computer's local time; a time without a zone ("floating")
    /// already is one.
    static QDateTime local(icaltimetype time, icaltimezone *zone)
    {
        // A date-only value gives midnight. A floating time keeps its wall clock. A time with a
        // zone goes through time_t, and fromSecsSinceEpoch yields this computer's local time:
        // 09:00Z on a computer one hour ahead of UTC becomes 10:00.
        const QDate date(time.year, time.month, time.day);
        if (time.is_date)
            return QDateTime(date, QTime(0, 0));
        if (icaltime_is_utc(time))
            zone = icaltimezone_get_utc_timezone();
        if (!zone)
            return QDateTime(date, QTime(time.hour, time.minute, time.second));
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(time, zone));
    }

    void readEvent(icalcomponent *event, const std::function<bool()> &cancelled)
    {
        if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED) {
            ++m_out.cancelledEvents;
            return;
        }
        icalproperty *startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        const QString text = oneLine(icalcomponent_get_summary(event));
        // An event without DTSTART counts as untitled even when it has a summary.
        if (!startProperty || text.isEmpty()) {
            ++m_out.untitled;
            return;
        }
        // The flag is reset for each event, so unknownZones counts events rather than individual
        // times.
        m_unknownZone = false;
        icaltimezone *zone = zoneOf(startProperty);
        const icaltimetype start = icalproperty_get_dtstart(startProperty);
        // A timed event always gives one row at its start. For an all-day event, DTEND is the day
        // after the last one: a start on the 10th and an end on the 13th give 3 rows. An end on or
        // before the start gives 1 row, and a longer span is capped at 366.
        int days = 1;
        if (start.is_date) {
            icalproperty *endProperty = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
            if (endProperty) {
                const icaltimetype end = icalproperty_get_dtend(endProperty);
                days = int(qBound(
                    qint64(1),
                    QDate(start.year, start.month, start.day).daysTo(QDate(end.year, end.month, end.day)),
                    qint64(MaxAllDaySpan)));
            }
        }
        const qsizetype before = m_out.appointments.size();
        const bool recurring = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)
            || icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
        if (recurring) {
            readOccurrences(event, start, zone, days, text, cancelled);
            ++m_out.recurringEvents;
            // This counts rows, not starts: a weekly two-day all-day event with 3 occurrences in
            // range adds 6.
            m_out.occurrences += int(m_out.appointments.size() - before);
        } else {
            add(local(start, zone), days, text);
        }
        // An event counts as out of range whenever it added no row, including a recurring event
        // whose occurrences were all excluded.
        if (m_out.appointments.size() == before)
            ++m_out.eventsOutOfRange;
        if (m_unknownZone)
            ++m_out.unknownZones;
    }

    void readOccurrences(icalcomponent *event, icaltimetype start, icaltimezone *zone, int days,
                         const QString &text, const std::function<bool()> &cancelled)
    {
        const QSet<QDateTime> overridden =
            m_overridden.value(QString::fromUtf8(icalcomponent_get_uid(event)));
        // The excluded set holds the overridden starts plus every EXDATE, each converted through
        // that property's own TZID.
        QSet<QDateTime> excluded = overridden;
        for (icalproperty *property = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); property;
             property = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
            excluded.insert(local(icalproperty_get_exdate(property), zoneOf(property)));

        QList<QDateTime> starts;
        bool capped = false;
        for (icalproperty *property = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); property;
             property = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            // A rule libical cannot turn into an iterator is skipped without any count.
            icalrecur_iterator *iterator = icalrecur_iterator_new(icalproperty_get_rrule(property), start);
            if (!iterator)
                continue;
            int skipped = 0;
            int taken = 0;
            for (icaltimetype next = icalrecur_iterator_next(iterator); !icaltime_is_null_time(next);
                 next = icalrecur_iterator_next(iterator)) {
                const QDateTime when = local(next, zone);
                // Occurrences come in ascending order, so the first one past the range ends this
                // rule.
                if (when.date() > m_last)
                    break;
                if (when.date() < m_first) {
                    // Cancel is polled only every 10,000 skipped occurrences. Here a cancel just
                    // marks the event as capped; readEvents stops before the next event.
                    if (++skipped > MaxSkippedOccurrences
                        || (skipped % 10000 == 0 && cancelled && cancelled())) {
                        capped = true;
                        break;
                    }
                    continue;
                }
                // taken starts again at zero for each RRULE, so the limit is checked per rule.
                if (++taken > ICalendarReader::MaxOccurrences) {
                    capped = true;
                    break;
                }
                starts << when;
            }
            icalrecur_iterator_free(iterator);
        }
        for (icalproperty *property = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); property;
             property = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype date = icalproperty_get_rdate(property);
            // An RDATE is either a date-time or a period, and a period contributes its start.
            // RDATEs are not range-filtered here; add drops days outside the range.
            starts << local(icaltime_is_null_time(date.time) ? date.period.start : date.time,
                            zoneOf(property));
        }
        if (capped)
            ++m_out.cappedEvents;
        // A start given by two rules, or by a rule and an RDATE, becomes rows only once. Starts
        // stay in collection order; read sorts them later.
        QSet<QDateTime> seen;
        for (const QDateTime &when : std::as_const(starts)) {
            if (excluded.contains(when) || seen.contains(when))
                continue;
            seen.insert(when);
            add(when, days, text);
        }
    }

    // Each day of the span becomes a row unless it falls outside [m_first, m_last], and seconds
    // are dropped. A three-day event starting the day before m_last gives 2 rows.
    void add(const QDateTime &when, int days, const QString &text)
    {
        for (int day = 0; day < days; ++day) {
            const QDate date = when.date().addDays(day);
            if (date >= m_first && date <= m_last)
                m_out.appointments.append({date, QTime(when.time().hour(), when.time().minute()), text});
        }
    }

    icalcomponent *m_calendar;
    QDate m_first, m_last;
    CalendarFileContents &m_out;
    QHash<QString, QSet<QDateTime>> m_overridden; // UID to the occurrences given by events of their own
    // Set by zoneOf while one event is read, and read at the end of readEvent.
    bool m_unknownZone = false;
};

} // namespace

bool ICalendarReader::read(const QByteArray &bytes, const QString &fileName, CalendarFileContents &out,
                           QString &error, const std::function<bool()> &cancelled) const
{
    // out is cleared first, so nothing from an earlier read survives, and refuse clears it again
    // on failure.
    out = {};
    const auto refuse = [&](const QString &cause) {
        error = QStringLiteral("Cannot import %1: %2").arg(fileName, cause);
        out = {};
        return false;
    };
    QString cause;
    if (!checkText(bytes, cause))
        return refuse(cause);
    // libical works on C strings; the text has no NUL bytes (checked above).
    CalendarPtr root(icalparser_parse_string(bytes.constData()), &icalcomponent_free);
    if (!root)
        return refuse(QStringLiteral("libical could not read it as a calendar"));
    cause = firstParseError(root.get());
    if (!cause.isEmpty())
        return refuse(cause);
    QList<icalcomponent *> calendars;
    // The root counts when it is a VCALENDAR itself, and each VCALENDAR child is added as well.
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT)
        calendars << root.get();
    for (icalcomponent *child = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
         child; child = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
        calendars << child;
    for (icalcomponent *calendar : std::as_const(calendars)) {
        // Each calendar gets a fresh reading, so overrides match only within the same VCALENDAR,
        // while the counters add up in out.
        CalendarReading reading(calendar, m_first, m_last, out);
        reading.collectOverrides();
        // A cancel clears error, so the caller can tell it apart from a refusal.
        if (!reading.readEvents(cancelled)) {
            error.clear();
            out = {};
            return false;
        }
        reading.readTasks();
    }
    // In calendar order, whatever order the file gave its events in.
    std::stable_sort(out.appointments.begin(), out.appointments.end(),
                     [](const CalendarAppointment &a, const CalendarAppointment &b) {
                         // The sort is stable: two rows on the same date at 09:00 keep the order
                         // in which they were added.
                         return std::pair(a.date, a.time) < std::pair(b.date, b.time);
                     });
    return true;
}

} // namespace Orvo::Organizer

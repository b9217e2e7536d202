/*
 * Serialises appointments and tasks as one iCalendar text through libical. It builds a VCALENDAR
 * with VERSION and PRODID, one VEVENT per appointment (UID from its number, DTSTAMP, SUMMARY, and
 * DTSTART in UTC) and one VTODO per task (UID, DTSTAMP, SUMMARY). It then renders the tree to
 * bytes, and the calendar frees every child with itself.
 */
#include "core/organizer/ICalendarWriter.h"

#include <libical/ical.h>
#include <memory>

namespace Orvo::Organizer {

namespace {

// The QDateTime's instant is expressed in UTC. A 09:00 local time on a computer two hours ahead of
// UTC becomes 07:00Z.
icaltimetype utcTime(const QDateTime &when)
{
    return icaltime_from_timet_with_zone(when.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
}

// The caller owns the returned component until it is added to the calendar.
icalcomponent *entry(icalcomponent_kind kind, const QString &uid, const QString &text, const QDateTime &now)
{
    icalcomponent *component = icalcomponent_new(kind);
    icalcomponent_add_property(component, icalproperty_new_uid(uid.toUtf8().constData()));
    icalcomponent_add_property(component, icalproperty_new_dtstamp(utcTime(now)));
    icalcomponent_add_property(component, icalproperty_new_summary(text.toUtf8().constData()));
    return component;
}

} // namespace

QByteArray ICalendarWriter::write(const QList<NumberedAppointment> &appointments,
                                  const QList<NumberedTask> &tasks, const QDateTime &now)
{
    std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> calendar(
        icalcomponent_new(ICAL_VCALENDAR_COMPONENT), &icalcomponent_free);
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Orvo//Orvo Office 1.2//EN"));
    for (const NumberedAppointment &row : appointments) {
        // The UID comes from the record number: appointment 42 gives "appointment-42@orvo-office",
        // with tasks numbered separately under "task-".
        icalcomponent *event =
            entry(ICAL_VEVENT_COMPONENT, QStringLiteral("appointment-%1@orvo-office").arg(row.number),
                  row.appointment.text, now);
        // The date and time are read as this computer's local time before the UTC conversion. No
        // DTEND is written.
        icalcomponent_add_property(
            event, icalproperty_new_dtstart(utcTime(QDateTime(row.appointment.date, row.appointment.time))));
        icalcomponent_add_component(calendar.get(), event);
    }
    for (const NumberedTask &row : tasks)
        icalcomponent_add_component(calendar.get(),
                                    entry(ICAL_VTODO_COMPONENT,
                                          QStringLiteral("task-%1@orvo-office").arg(row.number), row.text,
                                          now));
    // The _r variant returns a buffer the caller owns. It is copied into the QByteArray up to its
    // NUL, then freed with icalmemory_free_buffer.
    char *text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

} // namespace Orvo::Organizer

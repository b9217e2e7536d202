#pragma once

#include "core/organizer/ICalendarReader.h"

#include <QByteArray>
#include <QDateTime>

namespace Orvo::Organizer {

/// An appointment or task on its way out, with the number of its row for a stable UID.
struct NumberedAppointment {
    qint64 number = 0;
    CalendarAppointment appointment;
};
struct NumberedTask {
    qint64 number = 0;
    QString text;
};

/// Writes appointments as VEVENTs and tasks as VTODOs of one iCalendar 2.0 file through
/// libical. Each entry carries a UID made from its row's number (the same row gives the same
/// UID in every export, so a program that imports again updates rather than duplicates) and
/// the DTSTAMP of the export; start times are written in UTC, converted from this computer's
/// local time, so every reader places them at the same instant.
class ICalendarWriter final {
public:
    static QByteArray write(const QList<NumberedAppointment> &appointments, const QList<NumberedTask> &tasks,
                            const QDateTime &now);
};

} // namespace Orvo::Organizer

#pragma once

#include "core/organizer/ICalendarReader.h"

#include <QDate>
#include <QString>

namespace Orvo::Platform {
class JobControl;
}

namespace Orvo::Organizer {

/// Brings iCalendar files into the calendar's tables and takes the tables out as one. Runs
/// on a worker thread with a database connection of its own; an import stores all its rows
/// in one transaction, so a cancel or a failure leaves the tables as they were.
class CalendarExchange final {
public:
    /// `first` and `last` bound the days the calendar offers: recurring events are imported
    /// as their occurrences between them.
    CalendarExchange(const QString &dataFolder, QDate first, QDate last);

    /// Imports `path`. `summary` says what was stored and what was left out; a cancel
    /// returns false with an empty error.
    [[nodiscard]] bool importFile(const QString &path, Platform::JobControl &job, QString &summary,
                                  QString &error) const;
    /// Writes every appointment (past ones too) and every task to `path`.
    [[nodiscard]] bool exportFile(const QString &path, Platform::JobControl &job, QString &summary,
                                  QString &error) const;

    /// What an import stored and left out, for the user.
    static QString importSummary(const QString &fileName, const CalendarFileContents &contents,
                                 int storedAppointments, int storedTasks, int alreadyThere, QDate first,
                                 QDate last);

private:
    QString m_dataFolder;
    QDate m_first;
    QDate m_last;
};

} // namespace Orvo::Organizer

/*
 * Moves appointments and tasks between an iCalendar file and the calappts and caltasks tables,
 * through a connection that each call opens on the data folder. An import reads the whole file,
 * parses it with ICalendarReader within the calendar's first and last days, and loads every stored
 * appointment key and task text into sets. It then inserts only new entries inside one transaction
 * that is committed as the last step. An export reads both tables in order, hands them to
 * ICalendarWriter and writes through QSaveFile. Both check the job for a cancel and report
 * progress; importSummary turns the counts into the user's message.
 */
#include "core/organizer/CalendarExchange.h"

#include "core/organizer/ICalendarWriter.h"
#include "core/platform/BackgroundJob.h"
#include "core/store/Database.h"
#include "core/store/SqlErrorText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace Orvo::Organizer {

namespace {

// The key joins the ISO date, the time as HH:mm and the text with spaces, so seconds never take
// part. A stored 09:30:00 and an imported 09:30 give the same key "…09:30 Dentist".
QString appointmentKey(QDate date, QTime time, const QString &text)
{
    return date.toString(Qt::ISODate) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm"))
        + QLatin1Char(' ') + text;
}

// plural(1, "task", "tasks") gives "1 task"; plural(3, "task", "tasks") gives "3 tasks".
QString plural(int count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// The set grows with each new key, so a second copy of an entry inside the same file also counts
// as already there.
bool addNew(QSet<QString> &known, const QString &key)
{
    if (known.contains(key))
        return false;
    known.insert(key);
    return true;
}

// Stored values are read back as ISO text; text that does not parse gives an invalid date or time.
QDate storedDate(const QVariant &value) { return QDate::fromString(value.toString(), Qt::ISODate); }
QTime storedTime(const QVariant &value) { return QTime::fromString(value.toString(), Qt::ISODate); }

bool failedQuery(const QSqlQuery &query, const QString &doing, QString &error)
{
    // The error becomes "<what was being done>: <cause>", and the function returns false so
    // callers can return it directly.
    error = QStringLiteral("%1: %2").arg(doing, Store::causeOf(query.lastError()));
    return false;
}

} // namespace

CalendarExchange::CalendarExchange(const QString &dataFolder, QDate first, QDate last)
    : m_dataFolder(dataFolder), m_first(first), m_last(last)
{
}

bool CalendarExchange::importFile(const QString &path, Platform::JobControl &job, QString &summary,
                                  QString &error) const
{
    const QString name = QFileInfo(path).fileName();
    // Reports progress with no total while the file is read and parsed.
    job.progress(0, 0, QStringLiteral("Reading %1 ...").arg(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot import %1: %2").arg(name, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    CalendarFileContents contents;
    // The cancel check is passed in as a callback, so the reader can stop partway through a large
    // file.
    if (!ICalendarReader(m_first, m_last).read(bytes, name, contents, error, [&job] {
            return job.cancelled();
        }))
        return false;

    Store::Database db;
    if (!db.openFolder(m_dataFolder, error))
        return false;
    QSqlDatabase connection = db.connection();
    // The transaction is opened before the existing rows are read, so the reads and all the
    // inserts run inside it.
    Store::Transaction transaction(connection, true);
    const QString storing = QStringLiteral("Cannot import %1").arg(name);
    QSet<QString> known;
    QSqlQuery query(connection);
    // Every stored appointment is loaded as a key, for the duplicate test below.
    if (!query.exec(QStringLiteral("SELECT CalDate, CalTime, Appt FROM calappts")))
        return failedQuery(query, storing, error);
    while (query.next())
        known.insert(appointmentKey(storedDate(query.value(0)), storedTime(query.value(1)),
                                    query.value(2).toString()));
    QSet<QString> knownTasks;
    if (!query.exec(QStringLiteral("SELECT Task FROM caltasks")))
        return failedQuery(query, storing, error);
    while (query.next())
        knownTasks.insert(query.value(0).toString());

    // One progress step per parsed entry; an entry that is skipped as a duplicate still counts as
    // done.
    const qint64 total = contents.appointments.size() + contents.tasks.size();
    qint64 done = 0;
    int alreadyThere = 0;
    int storedAppointments = 0;
    // Prepared once and run again for each row with fresh bound values.
    if (!query.prepare(QStringLiteral("INSERT INTO calappts (CalDate, CalTime, Appt) VALUES (?, ?, ?)")))
        return failedQuery(query, storing, error);
    for (const CalendarAppointment &appointment : std::as_const(contents.appointments)) {
        if (job.cancelled())
            return false;
        job.progress(++done, total, QStringLiteral("Storing the appointments of %1 ...").arg(name));
        // The same file imported twice, or an occurrence already entered by hand, adds nothing.
        if (!addNew(known, appointmentKey(appointment.date, appointment.time, appointment.text))) {
            ++alreadyThere;
            continue;
        }
        // As the tables' own editing writes them.
        query.addBindValue(appointment.date.toString(Qt::ISODate));
        // The stored time has seconds while the key does not, so the duplicate test still matches
        // rows written here.
        query.addBindValue(appointment.time.toString(QStringLiteral("HH:mm:ss")));
        query.addBindValue(appointment.text);
        if (!query.exec())
            return failedQuery(query, storing, error);
        ++storedAppointments;
    }
    int storedTasks = 0;
    if (!query.prepare(QStringLiteral("INSERT INTO caltasks (Task) VALUES (?)")))
        return failedQuery(query, storing, error);
    for (const QString &task : std::as_const(contents.tasks)) {
        if (job.cancelled())
            return false;
        job.progress(++done, total, QStringLiteral("Storing the tasks of %1 ...").arg(name));
        if (!addNew(knownTasks, task)) {
            ++alreadyThere;
            continue;
        }
        query.addBindValue(task);
        if (!query.exec())
            return failedQuery(query, storing, error);
        ++storedTasks;
    }
    // A cancel after the last row still returns before the commit, so none of the rows is
    // committed.
    if (job.cancelled())
        return false;
    if (!transaction.commit(error)) {
        // The commit error is prefixed the same way as the query errors.
        error = QStringLiteral("%1: %2").arg(storing, error);
        return false;
    }
    summary = importSummary(name, contents, storedAppointments, storedTasks, alreadyThere, m_first, m_last);
    return true;
}

QString CalendarExchange::importSummary(const QString &fileName, const CalendarFileContents &contents,
                                        int storedAppointments, int storedTasks, int alreadyThere,
                                        QDate first, QDate last)
{
    QStringList lines{QStringLiteral("Imported %1 and %2 from %3.")
                          .arg(plural(storedAppointments, "appointment", "appointments"),
                               plural(storedTasks, "task", "tasks"), fileName)};
    // Only the years of first and last are shown, for example "1998 to 2035".
    const QString years = QStringLiteral("%1 to %2").arg(first.year()).arg(last.year());
    if (contents.recurringEvents > 0)
        lines << QStringLiteral("%1 imported as %2 within the calendar's years (%3).")
                     .arg(plural(contents.recurringEvents, "recurring event was", "recurring events were"),
                          plural(contents.occurrences, "occurrence", "occurrences"), years);
    if (contents.cappedEvents > 0)
        lines << QStringLiteral("%1 cut off after %2 occurrences.")
                     .arg(plural(contents.cappedEvents, "recurring event was", "recurring events were"))
                     .arg(ICalendarReader::MaxOccurrences);
    if (alreadyThere > 0)
        lines << QStringLiteral("%1 already in the calendar and left out.")
                     .arg(plural(alreadyThere, "entry was", "entries were"));
    if (contents.eventsOutOfRange > 0)
        lines << QStringLiteral("%1 outside the calendar's years (%2) and left out.")
                     .arg(plural(contents.eventsOutOfRange, "event falls", "events fall"), years);
    if (contents.cancelledEvents > 0)
        lines << QStringLiteral("%1 left out.")
                     .arg(plural(contents.cancelledEvents, "cancelled event was", "cancelled events were"));
    if (contents.completedTasks > 0)
        lines << QStringLiteral("%1 left out.")
                     .arg(plural(contents.completedTasks, "completed task was", "completed tasks were"));
    if (contents.untitled > 0)
        lines << QStringLiteral("%1 without a summary left out.")
                     .arg(plural(contents.untitled, "entry", "entries"));
    // The verb agrees with the count through the plural forms: "1 event names…" but "2 events
    // name…".
    if (contents.unknownZones > 0)
        lines << QStringLiteral("%1 a time zone this computer does not know; taken as local time.")
                     .arg(plural(contents.unknownZones, "event names", "events name"));
    return lines.join(QLatin1Char('\n'));
}

bool CalendarExchange::exportFile(const QString &path, Platform::JobControl &job, QString &summary,
                                  QString &error) const
{
    const QString name = QFileInfo(path).fileName();
    const QString writing = QStringLiteral("Cannot export to %1").arg(name);
    Store::Database db;
    if (!db.openFolder(m_dataFolder, error))
        return false;
    QList<NumberedAppointment> appointments;
    QList<NumberedTask> tasks;
    {
        // The query is scoped so it is released before the file is written.
        QSqlQuery query(db.connection());
        if (!query.exec(QStringLiteral(
                "SELECT RecordNumber, CalDate, CalTime, Appt FROM calappts ORDER BY CalDate, CalTime")))
            return failedQuery(query, writing, error);
        while (query.next())
            appointments.append(
                {query.value(0).toLongLong(),
                 {storedDate(query.value(1)), storedTime(query.value(2)), query.value(3).toString()}});
        if (!query.exec(QStringLiteral("SELECT TaskNumber, Task FROM caltasks ORDER BY TaskNumber")))
            return failedQuery(query, writing, error);
        while (query.next()) {
            // An empty task has nothing to say to another program.
            if (!query.value(1).toString().isEmpty())
                tasks.append({query.value(0).toLongLong(), query.value(1).toString()});
        }
    }
    if (job.cancelled())
        return false;
    job.progress(1, 2, QStringLiteral("Writing %1 ...").arg(name));
    // The current UTC time is passed to the writer with the rows.
    const QByteArray bytes = ICalendarWriter::write(appointments, tasks, QDateTime::currentDateTimeUtc());
    QSaveFile file(path);
    // Each step runs only if the one before it succeeded. A cancel found after the write skips the
    // commit, so the target file is not replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || job.cancelled()
        || !file.commit()) {
        // A cancel leaves the error empty, so the caller can tell it apart from a failure.
        if (!job.cancelled())
            error = QStringLiteral("%1: %2").arg(writing, file.errorString());
        // Throws away the unfinished temporary output, so an existing file at `path` stays as it
        // was.
        file.cancelWriting();
        return false;
    }
    job.progress(2, 2);
    summary = QStringLiteral("Exported %1 and %2 to %3.")
                  .arg(plural(int(appointments.size()), "appointment", "appointments"),
                       plural(int(tasks.size()), "task", "tasks"), name);
    return true;
}

} // namespace Orvo::Organizer

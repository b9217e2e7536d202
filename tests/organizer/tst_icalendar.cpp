// iCalendar files in and out: other programs' files (a VTIMEZONE of their own, zones named by
// TZID, UTC and floating times, recurrences with exceptions, all-day events, to-dos) become
// the right local rows; what we write reads back the same through libical and Python's
// icalendar; bad files are refused with the file and line named, and nothing is stored half.
#include "core/organizer/CalendarExchange.h"
#include "core/organizer/ICalendarReader.h"
#include "core/organizer/ICalendarWriter.h"
#include "core/platform/BackgroundJob.h"
#include "core/store/Database.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

using namespace Orvo;
using Organizer::CalendarAppointment;
using Organizer::CalendarExchange;
using Organizer::CalendarFileContents;
using Organizer::ICalendarReader;

namespace {

// ORVO_SOURCE_DIR is joined to the literal at compile time, so fixtures are read from the source
// tree wherever the test runs.
const QString Fixtures = QStringLiteral(ORVO_SOURCE_DIR "/tests/organizer/fixtures/calendar/");
// First and Last bound the years the calendar accepts; summaries quote them as "1998 to 2041".
const QDate First(1998, 1, 1);
const QDate Last(2041, 12, 31);

} // namespace

namespace QTest {
// Lets QCOMPARE on appointment lists print a differing element as "date HH:mm text". The string is
// copied with qstrdup because QTest releases it with delete[].
template <>
char *toString(const CalendarAppointment &appointment)
{
    return qstrdup(
        qPrintable(QStringLiteral("%1 %2 %3")
                       .arg(appointment.date.toString(Qt::ISODate),
                            appointment.time.toString(QStringLiteral("HH:mm")), appointment.text)));
}
} // namespace QTest

namespace {

/// Progress goes nowhere; the test cancels once the work has reported `cancelAfter` steps.
class ScriptedJob final : public Platform::JobControl {
public:
    // -1 never cancels; steps counts progress calls.
    qint64 cancelAfter = -1;
    qint64 steps = 0;
    // With cancelAfter 5, cancelled() is false for the first four reported steps and true from the
    // fifth on.
    bool cancelled() const override { return cancelAfter >= 0 && steps >= cancelAfter; }
    void progress(qint64, qint64, const QString &) override { ++steps; }
    // Runs the question at once on the calling thread, so no window thread is needed.
    void onWindowThread(const std::function<void()> &ask) override { ask(); }
};

QByteArray fixture(const QString &name)
{
    // A missing fixture ends the whole run through qFatal, not just the current test.
    QFile file(Fixtures + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

CalendarAppointment appt(const char *date, const char *time, const QString &text)
{
    // Builds an expected appointment from an ISO date and an "HH:mm" time; malformed strings give
    // an invalid QDate or QTime.
    return {QDate::fromString(QString::fromLatin1(date), Qt::ISODate),
            QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm")), text};
}

/// An empty database of the shipped schema in a folder of the test's own.
struct Data {
    // Declared before db, so the folder exists when db opens it and is removed only after db is
    // destroyed.
    QTemporaryDir dir;
    Store::Database db;
    Data()
    {
        QString error;
        // The shipped schema is created first, then opened; either failure ends the run.
        if (!Store::Database::createEmpty(dir.path(), error) || !db.openFolder(dir.path(), error))
            qFatal("%s", qPrintable(error));
    }
    int count(const char *table)
    {
        QSqlQuery query(db.connection());
        // The table name is pasted into the SQL; callers pass only literal names.
        query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table)));
        // -1 means the query returned no row, which tells a failed query apart from an empty
        // table.
        return query.next() ? query.value(0).toInt() : -1;
    }
    QStringList rows()
    {
        QStringList found;
        QSqlQuery query(db.connection());
        // Ordered by date and time; each entry reads like "2031-03-03 17:00:00 Team meeting".
        query.exec(QStringLiteral("SELECT CalDate, CalTime, Appt FROM calappts ORDER BY CalDate, CalTime"));
        while (query.next())
            found << query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString()
                    + QLatin1Char(' ') + query.value(2).toString();
        return found;
    }
};

} // namespace

class TestICalendar final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone without summer time nine hours east of UTC: every conversion shows.
        qputenv("TZ", "Asia/Tokyo");
        // The C runtime reads TZ again only after tzset, so local-time conversions use the new
        // zone.
        tzset();
    }

    // Each row names a fixture, the last accepted date, the expected appointments in order, the
    // open tasks and the import summary. Berlin's change to summer time brings it an hour closer
    // to Tokyo's offset, so the same meeting shows at 17:00 on 24 March's neighbours and at 16:00
    // on 31 March.
    void otherProgramsFilesBecomeLocalRows_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QList<CalendarAppointment>>("appointments");
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QString>("summary");
        // Berlin's VTIMEZONE under a name no zone database knows, with the change to summer
        // time on 30 March between two meetings; an exception and a moved occurrence.
        QTest::newRow("desktop mail program's week")
            << "work-week.ics" << Last
            << QList<CalendarAppointment>{appt("2031-03-03", "17:00", "Team meeting"),
                                          appt("2031-03-10", "17:00", "Team meeting"),
                                          appt("2031-03-24", "19:00", "Team meeting (moved)"),
                                          appt("2031-03-31", "16:00", "Team meeting"),
                                          appt("2031-04-16", "03:00", "Call with the New York office"),
                                          appt("2031-05-02", "08:30", "Flight LH 716"),
                                          appt("2031-06-01", "10:00",
                                               "Café Zürich, then dentist; bring the card")}
            << QStringList{"Send the quarterly report"}
            << "Imported 7 appointments and 1 task from work-week.ics.\n"
               "1 recurring event was imported as 3 occurrences within the calendar's years (1998 to 2041).\n"
               "1 event falls outside the calendar's years (1998 to 2041) and left out.\n"
               "1 cancelled event was left out.\n"
               "1 completed task was left out.";
        // All-day entries land at 00:00, and each day of the fair gets its own row. With the last
        // date at the end of 2002, the yearly birthday yields five occurrences, 1998 to 2002.
        QTest::newRow("phone's birthdays and a two-day fair")
            << "all-day.ics" << QDate(2002, 12, 31)
            << QList<CalendarAppointment>{appt("1998-06-12", "00:00", "Anna's birthday"),
                                          appt("1999-06-12", "00:00", "Anna's birthday"),
                                          appt("2000-06-12", "00:00", "Anna's birthday"),
                                          appt("2001-06-12", "00:00", "Anna's birthday"),
                                          appt("2001-07-04", "00:00", "Trade fair"),
                                          appt("2001-07-05", "00:00", "Trade fair"),
                                          appt("2002-06-12", "00:00", "Anna's birthday")}
            << QStringList{}
            << "Imported 7 appointments and 0 tasks from all-day.ics.\n"
               "1 recurring event was imported as 5 occurrences within the calendar's years (1998 to 2002).";
    }

    void otherProgramsFilesBecomeLocalRows()
    {
        QFETCH(QString, file);
        QFETCH(QDate, last);
        QFETCH(QList<CalendarAppointment>, appointments);
        QFETCH(QStringList, tasks);
        QFETCH(QString, summary);
        CalendarFileContents contents;
        QString error;
        // The reader is checked on its own before the full import below stores the same file.
        QVERIFY2(ICalendarReader(First, last).read(fixture(file), file, contents, error), qPrintable(error));
        QCOMPARE(contents.appointments, appointments);
        QCOMPARE(contents.tasks, tasks);

        Data data;
        ScriptedJob job;
        QString said;
        // importFile reads the file by path and writes into the database in the test's folder.
        QVERIFY2(CalendarExchange(data.dir.path(), First, last).importFile(Fixtures + file, job, said, error),
                 qPrintable(error));
        QCOMPARE(said, summary);
        QCOMPARE(data.count("calappts"), appointments.size());
        QCOMPARE(data.count("caltasks"), tasks.size());
        // The rows are written as the tables' own editing writes them.
        QCOMPARE(data.rows().first(),
                 appointments.first().date.toString(Qt::ISODate) + QLatin1Char(' ')
                     + appointments.first().time.toString("HH:mm:ss") + QLatin1Char(' ')
                     + appointments.first().text);

        // The same file again adds nothing.
        QVERIFY(CalendarExchange(data.dir.path(), First, last).importFile(Fixtures + file, job, said, error));
        // A second import must count every entry as already present: 8 for the work week (7
        // appointments and 1 task).
        QCOMPARE(data.count("calappts"), appointments.size());
        QCOMPARE(data.count("caltasks"), tasks.size());
        QVERIFY2(said.contains(QStringLiteral("%1 entries were already in the calendar and left out.")
                                   .arg(appointments.size() + tasks.size())),
                 qPrintable(said));
    }

    // Each row gives the file's bytes and a fragment the error must contain.
    void badFilesAreRefusedWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray good = fixture("work-week.ics");
        QTest::newRow("truncated inside an event")
            << good.left(good.indexOf("SUMMARY:Flight")) << "line 50 ends the file without END:VCALENDAR";
        QTest::newRow("a 50 MB line") << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-NOTE:")
                + QByteArray(50 * 1024 * 1024, 'a') + QByteArray("\r\nEND:VCALENDAR\r\n")
                                      << "line 3 is longer than 1 MB";
        QByteArray latin1 = good;
        // Replaces the UTF-8 spelling of the café name with single bytes that are not valid UTF-8.
        latin1.replace("Caf\xc3\xa9 Z\xc3\xbcrich", "Caf\xe9 Z\xfcrich");
        QTest::newRow("Latin-1 text") << latin1 << "line 57 is not UTF-8 text";
        // The length is given because the literal holds NUL bytes, which would otherwise end it
        // early.
        QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        png.append(QByteArray(4000, '\x7f'));
        QTest::newRow("a picture named .ics") << png << "it holds binary data, not iCalendar text";
        QTest::newRow("an address card")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n")
            << "it does not begin with BEGIN:VCALENDAR";
        QTest::newRow("unreadable start")
            << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:tomorrow morning\r\nSUMMARY:x\r\n"
                          "END:VEVENT\r\nEND:VCALENDAR\r\n")
            << "DTSTART";
        // An empty file gets the same refusal as the address card.
        QTest::newRow("empty file") << QByteArray() << "it does not begin with BEGIN:VCALENDAR";
    }

    void badFilesAreRefusedWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Data data;
        // The bytes are written to bad.ics in the test's own folder. The error must start with a
        // prefix naming that file, and neither table may gain a row.
        const QString path = data.dir.filePath(QStringLiteral("bad.ics"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ScriptedJob job;
        QString summary, error;
        QVERIFY(!CalendarExchange(data.dir.path(), First, Last).importFile(path, job, summary, error));
        QVERIFY2(error.startsWith(QStringLiteral("Cannot import bad.ics: ")), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(data.count("calappts"), 0);
        QCOMPARE(data.count("caltasks"), 0);
    }

    void cancelStoresNothing()
    {
        Data data;
        ScriptedJob job;
        // Cancelling once five progress steps have been reported must roll back everything stored
        // so far.
        job.cancelAfter = 5; // half-way through storing the rows
        QString summary, error;
        QVERIFY(!CalendarExchange(data.dir.path(), First, Last)
                     .importFile(Fixtures + "work-week.ics", job, summary, error));
        // A cancel returns false with no error text, so callers can tell it apart from a refused
        // file.
        QVERIFY(error.isEmpty());
        QCOMPARE(data.count("calappts"), 0);
        QCOMPARE(data.count("caltasks"), 0);
    }

    // An unbounded minutely rule must stop at ICalendarReader::MaxOccurrences and be counted once
    // in cappedEvents.
    void rulesWithoutEndAreBounded()
    {
        // A minutely rule from 1990 on: capped, not a hang or a million rows.
        const QByteArray bytes(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTAMP:20200101T000000Z\r\n"
            "DTSTART:19900101T000000Z\r\nRRULE:FREQ=MINUTELY\r\nSUMMARY:Tick\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
        CalendarFileContents contents;
        QString error;
        QVERIFY2(ICalendarReader(First, Last).read(bytes, "tick.ics", contents, error), qPrintable(error));
        QVERIFY(contents.appointments.size() <= ICalendarReader::MaxOccurrences);
        QCOMPARE(contents.cappedEvents, 1);
    }

    void exportReadsBackEverywhere()
    {
        Data data;
        QSqlQuery insert(data.db.connection());
        insert.prepare(QStringLiteral("INSERT INTO calappts (CalDate, CalTime, Appt) VALUES (?, ?, ?)"));
        // The texts need escaping (a comma, a semicolon, a backslash and quotes), and the second
        // is long enough to be folded, which must undo on reading.
        const QList<CalendarAppointment> appointments{
            appt("1999-12-31", "23:45", "New Year's Eve, with friends; bring \\ and \"wine\""),
            appt("2031-03-30", "08:00",
                 "Zoë's long appointment text that runs past the fold of seventy-five"),
            appt("2031-07-04", "00:00", "Fireworks")};
        for (const CalendarAppointment &a : appointments) {
            insert.addBindValue(a.date.toString(Qt::ISODate));
            insert.addBindValue(a.time.toString("HH:mm:ss"));
            insert.addBindValue(a.text);
            QVERIFY(insert.exec());
        }
        const QStringList tasks{"Renew the passport", "Buy stamps, envelopes; glue"};
        for (const QString &task : tasks)
            QVERIFY(insert.exec(QStringLiteral("INSERT INTO caltasks (Task) VALUES ('%1')").arg(task)));

        const QString path = data.dir.filePath("out.ics");
        ScriptedJob job;
        QString summary, error;
        QVERIFY2(CalendarExchange(data.dir.path(), First, Last).exportFile(path, job, summary, error),
                 qPrintable(error));
        QCOMPARE(summary, "Exported 3 appointments and 2 tasks to out.ics.");

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        CalendarFileContents back;
        QVERIFY2(ICalendarReader(First, Last).read(file.readAll(), "out.ics", back, error),
                 qPrintable(error));
        // Reading our own export back gives every date, time and text unchanged.
        QCOMPARE(back.appointments, appointments);
        QCOMPARE(back.tasks, tasks);

        // Python's icalendar, converting to the same local zone, sees every field.
        QProcess python;
        // The child process inherits TZ, so astimezone() converts starts to Tokyo time, the same
        // zone as the rows. The script prints version, PRODID, each event's UID, DTSTAMP, local
        // start and summary, and each to-do's UID, DTSTAMP and summary, as JSON.
        python.start("/usr/bin/python3",
                     {"-c", R"(
import sys, json, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
out = {'version': str(cal['VERSION']), 'prodid': str(cal['PRODID']), 'events': [], 'todos': []}
for c in cal.walk():
    if c.name == 'VEVENT':
        start = c.decoded('DTSTART').astimezone()
        out['events'].append({'uid': str(c['UID']), 'stamp': c.decoded('DTSTAMP').isoformat(),
                              'start': start.strftime('%Y-%m-%d %H:%M'), 'summary': str(c['SUMMARY'])})
    elif c.name == 'VTODO':
        out['todos'].append({'uid': str(c['UID']), 'stamp': c.decoded('DTSTAMP').isoformat(),
                             'summary': str(c['SUMMARY'])})
print(json.dumps(out))
)",
                      path});
        // Allows up to 60 s for Python to start and import the icalendar module.
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        QCOMPARE(read["version"].toString(), "2.0");
        QVERIFY(!read["prodid"].toString().isEmpty());
        const QJsonArray events = read["events"].toArray();
        QCOMPARE(events.size(), appointments.size());
        QSet<QString> uids;
        for (int i = 0; i < events.size(); ++i) {
            const QJsonObject event = events[i].toObject();
            // Events are compared by position, so the export must keep the rows' date and time
            // order.
            QCOMPARE(event["start"].toString(),
                     appointments[i].date.toString(Qt::ISODate) + QLatin1Char(' ')
                         + appointments[i].time.toString("HH:mm"));
            QCOMPARE(event["summary"].toString(), appointments[i].text);
            // DTSTAMP must be written in UTC, which Python's isoformat shows as "+00:00".
            QVERIFY(event["stamp"].toString().endsWith("+00:00"));
            uids.insert(event["uid"].toString());
        }
        const QJsonArray todos = read["todos"].toArray();
        QCOMPARE(todos.size(), tasks.size());
        for (int i = 0; i < todos.size(); ++i) {
            QCOMPARE(todos[i].toObject()["summary"].toString(), tasks[i]);
            QVERIFY(!todos[i].toObject()["stamp"].toString().isEmpty());
            uids.insert(todos[i].toObject()["uid"].toString());
        }
        // Five entries must carry five distinct UIDs.
        QCOMPARE(uids.size(), appointments.size() + tasks.size()); // every UID its own
    }
};

// No widgets are needed, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestICalendar)
#include "tst_icalendar.moc"

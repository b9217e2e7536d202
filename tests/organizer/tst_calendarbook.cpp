// Tasks and appointments: the list from the selected day on, search over every date,
// the add checks and defaults, and the delete questions and refusals.
#include "core/organizer/CalendarBook.h"
#include "core/organizer/CalendarNavigator.h"
#include "core/store/TDataMod.h"
#include "support/PdfText.h"
#include "support/ProgramFixture.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Orvo;
using Organizer::CalendarBook;
using Organizer::CalendarNavigator;
using Button = Platform::Prompter::Button;
using Kind = Platform::Prompter::Kind;

namespace {

/// A fixture with a calendar on 10 May 2026 and a few appointments around it.
struct Calendar {
    // Gives the book its data module and a prompter whose shown messages, log and queued answers
    // the tests read and fill.
    Test::ProgramFixture fixture;
    // The selected day is 10 May 2026; moving it makes the book read its list again.
    CalendarNavigator navigator{QDate(2026, 5, 10)};
    // Built only after the rows are inserted, so its first read already holds them.
    std::unique_ptr<CalendarBook> book;

    Calendar()
    {
        QSqlQuery insert(fixture.data().db().connection());
        insert.prepare(QStringLiteral("INSERT INTO calappts (CalDate, CalTime, Appt) VALUES (?, ?, ?)"));
        // The rows are inserted out of date order so the tests can see the book sort by date, then
        // time; the 2025 row and the 9 May row lie before the selected day, and the last text
        // holds % and _ for the search rows.
        const QList<QStringList> rows = {
            {"2026-05-11", "09:00:00", "Dentist"},       {"2026-05-10", "14:30:00", "Team meeting"},
            {"2026-05-09", "10:00:00", "Call the bank"}, {"2026-05-10", "08:15:00", "Breakfast with Ann"},
            {"2025-01-03", "16:00:00", "MEET JOHN"},     {"2026-06-01", "11:00:00", "100% review_draft"},
        };
        for (const QStringList &row : rows) {
            insert.addBindValue(row[0]);
            insert.addBindValue(row[1]);
            insert.addBindValue(row[2]);
            if (!insert.exec())
                qFatal("cannot insert an appointment");
        }
        // The book shares the navigator, so setDate in a test changes what it lists without any
        // other call.
        book = std::make_unique<CalendarBook>(fixture.data(), fixture.prompter, navigator);
    }

    // Walks the shown table with its first/next cursor, so calling it moves that table's cursor.
    QStringList shown() const
    {
        QStringList texts;
        Store::Table &table = book->shownAppointments();
        for (bool more = table.first(); more; more = table.next())
            texts << table.text(QStringLiteral("Appt"));
        return texts;
    }

    // Reads rows by index, which leaves the cursor alone, and keeps those the book marks as on the
    // selected day.
    QStringList highlighted() const
    {
        QStringList texts;
        Store::Table &table = book->shownAppointments();
        for (int row = 0; row < table.recordCount(); ++row)
            if (book->isOnSelectedDay(row))
                texts << table.valueAt(row, table.info().fieldIndex(QStringLiteral("Appt"))).toString();
        return texts;
    }

    void addTask(const QString &text)
    {
        // A failed check here returns from this helper only, yet QTest still marks the test as
        // failed.
        QVERIFY(book->beginTask());
        QVERIFY(book->saveTask(text));
    }
};

} // namespace

class TestCalendarBook final : public QObject {
    Q_OBJECT

private slots:
    // With the filter on, the list starts at the selected day: 10 May gives Breakfast (08:15) then
    // Team meeting (14:30), then Dentist on 11 May and the June row, while 9 May and 2025 drop
    // out.
    void listStartsOnTheSelectedDayInDateAndTimeOrder()
    {
        Calendar calendar;
        QCOMPARE(calendar.shown(),
                 QStringList({"Breakfast with Ann", "Team meeting", "Dentist", "100% review_draft"}));
        QCOMPARE(calendar.highlighted(), QStringList({"Breakfast with Ann", "Team meeting"}));

        // Moving to the last row first lets the next checks show that a new date puts the cursor
        // back on row 0.
        QVERIFY(calendar.book->appointments().last());
        calendar.navigator.setDate(QDate(2026, 5, 9)); // the list is read again from its first row
        QCOMPARE(calendar.book->appointments().position(), 0);
        QCOMPARE(calendar.shown().first(), "Call the bank");
        QCOMPARE(calendar.highlighted(), QStringList({"Call the bank"}));

        // 12 May has no appointment, so only the June row is listed and none is highlighted.
        calendar.navigator.setDate(QDate(2026, 5, 12));
        QCOMPARE(calendar.shown(), QStringList({"100% review_draft"}));
        QVERIFY(calendar.highlighted().isEmpty());
    }

    void printingShowsEveryDateThenTheFilterReturns()
    {
        Calendar calendar;
        // With the filter off all six rows show, oldest first; turning it back on returns to the
        // four from the selected day.
        calendar.book->setFilterOn(false);
        QCOMPARE(calendar.shown().size(), 6);
        QCOMPARE(calendar.shown().first(), "MEET JOHN");
        calendar.book->setFilterOn(true);
        QCOMPARE(calendar.shown().size(), 4);
    }

    void printedListHoldsEveryTaskThenEveryAppointment()
    {
        Calendar calendar;
        calendar.addTask("Buy stamps");
        calendar.addTask("Renew passport");
        QVERIFY(calendar.book->tasks().first());
        // The report reads every task and every appointment; the checks after it show that the
        // task cursor, the filter and the shown list are as they were.
        const Organizer::ListReport report = calendar.book->report();
        QCOMPARE(calendar.book->tasks().text("Task"), "Buy stamps"); // the task cursor stays
        QVERIFY(calendar.book->isFilterOn());
        QCOMPARE(calendar.shown().size(), 4);

        QTemporaryDir dir;
        QString error;
        QVERIFY2(report.writePdf(dir.filePath("calendar.pdf"), error), qPrintable(error));
        const QString text = Test::pdfPages(dir.filePath("calendar.pdf")).join("\n");
        QStringList lines;
        for (const QString &line : text.split('\n'))
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        // A header, its rule, "Tasks", two tasks, "Appointments" and six appointments make 12
        // lines.
        QVERIFY2(lines.size() == 12, qPrintable(lines.join(" | ")));
        QVERIFY(lines[0].contains("Calendar Tasks & Appointments") && lines[0].contains("Page 1"));
        QVERIFY(lines.takeAt(1).startsWith(QString(40, '_'))); // the rule under the page header
        // Dates are expected in the system locale's short format, so the expected text is built
        // the same way.
        const QString date = QLocale::system().toString(QDate(2025, 1, 3), QLocale::ShortFormat);
        // With the rule taken out, comparing mid(1) with five lines followed by mid(6) checks
        // indexes 1 to 5 exactly and leaves the later lines, whose date text depends on the
        // locale, to the endsWith checks.
        QCOMPARE(lines.mid(1),
                 QStringList(
                     {"Tasks", "Buy stamps", "Renew passport", "Appointments", date + " 04:00 PM MEET JOHN"})
                     + lines.mid(6));
        QVERIFY(lines[6].endsWith("10:00 AM Call the bank")); // before the selected day too
        // Index 10 is the last of the six appointments, the June row.
        QVERIFY(lines[10].endsWith("11:00 AM 100% review_draft"));
    }

    // Search spans every date and ignores case; %, _ and a quote count as plain text, so "' OR 1=1
    // --" finds nothing.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("any case, any date") << "meet" << QStringList({"MEET JOHN", "Team meeting"});
        QTest::newRow("upper-case text") << "BANK" << QStringList({"Call the bank"});
        QTest::newRow("percent is literal") << "0%" << QStringList({"100% review_draft"});
        QTest::newRow("underscore is literal") << "w_d" << QStringList({"100% review_draft"});
        QTest::newRow("quote is just text") << "' OR 1=1 --" << QStringList();
        QTest::newRow("no match") << "zebra" << QStringList();
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        Calendar calendar;
        calendar.book->setSearching(true);
        QVERIFY(calendar.shown().isEmpty()); // nothing until the first search
        QVERIFY(calendar.book->search(text));
        QCOMPARE(calendar.shown(), found);
        // A successful search shows no message.
        QVERIFY(calendar.fixture.prompter.shown.isEmpty());
    }

    void searchKeepsHighlightForbidsDeleteAndReturnsToTheDay()
    {
        Calendar calendar;
        calendar.book->setSearching(true);
        // Empty text is refused with an information message, and search returns false.
        QVERIFY(!calendar.book->search(QString()));
        QCOMPARE(calendar.fixture.prompter.shown, QStringList({"Must enter something to search for!"}));
        QCOMPARE(calendar.fixture.prompter.log.first().kind, Kind::Information);

        QVERIFY(calendar.book->search("a"));
        // The search list spans every date, yet only rows on the selected day stay highlighted.
        QCOMPARE(calendar.highlighted(), QStringList({"Breakfast with Ann", "Team meeting"}));
        QVERIFY(!calendar.book->deleteAppointment()); // not even asked: the prompter would fail
        QCOMPARE(calendar.fixture.prompter.shown.size(), 1);
        // "a" matches every text but MEET JOHN and Dentist, listed by date and time.
        QCOMPARE(calendar.shown(),
                 QStringList({"Call the bank", "Breakfast with Ann", "Team meeting", "100% review_draft"}));

        // Leaving search mode lists from the selected day again.
        calendar.book->setSearching(false);
        QCOMPARE(calendar.shown(),
                 QStringList({"Breakfast with Ann", "Team meeting", "Dentist", "100% review_draft"}));
    }

    void newAppointmentStartsOnTheSelectedDayAtEight()
    {
        Calendar calendar;
        calendar.navigator.setDate(QDate(2026, 6, 3));
        QVERIFY(calendar.book->beginAppointment());
        Store::Table &table = calendar.book->appointments();
        // A new row starts on the navigator's date at 08:00.
        QCOMPARE(table.value("CalDate").toDate(), QDate(2026, 6, 3));
        QCOMPARE(table.value("CalTime").toTime(), QTime(8, 0));

        QVERIFY(!calendar.book->saveAppointment(QDate(2026, 6, 3), QTime(8, 0), QString()));
        QCOMPARE(calendar.fixture.prompter.shown, QStringList({"No Appointment was entered!"}));
        // A refused save leaves the row in Insert state, so editing can go on.
        QCOMPARE(table.state(), Store::Table::State::Insert);

        QVERIFY(calendar.book->saveAppointment(QDate(2026, 6, 3), QTime(7, 45), "Haircut"));
        // No other row lies on or after 3 June, so the list is just the new row, and it is
        // highlighted.
        QCOMPARE(calendar.shown().first(), "Haircut");
        QCOMPARE(calendar.highlighted(), QStringList({"Haircut"}));

        QVERIFY(calendar.book->beginAppointment());
        // Cancelling a begun appointment removes its blank row again.
        calendar.book->cancelAppointment();
        QCOMPARE(calendar.shown(), QStringList({"Haircut"}));
    }

    void tasksNeedTextAndCancelLeavesNoRow()
    {
        Calendar calendar;
        QVERIFY(calendar.book->beginTask());
        QVERIFY(!calendar.book->saveTask(QString()));
        QCOMPARE(calendar.fixture.prompter.shown, QStringList({"No Task was entered!"}));
        // Cancelling after a refused save leaves the task table empty.
        calendar.book->cancelTask();
        QCOMPARE(calendar.book->tasks().recordCount(), 0);
        calendar.addTask("Buy stamps");
        QCOMPARE(calendar.book->tasks().recordCount(), 1);
        QCOMPARE(calendar.book->tasks().text("Task"), "Buy stamps");
    }

    void deleteTask_data()
    {
        QTest::addColumn<bool>("haveTask");
        QTest::addColumn<Button>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("left");
        // The question quotes the task's text after a blank line.
        const QString question = "Are you sure you want to delete the Task\r\n\r\n\"Buy stamps\" ?";
        QTest::newRow("nothing to delete") << false << Button::Yes << "Must select a Task to delete!" << 0;
        QTest::newRow("yes deletes") << true << Button::Yes << question << 0;
        // Only Yes deletes; Cancel keeps the task.
        QTest::newRow("cancel keeps") << true << Button::Cancel << question << 1;
    }

    void deleteTask()
    {
        QFETCH(bool, haveTask);
        QFETCH(Button, answer);
        QFETCH(QString, shown);
        QFETCH(int, left);
        Calendar calendar;
        if (haveTask) {
            calendar.addTask("Buy stamps");
            calendar.fixture.prompter.answers.enqueue(answer); // only a task to delete is asked about
        }
        // deleteTask returns true only when a task exists and the answer is Yes.
        QCOMPARE(calendar.book->deleteTask(), haveTask && answer == Button::Yes);
        QCOMPARE(calendar.fixture.prompter.shown, QStringList({shown}));
        // A question is logged as a confirmation; the refusal when nothing can be deleted is an
        // information message.
        QCOMPARE(calendar.fixture.prompter.log.first().kind,
                 haveTask ? Kind::Confirmation : Kind::Information);
        QCOMPARE(calendar.book->tasks().recordCount(), left);
    }

    void deleteAppointment_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<Button>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("left");
        // The question names the current row, Breakfast with Ann at 08:15 on 10 May, since the
        // list is read from its first row; the time has a lower-case am or pm.
        const QString question = "Are you sure you want to delete this Appointment\r\nfor 08:15 am, "
            + QLocale::system().toString(QDate(2026, 5, 10), QLocale::ShortFormat) + " ?";
        // No row lies on or after 1 July 2026, so the list is empty.
        QTest::newRow("empty list") << QDate(2026, 7, 1) << Button::Yes
                                    << "Must select an Appointment to delete!" << QStringList();
        QTest::newRow("yes deletes") << QDate(2026, 5, 10) << Button::Yes << question
                                     << QStringList({"Team meeting", "Dentist", "100% review_draft"});
        QTest::newRow("cancel keeps")
            << QDate(2026, 5, 10) << Button::Cancel << question
            << QStringList({"Breakfast with Ann", "Team meeting", "Dentist", "100% review_draft"});
    }

    void deleteAppointment()
    {
        QFETCH(QDate, day);
        QFETCH(Button, answer);
        QFETCH(QString, shown);
        QFETCH(QStringList, left);
        Calendar calendar;
        calendar.navigator.setDate(day);
        if (shown.startsWith("Are you sure")) // an empty list is refused without a question
            calendar.fixture.prompter.answers.enqueue(answer);
        // Its return value is not checked; the messages and the remaining list show what happened.
        calendar.book->deleteAppointment();
        QCOMPARE(calendar.fixture.prompter.shown, QStringList({shown}));
        QCOMPARE(calendar.shown(), left);
    }
};

QTEST_MAIN(TestCalendarBook)
#include "tst_calendarbook.moc"

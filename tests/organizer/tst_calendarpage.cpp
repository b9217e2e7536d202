// The calendar page's wiring: it starts on the clock's day, the controls drive the selected
// day, search mode freezes navigation, and the dialogs fill and save the new rows.
#include "core/organizer/CalendarBook.h"
#include "core/organizer/CalendarNavigator.h"
#include "core/store/TDataMod.h"
#include "support/PdfText.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "ui/organizer/TCalendarPage.h"
#include "ui/organizer/TClApptsForm.h"
#include "ui/organizer/TClTasksForm.h"
#include "ui/organizer/TYearCalForm.h"
#include "ui/organizer/YearCalendarView.h"
#include "ui/widgets/DbGrid.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QSqlQuery>
#include <QtTest>

using namespace Orvo;

namespace {

/// Runs `fill` on the modal dialog the next command opens.
template <typename Form>
void onNextDialog(std::function<void(Form &)> fill)
{
    // A zero-delay timer runs once the command's modal loop has started, so the active modal
    // widget is then the dialog it opened.
    QTimer::singleShot(0, [fill] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        // A failed check here returns from the timer's function only; the test still fails.
        QVERIFY(form);
        fill(*form);
        // A dialog the fill left open is rejected, so a fill that never presses OK amounts to
        // Cancel and the command can return.
        if (form->isVisible())
            form->reject();
    });
}

} // namespace

// Builds the real calendar page on a test fixture, finds its widgets by object name and drives
// them with clicks, keys and direct calls.
class TestCalendarPage final : public QObject {
    Q_OBJECT

private slots:
    void startsOnTodayAndFollowsTheControls()
    {
        Test::ProgramFixture fixture;
        // The clock sets the first selected day and the year list: 2031 plus ten gives a last item
        // of 2041.
        fixture.clock.current = QDateTime(QDate(2031, 3, 31), QTime(9, 0));
        Ui::TCalendarPage page(fixture.context());
        auto *calendar = page.findChild<QCalendarWidget *>("ClCalendar");
        auto *month = page.findChild<QComboBox *>("ClComboBoxMonth");
        auto *year = page.findChild<QComboBox *>("ClComboBoxYear");
        QCOMPARE(calendar->selectedDate(), QDate(2031, 3, 31));
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(month->currentText(), "March");
        QCOMPARE(year->currentText(), "2031");
        QCOMPARE(year->itemText(year->count() - 1), "2041");

        // From 31 March the month arrow clamps to 28 February 2031, and the combo follows.
        page.findChild<QToolButton *>("ClBtnMonthDown")->click();
        QCOMPARE(calendar->selectedDate(), QDate(2031, 2, 28));
        QCOMPARE(month->currentText(), "February");
        page.findChild<QToolButton *>("ClBtnYearUp")->click();
        QCOMPARE(year->currentText(), "2032");
        // A day picked in the calendar widget reaches the navigator and the month combo.
        calendar->setSelectedDate(QDate(2032, 7, 4));
        QCOMPARE(page.navigator().date(), QDate(2032, 7, 4));
        QCOMPARE(month->currentText(), "July");
        QCOMPARE(calendar->monthShown(), 7);
        // The page keeps the widget on the selected day's month, so turning to another page does
        // not stick.
        calendar->setCurrentPage(2033, 1); // as the mouse wheel does
        QCOMPARE(calendar->monthShown(), 7);
        QCOMPARE(calendar->yearShown(), 2032);
    }

    void searchModeFreezesNavigationAndTrayAddLeavesIt()
    {
        Test::ProgramFixture fixture;
        Ui::TCalendarPage page(fixture.context());
        auto *search = page.findChild<QCheckBox *>("ClCheckBoxSearch");
        auto *edit = page.findChild<QLineEdit *>("ClEditSearch");
        auto *grid = page.findChild<Ui::DbGrid *>("ClDBGridAppts");
        QVERIFY(!edit->isEnabled());
        // Search mode disables adding, deleting, the arrows and the calendar, enables the search
        // text, and points the grid at the search results.
        search->setChecked(true);
        for (const char *name : {"ClBtnApptAdd", "ClBtnApptDelete", "ClBtnYearDown", "ClBtnMonthUp"})
            QVERIFY2(!page.findChild<QWidget *>(name)->isEnabled(), name);
        QVERIFY(!page.findChild<QWidget *>("ClCalendar")->isEnabled());
        QVERIFY(edit->isEnabled());
        QCOMPARE(&grid->model().table(), &page.book().searchResults());

        // Return in the search box runs the search, and empty text brings the message.
        QTest::keyClick(edit, Qt::Key_Return); // empty search text
        QCOMPARE(fixture.prompter.shown, QStringList({"Must enter something to search for!"}));

        // Text is left in the box to show that adding clears it.
        edit->setText("x");
        // The clock is not set here, so 12 December 2026 is the day the page starts on, and 08:00
        // is the new row's default time.
        onNextDialog<Ui::TClApptsForm>([](Ui::TClApptsForm &form) {
            QCOMPARE(form.windowTitle(), "Add Appointments");
            QCOMPARE(form.dateEdit()->date(), QDate(2026, 12, 12));
            QCOMPARE(form.timeEdit()->time(), QTime(8, 0));
            QCOMPARE(form.focusWidget(), form.dateEdit());
            // Return or Enter moves focus through date, time and text; the form stays open until
            // OK.
            QTest::keyClick(form.dateEdit(), Qt::Key_Return); // Enter moves on, it does not save
            QCOMPARE(form.focusWidget(), form.timeEdit());
            QTest::keyClick(form.timeEdit(), Qt::Key_Enter);
            QCOMPARE(form.focusWidget(), form.apptEdit());
            QVERIFY(form.isVisible());
            form.apptEdit()->setText("Dinner");
            form.findChild<QPushButton *>("ClApptsBtnOk")->click();
        });
        page.ClBtnApptAddClick();
        // Adding from search mode leaves it: the box is unchecked and cleared, the calendar is
        // enabled again and the grid shows the appointments.
        QVERIFY(!search->isChecked());
        QVERIFY(edit->text().isEmpty());
        QVERIFY(page.findChild<QWidget *>("ClCalendar")->isEnabled());
        QCOMPARE(&grid->model().table(), &page.book().appointments());
        QCOMPARE(grid->model().rowCount(), 1);
        // Times show as hh:mm with a lower-case am or pm.
        QCOMPARE(grid->model().index(0, 1).data().toString(), "08:00 am");
        // The new row lies on the selected day, and its text cell carries the background colour
        // the test expects.
        QCOMPARE(grid->model().index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(221, 215, 176));
    }

    void addDialogKeepsTheSavedRowsInView()
    {
        Test::ProgramFixture fixture;
        // The clock, and so the selected day, is 13 December 2026, the day the Dentist row is
        // saved on.
        fixture.clock.current = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
        Ui::TCalendarPage page(fixture.context());
        auto *grid = page.findChild<Ui::DbGrid *>("ClDBGridAppts");
        QVERIFY(page.book().beginAppointment());
        QVERIFY(page.book().saveAppointment(QDate(2026, 12, 13), QTime(14, 0), "Dentist"));
        QCOMPARE(grid->model().rowCount(), 1);

        QStringList whileOpen;
        // The lambda reads the grid while the dialog is still open.
        onNextDialog<Ui::TClApptsForm>([&](Ui::TClApptsForm &form) {
            QCOMPARE(form.objectName(), "TClApptsForm");
            for (int row = 0; row < grid->model().rowCount(); ++row)
                whileOpen << grid->model().index(row, 2).data().toString().trimmed();
        });
        page.ClBtnApptAddClick(); // cancelled by the helper
        // While the dialog is open the grid holds the new blank row under Dentist; cancelling
        // removes it.
        QCOMPARE(whileOpen, (QStringList{"Dentist", ""}));
        QCOMPARE(grid->model().rowCount(), 1);
        QCOMPARE(grid->model().index(0, 2).data().toString(), "Dentist");
        // 14:00 shows as 02:00 pm.
        QCOMPARE(grid->model().index(0, 1).data().toString(), "02:00 pm");
    }

    void taskDialogAndDeleteKey()
    {
        Test::ProgramFixture fixture;
        Ui::TCalendarPage page(fixture.context());
        auto *tasks = page.findChild<Ui::DbGrid *>("ClDBGridTasks");
        // Delete in the task grid runs the task delete, which with no task only shows a message.
        QTest::keyClick(tasks, Qt::Key_Delete);
        QCOMPARE(fixture.prompter.shown, QStringList({"Must select a Task to delete!"}));

        onNextDialog<Ui::TClTasksForm>([&](Ui::TClTasksForm &form) {
            QCOMPARE(form.windowTitle(), "Tasks");
            // OK with empty text shows the message and keeps the dialog open for another try.
            form.findChild<QPushButton *>("ClTasksBtnOk")->click(); // empty: stays open
            QVERIFY(form.isVisible());
            form.taskEdit()->setText("Water the plants");
            form.findChild<QPushButton *>("ClTasksBtnOk")->click();
        });
        page.ClBtnTaskAddClick();
        QCOMPARE(fixture.prompter.shown.last(), "No Task was entered!");
        QCOMPARE(tasks->model().rowCount(), 1);

        // This fill never presses OK, so the helper rejects the dialog and nothing is stored.
        onNextDialog<Ui::TClTasksForm>([](Ui::TClTasksForm &form) { form.taskEdit()->setText("Dropped"); });
        page.ClBtnTaskAddClick(); // closed without OK
        QCOMPARE(tasks->model().rowCount(), 1);

        // The queued Yes answers the question the next Delete asks.
        fixture.prompter.answers.enqueue(Platform::Prompter::Button::Yes);
        QTest::keyClick(tasks, Qt::Key_Delete);
        QCOMPARE(fixture.prompter.shown.last(),
                 "Are you sure you want to delete the Task\r\n\r\n\"Water the plants\" ?");
        QCOMPARE(tasks->model().rowCount(), 0);
    }

    void printWithoutPrinterSavesThePdf()
    {
        Test::ProgramFixture fixture;
        Ui::TCalendarPage page(fixture.context());
        QVERIFY(page.book().beginTask());
        QVERIFY(page.book().saveTask("Call the plumber"));
        // With no printer the list goes to a PDF under Docs in the fixture folder, named after the
        // report's title, and a message gives the path.
        page.findChild<QToolButton *>("ClBtnPrint")->click();
        const QString path = fixture.folder() + "Docs/Calendar Tasks & Appointments.pdf";
        QCOMPARE(fixture.prompter.shown,
                 QStringList({"No printer is installed, so the printout was saved as\r\n" + path}));
        QVERIFY(QFile::exists(path));

        // With a printer the same list goes to it, without a dialog or a message.
        fixture.printTarget().printerPresent = true;
        fixture.prompter.shown.clear();
        page.findChild<QToolButton *>("ClBtnPrint")->click();
        QVERIFY(fixture.prompter.shown.isEmpty());
        // The printer gets one job titled after the report, and printerPdf holds what it was sent.
        QCOMPARE(fixture.printTarget().jobTitles, QStringList{"Calendar Tasks & Appointments"});
        QVERIFY(Test::pdfPages(fixture.printerPdf()).join(QString()).contains("Call the plumber"));
    }

    void emptyCalendarStillPrintsItsHeadings()
    {
        Test::ProgramFixture fixture;
        Ui::TCalendarPage page(fixture.context());
        // Even with no tasks and no appointments the PDF is written.
        page.findChild<QToolButton *>("ClBtnPrint")->click();
        const QString path = fixture.folder() + "Docs/Calendar Tasks & Appointments.pdf";
        QVERIFY(QFile::exists(path));
        QProcess pdftotext;
        // The text is read with the pdftotext program, which is given up to 30 seconds.
        pdftotext.start("pdftotext", {path, "-"});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(text.contains("Tasks") && text.contains("Appointments"), qPrintable(text));
    }

    void yearViewStartsOnTheFirstYearAndFollowsTheList()
    {
        Organizer::CalendarNavigator navigator(QDate(2026, 12, 12));
        // The form gets the navigator's year list and a date.
        Ui::TYearCalForm form(navigator.yearItems(), QDate(2026, 12, 12));
        QCOMPARE(form.windowTitle(), "Year Calendar ");
        // It starts on the list's first year, 1998, not on the year of the date it was given.
        QCOMPARE(form.yearCal()->year(), 1998);
        QCOMPARE(form.years()->count(), 39);
        // Choosing a year in the list shows that year and puts it in the title.
        form.years()->setCurrentText("2026");
        QCOMPARE(form.yearCal()->year(), 2026);
        QCOMPARE(form.windowTitle(), "Yearly Calendar for 2026");
    }

    void importAndExportCommands()
    {
        Test::ProgramFixture fixture;
        fixture.clock.current = QDateTime(QDate(2031, 3, 1), QTime(9, 0));
        Ui::TCalendarPage page(fixture.context());
        auto *appts = page.findChild<Ui::DbGrid *>("ClDBGridAppts");
        auto *tasks = page.findChild<Ui::DbGrid *>("ClDBGridTasks");
        auto *import = page.findChild<QToolButton *>("ClBtnImport");
        auto *exportButton = page.findChild<QToolButton *>("ClBtnExport");
        QCOMPARE(import->text(), "I&mport...");
        QCOMPARE(exportButton->text(), "E&xport...");

        // The calendar files come from the source tree.
        const QString fixtures = ORVO_SOURCE_DIR "/tests/organizer/fixtures/calendar/";
        // Each queued path answers the next file chooser in turn.
        fixture.prompter.files << fixtures + "work-week.ics";
        import->click();
        // QTRY_COMPARE polls, so the check holds even if the import ends after click returns.
        QTRY_COMPARE(fixture.prompter.shown.size(), 2); // the chooser's title, then the summary
        QVERIFY2(
            fixture.prompter.shown[1].startsWith("Imported 7 appointments and 1 task from work-week.ics.\n"
                                                 "1 recurring event was imported as 3 occurrences"),
            qPrintable(fixture.prompter.shown[1]));
        QCOMPARE(fixture.prompter.log[1].kind, Platform::Prompter::Kind::Information);
        // The list starts at the selected day, 1 March 2031, so all seven imported appointments
        // must fall on or after it to be counted here.
        QCOMPARE(appts->model().rowCount(), 7); // the rows are shown at once
        QCOMPARE(tasks->model().rowCount(), 1);
        QCOMPARE(tasks->model().index(0, 0).data().toString(), "Send the quarterly report");
        QVERIFY(import->isEnabled());

        // A damaged file: the error names it, and the rows stay as they were.
        QTemporaryDir dir;
        const QString bad = dir.filePath("broken.ics");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20310303T090000Z\r\nSUMMARY:Half\r\n");
        file.close();
        fixture.prompter.files << bad;
        import->click();
        // Indexes 2 and 3 hold this command's chooser title and its error message.
        QTRY_COMPARE(fixture.prompter.shown.size(), 4);
        QCOMPARE(
            fixture.prompter.shown[3],
            "Cannot import broken.ics: line 4 ends the file without END:VCALENDAR: the file is incomplete");
        QCOMPARE(fixture.prompter.log[3].kind, Platform::Prompter::Kind::Error);
        QCOMPARE(appts->model().rowCount(), 7);

        const QString out = dir.filePath("mine.ics");
        fixture.prompter.files << out;
        // Export writes every appointment and the task into the chosen file; its summary is the
        // sixth message, at index 5.
        exportButton->click();
        QTRY_COMPARE(fixture.prompter.shown.size(), 6);
        QCOMPARE(fixture.prompter.shown[5], "Exported 7 appointments and 1 task to mine.ics.");
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        // The exported text keeps the summaries as they were imported.
        QVERIFY(text.contains("SUMMARY:Team meeting (moved)"));
        QVERIFY(text.contains("SUMMARY:Send the quarterly report"));
    }

    void cancelInTheProgressWindowStoresNothing()
    {
        Test::ProgramFixture fixture;
        QWidget window;
        // The page sits in a shown window so that its progress dialog can come up.
        auto *page = new Ui::TCalendarPage(fixture.context(), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Big enough that its progress window comes up.
        QTemporaryDir dir;
        const QString big = dir.filePath("big.ics");
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n");
        // 200000 events, each repeating three times, make an import long enough for the progress
        // window to appear.
        for (int n = 0; n < 200000; ++n)
            file.write(QStringLiteral("BEGIN:VEVENT\r\nUID:%1@x\r\nDTSTAMP:20300101T000000Z\r\n"
                                      "DTSTART:20300101T090000Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                                      "SUMMARY:Event %1\r\nEND:VEVENT\r\n")
                           .arg(n)
                           .toUtf8());
        file.write("END:VCALENDAR\r\n");
        file.close();
        fixture.prompter.files << big;
        // onNextModal waits up to 60 seconds for the modal, then clicks the first push button it
        // finds, its Cancel.
        const auto progress = Test::onNextModal(
            [](QDialog *dialog) {
                QCOMPARE(dialog->objectName(), "JobProgress");
                QCOMPARE(dialog->windowTitle(), "Importing Calendar");
                dialog->findChild<QPushButton *>()->click(); // its Cancel
            },
            60000);
        page->findChild<QToolButton *>("ClBtnImport")->click();
        // Up to 120 seconds are allowed for the chooser title and the cancel message.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompter.shown.size(), 2, 120000);
        // acted confirms that the progress dialog was really seen and cancelled.
        QVERIFY(progress.acted());
        QCOMPARE(fixture.prompter.shown[1], "The import was cancelled: nothing was stored.");
        QCOMPARE(page->findChild<Ui::DbGrid *>("ClDBGridAppts")->model().rowCount(), 0);
        // The table is counted in the database itself, so rows stored part way could not hide
        // behind an empty grid.
        QSqlQuery count(fixture.data().db().connection());
        QVERIFY(count.exec("SELECT COUNT(*) FROM calappts") && count.next());
        QCOMPARE(count.value(0).toInt(), 0);
    }
};

QTEST_MAIN(TestCalendarPage)
#include "tst_calendarpage.moc"

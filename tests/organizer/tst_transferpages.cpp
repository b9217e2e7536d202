/*
 * Drives the contacts and webmarks pages end to end through their Alt+letter shortcuts, buttons
 * and menu actions, while the fixture's scripted prompter answers for the user. Before each action
 * the test fills the prompter's queues: `files` holds the path the file chooser returns, and
 * `answers` holds the button for the next question. `shown` and `log` then record, in order, each
 * message and prompt that appeared. Imports and exports run off the window's thread, so each step
 * waits with a timeout until the expected number of messages has appeared. Only then does it check
 * the grid, the store or the written file.
 */
#include "core/organizer/ContactBook.h"
#include "core/store/TDataMod.h"
#include "support/Mnemonics.h"
#include "support/ProgramFixture.h"
#include "ui/organizer/TContactsPage.h"
#include "ui/organizer/TWebmarksPage.h"
#include "ui/widgets/DbGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

using namespace Orvo;
using Platform::Prompter;

namespace {

// Builds an absolute path into the fixtures folder from the compile-time source directory, so the
// test finds its inputs whatever the working directory is.
QString sample(const QString &name)
{
    return QStringLiteral(ORVO_SOURCE_DIR "/tests/organizer/fixtures/") + name;
}

/// Shows the page as the main window does, active, so its Alt+letters reach its buttons.
void showActive(QWidget &page)
{
    page.show();
    QApplication::setActiveWindow(&page);
    // The Alt+letter key clicks in the tests rely on the page being the active window; this waits
    // until the window system reports it so.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // Any fault that `Test::mnemonicFaults` reports for the page fails the test here, with all of
    // them joined by "; " in the failure message.
    const QStringList faults = Test::mnemonicFaults(page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    // Gives an empty array when the file cannot be opened, so a missing export shows up as a count
    // of zero in the checks rather than as an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test case class; each private slot runs as one test function, in declaration order.
class TestTransferPages final : public QObject {
    Q_OBJECT
private slots:
    void contactsComeInAndGoOutThroughThePage()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TContactsPage page(fixture.context());
        showActive(page);
        // `findChild` returns null when no child has that object name, so renaming the grid makes
        // the later `grid->` calls crash.
        auto *grid = page.findChild<Ui::DbGrid *>("CbDBGridContacts");

        // Alt+I: the file chooser, the work off the window's thread, the rows shown, the summary.
        fixture.prompter.files.enqueue(sample("phone-export-3.0.vcf"));
        QTest::keyClick(&page, Qt::Key_I, Qt::AltModifier);
        // Two entries are expected: the file chooser, whose log entry is captioned "Import
        // Contacts", then the summary. The 30-second timeout leaves room for the background
        // import.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompter.shown.size(), 2, 30000);
        QCOMPARE(fixture.prompter.log.at(0).caption, "Import Contacts");
        QVERIFY(
            fixture.prompter.shown.at(1).startsWith("4 contacts imported from phone-export-3.0.vcf.\r\n"));
        QCOMPARE(fixture.prompter.log.at(1).kind, Prompter::Kind::Information);
        QCOMPARE(grid->model().rowCount(), 4);
        QCOMPARE(page.book().contacts().recordCount(), 4);

        // Two rows chosen, Alt+X: asked whether only those, then where.
        grid->selectionModel()->select(QItemSelection(grid->model().index(0, 0), grid->model().index(0, 0)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // `Select` adds row 2 to the row 0 chosen with `ClearAndSelect`, so exactly rows 0 and 2
        // are selected; `Rows` widens each selection to the whole row.
        grid->selectionModel()->select(QItemSelection(grid->model().index(2, 0), grid->model().index(2, 0)),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QString chosen = fixture.folder() + "chosen.vcf";
        fixture.prompter.clear();
        fixture.prompter.answers.enqueue(Prompter::Button::Yes);
        fixture.prompter.files.enqueue(chosen);
        QTest::keyClick(&page, Qt::Key_X, Qt::AltModifier);
        // Three messages: the "only the selected?" question at index 0, the file chooser, and the
        // result at index 2.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompter.shown.size(), 3, 30000);
        QCOMPARE(fixture.prompter.shown.at(0),
                 "Export only the 2 selected contacts?\r\nNo exports all 4 contacts.");
        QCOMPARE(fixture.prompter.shown.at(2), "2 contacts exported to chosen.vcf.");
        const QByteArray written = contentsOf(chosen);
        // Each written card starts with BEGIN:VCARD, so the count equals the number of contacts
        // exported; the two names identify which rows went out.
        QCOMPARE(written.count("BEGIN:VCARD"), 2);
        QVERIFY(written.contains("N:Lefèvre;Renée;;;"));
        QVERIFY(written.contains("N:Okafor;Chidi;;;"));

        // No: every contact.
        fixture.prompter.clear();
        const QString all = fixture.folder() + "all.vcf";
        fixture.prompter.answers.enqueue(Prompter::Button::No);
        fixture.prompter.files.enqueue(all);
        // Clicking the button by name goes through the same question, chooser and result as Alt+X,
        // which is why the same three-message count is awaited.
        page.findChild<QPushButton *>("CbBtnExport")->click();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompter.shown.size(), 3, 30000);
        QCOMPARE(fixture.prompter.shown.at(2), "4 contacts exported to all.vcf.");
        QCOMPARE(contentsOf(all).count("BEGIN:VCARD"), 4);
    }

    void cancelOnTheProgressWindowStoresNothing()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TContactsPage page(fixture.context());
        // One contact is stored first, so the file's final card, with the same name and e-mail,
        // raises the duplicate question during the import.
        QVERIFY(page.book().beginNew());
        QCOMPARE(page.book().saveContact(
                     {{"FirstName", "Chidi"}, {"LastName", "Okafor"}, {"EMailAddress", "chidi@example.org"}}),
                 Organizer::ContactBook::Outcome::Saved);
        QByteArray bytes;
        // 3000 new cards come before the duplicate, so the question arrives in a job long enough
        // that the progress window is still open.
        for (int i = 0; i < 3000; ++i)
            bytes += "BEGIN:VCARD\r\nN:Person" + QByteArray::number(i) + ";Pat;;;\r\nEND:VCARD\r\n";
        bytes += "BEGIN:VCARD\r\nN:Okafor;Chidi;;;\r\nEMAIL:chidi@example.org\r\nEND:VCARD\r\n";
        const QString path = fixture.folder() + "many.vcf";
        QFile file(path);
        // A failed open or a short write fails the test before anything is imported.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();

        // While the duplicate question is open, the user presses Cancel on the progress
        // window, then answers the question: the import stops and stores nothing.
        fixture.prompter.files.enqueue(path);
        // `whileOpen` is called while a prompt is open. This outer handler runs for the first
        // prompt, the file chooser, and only replaces itself, so the inner handler acts on the
        // second prompt, the duplicate question.
        fixture.prompter.whileOpen = [&](const QString &) {
            fixture.prompter.whileOpen = [&](const QString &question) {
                QVERIFY(question.contains("is already in the contact book"));
                auto *progress = page.findChild<QProgressDialog *>("JobProgress");
                QVERIFY(progress);
                // Its Cancel button, as the user presses it.
                auto *cancel = progress->findChild<QPushButton *>();
                QVERIFY(cancel);
                QCOMPARE(Test::plainText(cancel->text()), "Cancel");
                // Cancel is pressed while the question is still open; the queued Yes then answers
                // it, and the import must still stop.
                cancel->click();
            };
        };
        fixture.prompter.answers.enqueue(Prompter::Button::Yes);
        page.CbBtnImportClick();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompter.shown.size(), 3, 30000);
        QCOMPARE(fixture.prompter.shown.at(2), "The import was cancelled; no contact was imported.");
        // Only the contact saved before the import remains: none of the 3000 new cards were kept.
        QCOMPARE(page.book().contacts().recordCount(), 1);
    }

    void webmarksComeInAndGoOutThroughThePage()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TWebmarksPage page(fixture.context());
        showActive(page);
        auto *grid = page.findChild<Ui::DbGrid *>("WmDBGrid");

        // One button (Alt+I) holds both commands in its menu.
        auto *transfer = page.findChild<QPushButton *>("WmBtnTransfer");
        QCOMPARE(Test::plainText(transfer->text()), "Import/Export");
        // The menu holds exactly two actions, import first and export second.
        QCOMPARE(transfer->menu()->actions().size(), 2);
        auto *importAction = page.findChild<QAction *>("WmMenuImport");
        auto *exportAction = page.findChild<QAction *>("WmMenuExport");
        QCOMPARE(transfer->menu()->actions(), (QList<QAction *>{importAction, exportAction}));
        fixture.prompter.files.enqueue(sample("browser-bookmarks.html"));
        importAction->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompter.shown.size(), 2, 30000);
        QCOMPARE(fixture.prompter.log.at(0).caption, "Import Webmarks");
        QVERIFY(
            fixture.prompter.shown.at(1).startsWith("7 webmarks imported from browser-bookmarks.html.\r\n"));
        QCOMPARE(grid->model().rowCount(), 7);

        fixture.prompter.clear();
        const QString out = fixture.folder() + "bookmarks.html";
        fixture.prompter.files.enqueue(out);
        exportAction->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompter.shown.size(), 2, 30000);
        QCOMPARE(fixture.prompter.shown.at(1), "7 webmarks exported to bookmarks.html.");
        const QByteArray written = contentsOf(out);
        QVERIFY(written.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>"));
        QVERIFY(written.contains("<DT><H3>Projects</H3>"));
        // The export must not contain any javascript: address; the importer refuses such
        // addresses.
        QVERIFY(!written.contains("javascript:"));

        // In search mode the list is a search result: no import or export.
        page.findChild<QCheckBox *>("WmCheckBoxSearch")->setChecked(true);
        // The checkbox is set directly, without a click; the button must still become disabled.
        QVERIFY(!transfer->isEnabled());
    }
};

QTEST_MAIN(TestTransferPages)
#include "tst_transferpages.moc"

// The e-mail page: its busy state around a real fetch, the account dialog, and
// "Connect to Internet" over pppd with a fake peers folder and fake pon/poff.
#include "core/mail/MailFetch.h"
#include "core/mail/PppDialUp.h"
#include "core/mail/TVeilEncryption.h"
#include "core/store/TDataMod.h"
#include "support/MailRig.h"
#include "support/ProgramFixture.h"
#include "support/PdfText.h"
#include "ui/mail/TEmailPage.h"
#include "ui/mail/TMlBigViewForm.h"
#include "ui/organizer/TCbEntryForm.h"
#include "ui/mail/TSelectRASForm.h"
#include "ui/widgets/DbGrid.h"
#include "ui/desktop/QtPrompter.h"

#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QToolButton>
#include <QAction>
#include "support/ModalDriver.h"
#include <QtTest>

using namespace Orvo;

namespace {
/// A file of tests/mail/fixtures, or of the copy the unprivileged re-run reads instead: the
/// checkout may lie in a folder closed to that user.
QString mailFixture(const QString &name)
{
    // The ORVO_MAIL_FIXTURES variable, when it is set and not empty, replaces the source folder as
    // a whole. Otherwise the path falls back to ORVO_SOURCE_DIR plus tests/mail/fixtures. For
    // example, with the variable unset, "files/archive.mbox" becomes
    // "<source>/tests/mail/fixtures/files/archive.mbox".
    const QString copied = qEnvironmentVariable("ORVO_MAIL_FIXTURES");
    return (copied.isEmpty() ? QStringLiteral(ORVO_SOURCE_DIR "/tests/mail/fixtures") : copied) + u'/' + name;
}
} // namespace

// Each test slot builds its own ProgramFixture and its own page, so no database rows, settings or
// page state carry from one test to the next. The page's execDialog hook stands in for modal
// dialogs, and the fixture's prompter queues stand in for file and input choosers.
class TestEmailPage final : public QObject {
    Q_OBJECT

    static void writeScript(const QString &path, const QByteArray &body)
    {
        // Writes a shell script with "#!/bin/sh" put before the body. If the open fails, QVERIFY
        // records the failure and returns from this helper only, so the calling test goes on and
        // fails later at its own checks.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        // The permissions are set only after close, so the whole body is on disk before the file
        // becomes runnable. Only the owner gets read, write and execute; group and others get
        // nothing.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    static QString readAll(const QString &path)
    {
        // A file that cannot be opened reads as an empty string. QTRY_COMPARE on the pon/poff log
        // therefore sees "" until the script has written it, and keeps polling instead of failing.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    // Fetches one message from a local POP rig. It checks the controls while the fetch is busy and
    // again after MailFetch::ended. It also checks that only accounts with a POP server reach the
    // chooser.
    void busyStateDuringAFetch()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Test::PopRig pop;
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        QVERIFY(pop.addMessage("From: Ann Lee <ann@example.org>\r\nSubject: Lunch\r\n"
                               "Date: Fri, 11 Dec 2026 12:00:00 +0000\r\n\r\nAt noon?\r\n"));
        // Each account row goes through append, setValue and post. A row is stored only once post
        // succeeds.
        Store::Table &accounts = fixture.data().MlAcctTbl();
        QVERIFY(accounts.append());
        QVERIFY(accounts.setValue("PopServer", pop.server()));
        QVERIFY(accounts.setValue("PopUserName", Test::PopRig::user()));
        // Typed as the user types it: the accounts' scrambler stores it scrambled.
        QVERIFY(accounts.setValue("PopPassword", Test::PopRig::password()));
        QVERIFY(accounts.post());
        QVERIFY(accounts.append()); // an account that cannot receive is not offered
        QVERIFY(accounts.setValue("SmtpServer", "smtp.example.org"));
        QVERIFY(accounts.post());

        Ui::TEmailPage page(fixture.context());
        page.resize(760, 420);
        page.show();
        int offered = -1;
        // The hook replaces running the dialog modally. It records how many rows the chooser's
        // DBGrid1 shows, and it accepts only a dialog titled "Select POP Server", so any other
        // dialog would count as refused.
        page.execDialog = [&offered](QWidget *dialog) {
            offered = dialog->findChild<Ui::DbGrid *>("DBGrid1")->model().rowCount();
            return dialog->windowTitle() == "Select POP Server";
        };
        auto *get = page.findChild<QAbstractButton *>("MlBtnGetNewMail");
        auto *cancel = page.findChild<QAbstractButton *>("MlBtnCancel");
        auto *list = page.findChild<Ui::DbGrid *>("MlDBListView");
        auto *tree = page.findChild<QTreeWidget *>("MlTreeView");
        auto *status = page.findChild<QLabel *>("MlStatusPanel0");
        QVERIFY(get && cancel && list && tree && status);
        QCOMPARE(get->toolTip(), "Get email");
        // Cancel stays hidden until a fetch starts.
        QVERIFY(cancel->isHidden());

        bool sawBusy = false;
        connect(&page.fetch(), &Mail::MailFetch::statusChanged, this, [&](const QString &text) {
            if (text == "Checking for Messages ...") {
                sawBusy = !get->isEnabled() && cancel->isVisible() && !list->isEnabled() && !tree->isEnabled()
                    && cancel->toolTip() == "Cancel mail transfer" && page.fetch().isMailBusy();
            }
        });
        // The spy exists before the click, so an ended signal emitted during click() itself is
        // still caught.
        QSignalSpy ended(&page.fetch(), &Mail::MailFetch::ended);
        get->click();
        // If ended already fired, wait() would block for a second emission, so emptiness is tested
        // first. Otherwise the test waits up to 30 s.
        QVERIFY(!ended.isEmpty() || ended.wait(30000));
        QCOMPARE(offered, 1);
        QVERIFY(sawBusy);
        QVERIFY(get->isEnabled() && cancel->isHidden() && list->isEnabled() && tree->isEnabled());
        // Once the fetch ends, the status panel is empty again.
        QCOMPARE(status->text(), "");
        QCOMPARE(list->model().rowCount(), 1);
        // Column 1 of the list holds the subject, so row 0 shows "Lunch".
        QCOMPARE(list->model().index(0, 1).data().toString(), "Lunch");
        // The fixture's prompter recorded exactly one box, the end-of-fetch message.
        QCOMPARE(fixture.prompter.shown, QStringList{"There are no (more) messages waiting"});
    }

    // Right after a fetch the first row is highlighted but not read: one click on it shows it.
    void firstClickAfterAFetchShowsTheMessage()
    {
        // After a fetch, row 0 is current but the pane stays empty. A single click on a row then
        // fills the pane with that message.
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Test::PopRig pop;
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        // The two messages differ only in sender, so the pane's body text tells which row is being
        // shown.
        for (const QByteArray from : {"ann@example.org", "bob@example.org"})
            QVERIFY(pop.addMessage("From: " + from + "\r\nSubject: Lunch\r\n\r\nAt noon, says " + from
                                   + ".\r\n"));
        Store::Table &accounts = fixture.data().MlAcctTbl();
        QVERIFY(accounts.append() && accounts.setValue("PopServer", pop.server())
                && accounts.setValue("PopUserName", Test::PopRig::user())
                && accounts.setValue("PopPassword", Test::PopRig::password()) && accounts.post());
        Ui::TEmailPage page(fixture.context());
        page.resize(760, 420);
        page.show();
        // Every dialog is accepted, so the chooser takes the one POP account.
        page.execDialog = [](QWidget *) { return true; };
        auto *list = page.findChild<Ui::DbGrid *>("MlDBListView");
        auto *pane = page.findChild<QTextEdit *>("MlRichEdit");
        auto *count = page.findChild<QLabel *>("MlLblEmailsNum");
        QSignalSpy ended(&page.fetch(), &Mail::MailFetch::ended);
        page.findChild<QAbstractButton *>("MlBtnGetNewMail")->click();
        QVERIFY(!ended.isEmpty() || ended.wait(30000));
        QCOMPARE(list->model().rowCount(), 2);
        QCOMPARE(count->accessibleName(), "Number of e-mails: 2");
        QCOMPARE(list->currentIndex().row(), 0);
        QVERIFY(pane->toPlainText().isEmpty());

        // The click lands on the centre of column 1 of row 0, the subject cell, inside the
        // viewport where mouse events are handled.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model().index(0, 1)).center());
        // The blank line before the body separates it from the pane's header block.
        QVERIFY2(pane->toPlainText().contains("\n\nAt noon, says ann@example.org."),
                 qPrintable(pane->toPlainText()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model().index(1, 1)).center());
        QVERIFY(pane->toPlainText().contains("\n\nAt noon, says bob@example.org."));
    }

    // The page between fetches: the folder tree from the folders table, the shown folder's
    // messages and count, the reading pane and the attachment strip, the Delete keys, a new
    // folder and the Trash emptied.
    void foldersAndReading()
    {
        // Rows are put straight into the email table through SQL, and the raw message files
        // straight into the Mail folder, before the page is built. The page's first load therefore
        // reads them from storage.
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        const QString mail = fixture.context().path("Mail/");
        QDir().mkpath(mail);
        const auto add = [&](qint64 number, const QString &folder, const QString &address,
                             const QByteArray &raw) {
            // QVERIFY inside this lambda returns from the lambda only. A failed insert or open
            // marks the test failed but skips just this message.
            QSqlQuery insert(fixture.data().db().connection());
            insert.prepare(
                "INSERT INTO email (RecordNum, MailCategory, SenderAddress, Subject) VALUES (?, ?, ?, ?)");
            insert.addBindValue(number);
            insert.addBindValue(folder);
            insert.addBindValue(address);
            insert.addBindValue(QStringLiteral("Message %1").arg(number));
            QVERIFY(insert.exec());
            // An empty raw message leaves the row without a file, which is used below for bob.
            if (raw.isEmpty())
                return;
            // The file name is "jm" plus the record number padded to six digits: 1 becomes
            // jm000001, and 3 becomes jm000003.
            QFile file(mail + QStringLiteral("jm%1").arg(number, 6, 10, QLatin1Char('0')));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(raw);
        };
        add(1, "InBox", "ann@example.org",
            "From: Ann <ann@example.org>\r\nTo: me@example.org\r\nSubject: Files\r\nDate: Thu, 3 Dec 2026 "
            "12:30:45 "
            "+0200\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: "
            "text/plain\r\n\r\n"
            "Two files.\r\n--b\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; "
            "filename=\"../notes.txt\"\r\n\r\nnotes\r\n--b\r\nContent-Type: application/zip\r\n"
            "Content-Disposition: attachment; filename=\"all.zip\"\r\n\r\nPK\r\n--b--\r\n");
        add(2, "InBox", "bob@example.org", {}); // its file is missing
        add(3, "Trash", "carl@example.org", "From: carl@example.org\r\n\r\nOld.\r\n");

        Ui::TEmailPage page(fixture.context());
        page.resize(800, 600);
        page.show();
        auto *tree = page.findChild<QTreeWidget *>("MlTreeView");
        auto *list = page.findChild<Ui::DbGrid *>("MlDBListView");
        auto *count = page.findChild<QLabel *>("MlLblEmailsNum");
        auto *pane = page.findChild<QTextEdit *>("MlRichEdit");
        auto *strip = page.findChild<QListWidget *>("MlListView2");
        auto *print = page.findChild<QAbstractButton *>("MlBtnPrint");
        auto *emptyTrash = page.findChild<QAbstractButton *>("BtnEmptyTrash");
        QVERIFY(tree && list && count && pane && strip && print && emptyTrash);
        QStringList nodes;
        // Every top-level folder must have an icon, and the four default folders appear in a fixed
        // order.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            nodes << tree->topLevelItem(i)->text(0);
            QVERIFY(!tree->topLevelItem(i)->icon(0).isNull());
        }
        QCOMPARE(nodes, (QStringList{"InBox", "OutBox", "Sent", "Trash"}));
        QCOMPARE(tree->currentItem()->text(0), "InBox");
        // Rows 1 and 2 are in InBox, so the count is 2. Row 3 is in Trash and does not count.
        QCOMPARE(count->text(), "2");
        QCOMPARE(count->accessibleName(), "Number of e-mails: 2");
        // Print is on while the folder has messages. Empty Trash is off outside the Trash.
        QVERIFY(print->isEnabled() && !emptyTrash->isEnabled());
        QVERIFY(page.findChild<QProgressBar *>("MlProgressBar")->isHidden());
        QCOMPARE(list->model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Address");
        // The list shows four columns, with "Address" first.
        QCOMPARE(list->model().columnCount(), 4);

        list->selectRow(0); // ann, by address
        // Header lines are shown as a label, two spaces, two tabs, then the value.
        QVERIFY(pane->toPlainText().startsWith("From:  \t\tann@example.org\nTo:  \t\tme@example.org\n"));
        QVERIFY(pane->toPlainText().endsWith("\nTwo files."));
        QVERIFY(strip->isVisible());
        QCOMPARE(strip->count(), 2);
        QCOMPARE(strip->item(0)->text(), "../notes.txt");
        QCOMPARE(strip->item(1)->text(), "all.zip");

        // One click saves, under the attachment's own last name in the folder chosen,
        // whatever name was typed; Enter saves the current one from the keyboard.
        QTemporaryDir saveDir;
        // The queued path decides only the folder. The file is named after the attachment, so
        // "typed.txt" never appears in the folder.
        fixture.prompter.files.enqueue(saveDir.filePath("typed.txt"));
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {},
                          strip->visualItemRect(strip->item(0)).center());
        // One click gave exactly one save prompt, with the caption checked on the next line.
        QCOMPARE(fixture.prompter.log.size(), 1);
        QCOMPARE(fixture.prompter.log.last().caption, "Save EMail Attachment");
        QCOMPARE(QDir(saveDir.path()).entryList(QDir::Files), QStringList{"notes.txt"});
        // A second queued path serves the Enter-key save. setCurrentRow(1) makes all.zip the
        // current attachment.
        fixture.prompter.files.enqueue(saveDir.filePath("typed.txt"));
        strip->setCurrentRow(1);
        QTest::keyClick(strip, Qt::Key_Return);
        QCOMPARE(fixture.prompter.log.size(), 2);
        // entryList sorts by name, so the two saved files come back as all.zip, then notes.txt.
        QCOMPARE(QDir(saveDir.path()).entryList(QDir::Files), (QStringList{"all.zip", "notes.txt"}));

        list->selectRow(1); // bob: no file
        // A row with no file shows the full expected path after the fixed text, and the attachment
        // strip hides.
        QCOMPARE(pane->toPlainText(), "Can not find mail file \n" + mail + "jm000002");
        QVERIFY(strip->isHidden());

        // No prompter answer is queued here, and the row still moves to the Trash. The count drops
        // from 2 to 1 and the pane clears.
        QTest::keyClick(list, Qt::Key_Delete); // to the Trash, unasked
        QCOMPARE(count->text(), "1");
        QCOMPARE(count->accessibleName(), "Number of e-mails: 1");
        QVERIFY(pane->toPlainText().isEmpty());

        // Item 3 is Trash. It now holds carl's message plus bob's just moved one, so its count is
        // 2.
        tree->setCurrentItem(tree->topLevelItem(3));
        QCOMPARE(count->text(), "2");
        QVERIFY(emptyTrash->isEnabled());
        // The queued Ok answers the confirmation that Empty Trash asks for.
        fixture.prompter.answers.enqueue(Platform::Prompter::Button::Ok);
        emptyTrash->click();
        QCOMPARE(count->text(), "0");
        // An empty Trash turns off both Empty Trash and Print.
        QVERIFY(!emptyTrash->isEnabled() && !print->isEnabled());
        QCOMPARE(list->model().rowCount(), 0);
        // The rows go at once, but the mail files are removed in the background, so the test polls
        // for this file's removal.
        QTRY_VERIFY(!QFile::exists(mail + "jm000003")); // the files go in the background

        tree->setCurrentItem(tree->topLevelItem(1)); // OutBox, empty
        QCOMPARE(count->text(), "0");
        QVERIFY(!print->isEnabled());

        // The input queue supplies the new folder's name, which includes an apostrophe.
        fixture.prompter.inputs.enqueue(QString("Bob's"));
        page.findChild<QAbstractButton *>("MlBtnNewFolder")->click();
        // The new folder is appended as the fifth item, and the current folder stays OutBox.
        QCOMPARE(tree->topLevelItemCount(), 5);
        QCOMPARE(tree->topLevelItem(4)->text(0), "Bob's");
        QCOMPARE(tree->currentItem()->text(0), "OutBox");
        tree->setCurrentItem(tree->topLevelItem(4));
        // Delete on the tree removes a user-made folder, bringing the count back to four.
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(tree->topLevelItemCount(), 4);
        tree->setCurrentItem(tree->topLevelItem(0));
        // InBox is refused with a message, and the tree keeps all four folders.
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(fixture.prompter.shown.last(),
                 "The folder InBox is required by Orvo Mail.\r\n  Can not delete ...");
        QCOMPARE(tree->topLevelItemCount(), 4);
    }

    // Print, add the sender to the contacts, the Big View with its pop-up menu, and a message
    // dropped on a folder.
    void messageCommands()
    {
        // Covers printing, adding the sender as a contact, the pop-up menu and Big View, and
        // moving a message by a drop on a folder.
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        fixture.printTarget().printerPresent = true;
        const QString mail = fixture.context().path("Mail/");
        QDir().mkpath(mail);
        // Two InBox messages share a subject and body and differ only in sender, so records 1 and
        // 2 can be told apart by address.
        for (const qint64 number : {1, 2}) {
            QSqlQuery insert(fixture.data().db().connection());
            insert.prepare("INSERT INTO email (RecordNum, MailCategory, SenderAddress, Subject)"
                           " VALUES (?, 'InBox', ?, 'Hello')");
            insert.addBindValue(number);
            insert.addBindValue(QStringLiteral("sender%1@example.org").arg(number));
            QVERIFY(insert.exec());
            QFile file(mail + QStringLiteral("jm%1").arg(number, 6, 10, QLatin1Char('0')));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("From: sender" + QByteArray::number(number)
                       + "@example.org\r\nSubject: Hello\r\n\r\nThe quarterly figures are attached.\r\n");
        }
        Ui::TEmailPage page(fixture.context());
        page.resize(800, 600);
        page.show();
        auto *tree = page.findChild<QTreeWidget *>("MlTreeView");
        auto *list = page.findChild<Ui::DbGrid *>("MlDBListView");
        auto *count = page.findChild<QLabel *>("MlLblEmailsNum");
        auto *pane = page.findChild<QTextEdit *>("MlRichEdit");
        list->selectRow(0);
        QVERIFY(pane->toPlainText().contains("quarterly figures"));

        // Printed as the pane shows it, straight to the printer.
        page.findChild<QAbstractButton *>("MlBtnPrint")->click();
        QCOMPARE(fixture.printTarget().jobTitles, QStringList{"Email"});
        QCOMPARE(fixture.printTarget().dialogsShown, 0);
        // The printer output is read back as text from its PDF, page by page, and joined.
        const QString printed = Test::pdfPages(fixture.printerPdf()).join(QString());
        QVERIFY2(printed.contains("sender1@example.org") && printed.contains("quarterly figures"),
                 qPrintable(printed));

        // The contact dialog opens on a new contact with the sender's address; OK keeps it.
        page.execDialog = [](QWidget *dialog) {
            auto *entry = qobject_cast<Ui::TCbEntryForm *>(dialog);
            if (!entry)
                return false;
            [&] { QCOMPARE(entry->edit("EMailAddress")->text(), "sender1@example.org"); }();
            entry->edit("LastName")->setText("Sender");
            entry->CbEntBtnOkClick();
            return entry->result() == QDialog::Accepted;
        };
        page.findChild<QAbstractButton *>("MlBtnContBkAdd")->click();
        QSqlQuery contacts(fixture.data().db().connection());
        // Exactly one contact row must exist, holding the sender's address.
        QVERIFY(contacts.exec("SELECT LastName, EMailAddress FROM contacts"));
        QVERIFY(contacts.next());
        QCOMPARE(contacts.value(1).toString(), "sender1@example.org");
        QVERIFY(!contacts.next());

        // The pop-up menu: Big View and Copy on the page (Copy only with a selection), only
        // Close in the Big View, which shows the pane's text.
        QMenu *menu = page.MlMenu();
        QCOMPARE(menu->objectName(), "MlMenu");
        // Lists the text of each visible action, adding " (off)" to a disabled one. For example,
        // Copy with nothing selected reads "Copy (off)".
        const auto visible = [menu] {
            QStringList names;
            for (const QAction *action : menu->actions())
                if (action->isVisible())
                    names << action->text() + (action->isEnabled() ? "" : " (off)");
            return names;
        };
        // The argument false asks for the page's own menu. The expected list includes an action
        // with empty text before Reply.
        page.MlMenuPopup(false);
        const QStringList answers{"", "Reply", "Reply to All", "Forward"};
        QCOMPARE(visible(), QStringList({"Big View", "Copy (off)"}) + answers);
        // Selecting the pane's text is what turns Copy on.
        pane->selectAll();
        page.MlMenuPopup(false);
        QCOMPARE(visible(), QStringList({"Big View", "Copy"}) + answers);
        page.MlMiCopyClick();
        QVERIFY(QApplication::clipboard()->text().contains("quarterly figures"));
        QStringList inBigView;
        // While Big View is open, the hook records its title and its editor's text, then asks for
        // the menu with true and records what is visible. Returning false closes it unaccepted,
        // and any other dialog is refused.
        page.execDialog = [&](QWidget *dialog) {
            auto *view = qobject_cast<Ui::TMlBigViewForm *>(dialog);
            if (!view)
                return false;
            inBigView << view->windowTitle() << view->editor()->toPlainText();
            page.MlMenuPopup(true);
            inBigView << visible();
            return false;
        };
        page.MlMiBigViewClick();
        // Big View shows the pane's exact text, and its menu offers only Close.
        QCOMPARE(inBigView, (QStringList{"The Big View", pane->toPlainText(), "Close"}));

        // Dropped on its own folder it stays; on another it leaves the shown folder.
        page.MlTreeViewDragDrop(tree->topLevelItem(0));
        QCOMPARE(count->text(), "2");
        // Row 1 is sender2's message, record 2. The query below confirms that it, and not record
        // 1, now sits in OutBox.
        list->selectRow(1);
        page.MlTreeViewDragDrop(tree->topLevelItem(1)); // OutBox
        QCOMPARE(count->text(), "1");
        QVERIFY(pane->toPlainText().isEmpty());
        QSqlQuery moved(fixture.data().db().connection());
        QVERIFY(moved.exec("SELECT MailCategory FROM email WHERE RecordNum = 2"));
        QVERIFY(moved.next());
        QCOMPARE(moved.value(0).toString(), "OutBox");
    }

    // Several messages selected with Shift and Ctrl move together, by the Delete key and by a
    // drop on a folder; the reading pane shows the current one meanwhile; the rest stay.
    void mailFilesThroughThePage()
    {
        // Imports an mbox file into InBox, exports the selected messages as mbox and all messages
        // as .eml files, then imports the same file again. The prompter's shown list grows by a
        // chooser caption and a summary for each run.
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TEmailPage page(fixture.context());
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *tree = page.findChild<QTreeWidget *>("MlTreeView");
        auto *list = page.findChild<Ui::DbGrid *>("MlDBListView");
        auto *count = page.findChild<QLabel *>("MlLblEmailsNum");
        auto *button = page.findChild<QToolButton *>("MlBtnMailFiles");
        QVERIFY(button && button->menu());
        // The Mail Files button carries a menu of six actions. trigger() looks each one up by
        // object name.
        QCOMPARE(button->menu()->actions().size(), 6);
        const auto trigger = [&page](const char *name) { page.findChild<QAction *>(name)->trigger(); };
        // InBox is found by exact name anywhere in the tree.
        tree->setCurrentItem(tree->findItems("InBox", Qt::MatchExactly | Qt::MatchRecursive).value(0));

        fixture.prompter.files << mailFixture("files/archive.mbox");
        trigger("MlMiImportMbox");
        // The import finishes asynchronously, so the test polls until the chooser caption and the
        // summary have both been shown.
        QTRY_COMPARE(fixture.prompter.shown.size(), 2); // the chooser, then the summary
        QCOMPARE(fixture.prompter.shown[0], "Import a Mailbox File into InBox");
        QCOMPARE(fixture.prompter.shown[1], "Imported 3 messages from archive.mbox into InBox.");
        QCOMPARE(list->model().rowCount(), 3); // shown at once
        QCOMPARE(count->text(), "3");

        QTemporaryDir dir;
        list->clearSelection();
        // With nothing selected, only the warning is shown (shown[2]). The next export then adds
        // its chooser caption and its summary as shown[3] and shown[4], making 5 in all.
        trigger("MlMiExportChosenMbox");
        QCOMPARE(fixture.prompter.shown.last(), "No messages are selected.");
        list->selectRow(0);
        fixture.prompter.files << dir.filePath("one.mbox");
        trigger("MlMiExportChosenMbox");
        QTRY_COMPARE(fixture.prompter.shown.size(), 5);
        QCOMPARE(fixture.prompter.shown[4], "Exported 1 message from InBox to one.mbox.");
        QFile one(dir.filePath("one.mbox"));
        QVERIFY(one.open(QIODevice::ReadOnly));
        // A file holding one message has its "From " line only at the very start, so no
        // newline-prefixed separator follows.
        QCOMPARE(one.readAll().count("\nFrom "), 0); // one message, no second "From " line

        // For .eml export the chooser returns a folder, and one file per message is written there.
        // Its caption and summary make shown[5] and shown[6].
        fixture.prompter.files << dir.path();
        trigger("MlMiExportEml");
        QTRY_COMPARE(fixture.prompter.shown.size(), 7);
        QCOMPARE(fixture.prompter.shown[6],
                 QStringLiteral("Exported 3 messages from InBox to %1.").arg(dir.path()));
        QCOMPARE(QDir(dir.path()).entryList({"*.eml"}).size(), 3);

        // The same file again stores nothing.
        fixture.prompter.files << mailFixture("files/archive.mbox");
        trigger("MlMiImportMbox");
        QTRY_COMPARE(fixture.prompter.shown.size(), 9);
        QCOMPARE(fixture.prompter.shown[8],
                 "Imported 0 messages from archive.mbox into InBox.\n3 messages were already stored and left "
                 "out.");
        QCOMPARE(list->model().rowCount(), 3);
    }

    void cancelledMailImportStoresNothing()
    {
        // Cancels a large mbox import from its progress window. No row, and no file in the Mail
        // folder, is left behind.
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QWidget window;
        // The page is a child of window, which deletes it when the test returns.
        auto *page = new Ui::TEmailPage(fixture.context(), &window);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *tree = page->findChild<QTreeWidget *>("MlTreeView");
        tree->setCurrentItem(tree->findItems("InBox", Qt::MatchExactly | Qt::MatchRecursive).value(0));
        // Big enough that its progress window comes up.
        QTemporaryDir dir;
        QFile file(dir.filePath("big.mbox"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 30000 messages with 1500-byte bodies make a file of roughly 45 MB.
        for (int n = 0; n < 30000; ++n)
            file.write("From a@b Fri Dec 11 08:30:00 2026\nFrom: a@b\nSubject: " + QByteArray::number(n)
                       + "\n\n" + QByteArray(1500, 'x') + "\n\n");
        file.close();
        fixture.prompter.files << file.fileName();
        const auto progress = Test::onNextModal(
            [](QDialog *dialog) {
                QCOMPARE(dialog->windowTitle(), "Importing Mail");
                dialog->findChild<QPushButton *>()->click(); // its Cancel
            },
            60000);
        page->findChild<QAction *>("MlMiImportMbox")->trigger();
        // Cancelling can take time on a file this size, so the test waits up to 120 s for the
        // chooser caption plus the cancel summary.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompter.shown.size(), 2, 120000);
        QVERIFY(progress.acted());
        QCOMPARE(fixture.prompter.shown[1], "The import was cancelled: nothing was stored.");
        QCOMPARE(page->findChild<Ui::DbGrid *>("MlDBListView")->model().rowCount(), 0);
        QSqlQuery count(fixture.data().db().connection());
        QVERIFY(count.exec("SELECT COUNT(*) FROM email") && count.next());
        QCOMPARE(count.value(0).toInt(), 0);
        // Hidden files are included in the listing, so a half-written message file would also be
        // caught.
        QCOMPARE(QDir(fixture.context().path("Mail/")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void severalSelectedMessagesMove()
    {
        // Builds a Shift and Ctrl selection, drags it, then moves it by the Delete key and by a
        // drop on a folder. The database is queried for each record's folder afterward.
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        const QString mail = fixture.context().path("Mail/");
        QDir().mkpath(mail);
        // Listed by address: a (1), b (2), ... f (6).
        for (qint64 number = 1; number <= 6; ++number) {
            // Record number 1 gives 'a' and 6 gives 'f'. Listed by address, row r therefore holds
            // record r + 1.
            const QString address = QStringLiteral("%1@example.org").arg(QChar(char16_t(u'a' + number - 1)));
            QSqlQuery insert(fixture.data().db().connection());
            insert.prepare("INSERT INTO email (RecordNum, MailCategory, SenderAddress, Subject)"
                           " VALUES (?, 'InBox', ?, 'Hello')");
            insert.addBindValue(number);
            insert.addBindValue(address);
            QVERIFY(insert.exec());
            QFile file(mail + QStringLiteral("jm%1").arg(number, 6, 10, QLatin1Char('0')));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("From: " + address.toUtf8() + "\r\n\r\nNumber " + QByteArray::number(number)
                       + ".\r\n");
        }
        Ui::TEmailPage page(fixture.context());
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *tree = page.findChild<QTreeWidget *>("MlTreeView");
        auto *list = page.findChild<Ui::DbGrid *>("MlDBListView");
        auto *count = page.findChild<QLabel *>("MlLblEmailsNum");
        auto *pane = page.findChild<QTextEdit *>("MlRichEdit");
        auto *print = page.findChild<QAbstractButton *>("MlBtnPrint");
        // Clicks the centre of column 1 of a row, with optional modifiers.
        const auto click = [list](int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                              list->visualRect(list->model().index(row, 1)).center());
        };
        // Returns an empty string when the record is missing or the query fails.
        const auto folderOf = [&](qint64 number) {
            QSqlQuery query(fixture.data().db().connection());
            query.prepare("SELECT MailCategory FROM email WHERE RecordNum = ?");
            query.addBindValue(number);
            return query.exec() && query.next() ? query.value(0).toString() : QString();
        };

        // Clicking row 1 selects record 2. Each Shift+Down extends by one row, ending current on
        // row 3, record 4, which is why the pane shows "Number 4.".
        click(1);
        QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
        QVERIFY2(pane->toPlainText().contains("Number 4."), qPrintable(pane->toPlainText()));
        // Ctrl-clicking row 5 adds record 6 and makes it current, giving the set 2, 3, 4 and 6.
        click(5, Qt::ControlModifier);
        QVERIFY2(pane->toPlainText().contains("Number 6."), qPrintable(pane->toPlainText()));
        QCOMPARE(list->selectedRowIds(), (QList<qint64>{2, 3, 4, 6}));

        // Pressing one of the selected rows and moving past the drag threshold drags them all.
        const QPoint onRow = list->visualRect(list->model().index(2, 1)).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, onRow);
        // The first move is 1 pixel, below the drag threshold. The second is twice the start drag
        // distance, which starts a drag. The left button is reported as held throughout.
        for (const int step : {1, 2 * QApplication::startDragDistance()}) {
            QMouseEvent move(QEvent::MouseMove, onRow + QPoint(0, step), list->viewport()->mapToGlobal(onRow),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &move);
        }
        const auto *drag = list->findChild<QDrag *>();
        QVERIFY(drag);
        // The drag carries the page's own MIME type with payload "4", and the selection survives
        // both the drag and the release.
        QCOMPARE(drag->mimeData()->data("application/x-orvo-mail-message"), "4");
        QCOMPARE(list->selectedRowIds(), (QList<qint64>{2, 3, 4, 6}));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, onRow);
        QCOMPARE(list->selectedRowIds(), (QList<qint64>{2, 3, 4, 6}));
        // A plain click without movement narrows the selection to that row's record alone.
        click(2); // a plain click on one of them picks it alone
        QCOMPARE(list->selectedRowIds(), QList<qint64>{3});
        // Rebuilds the four-row selection of records 2, 3, 4 and 6 by mouse alone.
        click(1);
        click(3, Qt::ShiftModifier);
        click(5, Qt::ControlModifier);

        // Delete moves all four selected records to the Trash without any box, leaving records 1
        // and 5 in InBox.
        QTest::keyClick(list, Qt::Key_Delete); // to the Trash, unasked, all four
        QCOMPARE(count->text(), "2");
        QVERIFY(pane->toPlainText().isEmpty());
        QVERIFY(fixture.prompter.shown.isEmpty());
        const QStringList afterDelete{"InBox", "Trash", "Trash", "Trash", "InBox", "Trash"};
        for (qint64 number = 1; number <= 6; ++number)
            QCOMPARE(folderOf(number), afterDelete[number - 1]);
        QVERIFY(print->isEnabled());

        // Ctrl+A selects the two rows left. The drop on OutBox moves both, while record 2 stays in
        // the Trash.
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(list->selectedRowIds(), (QList<qint64>{1, 5}));
        page.MlTreeViewDragDrop(tree->topLevelItem(1)); // OutBox
        QCOMPARE(count->text(), "0");
        QCOMPARE(folderOf(1), "OutBox");
        QCOMPARE(folderOf(5), "OutBox");
        QCOMPARE(folderOf(2), "Trash");
        QVERIFY(!print->isEnabled()); // nothing left to print
    }

    // The real message boxes, as the program shows them: every fetch ends with exactly one
    // box, its end box or its error, however often it runs and however it ends.
    void everyFetchEndsWithOneBox_data()
    {
        // Each row names the way the fetch ends and the text the single box must start with.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("box");
        QTest::newRow("normal") << "normal"
                                << "There are no (more) messages waiting";
        QTest::newRow("cancel") << "cancel"
                                << "Mail transfer canceled";
        QTest::newRow("error") << "error"
                               << "POP3 server";
    }
    // Runs three fetches on one page, each ending normally, by cancel or by error, and counts the
    // real message boxes after each. The only rows stored must come from normal runs.
    void everyFetchEndsWithOneBox()
    {
        QFETCH(QString, path);
        QFETCH(QString, box);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Test::PopRig pop;
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        Store::Table &accounts = fixture.data().MlAcctTbl();
        QVERIFY(accounts.append());
        QVERIFY(accounts.setValue("PopServer", pop.server()));
        QVERIFY(accounts.setValue("PopUserName", Test::PopRig::user()));
        // The error row gives the account the password "wrong" instead of the rig's own.
        QVERIFY(accounts.setValue("PopPassword", path == "error" ? "wrong" : Test::PopRig::password()));
        QVERIFY(accounts.post());
        if (path == "cancel") { // the spam pause is a moment the fetch surely waits in
            fixture.data().settings().setLine(Store::Setting::SpamSubjects, "Lunch");
            QVERIFY(fixture.data().settings().save(error));
        }
        // A real QtPrompter replaces the fixture's recording one, so real message boxes appear.
        // Every other context member is copied from the fixture.
        Ui::QtPrompter boxes;
        const AppContext &given = fixture.context();
        AppContext context{given.programFolder, given.registry,    given.data,     boxes,      given.clock,
                           given.opener,        given.printTarget, given.language, given.setup};
        Ui::TEmailPage page(context);
        page.show();
        page.execDialog = [](QWidget *) { return true; };
        auto *get = page.findChild<QAbstractButton *>("MlBtnGetNewMail");
        QStringList seen;
        QTimer closer;
        // Every 10 ms, the active modal QMessageBox, if visible, is recorded and accepted, so each
        // box is counted once and then closed.
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, this, [&seen] {
            if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                shown && shown->isVisible()) {
                seen << shown->text();
                shown->accept();
            }
        });
        closer.start();
        connect(&page.fetch(), &Mail::MailFetch::statusChanged, this, [&](const QString &text) {
            if (text.startsWith("Deleting message with Subject containing:"))
                page.findChild<QAbstractButton *>("MlBtnCancel")->click();
        });
        // Each run adds one new message and uses a fresh spy. After ended, it waits 300 ms more
        // before counting boxes.
        for (int run = 1; run <= 3; ++run) {
            QVERIFY(pop.addMessage(QStringLiteral("From: Ann <ann@example.org>\r\nSubject: Lunch %1\r\n\r\n"
                                                  "At noon?\r\n")
                                       .arg(run)
                                       .toUtf8()));
            seen.clear();
            QSignalSpy ended(&page.fetch(), &Mail::MailFetch::ended);
            get->click();
            QVERIFY(!ended.isEmpty() || ended.wait(30000));
            QTest::qWait(300); // a box coming late would be counted too
            QCOMPARE(seen.size(), 1);
            QVERIFY2(seen.at(0).startsWith(box), qPrintable(seen.at(0)));
            QVERIFY(get->isEnabled());
            QVERIFY(!page.fetch().isBusy());
        }
        // Three normal runs store three messages. Cancel and error runs store none.
        QCOMPARE(fixture.data().EmailTbl().recordCount(), path == "normal" ? 3 : 0);
    }

    void connectToInternet_data()
    {
        QTest::addColumn<QStringList>("peers");
        QTest::addColumn<bool>("chooseOk");
        QTest::addColumn<int>("ponExit");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("flag");
        // The same title is given to the page in connectToInternet, so every caption below builds
        // on it.
        const QString title = "Orvo Office 1.2";
        // The four rows cover: no peers, a message and no chooser; a cancelled choice, nothing
        // shown; pon exiting 1, "Unable to Connect"; and a successful dial, which sets the flag
        // and shows the Dialing caption.
        QTest::newRow("no peers") << QStringList{} << true << 0
                                  << QStringList{"No Dial Up connections are set up"} << title << false;
        QTest::newRow("choice cancelled")
            << QStringList{"isp", "work"} << false << 0 << QStringList{} << title << false;
        QTest::newRow("dialling fails")
            << QStringList{"isp"} << true << 1 << QStringList{"Unable to Connect"} << title << false;
        QTest::newRow("dialled") << QStringList{"work", "isp"} << true << 0 << QStringList{}
                                 << title + " -         Dialing - isp" << true;
    }
    void connectToInternet()
    {
        QFETCH(QStringList, peers);
        QFETCH(bool, chooseOk);
        QFETCH(int, ponExit);
        QFETCH(QStringList, shown);
        QFETCH(QString, caption);
        QFETCH(bool, flag);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QTemporaryDir dir;
        // Each peer is an empty file in the peers folder, named after the peer.
        QDir().mkpath(dir.filePath("peers"));
        for (const QString &peer : peers) {
            QFile file(dir.filePath("peers/" + peer));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString log = dir.filePath("log");
        // pon appends "pon" and its arguments to the log, then exits with the row's code. poff
        // appends "poff" and its arguments. Dialling isp therefore logs "pon isp\n".
        writeScript(dir.filePath("pon"),
                    QStringLiteral("echo \"pon $*\" >> '%1'\nexit %2\n").arg(log).arg(ponExit).toUtf8());
        writeScript(dir.filePath("poff"), QStringLiteral("echo \"poff $*\" >> '%1'\n").arg(log).toUtf8());
        Mail::PppDialUp dialUp;
        dialUp.peersFolder = dir.filePath("peers");
        dialUp.ponProgram = dir.filePath("pon");
        dialUp.poffProgram = dir.filePath("poff");
        // The link never reports up, so a successful dial stays at the Dialing caption.
        dialUp.linkUp = [] { return false; };
        Ui::TEmailPage page(fixture.context(), nullptr, &dialUp);
        page.setWindowTitle("Orvo Office 1.2");
        QStringList listed;
        page.execDialog = [&](QWidget *dialog) {
            auto *entries = dialog->findChild<QListWidget *>("LbRasEntries");
            for (int i = 0; i < entries->count(); ++i)
                listed << entries->item(i)->text();
            if (!chooseOk)
                return false;
            dialog->findChild<QPushButton *>("BtnOK")->click();
            return true;
        };
        QElapsedTimer clock;
        clock.start();
        page.BtnNetConnectClick();
        // The click must return within 1 s, so it cannot have waited for pon to finish.
        QVERIFY(clock.elapsed() < 1000); // pon runs in the background
        // The polling compares cover the prompter, caption and flag, which settle after pon ends.
        QTRY_COMPARE(fixture.prompter.shown, shown);
        QTRY_COMPARE(page.windowTitle(), caption);
        QTRY_COMPARE(page.dialUpFlag(), flag);
        if (!peers.isEmpty())
            QCOMPARE(listed, (QStringList{"isp", "work"}.mid(0, peers.size())));
        if (flag) {
            QTRY_COMPARE(readAll(log), "pon isp\n");
            // A click while the flag is set runs poff for the same peer, restores the plain title
            // and clears the flag.
            page.BtnNetConnectClick(); // hangs up
            QTRY_COMPARE(readAll(log), "pon isp\npoff isp\n");
            QCOMPARE(page.windowTitle(), "Orvo Office 1.2");
            QVERIFY(!page.dialUpFlag());
        }
    }

    // pon creates a marker file, and linkUp reports whether that file exists, polled every 50 ms.
    // The caption follows the link as it comes up and goes down on its own.
    void linkStateShowsInTheCaption()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("peers"));
        // Opening for writing creates the empty peer file. The file closes when the temporary
        // QFile is destroyed.
        QFile(dir.filePath("peers/isp")).open(QIODevice::WriteOnly);
        const QString link = dir.filePath("link-up");
        writeScript(dir.filePath("pon"), QStringLiteral("touch '%1'\n").arg(link).toUtf8());
        writeScript(dir.filePath("poff"), QByteArray("true\n"));
        Mail::PppDialUp dialUp;
        dialUp.peersFolder = dir.filePath("peers");
        dialUp.ponProgram = dir.filePath("pon");
        dialUp.poffProgram = dir.filePath("poff");
        dialUp.linkUp = [link] { return QFile::exists(link); };
        dialUp.pollMs = 50;
        Ui::TEmailPage page(fixture.context(), nullptr, &dialUp);
        page.execDialog = [](QWidget *dialog) {
            dialog->findChild<QPushButton *>("BtnOK")->click();
            return true;
        };
        page.BtnNetConnectClick();
        QTRY_COMPARE(page.windowTitle(), "Orvo Office 1.2 -         Connected - isp");
        QVERIFY(dialUp.isConnected());
        // Removing the marker makes linkUp false on the next poll. The caption shows
        // "Disconnected" and then falls back to the plain title.
        QFile::remove(link); // the line drops without the user asking
        QTRY_COMPARE(page.windowTitle(), "Orvo Office 1.2 -         isp  Disconnected");
        QTRY_COMPARE(page.windowTitle(), "Orvo Office 1.2");
        // The flag outlives the dropped line, so one more click only clears it.
        QVERIFY(page.dialUpFlag()); // the next click only clears the flag
        page.BtnNetConnectClick();
        QVERIFY(!page.dialUpFlag());
    }
};

// QTEST_MAIN supplies main(): it creates the application object the widgets need and runs the
// private slots in order, each data-driven slot once per row.
QTEST_MAIN(TestEmailPage)
#include "tst_emailpage.moc"

// The composer window with the e-mail page and the word processor: what the controls offer
// in each state, the recipient picker, and Reply followed by "Email this document".
#include "core/mail/MailComposer.h"
#include "core/mail/ReplyDraft.h"
#include "core/setup/SetupEditor.h"
#include "core/store/TDataMod.h"
#include "support/MailFixture.h"
#include "support/MailRig.h"
#include "support/Mnemonics.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "ui/mail/MailCommands.h"
#include "ui/mail/TEmailPage.h"
#include "ui/mail/TMailSendForm.h"
#include "ui/mail/TMlSendSelectForm.h"
#include "ui/widgets/DbGrid.h"
#include "ui/words/TWordsPage.h"
#include "ui/words/TorvoRichEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QFileInfo>
#include <QTabWidget>
#include <QtTest>

using namespace Orvo;

// Each slot builds a fresh fixture and a tab window holding the word processor page and the e-mail
// page, joined by MailCommands. showWordsPage is set so Reply and Forward switch this window to
// the Words tab.
class TestMailSendForm final : public QObject {
    Q_OBJECT

    std::unique_ptr<Test::ProgramFixture> m_fixture;
    // The pages and MailCommands are parented to this window, so resetting it in cleanup deletes
    // them before the fixture goes.
    std::unique_ptr<QTabWidget> m_window;
    Ui::TWordsPage *m_words = nullptr;
    Ui::TEmailPage *m_email = nullptr;
    Ui::MailCommands *m_mail = nullptr;
    // Holds the attachment and signature files written by the tests.
    QTemporaryDir m_files;

    Store::TDataMod &data() { return m_fixture->data(); }
    // The composer form belongs to MailCommands and is looked up through it each time.
    Ui::TMailSendForm &form() { return m_mail->composerForm(); }
    template <typename T>
    T *control(const char *name)
    {
        // Controls are found by object name. A missing one logs its name and returns null, so the
        // caller's QVERIFY fails with the name in the log.
        auto *found = form().findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    }

    // Adds a contact through the contacts table. A failed post reports the table's lastError in
    // the failure message.
    void addContact(const QString &last, const QString &company, const QString &address)
    {
        Store::Table &contacts = data().CbContTbl();
        QVERIFY(contacts.append());
        QVERIFY(contacts.setValue("LastName", last));
        QVERIFY(contacts.setValue("CompanyName", company));
        QVERIFY(contacts.setValue("EMailAddress", address));
        QVERIFY2(contacts.post(), qPrintable(contacts.lastError()));
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<Test::ProgramFixture>();
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
        m_window = std::make_unique<QTabWidget>();
        m_words = new Ui::TWordsPage(m_fixture->context(), m_window.get());
        m_email = new Ui::TEmailPage(m_fixture->context(), m_window.get());
        m_window->addTab(m_words, "Words");
        m_window->addTab(m_email, "Email");
        m_mail = new Ui::MailCommands(m_fixture->context(), *m_email, *m_words, m_window.get());
        m_mail->showWordsPage = [this] { m_window->setCurrentWidget(m_words); };
        m_window->resize(800, 560);
        // The window is shown so that focus, keyboard and modal-dialog steps have a visible
        // parent.
        m_window->show();
    }

    void cleanup()
    {
        m_window.reset();
        m_fixture.reset();
    }

    void controlsFollowTheComposer()
    {
        auto *to = control<QLineEdit>("MlSendEditTo");
        auto *send = control<QPushButton>("MlSendBtnOk");
        auto *outBox = control<QPushButton>("BtnOutBox");
        auto *cancel = control<QPushButton>("MlSendBtnCancel");
        auto *zip = control<QCheckBox>("CkBxZipAtchs");
        auto *password = control<QLineEdit>("EditZipPassword");
        auto *files = control<QListWidget>("MlSendListBoxAttachedFiles");
        auto *fileCount = control<QLabel>("LabelAtchFileCount");
        // Every control must be found before any is used.
        QVERIFY(to && send && outBox && cancel && zip && password && files && fileCount);
        QCOMPARE(form().windowTitle(), "Send E-Mail");
        // A fresh composer has Send, OutBox and Cancel disabled. The zip box and password are
        // disabled while no file is attached.
        QVERIFY(!send->isEnabled() && !outBox->isEnabled() && !cancel->isEnabled());
        QVERIFY(!zip->isEnabled() && !password->isEnabled());

        // Send and OutBox follow whether To has text: one character enables them, and clearing To
        // disables them again.
        QTest::keyClicks(to, "a");
        QVERIFY(send->isEnabled() && outBox->isEnabled());
        to->clear();
        QVERIFY(!send->isEnabled() && !outBox->isEnabled());

        QFile one(m_files.filePath("one.txt"));
        QVERIFY(one.open(QIODevice::WriteOnly));
        // One answer carries the same path twice, separated by a newline. The second copy is
        // refused as a duplicate, so one file is listed and the count shows "1".
        m_fixture->prompter.files.enqueue(one.fileName() + "\n" + one.fileName());
        form().MlSendBtnAttachFilesClick();
        QCOMPARE(m_fixture->prompter.shown,
                 (QStringList{"Attach files", one.fileName() + "\r\nis already in the attached file list!"}));
        QCOMPARE(files->count(), 1);
        QCOMPARE(fileCount->text(), "1");
        // With one file attached the zip box is enabled, but the password only becomes enabled
        // once zip is checked.
        QVERIFY(zip->isEnabled() && !password->isEnabled());
        zip->setChecked(true);
        QVERIFY(password->isEnabled());
        QTest::keyClicks(password, "pw");
        // The typed password reaches the composer.
        QCOMPARE(m_mail->composer().zipPassword(), "pw");
        files->setCurrentRow(0);
        // Delete removes the selected file. With none left, zip is unchecked and disabled, and the
        // password is cleared and disabled.
        QTest::keyClick(files, Qt::Key_Delete);
        QCOMPARE(files->count(), 0);
        QCOMPARE(fileCount->text(), "0");
        QVERIFY(!zip->isChecked() && !zip->isEnabled() && !password->isEnabled());
        QCOMPARE(password->text(), QString());
    }

    // Every captioned control has its own letter, and the letter reaches it.
    void lettersReachTheirControls_data()
    {
        QTest::addColumn<char>("letter");
        QTest::addColumn<QString>("target");
        // Each row gives an Alt letter and the object name of the control it should reach.
        QTest::newRow("Alt+T: To") << 't' << "MlSendEditTo";
        QTest::newRow("Alt+S: Subject") << 's' << "MlSendEditSubject";
        QTest::newRow("Alt+Y: Copy to") << 'y' << "MlSendListBoxCc";
        QTest::newRow("Alt+A: Attach") << 'a' << "MlSendListBoxAttachedFiles";
        QTest::newRow("Alt+B: BCC") << 'b' << "MlSendRdBtnBcc";
        QTest::newRow("Alt+X: Exit") << 'x' << "MlSendBtnExit";
    }

    void lettersReachTheirControls()
    {
        QFETCH(char, letter);
        QFETCH(QString, target);
        // The form must be shown and active for Alt shortcuts to reach it.
        form().show();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        const QStringList faults = Test::mnemonicFaults(form());
        // Any mnemonic faults are joined into the failure message.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        // Each row starts from the same focus, in To.
        control<QLineEdit>("MlSendEditTo")->setFocus();
        QTest::keyClick(&form(), letter, Qt::AltModifier);
        // Exit closes the form, and the BCC letter checks its radio button. Every other letter
        // moves focus to the named control.
        if (target == "MlSendBtnExit")
            QTRY_VERIFY(!form().isVisible());
        else if (target == "MlSendRdBtnBcc")
            QTRY_VERIFY(control<QRadioButton>("MlSendRdBtnBcc")->isChecked());
        else
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), target);
    }

    // Send through the window: busy while the message goes out, the SMTP texts in the
    // composer's own status bar, the signature added to the document, the window closed.
    void sendFromTheWindow()
    {
        // A local SMTP rig receives the message instead of a real server.
        Test::SmtpRig smtp;
        QString error;
        QVERIFY2(smtp.start(error), qPrintable(error));
        Store::Table &accounts = data().MlAcctTbl();
        // One mail account points at the rig. The chained && stops at the first step that fails.
        QVERIFY(accounts.append() && accounts.setValue("SmtpServer", smtp.server())
                && accounts.setValue("SmtpUserName", "orvo") && accounts.setValue("ReturnAddress", true)
                && accounts.post());
        // An RTF signature is read as the editor reads it: its text, not its code.
        QFile signature(m_files.filePath("sig.rtf"));
        QVERIFY(signature.open(QIODevice::WriteOnly));
        // The RTF's text is "Best, Orvo", which the document and the sent message must carry.
        signature.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Best, {\\b Orvo}\\par}");
        signature.close();
        m_fixture->setup().setText(Store::Setting::SignatureFile, signature.fileName());
        QVERIFY2(data().settings().save(error), qPrintable(error)); // as the Setup dialog's OK does
        // A new document holding the letter that Email this document sends.
        m_words->WpBtnFileNewClick();
        m_words->RichEdit()->setPlainText("Dear Ann,");

        bool sawBusy = false;
        QString status;
        // onNextModal runs this lambda when the composer opens as a modal dialog, which would
        // otherwise block the test. acted() confirms it ran.
        const auto composer = Test::onNextModal([&](QDialog *dialog) {
            dialog->findChild<QLineEdit *>("MlSendEditTo")->setText("ann@example.org");
            auto *send = dialog->findChild<QPushButton *>("MlSendBtnOk");
            auto *cancel = dialog->findChild<QPushButton *>("MlSendBtnCancel");
            auto *exit = dialog->findChild<QPushButton *>("MlSendBtnExit");
            auto *group = dialog->findChild<QWidget *>("MlSendGpBox");
            send->click();
            // Read right after the click, while sending: the group box, Send and Exit are disabled
            // and only Cancel stays enabled.
            sawBusy = !group->isEnabled() && !send->isEnabled() && cancel->isEnabled() && !exit->isEnabled();
            // Allows up to 30 seconds for the send to finish and the dialog to close.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 30000);
            // The status label, read after closing, holds the last SMTP text.
            status = dialog->findChild<QLabel *>("MlSendStatusPanel0")->text();
        });
        m_words->WpBtnFileEmailClick();
        QVERIFY(composer.acted());
        QVERIFY(sawBusy);
        QCOMPARE(status, "Connection closed");
        QCOMPARE(m_fixture->prompter.shown, QStringList{"    Email sent!    "});
        // The signature follows the letter after a blank line in the editor, and with \r\n breaks
        // in the received message.
        QCOMPARE(m_words->RichEdit()->toPlainText(), "Dear Ann,\n\nBest, Orvo");
        QCOMPARE(smtp.received().size(), 1);
        QVERIFY(smtp.received().at(0).contains("Dear Ann,\r\n\r\nBest, Orvo"));
    }

    void emailThisDocumentWhileMailIsBusy()
    {
        // The busy check is forced true, so Email this document must refuse before any dialog
        // opens.
        m_mail->composer().mailBusy = [] { return true; };
        m_words->WpBtnFileEmailClick(); // no dialog opens: a modal one would block here
        QCOMPARE(
            m_fixture->prompter.shown,
            QStringList{"Orvo Office is currently Getting New Mail\r\nor sending email from your OutBox"});
        // The refusal leaves the composer hidden.
        QVERIFY(!form().isVisible());
    }

    void recipientPicker()
    {
        addContact("Zeta", "Acme", "zeta@example.org");
        addContact("Alpha", "Zulu Ltd", "alpha@example.org");
        // A contact with no address is left out of the picker, so it lists two rows.
        addContact("Nomail", "None", "");
        Store::Table &contacts = data().CbContTbl();
        auto *to = control<QLineEdit>("MlSendEditTo");
        auto *ccCount = control<QLabel>("LabelCcCount");
        auto *copies = control<QListWidget>("MlSendListBoxCc");
        QVERIFY(to && ccCount && copies);

        // Single: sorted by last name, then by company; OK takes the current contact.
        QStringList seen;
        // execPicker replaces running the dialog. It records the row count and the first last
        // name, then changes the sort to entry 1. By last name Alpha comes first; after the change
        // Zeta (company Acme) comes first, and OK takes that current row.
        form().execPicker = [&](QDialog *dialog) {
            auto *picker = static_cast<Ui::TMlSendSelectForm *>(dialog);
            seen << QString::number(picker->grid()->model().rowCount());
            seen << picker->grid()->model().index(0, 1).data().toString();
            picker->MlSndCbComboBoxSortChange(1);
            seen << picker->grid()->model().index(0, 1).data().toString();
            picker->MlSendSelectBtnOKClick();
            return picker->result() == QDialog::Accepted;
        };
        form().MlSendBtnSrchCbClick();
        QCOMPARE(seen, (QStringList{"2", "Alpha", "Zeta"}));
        QCOMPARE(to->text(), "zeta@example.org");
        // After the picker the contacts table is unfiltered again and back on the lastname.idx
        // index.
        QVERIFY(!contacts.isFiltered());
        QCOMPARE(contacts.indexName(), "lastname.idx");

        // Cancel leaves To as it was.
        form().execPicker = [](QDialog *) { return false; };
        form().MlSendBtnSrchCbClick();
        QCOMPARE(to->text(), "zeta@example.org");

        // Multiple: every selected contact goes to the copy list, without a duplicate check.
        form().execPicker = [](QDialog *dialog) {
            auto *picker = static_cast<Ui::TMlSendSelectForm *>(dialog);
            picker->grid()->selectAll();
            picker->MlSendSelectBtnOKClick();
            return picker->result() == QDialog::Accepted;
        };
        form().MlSendBtnSrchCb2Click();
        // Two runs without a duplicate check give four copies: alpha, zeta, alpha, zeta.
        form().MlSendBtnSrchCb2Click();
        QCOMPARE(ccCount->text(), "4");
        QCOMPARE(
            m_mail->composer().copies(),
            (QStringList{"alpha@example.org", "zeta@example.org", "alpha@example.org", "zeta@example.org"}));
        copies->setCurrentRow(1);
        // Activating the entry in row 1 removes it, leaving a count of 3.
        emit copies->itemActivated(copies->currentItem());
        QCOMPARE(ccCount->text(), "3");
        QVERIFY(!contacts.isFiltered());
    }

    void replyThenEmailThisDocument_data()
    {
        QTest::addColumn<bool>("quote");
        QTest::newRow("quoted") << true;
        QTest::newRow("not quoted") << false;
    }
    void replyThenEmailThisDocument()
    {
        QFETCH(bool, quote);
        const QString folder = m_fixture->context().path("Mail/");
        QDir().mkpath(folder);
        // The message file jm000001 and row 1 below describe the same message; refresh and first
        // make that row current.
        QFile file(folder + "jm000001");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "From: Ann <ann@example.org>\r\nTo: me@example.org\r\nSubject: Hello\r\n\r\nFirst\r\nSecond\r\n");
        file.close();
        QSqlQuery insert(data().db().connection());
        QVERIFY(insert.exec("INSERT INTO email (RecordNum, MailCategory, SenderAddress, Subject)"
                            " VALUES (1, 'InBox', 'ann@example.org', 'Hello')"));
        QVERIFY(data().EmailTbl().refresh() && data().EmailTbl().first());
        // The QuoteReply setting decides whether Reply quotes the original.
        m_fixture->setup().setChecked(Store::Setting::QuoteReply, quote);
        m_window->setCurrentWidget(m_email);

        // Reply switches to the Words tab and sets the editor to 10 points. With quoting, the
        // sender line ends in two spaces and "wrote:", and each body line gets "> ". Without
        // quoting the document is empty.
        m_email->MlBtnReplyClick();
        QCOMPARE(m_window->currentWidget(), m_words);
        Ui::TorvoRichEdit *editor = m_words->RichEdit();
        QVERIFY(editor);
        QCOMPARE(editor->font().pointSize(), 10);
        QCOMPARE(editor->toPlainText(), quote ? "ann@example.org  wrote:\n> First\n> Second" : "");

        // Two passes show that the reply's To and subject stay filled for a second Email this
        // document. The subject is "Re:" plus two spaces, and focus starts in the copy list.
        for (int time = 0; time < 2; ++time) {
            QString shownTo, shownSubject, focused;
            const auto composer = Test::onNextModal([&](QDialog *dialog) {
                shownTo = dialog->findChild<QLineEdit *>("MlSendEditTo")->text();
                shownSubject = dialog->findChild<QLineEdit *>("MlSendEditSubject")->text();
                QTRY_VERIFY(dialog->focusWidget());
                focused = dialog->focusWidget()->objectName();
                // Exit closes the composer without sending.
                dialog->findChild<QPushButton *>("MlSendBtnExit")->click();
            });
            m_words->WpBtnFileEmailClick();
            QVERIFY(composer.acted());
            QCOMPARE(shownTo, "ann@example.org");
            QCOMPARE(shownSubject, "Re:  Hello");
            QCOMPARE(focused, "MlSendListBoxCc");
        }
    }

    // Reply to all by its keys and Forward by its button: the recipients, the thread, the
    // forwarded text and the original's attachments, ready in the composer.
    void replyToAllAndForward()
    {
        const QString folder = m_fixture->context().path("Mail/");
        QDir().mkpath(folder);
        QFile file(folder + "jm000001");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "From: Ann <ann@example.org>\r\nTo: me@example.org, Bob <bob@example.org>\r\n"
            "Cc: carl@example.org, ANN@example.org\r\nSubject: Hello\r\nDate: Thu, 3 Dec 2026 12:30:45 "
            "+0200\r\n"
            "Message-ID: <1@example.org>\r\nMIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
            "First\r\nSecond\r\n--b\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; "
            "filename=\"notes.txt\"\r\n\r\nnotes\r\n--b\r\nContent-Type: application/zip\r\n"
            "Content-Disposition: attachment; filename=\"../all.zip\"\r\n\r\nPK\r\n--b--\r\n");
        file.close();
        QSqlQuery insert(data().db().connection());
        QVERIFY(insert.exec("INSERT INTO email (RecordNum, MailCategory, SenderAddress, Subject)"
                            " VALUES (1, 'InBox', 'ann@example.org', 'Hello')"));
        QString error;
        // The saved return address lets Reply to all leave the user's own address out.
        QVERIFY2(Test::saveSettingLine(data(), Store::Setting::ReturnEmailAddress, "me@example.org", error),
                 qPrintable(error));
        m_fixture->setup().setChecked(Store::Setting::QuoteReply, false);
        m_window->setCurrentWidget(m_email);
        auto *list = m_email->findChild<QWidget *>("MlDBListView");
        QVERIFY(data().EmailTbl().refresh() && data().EmailTbl().first());
        // Selects the first folder in the tree before the key is pressed.
        m_email->findChild<QTreeWidget *>("MlTreeView")
            ->setCurrentItem(m_email->findChild<QTreeWidget *>("MlTreeView")->topLevelItem(0));

        // The page's keys answer while the keyboard is on it.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_window->currentWidget(), m_words);
        QCOMPARE(m_mail->replyValues().address, "ann@example.org, bob@example.org, carl@example.org");
        QCOMPARE(m_mail->replyValues().subject, "Re:  Hello");
        QCOMPARE(m_mail->replyValues().inReplyTo, "<1@example.org>");
        QVERIFY(m_mail->composer().attachments().isEmpty());

        m_window->setCurrentWidget(m_email);
        // Forward puts a header block in the document naming the original's From, To, Date and
        // Subject, followed by its body.
        m_email->findChild<QAbstractButton *>("MlBtnForward")->click();
        QCOMPARE(m_window->currentWidget(), m_words);
        QCOMPARE(m_words->RichEdit()->toPlainText(),
                 "-------- Forwarded message --------\nFrom: ann@example.org\nTo: me@example.org, "
                 "bob@example.org\n"
                 "Date: Thu, 3 Dec 2026 12:30:45 +0200\nSubject: Hello\n\nFirst\nSecond");
        // Forward clears the address and In-Reply-To and prefixes the subject with "Fw:" and two
        // spaces.
        QCOMPARE(m_mail->replyValues().address, "");
        QCOMPARE(m_mail->replyValues().subject, "Fw:  Hello");
        QCOMPARE(m_mail->replyValues().inReplyTo, "");
        // Both attachments are written out as files for the composer: "../all.zip" is reduced to
        // all.zip, the contents are kept, and neither group nor others may read the files.
        const QStringList attached = m_mail->composer().attachments();
        QCOMPARE(attached.size(), 2);
        QStringList names;
        QStringList contents;
        for (const QString &path : attached) {
            QFile carried(path);
            QVERIFY(carried.open(QIODevice::ReadOnly));
            names << QFileInfo(path).fileName();
            contents << QString::fromLatin1(carried.readAll());
            QCOMPARE(carried.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        }
        QCOMPARE(names, (QStringList{"notes.txt", "all.zip"}));
        QCOMPARE(contents, (QStringList{"notes", "PK"}));
    }
};

QTEST_MAIN(TestMailSendForm)
#include "tst_mailsendform.moc"

// The fax commands as the user meets them: the port and recipient checks, the file name,
// a whole send through the windows over the emulated line, and the two logs.
#include "core/fax/FaxFolder.h"
#include "core/fax/FaxImage.h"
#include "core/fax/FaxSendCommand.h"
#include "core/fax/FaxStation.h"
#include "core/fax/TextFaxRenderer.h"
#include "core/store/Table.h"
#include "support/FaxLine.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "ui/fax/FaxCommands.h"
#include "ui/fax/TFaxLogForm.h"
#include "ui/fax/TFaxStatusForm.h"
#include "ui/fax/TFxSendSelectForm.h"
#include "ui/widgets/DbGrid.h"
#include "ui/setup/TSetupForm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

using namespace Orvo;
using Platform::Prompter;

namespace {

// The message both the send and the receive command show when the modem port cannot be used; the
// "\r\n" is part of the expected prompt text.
const QString PortBusy = QStringLiteral("Modem is being used,\r\nor wrong COM port in Setup");

// Appends one contact record with a last name, a company and a fax number, and posts it. A failed
// QVERIFY here only returns from this helper.
void addContact(Store::Table &contacts, const QString &last, const QString &company, const QString &fax)
{
    QVERIFY(contacts.append());
    QVERIFY(contacts.setValue(QStringLiteral("LastName"), last));
    QVERIFY(contacts.setValue(QStringLiteral("CompanyName"), company));
    QVERIFY(contacts.setValue(QStringLiteral("FaxNumber"), fax));
    QVERIFY(contacts.post());
}

} // namespace

class TestFaxCommands final : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a fresh program fixture with empty Fax-Sent and Fax-Received folders. The
    // FaxCommands object is parented to m_window, so it is deleted with that window.
    void init()
    {
        m_fixture = std::make_unique<Test::ProgramFixture>();
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
        QVERIFY(QDir().mkpath(m_fixture->folder() + QLatin1String(Fax::FaxFolder::SentFolder)));
        QVERIFY(QDir().mkpath(m_fixture->folder() + QLatin1String(Fax::FaxFolder::ReceivedFolder)));
        m_window = std::make_unique<QWidget>();
        m_fax = new Ui::FaxCommands(m_fixture->context(), m_window.get());
    }
    // The window, and the FaxCommands it owns, are destroyed before the fixture whose context they
    // were built with.
    void cleanup()
    {
        m_window.reset();
        m_fixture.reset();
    }

    // COM1 points at a path that does not exist, so the port check fails for both commands. Each
    // one shows PortBusy and stops: nothing is written to Fax-Sent and the station never starts.
    void aBusyOrMissingPortStopsBeforeAnyDialog()
    {
        QString error;
        QVERIFY(m_fixture->registry().setValue(QStringLiteral("Ports/COM1"),
                                               m_fixture->folder() + QStringLiteral("no-modem"), error));
        addContact(m_fixture->data().CbContTbl(), QStringLiteral("Nolan"), QString(),
                   QStringLiteral("5551234"));
        QTextDocument document(QStringLiteral("text"));
        m_fax->BtnFaxClick(QStringLiteral("letter.rtf"), document);
        m_fax->BtnRecvFaxClick();
        QCOMPARE(m_fixture->prompter.shown, (QStringList{PortBusy, PortBusy}));
        QVERIFY(QDir(m_fixture->folder() + QLatin1String(Fax::FaxFolder::SentFolder)).isEmpty());
        QVERIFY(!m_fax->station().isRunning());
    }

    void withoutFaxNumbersNoRecipientDialogOpens()
    {
        // The port check is replaced so that it passes, which lets the test reach the recipient
        // check.
        m_fax->comPortBusy = [] { return false; };
        Store::Table &contacts = m_fixture->data().CbContTbl();
        addContact(contacts, QStringLiteral("Nolan"), QString(), QString());
        QTextDocument document(QStringLiteral("text"));
        m_fax->BtnFaxClick(QStringLiteral("letter.rtf"), document);
        QCOMPARE(m_fixture->prompter.shown, QStringList{QStringLiteral("No Contacts with a Fax number!")});
        // After the "no fax number" message, the contacts table is no longer filtered and is back
        // on its last-name index. No temporary text file was written.
        QVERIFY(!contacts.isFiltered());
        QCOMPARE(contacts.indexName(), QStringLiteral("lastname.idx"));
        QVERIFY(!QFile::exists(m_fixture->folder() + QLatin1String(Fax::FaxSendCommand::TemporaryText)));
    }

    // Of three contacts, Adams has no fax number, so the dialog's filter leaves 2 records,
    // starting with Baker in last-name order.
    void recipientDialogShowsOnlyFaxContactsInTheChosenOrder()
    {
        Store::Table &contacts = m_fixture->data().CbContTbl();
        addContact(contacts, QStringLiteral("Baker"), QStringLiteral("Zeta Ltd"), QStringLiteral("5550001"));
        addContact(contacts, QStringLiteral("Adams"), QStringLiteral("Omega Inc"), QString());
        addContact(contacts, QStringLiteral("Carter"), QStringLiteral("Alpha Co"), QStringLiteral("5550003"));
        {
            Ui::TFxSendSelectForm select(contacts);
            QCOMPARE(select.windowTitle(), QStringLiteral("Select Fax Recipient"));
            QVERIFY(select.hasRecipients());
            QCOMPARE(contacts.recordCount(), 2);
            QCOMPARE(contacts.text(QStringLiteral("LastName")), QStringLiteral("Baker"));
            // Index 1 of the sort box switches to the company-name index and moves to the first
            // record. Alpha Co sorts first, so the current record is Carter.
            select.findChild<QComboBox *>(QStringLiteral("CmBxSortBy"))->setCurrentIndex(1);
            QCOMPARE(contacts.indexName(), QStringLiteral("compname.idx"));
            QCOMPARE(contacts.position(), 0);
            QCOMPARE(contacts.text(QStringLiteral("LastName")), QStringLiteral("Carter"));
            // OK accepts the dialog with the current record's fax number, which is Carter's
            // 5550003.
            select.MlSendSelectBtnOKClick();
            QCOMPARE(select.result(), int(QDialog::Accepted));
            QCOMPARE(select.faxNumber(), QStringLiteral("5550003"));
        }
        // Once the dialog is destroyed at the end of the block, the table is unfiltered again,
        // shows all 3 records and is back on lastname.idx.
        QVERIFY(!contacts.isFiltered());
        QCOMPARE(contacts.recordCount(), 3);
        QCOMPARE(contacts.indexName(), QStringLiteral("lastname.idx"));
    }

    // Each row gives a window caption, files already in Fax-Sent, the names typed in turn, the
    // expected result, and how many times the user is asked. For example, in "asked until free"
    // both a.APF and memo.APF exist, so the user is asked twice and other.APF is chosen. In "no
    // folder escapes" the folder part of the typed name is dropped and its extension replaced,
    // giving evil.APF.
    void theFaxNameNeverReplacesAnExistingFax_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("expected"); // empty: cancelled
        QTest::addColumn<int>("asked");
        const auto row = [](const char *name, const char *caption, const QStringList &existing,
                            const QStringList &typed, const char *expected, int asked) {
            QTest::newRow(name) << QString::fromUtf8(caption) << existing << typed
                                << QString::fromUtf8(expected) << asked;
        };
        row("extension replaced", "letter.rtf", {}, {}, "letter.APF", 0);
        row("untitled", "[Untitled]", {}, {}, "[Untitled].APF", 0);
        row("untitled twice", "[Untitled]", {"[Untitled].APF"}, {"memo"}, "memo.APF", 1);
        row("typed extension replaced", "a.txt", {"a.APF"}, {"memo.txt"}, "memo.APF", 1);
        row("asked until free", "a.txt", {"a.APF", "memo.APF"}, {"memo", "other"}, "other.APF", 2);
        row("no folder escapes", "a.txt", {"a.APF"}, {"../../evil.txt"}, "evil.APF", 1);
        row("cancelled", "a.txt", {"a.APF"}, {}, "", 1);
    }
    void theFaxNameNeverReplacesAnExistingFax()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, typed);
        QFETCH(QString, expected);
        QFETCH(int, asked);
        const QString folder = m_fixture->folder() + QLatin1String(Fax::FaxFolder::SentFolder);
        for (const QString &name : existing) {
            QFile file(folder + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old fax");
        }
        // Typed answers are queued in order. A cancelled row adds a final nullopt, which the
        // prompter hands back as a cancelled name box.
        for (const QString &answer : typed)
            m_fixture->prompter.inputs.enqueue(answer);
        if (expected.isEmpty())
            m_fixture->prompter.inputs.enqueue(std::nullopt); // the name box cancelled
        const Fax::FaxSendCommand command(m_fixture->folder(), m_fixture->prompter, m_fixture->clock);
        const std::optional<QString> name = command.chooseFaxName(caption);
        QCOMPARE(name.value_or(QString()), expected);
        // Each round tells why before it asks.
        const QString taken = QStringLiteral("A file by this name already exists in the Fax-Sent folder.\r\n"
                                             "Please choose another name for this fax file");
        // Each round of asking shows the "already exists" message once, so its count equals the
        // number of rounds.
        QCOMPARE(int(m_fixture->prompter.shown.count(taken)), asked);
        // An empty queue shows that every typed answer was used and no extra one was asked for.
        QVERIFY(m_fixture->prompter.inputs.isEmpty());
        // Every existing fax file still holds its old content, so no choice overwrote it.
        for (const QString &old : existing) {
            QFile file(folder + old);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("old fax"));
        }
    }

    void documentLinesAreReflowedAt480Pixels()
    {
        QTextDocument document;
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(16);
        document.setDefaultFont(font);
        // The 80 words make one paragraph far wider than 480 px, so it must wrap over several
        // lines.
        const QString paragraph = QStringLiteral("word ").repeated(80).trimmed();
        document.setPlainText(QStringLiteral("Short line\n") + paragraph + QStringLiteral("\n\nEnd"));
        const QStringList lines = Fax::FaxSendCommand::displayLines(document);
        QVERIFY(lines.size() > 5);
        QCOMPARE(lines.first(), QStringLiteral("Short line"));
        QCOMPARE(lines.last(), QStringLiteral("End"));
        const QFontMetrics metrics(font);
        QString rejoined;
        // mid(1, size - 3) leaves out the first line, the empty line from "\n\n" and the final
        // "End", so only the wrapped paragraph lines remain. Each of them must fit in 480 px.
        for (const QString &line : lines.mid(1, lines.size() - 3)) {
            QVERIFY(metrics.horizontalAdvance(line) <= 480);
            rejoined += (rejoined.isEmpty() ? QString() : QStringLiteral(" ")) + line;
        }
        // Joining the wrapped lines with single spaces gives back the paragraph, so lines break
        // only at spaces and no word is lost.
        QCOMPARE(rejoined, paragraph);
        QVERIFY(Fax::FaxSendCommand::displayLines(QTextDocument()).isEmpty());
    }

    void theTemporaryTextStartsWithTwoEmptyLines()
    {
        // The text file is gone after the conversion; its content shows in the image: an empty
        // document gives one blank page, a one-line document puts its line third.
        const Fax::FaxSendCommand command(m_fixture->folder(), m_fixture->prompter, m_fixture->clock);
        QStringList temporaries;
        QString error;
        // Both documents are prepared into their own fax files in Fax-Sent. Only the images in
        // those files are compared below.
        QVERIFY(command.prepare({}, QStringLiteral("empty.APF"), QStringLiteral("1"), {},
                                QStringLiteral("/dev/null"), temporaries, &error));
        QVERIFY(command.prepare({QStringLiteral("MMMM")}, QStringLiteral("one.APF"), QStringLiteral("1"), {},
                                QStringLiteral("/dev/null"), temporaries, &error));
        QVERIFY(!QFile::exists(m_fixture->folder() + QLatin1String(Fax::FaxSendCommand::TemporaryText)));
        const QString sent = m_fixture->folder() + QLatin1String(Fax::FaxFolder::SentFolder);
        const QList<QImage> empty = Fax::FaxImage::readAll(sent + QStringLiteral("empty.APF"));
        QCOMPARE(empty.size(), 1);
        // The empty document's single page matches the renderer's page for no lines at all.
        QCOMPARE(empty.first(), Fax::TextFaxRenderer().render({}).first());
        const QList<QImage> one = Fax::FaxImage::readAll(sent + QStringLiteral("one.APF"));
        QCOMPARE(one.first(),
                 Fax::TextFaxRenderer().render({QString(), QString(), QStringLiteral("MMMM")}).first());
    }

    // pulse adds "P" to the dial string; without it the prefix is "T", as in "P555 1234" and "T1".
    void settingsShapeTheRequest()
    {
        const QString cover = m_fixture->folder() + QStringLiteral("cover.txt");
        QFile file(cover);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("COVER PAGE\n");
        file.close();
        const Fax::FaxSendCommand command(m_fixture->folder(), m_fixture->prompter, m_fixture->clock);
        Fax::FaxSendCommand::Settings settings;
        settings.pulse = true;
        settings.sender = QStringLiteral("Orvo 100% Office");
        settings.stationId = QStringLiteral("5551111");
        settings.coverPage = cover;
        QStringList temporaries;
        QString error;
        // Two pages of text behind a one-page cover: the header counts pages, not files.
        const QStringList text(60, QStringLiteral("x"));
        const auto request = command.prepare(text, QStringLiteral("x.APF"), QStringLiteral("555 1234"),
                                             settings, QStringLiteral("/dev/ttyS0"), temporaries, &error);
        QVERIFY2(request, qPrintable(error));
        QCOMPARE(request->dial, QStringLiteral("P555 1234"));
        QCOMPARE(request->stationId, QStringLiteral("5551111"));
        // In the header, the sender's "%" is doubled and "%d" is left for the page number. The
        // total, 3, is the cover's 1 page plus the text's 2 pages, as the pageCount checks below
        // confirm.
        QCOMPARE(request->header, QStringLiteral("12/12/2026  09:30  Orvo 100%% Office  5551111  %d of 3"));
        QCOMPARE(request->files.size(), 2);
        // Only the converted cover page is listed as a temporary file; the text fax stays in
        // Fax-Sent. The test deletes the temporary file itself.
        QCOMPARE(temporaries, QStringList{request->files.first()});
        QCOMPARE(Fax::FaxImage::pageCount(request->files.first()), 1);
        QVERIFY(request->files.last().endsWith(QLatin1String("Fax-Sent/x.APF")));
        QCOMPARE(Fax::FaxImage::pageCount(request->files.last()), 2);
        QVERIFY(QFile::remove(temporaries.first()));

        settings.pulse = false;
        // A cover page file that does not exist is left out, and an empty device name still gives
        // a request.
        settings.coverPage = m_fixture->folder() + QStringLiteral("missing.txt");
        const auto plain = command.prepare({}, QStringLiteral("y.APF"), QStringLiteral("1"), settings,
                                           QString(), temporaries, &error);
        QVERIFY(plain);
        QCOMPARE(plain->dial, QStringLiteral("T1"));
        QCOMPARE(plain->files.size(), 1); // no cover page
    }

    void aSendThroughTheWindowsReachesTheFarEnd()
    {
        // The emulated line gives two connected modem ends: modemA for the program and modemB for
        // the receiving peer.
        Test::FaxLine line;
        QString error;
        QVERIFY2(line.start(error), qPrintable(error));
        {
            // The modem is chosen as a user would: in Setup, behind "COM 1".
            Ui::TSetupForm form(m_fixture->context());
            form.show();
            auto *device = form.findChild<QComboBox *>(QStringLiteral("SetupComboBoxDevice"));
            QVERIFY(device && device->isEditable());
            // The editable device box is cleared by selecting all of its text and then typed into,
            // as a user would do.
            device->lineEdit()->selectAll();
            QTest::keyClicks(device->lineEdit(), line.modemA());
            form.findChild<QPushButton *>(QStringLiteral("SetupOkBtn"))->click();
            QVERIFY(!form.isVisible());
        }
        addContact(m_fixture->data().CbContTbl(), QStringLiteral("Nolan"), QString(),
                   QLatin1String(Test::FaxLine::AnswerNumber));
        const QString inbox = m_fixture->folder() + QStringLiteral("peer");
        QVERIFY(QDir().mkpath(inbox));
        // The peer answers on modemB and stores what it receives under inbox/in. The send starts
        // only once it is answering.
        Test::EfaxPeer receiver;
        receiver.receive(line.modemB(), inbox + QStringLiteral("/in"));
        QVERIFY(receiver.waitUntilAnswering());

        QTextDocument document(QStringLiteral("A letter by fax."));
        // The recipient dialog opens modally. This handler checks its title and presses OK, which
        // picks the only contact, whose fax number is the line's answer number.
        const auto picker = Test::onNextModal([](QDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Fax Recipient"));
            dialog->findChild<QPushButton *>(QStringLiteral("MlSendSelectBtnOK"))->click();
        });
        QSignalSpy ended(m_fax, &Ui::FaxCommands::sessionEnded);
        m_fax->BtnFaxClick(QStringLiteral("letter.rtf"), document);
        Ui::TFaxStatusForm *status = m_fax->statusForm();
        QVERIFY(status->isVisible());
        QCOMPARE(status->windowTitle(), QStringLiteral("Sending Fax"));
        // A second command while the fax runs only brings the status window forward.
        m_fax->BtnFaxClick(QStringLiteral("letter.rtf"), document);
        m_fax->BtnRecvFaxClick();
        // No message was shown, so neither the repeated send nor the receive request reported the
        // port as busy.
        QVERIFY(m_fixture->prompter.shown.isEmpty());
        // The waits allow 60 s because the send runs over the emulated modem line.
        QTRY_VERIFY_WITH_TIMEOUT(status->statusText().contains(QStringLiteral("Sending page 1 of 1")), 60000);
        QVERIFY(ended.wait(60000));
        // The session ended successfully (first signal argument true), and the only message shown
        // is "OK".
        QCOMPARE(ended.first().at(0).toBool(), true);
        QCOMPARE(m_fixture->prompter.shown, QStringList{QStringLiteral("OK")});
        QVERIFY(!status->isVisible());
        // The peer exits with 0, and its first received file, in.001, holds the one page sent.
        QCOMPARE(receiver.wait(), 0);
        QCOMPARE(Fax::FaxImage::pageCount(inbox + QStringLiteral("/in.001")), 1);
        // The fax stays in Fax-Sent as letter.APF, named after the caption with its extension
        // replaced. The temporary text is gone and the station has stopped.
        QVERIFY(QFile::exists(m_fixture->folder() + QStringLiteral("Fax-Sent/letter.APF")));
        QVERIFY(!QFile::exists(m_fixture->folder() + QLatin1String(Fax::FaxSendCommand::TemporaryText)));
        QVERIFY(!m_fax->station().isRunning());
    }

    void logsOpenReadOnlyAtTheirEnd()
    {
        // With no sent log yet, the command shows only a message naming the missing path, and
        // opens no window.
        m_fax->BtnSentFaxLogClick();
        const QString missing = m_fixture->folder() + QLatin1String(Fax::FaxFolder::SentLog);
        QCOMPARE(m_fixture->prompter.shown,
                 QStringList{QStringLiteral("Can not find the fax log file\r\n\" ") + missing
                             + QStringLiteral(" \"")});

        const QString path = m_fixture->folder() + QLatin1String(Fax::FaxFolder::ReceivedLog);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 200 lines are more than the memo shows at once, so a scroll value above 0 proves the
        // view was moved to the end.
        for (int i = 1; i <= 200; ++i)
            file.write(QByteArray("entry ") + QByteArray::number(i) + "\n");
        file.close();
        bool checked = false;
        // checked is set only if this handler runs, which proves the log window opened modally.
        const auto logWindow = Test::onNextModal([&checked](QDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("View Received Fax Log"));
            auto *memo = dialog->findChild<QPlainTextEdit *>(QStringLiteral("CommentMemo"));
            QVERIFY(memo->isReadOnly());
            QVERIFY(memo->toPlainText().trimmed().endsWith(QLatin1String("entry 200")));
            QVERIFY(memo->verticalScrollBar()->value() > 0);
            QCOMPARE(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->maximum());
            checked = true;
            dialog->accept();
        });
        m_fax->BtnRecvFaxLogClick();
        QVERIFY(checked);
        // The count is still 1, so opening the received log added no message.
        QCOMPARE(m_fixture->prompter.shown.size(), 1);
    }

private:
    std::unique_ptr<Test::ProgramFixture> m_fixture;
    std::unique_ptr<QWidget> m_window;
    Ui::FaxCommands *m_fax = nullptr;
};

QTEST_MAIN(TestFaxCommands)
#include "tst_faxcommands.moc"

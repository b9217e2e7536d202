// Mail folders and reading: creating and deleting folders by their rules (names with quotes
// are only names), the Delete key's move to the Trash, emptying the Trash with its files, the
// reading pane's text, and saving attachments only inside the folder the user chose.
#include "core/mail/MailFileSweeper.h"
#include "core/mail/MailFolders.h"
#include "core/mail/MessageView.h"
#include "core/store/TDataMod.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvo;
using Platform::Prompter;

namespace {

// Multipart message shared by the reading-pane and saving tests. It has one text/plain part and
// two attachments whose file names carry parent-folder and absolute-path parts. The first
// attachment is base64, which the saving test expects to decode to the ten bytes 00 through 09;
// the second is stored without a transfer encoding.
const QByteArray WithAttachments =
    "From: Ann Lee <ann@example.org>\r\nTo: Bob <bob@example.org>, carl@example.org\r\n"
    "Subject: =?UTF-8?Q?Fotos_f=C3=BCr_dich?=\r\nDate: Thu, 3 Dec 2026 12:30:45 +0200\r\nMIME-Version: "
    "1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n--b1\r\nContent-Type: text/plain\r\n\r\n"
    "Two attached.\r\nSecond line.\r\n--b1\r\nContent-Type: application/octet-stream; name=\"x\"\r\n"
    "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
    "filename=\"../../evil.txt\"\r\n\r\n"
    "AAECAwQFBgcICQ==\r\n--b1\r\nContent-Type: application/zip\r\n"
    "Content-Disposition: attachment; filename=\"/etc/notes.zip\"\r\n\r\nPK\r\n--b1--\r\n";

} // namespace

// init builds a fresh ProgramFixture and MailFolders for every slot, and cleanup destroys both, so
// folder lists, email rows and message files never carry over from one test to the next.
class TestMailFolders final : public QObject {
    Q_OBJECT

    std::unique_ptr<Test::ProgramFixture> m_fixture;
    // Built in init from the fixture's data, its scripted prompter and the Mail folder path with a
    // trailing slash. cleanup resets it before the fixture, so it never outlives what it was
    // given.
    std::unique_ptr<Mail::MailFolders> m_folders;

    Store::TDataMod &data() { return m_fixture->data(); }
    Test::ScriptedPrompter &prompter() { return m_fixture->prompter; }
    // Message files are named jm plus the record number, zero-padded to six digits: 42 gives
    // Mail/jm000042 under the fixture's context path.
    QString mailFile(qint64 number) const
    {
        return m_fixture->context().path(QStringLiteral("Mail/jm%1").arg(number, 6, 10, QLatin1Char('0')));
    }

    // Writes an email row directly, with only its number, folder, a sender and a subject built
    // from the number. With withFile false no message file is created, which models a file that is
    // already gone and keeps the large tests free of file writes.
    void addMessage(qint64 number, const QString &folder, bool withFile = true)
    {
        // Bound values let a folder name with quotes, such as Bob's "mail", reach the row exactly
        // as given.
        QSqlQuery insert(data().db().connection());
        insert.prepare(
            "INSERT INTO email (RecordNum, MailCategory, SenderAddress, Subject) VALUES (?, ?, ?, ?)");
        insert.addBindValue(number);
        insert.addBindValue(folder);
        insert.addBindValue(QStringLiteral("a%1@example.org").arg(number));
        insert.addBindValue(QStringLiteral("Message %1").arg(number));
        QVERIFY(insert.exec());
        if (withFile) {
            // mkpath also succeeds when Mail already exists, so it runs for each message.
            QDir().mkpath(m_fixture->context().path("Mail"));
            QFile file(mailFile(number));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Only the file's existence is checked by these tests, never its content.
            file.write("Subject: x\r\n\r\nbody\r\n");
        }
    }

    // Counts rows per MailCategory. A folder with no rows is absent from the map, so the expected
    // maps list only non-empty folders, for example {InBox:1, Trash:3} with no entry for Sent.
    QMap<QString, int> countsByFolder()
    {
        QMap<QString, int> counts;
        QSqlQuery query(data().db().connection());
        query.exec("SELECT MailCategory, COUNT(*) FROM email GROUP BY MailCategory");
        while (query.next())
            counts.insert(query.value(0).toString(), query.value(1).toInt());
        return counts;
    }

private slots:
    // The fixture must be valid before MailFolders is built; otherwise QVERIFY2 ends the slot with
    // the fixture's own error text.
    void init()
    {
        m_fixture = std::make_unique<Test::ProgramFixture>();
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
        m_folders =
            std::make_unique<Mail::MailFolders>(data(), prompter(), m_fixture->context().path("Mail/"));
    }
    void cleanup()
    {
        m_folders.reset();
        m_fixture.reset();
    }

    // Each row gives the prompter's answer to the name question and the single message expected
    // after it, where empty means none. A nullopt answer is the cancelled question. "inbox" is
    // refused because InBox exists in another case, and "Thirteen char" is refused for going past
    // 12 characters.
    void createFolder_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("new") << std::optional<QString>("Bob's \"mail\"") << "";
        QTest::newRow("cancelled") << std::optional<QString>() << "";
        QTest::newRow("empty") << std::optional<QString>("") << "";
        QTest::newRow("InBox in another case")
            << std::optional<QString>("inbox") << "Category \"inbox\" already exists!";
        QTest::newRow("longer than a message's folder field")
            << std::optional<QString>("Thirteen char")
            << "A mail folder name can have at most 12 characters.";
    }
    void createFolder()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, refusal);
        const QStringList before = m_folders->names();
        // A fresh fixture starts with exactly four folder names, and the counts below rely on
        // that.
        QCOMPARE(before.size(), 4);
        // The answer is queued before create() so the scripted prompter hands it back when create
        // asks for a name.
        prompter().inputs.enqueue(answer);
        const std::optional<QString> created = m_folders->create();
        QCOMPARE(prompter().log.at(0).caption, "Mail Category");
        QCOMPARE(prompter().log.at(0).text, "Enter new mail category");
        // Only a non-empty answer with no refusal creates a folder. "new" gives true; the
        // cancelled, empty, "inbox" and 13-character rows give false, and names() stays at four.
        const bool made = answer && !answer->isEmpty() && refusal.isEmpty();
        QCOMPARE(created.has_value(), made);
        QCOMPARE(m_folders->names().size(), before.size() + (made ? 1 : 0));
        if (made)
            QVERIFY(m_folders->names().contains(*answer));
        // The first shown entry is skipped. After it, exactly the one refusal text or nothing at
        // all must follow.
        QCOMPARE(prompter().shown.mid(1), refusal.isEmpty() ? QStringList{} : QStringList{refusal});
    }

    // Rows cover a folder whose name holds both kinds of quote, a required folder, and a folder
    // that still holds mail. The refusal texts keep the \r\n breaks as the prompter receives them.
    void deleteFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("holdsMail");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty, with quotes") << "O'Neil \"x\"" << false << "";
        QTest::newRow("required") << "Sent" << false
                                  << "The folder Sent is required by Orvo Mail.\r\n  Can not delete ...";
        QTest::newRow("not empty") << "Work's" << true << "Work's\r\nis not empty!";
    }
    void deleteFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, holdsMail);
        QFETCH(QString, refusal);
        // Required folders already exist, so only the others are created first. clear() then
        // empties the prompter so the checks below see only what remove() shows.
        if (!Mail::MailFolders::required().contains(name)) {
            prompter().inputs.enqueue(name);
            QVERIFY(m_folders->create());
            prompter().clear();
        }
        if (holdsMail)
            addMessage(1, name);
        // remove reports success exactly when no refusal is expected.
        QCOMPARE(m_folders->remove(name), refusal.isEmpty());
        QCOMPARE(prompter().shown, refusal.isEmpty() ? QStringList{} : QStringList{refusal});
        QCOMPARE(m_folders->names().contains(name), !refusal.isEmpty());
        // Counts afterwards: a removed folder that was created here returns the list to four, a
        // refused Sent stays at four, and the kept non-empty Work's makes five.
        QCOMPARE(m_folders->names().size(), refusal.isEmpty() ? 4 : (holdsMail ? 5 : 4));
    }

    // Several messages move in one call: exactly the rows named, across the statements a
    // long list is cut into, whatever the folder name holds.
    void moveSeveral_data()
    {
        QTest::addColumn<int>("inbox");
        QTest::addColumn<QList<qint64>>("moved");
        QTest::addColumn<QString>("folder");
        // The target name holds both an apostrophe and double quotes.
        QTest::newRow("three of five") << 5 << QList<qint64>{1, 3, 5} << "Bob's \"mail\"";
        QList<qint64> many;
        // Numbers 2 to 1202 give 1201 ids. Out of 1300 InBox messages, 99 stay behind.
        for (qint64 number = 2; number <= 1202; ++number)
            many << number;
        QTest::newRow("1201 of 1300, past two batches") << 1300 << many << "Archive";
        // Moving to the folder already shown changes nothing: the shown count and per-folder
        // counts stay the same, and no row lands outside InBox and Sent.
        QTest::newRow("to the shown folder: they stay") << 4 << QList<qint64>{2, 4} << "InBox";
    }
    void moveSeveral()
    {
        QFETCH(int, inbox);
        QFETCH(QList<qint64>, moved);
        QFETCH(QString, folder);
        // Messages are added without files. The extra Sent row, number inbox+1, checks that rows
        // not named are left alone.
        for (qint64 number = 1; number <= inbox; ++number)
            addMessage(number, "InBox", false);
        addMessage(inbox + 1, "Sent", false);
        // show returns the number of messages it lists, here the whole InBox.
        QCOMPARE(m_folders->show("InBox"), inbox);
        QVERIFY(m_folders->moveTo(moved, folder));
        // With five InBox messages and {1,3,5} moved to Bob's "mail", two remain shown.
        const int left = folder == "InBox" ? inbox : inbox - int(moved.size());
        QCOMPARE(m_folders->shownCount(), left);
        QMap<QString, int> expected{{"InBox", left}, {"Sent", 1}};
        if (folder != "InBox")
            expected.insert(folder, int(moved.size()));
        QCOMPARE(countsByFolder(), expected);
        // The rows outside InBox and Sent must be exactly the moved numbers in order, so no row
        // was missed and none extra was moved.
        QSqlQuery query(data().db().connection());
        QVERIFY(query.exec("SELECT RecordNum FROM email WHERE MailCategory <> 'InBox' AND MailCategory <> "
                           "'Sent' ORDER BY RecordNum"));
        QList<qint64> there;
        while (query.next())
            there << query.value(0).toLongLong();
        QCOMPARE(there, folder == "InBox" ? QList<qint64>{} : moved);
        // Moving never asks or reports anything through the prompter.
        QVERIFY(prompter().shown.isEmpty());
    }

    void deleteKeyMovesToTrashWithoutAsking()
    {
        // Messages 1 to 3 start in the InBox and 4 in the Trash, all with files.
        addMessage(1, "InBox");
        addMessage(2, "InBox");
        addMessage(3, "InBox");
        addMessage(4, "Trash");
        QCOMPARE(m_folders->show("InBox"), 3);
        // moveToTrash moves 1 and 3 without a question, leaving InBox 1 and Trash 3.
        QVERIFY(m_folders->moveToTrash({1, 3}));
        QCOMPARE(m_folders->shownCount(), 1);
        QCOMPARE(countsByFolder(), (QMap<QString, int>{{"InBox", 1}, {"Trash", 3}}));
        // In the Trash the key does nothing.
        QCOMPARE(m_folders->show("Trash"), 3);
        // With the Trash shown the call returns false, and rows 1 and 4 stay where they are.
        QVERIFY(!m_folders->moveToTrash({1, 4}));
        QCOMPARE(countsByFolder(), (QMap<QString, int>{{"InBox", 1}, {"Trash", 3}}));
        QVERIFY(prompter().shown.isEmpty());
    }

    void emptyTrash_data()
    {
        // The scripted reply to the confirmation question.
        QTest::addColumn<Prompter::Button>("answer");
        QTest::newRow("OK") << Prompter::Button::Ok;
        QTest::newRow("Cancel") << Prompter::Button::Cancel;
    }
    void emptyTrash()
    {
        QFETCH(Prompter::Button, answer);
        addMessage(1, "Trash");
        // Message 2 has a row but no file, so the OK row also checks that emptying succeeds when a
        // file is missing.
        addMessage(2, "Trash", false); // its file is already gone
        addMessage(3, "InBox");
        addMessage(4, "Trash");
        m_folders->show("Trash");
        // Queued before emptyTrash so the confirmation receives it.
        prompter().answers.enqueue(answer);
        const bool ok = answer == Prompter::Button::Ok;
        QCOMPARE(m_folders->emptyTrash(), ok);
        // The question is asked in both rows. Cancel keeps all three Trash rows and the shown
        // list.
        QCOMPARE(prompter().shown,
                 QStringList{"Are you SURE you want to delete email\r\n   in the Trash folder?"});
        // The rows are gone at once; the files follow in the background.
        QCOMPARE(countsByFolder(),
                 ok ? (QMap<QString, int>{{"InBox", 1}}) : (QMap<QString, int>{{"InBox", 1}, {"Trash", 3}}));
        QCOMPARE(m_folders->shownCount(), ok ? 0 : 3);
        // Waits for the background file removal; without this wait, the file checks below would
        // race with the sweeper. Message 3's file in the InBox must survive either way.
        m_folders->fileSweeper().waitForDone();
        QCOMPARE(QFile::exists(mailFile(1)), !ok);
        QCOMPARE(QFile::exists(mailFile(4)), !ok);
        QVERIFY(QFile::exists(mailFile(3)));
    }

    // Closing the program while the files of an emptied Trash are being removed finishes
    // the removal first: their rows are gone, so none may stay behind.
    void closingFinishesTheFilesOfAnEmptiedTrash()
    {
        // 3000 files keep the removal running while MailFolders is destroyed right after
        // emptyTrash.
        constexpr int Count = 3000;
        for (qint64 number = 1; number <= Count; ++number)
            addMessage(number, "Trash");
        addMessage(Count + 1, "InBox");
        m_folders->show("Trash");
        prompter().answers.enqueue(Prompter::Button::Ok);
        QVERIFY(m_folders->emptyTrash());
        // There is no waitForDone here, so the check below depends on MailFolders' destruction
        // finishing the removal.
        m_folders.reset(); // at once, as the window closes
        QCOMPARE(countsByFolder(), (QMap<QString, int>{{"InBox", 1}}));
        // Only the InBox message's file, jm003001 for number 3001, may remain in the Mail folder.
        QCOMPARE(QDir(m_fixture->context().path("Mail")).entryList(QDir::Files),
                 QStringList{QFileInfo(mailFile(Count + 1)).fileName()});
    }

    void readingPaneText()
    {
        // paneText(false) gives tab-aligned labels with bare addresses, only the first To
        // recipient (bob, not carl), the decoded subject, and body lines joined by \n.
        const Mail::MessageView view = Mail::MessageView::parse(WithAttachments);
        QCOMPARE(view.paneText(false),
                 QString::fromUtf8("From:  \t\tann@example.org\nTo:  \t\tbob@example.org\n"
                                   "Date:  \t\tThu, 3 Dec 2026 12:30:45 +0200\nSubject:\t\tFotos für dich\n\n"
                                   "Two attached.\nSecond line."));
        // paneText(true) shows the raw header lines, display names included, with \r\n turned into
        // \n.
        QVERIFY(view.paneText(true).startsWith("From: Ann Lee <ann@example.org>\nTo: Bob"));
        QVERIFY(view.paneText(true).contains("boundary=\"b1\"\n\nTwo attached."));
        // A message with no To header gets the "No Recipient Listed" line and has no attachments.
        const Mail::MessageView bare = Mail::MessageView::parse("From: x@example.org\r\n\r\nHi\r\n");
        QVERIFY(bare.paneText(false).contains("To:  \t\tNo Recipient Listed\n"));
        QVERIFY(bare.attachments().isEmpty());
    }

    void htmlMailReadsAsText_data()
    {
        // Each row pairs a raw message with the body text that MessageView must produce.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("body");
        const QByteArray head = "From: a@example.org\r\nSubject: Offer\r\nMIME-Version: 1.0\r\n";
        // The expected text shows the conversion rules. Entities and runs of whitespace collapse.
        // A web link's address follows its text in angle brackets, while a mailto or javascript
        // link shows only its text. List items become bullets or numbers from the ol start value
        // 3. br is a line break, and table cells split by tabs and rows by newlines. An image
        // gives its alt text in brackets. Title, style, script and comment text are dropped. The
        // header's utf-8 charset wins over the meta tag's.
        QTest::newRow("HTML only: laid out, no script or style text")
            << head
                + "Content-Type: text/html; charset=utf-8\r\n\r\n"
                  "<html><head><title>Offer</title><meta http-equiv=\"Content-Type\" "
                  "content=\"text/html; charset=iso-8859-1\"><style>p { color: red }</style>"
                  "<script>var leaked = 1;</script></head>\r\n<body><h1>Hello&nbsp;Ann</h1>"
                  "<p>First   paragraph\r\nwith a <a href=\"https://example.org/page\">link</a>.</p>\r\n"
                  "<ul><li>One</li><li>Mail <a href=\"mailto:bob@example.org\">bob@example.org</a></li>"
                  "</ul>\r\n<ol start=\"3\"><li>Three</li><li>Four</li></ol><p>Line<br>break</p>"
                  "<script>document.write('hidden')</script><!-- a comment -->\r\n"
                  "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>"
                  "<p>Gr\xc3\xbc\xc3\x9f"
                  "e <img src=\"cid:logo\" alt=\"logo\"> "
                  "<a href=\"javascript:steal()\">here</a></p></body></html>\r\n"
            << QString::fromUtf8(
                   "Hello Ann\n\nFirst paragraph with a link <https://example.org/page>.\n\n"
                   "\u2022 One\n\u2022 Mail bob@example.org\n\n3. Three\n4. Four\n\nLine\nbreak\n\n"
                   "a\tb\nc\td\n\nGr\u00fc\u00dfe [logo] here");
        // In multipart/alternative the text/plain part is used even though the HTML part comes
        // first.
        QTest::newRow("alternative: the plain part, though the HTML comes first") << head
                + "Content-Type: multipart/alternative; boundary=\"a\"\r\n\r\n"
                  "--a\r\nContent-Type: text/html\r\n\r\n<p>Marked <b>up</b></p>\r\n"
                  "--a\r\nContent-Type: text/plain\r\n\r\nPlain words.\r\n--a--\r\n"
                                                                                  << "Plain words.";
        // The quoted-printable =20 becomes a space, each div ends a line, and the PDF part adds
        // nothing to the body.
        QTest::newRow("HTML beside an attachment") << head
                + "Content-Type: multipart/mixed; boundary=\"m\"\r\n\r\n"
                  "--m\r\nContent-Type: text/html\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
                  "<div>See=20the <i>file</i>.</div><div>Thanks</div>\r\n"
                  "--m\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; "
                  "filename=\"a.pdf\"\r\n\r\n%PDF\r\n--m--\r\n"
                                                   << "See the file.\nThanks";
    }
    void htmlMailReadsAsText()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, body);
        const Mail::MessageView view = Mail::MessageView::parse(raw);
        QCOMPARE(view.body(), body);
        // The pane text ends with a blank line followed by the body.
        QVERIFY(view.paneText(false).endsWith("\n\n" + body));
    }

    void htmlMailFetchesNothing()
    {
        // Pictures, style sheets and a document type on a server of the test's own: reading
        // the message must not reach it.
        QTcpServer server;
        // Listens on localhost with a port chosen by the system.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QByteArray at = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
        const Mail::MessageView view = Mail::MessageView::parse(
            "From: a@example.org\r\nContent-Type: text/html\r\n\r\n<!DOCTYPE html SYSTEM \"" + at
            + "/x.dtd\"><html><head><link rel=\"stylesheet\" href=\"" + at
            + "/s.css\"></head><body "
              "background=\""
            + at + "/b.png\"><img src=\"" + at + "/pixel.png\">Seen.<iframe src=\"" + at
            + "/frame\"></iframe></body></html>");
        // Only the visible text remains; the doctype, stylesheet, background, image and iframe add
        // nothing.
        QCOMPARE(view.body(), "Seen.");
        // A zero timeout reports any connection already waiting, without blocking.
        QVERIFY(!server.waitForNewConnection(0));
    }

    void attachmentIcons_data()
    {
        // iconFor returns 1 for the lowercase txt and docx names and 2 for zip. The uppercase TXT,
        // the name with no extension and pdf give 0, so the match depends on case.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("icon");
        QTest::newRow("txt") << "notes.txt" << 1;
        QTest::newRow("docx: three characters count") << "notes.docx" << 1;
        QTest::newRow("TXT: case counts") << "Report.TXT" << 0;
        QTest::newRow("zip") << "all.zip" << 2;
        QTest::newRow("no extension") << "README" << 0;
        QTest::newRow("pdf") << "a.pdf" << 0;
    }
    void attachmentIcons()
    {
        QFETCH(QString, name);
        QFETCH(int, icon);
        QCOMPARE(Mail::MessageView::iconFor(name), icon);
    }

    void attachmentsStayInTheChosenFolder_data()
    {
        // safeFileName keeps only the last path component, splitting on both / and \. When nothing
        // usable is left, as with only dots or a trailing separator, it returns "attachment".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain") << "report.pdf"
                               << "report.pdf";
        QTest::newRow("parent folders") << "../../x"
                                        << "x";
        QTest::newRow("absolute") << "/etc/x"
                                  << "x";
        QTest::newRow("backslashes") << "..\\..\\win.ini"
                                     << "win.ini";
        QTest::newRow("only dots") << ".."
                                   << "attachment";
        QTest::newRow("trailing slash") << "a/b/"
                                        << "attachment";
    }
    void attachmentsStayInTheChosenFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        QCOMPARE(Mail::MessageView::safeFileName(name), saved);
    }

    void savingWritesUnderTheAttachmentsOwnName()
    {
        QTemporaryDir dir;
        // The chosen folder sits two levels below the temporary folder, so a file that climbed
        // with ../.. would land in inner or at the top. Both places are checked below.
        QDir().mkpath(dir.filePath("inner/chosen"));
        const Mail::MessageView view = Mail::MessageView::parse(WithAttachments);
        QCOMPARE(view.attachments().size(), 2);
        // attachments() keeps the names as sent; they are reduced only when a file is saved.
        QCOMPARE(view.attachments().at(0).name, "../../evil.txt");
        QCOMPARE(view.attachments().at(1).name, "/etc/notes.zip");
        QString error;
        // Whatever name was typed, only its folder is used.
        QVERIFY2(view.saveAttachment(0, dir.filePath("inner/chosen/typed.bin"), error), qPrintable(error));
        QVERIFY2(view.saveAttachment(1, dir.filePath("inner/chosen/other"), error), qPrintable(error));
        QDir chosen(dir.filePath("inner/chosen"));
        QCOMPARE(chosen.entryList(QDir::Files, QDir::Name), (QStringList{"evil.txt", "notes.zip"}));
        QFile file(chosen.filePath("evil.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The base64 part is written decoded.
        QCOMPARE(file.readAll(), QByteArray::fromHex("00010203040506070809"));
        QVERIFY(!QFile::exists(dir.filePath("evil.txt")));
        QVERIFY(!QFile::exists(dir.filePath("inner/evil.txt")));
        // Index 2 is past the two attachments, so the save fails.
        QVERIFY(!view.saveAttachment(2, dir.filePath("inner/chosen/x"), error));
    }
};

QTEST_MAIN(TestMailFolders)
#include "tst_mailfolders.moc"

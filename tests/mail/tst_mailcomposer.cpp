// The composer against a real SMTP sink (aiosmtpd) and POP3 server (dovecot): what arrives,
// with which envelope, what is stored, and the archives unzip and 7z open.
#include "core/mail/MailComposer.h"
#include "core/mail/MailFetch.h"
#include "core/mail/MailStore.h"
#include "core/mail/MessageBody.h"
#include "core/mail/MessageView.h"
#include "core/mail/ReplyDraft.h"
#include "core/mail/SmtpSender.h"
#include "core/mail/TlsRequirement.h"
#include "core/store/TDataMod.h"
#include "core/zip/AttachmentZipper.h"
#include "support/MailFixture.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpServer>
#include <QtTest>

using namespace Orvo;
using Platform::Prompter;

namespace {

/// The current document as plain text; the signature file is read as text.
class TextBody final : public Mail::MessageBody {
public:
    // The text handed to the composer; appendSignature changes it in place, so a test can count
    // how many signatures each command added.
    QString document;
    // Adds two newlines and the file's UTF-8 text to document; when the file cannot be opened it
    // sets error from the file and leaves document as it was.
    bool appendSignature(const QString &file, QString &error) override
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            error = in.errorString();
            return false;
        }
        document += QStringLiteral("\n\n") + QString::fromUtf8(in.readAll());
        return true;
    }
    QString text() const override { return document; }
};

// Shown when the account does not use login name plus server as the sender and no own return
// address is set.
const QString NoReturn =
    "Must enter your return email address in Setup\r\nor define this email account to use "
    "loginname + servername as your return address";

/// The envelope lines the sink kept, and the message after them.
struct Arrived {
    QString from;
    QStringList recipients;
    QString login;
    QByteArray message;
    // The sink's record is envelope lines, a blank line ("\n\n"), then the raw message: lines
    // before the blank are sorted by prefix (RCPT TO holds the recipients comma-separated, AUTH
    // the login name), and everything after it becomes message.
    static Arrived of(const QByteArray &kept)
    {
        Arrived arrived;
        const qsizetype end = kept.indexOf("\n\n");
        for (const QByteArray &line : kept.left(end).split('\n')) {
            if (line.startsWith("MAIL FROM:"))
                arrived.from = QString::fromUtf8(line.mid(10));
            else if (line.startsWith("RCPT TO:"))
                arrived.recipients = QString::fromUtf8(line.mid(8)).split(',');
            else if (line.startsWith("AUTH:"))
                arrived.login = QString::fromUtf8(line.mid(5));
        }
        // Skips the two newline bytes so message starts at the first header line.
        arrived.message = kept.mid(end + 2);
        return arrived;
    }
    /// The header lines, unfolded.
    QStringList headerLines() const
    {
        // The header ends at the first CRLF CRLF; continuation lines (CRLF followed by space or
        // tab) are joined with one space, so a folded References header compares as a single line.
        QString header = QString::fromUtf8(message.left(message.indexOf("\r\n\r\n")));
        header.replace(QRegularExpression("\r\n[ \t]+"), " ");
        return header.split("\r\n");
    }
    QString header(const QString &name) const
    {
        // Name match ignores case and the first matching line wins; an absent header gives a null
        // QString, which tests compare against to mean "not sent".
        for (const QString &line : headerLines())
            if (line.startsWith(name + ": ", Qt::CaseInsensitive))
                return line.mid(name.size() + 2);
        return {};
    }
};

} // namespace

class TestMailComposer final : public QObject {
    Q_OBJECT

    std::unique_ptr<Test::ProgramFixture> m_fixture;
    // Fake dial-up state; init sets it to not connected, so only dial-up accounts are refused on
    // it.
    Test::FakeDialUp m_dialUp;
    Zip::AttachmentZipper m_zipper;
    std::unique_ptr<Mail::MailComposer> m_composer;
    // Every status text the composer emitted, collected by the lambda connected in init.
    QStringList m_statuses;
    // Holds attachments, the signature file and the unpacked archives; removed with the test
    // object.
    QTemporaryDir m_files;
    // Returned by the composer's mailBusy callback; sendRefusals sets it to make a send find mail
    // being fetched.
    bool m_mailBusy = false;

    Store::TDataMod &data() { return m_fixture->data(); }
    Test::ScriptedPrompter &prompter() { return m_fixture->prompter; }

    void setLine(Store::Setting setting, const QString &text)
    {
        QString error;
        QVERIFY2(Test::saveSettingLine(data(), setting, text, error), qPrintable(error));
    }

    // Stores one account through the fixture helper; popPassword is set only when a password is
    // given, otherwise the helper's own value stays. prepare({}) is then called with empty values
    // and the table moved to its first row, which is the account each test uses.
    void addAccount(const QString &smtpServer, bool returnAddress = true, const QString &user = "orvo",
                    bool dialUp = false, const QString &password = QString())
    {
        Test::MailAccount account;
        if (!password.isEmpty())
            account.popPassword = password;
        account.smtpServer = smtpServer;
        account.smtpUserName = user;
        account.dialUp = dialUp;
        account.returnAddress = returnAddress;
        QString error;
        QVERIFY2(Test::addMailAccount(data(), account, error), qPrintable(error));
        m_composer->prepare({});
        QVERIFY(data().MlAcctTbl().first());
    }

    // Creates the folders in name first, so "one/a.txt" works; returns an empty path when the file
    // cannot be written.
    QString makeFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_files.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        return path;
    }

    /// Runs a command to its end; true when it asked the composer to close.
    bool run(const std::function<void()> &command)
    {
        QSignalSpy closed(m_composer.get(), &Mail::MailComposer::closeRequested);
        command();
        if (m_composer->isBusy() && !QTest::qWaitFor([this] { return !m_composer->isBusy(); }, 60000))
            qWarning("the command did not end");
        return !closed.isEmpty();
    }

    // One string per stored mail, six columns joined by "|" in RecordNum order, so a whole row
    // compares in one QCOMPARE, e.g. "42|Sent|…|date|time|subject".
    QStringList rows()
    {
        QStringList result;
        QSqlQuery query(data().db().connection());
        query.exec("SELECT RecordNum, MailCategory, SenderAddress, MailDate, MailTime, Subject FROM email"
                   " ORDER BY RecordNum");
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < 6; ++i)
                fields << query.value(i).toString();
            result << fields.join('|');
        }
        return result;
    }

    QByteArray mailFile(qint64 number) { return Test::storedMailFile(*m_fixture, number); }

    static bool haveTool(const QString &tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }
    // Returns -1 when the tool times out or crashes, so callers comparing with 0 fail rather than
    // hang.
    static int runTool(const QString &tool, const QStringList &arguments)
    {
        QProcess process;
        process.start(tool, arguments);
        if (!process.waitForFinished(60000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private slots:
    // Every test gets a fresh fixture and composer; the clock is fixed, and its date and time are
    // what the stored rows show in the MailDate and MailTime columns.
    void init()
    {
        m_fixture = std::make_unique<Test::ProgramFixture>();
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
        m_composer = std::make_unique<Mail::MailComposer>(m_fixture->context(), m_zipper, m_dialUp);
        m_composer->mailBusy = [this] { return m_mailBusy; };
        m_mailBusy = false;
        m_dialUp.connected = false;
        m_statuses.clear();
        connect(m_composer.get(), &Mail::MailComposer::status, this,
                [this](const QString &text) { m_statuses << text; });
        m_fixture->clock.current = QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30));
    }

    // The composer is destroyed before the fixture whose context it was built from.
    void cleanup()
    {
        m_composer.reset();
        m_fixture.reset();
    }

    void sendDeliversCopiesAsCcOrBcc_data()
    {
        QTest::addColumn<bool>("bcc");
        QTest::newRow("CC") << false;
        QTest::newRow("BCC") << true;
    }
    // Sends one message with two copies and two attachments, then checks envelope, headers, body,
    // attachments and the stored copy for both copy kinds.
    void sendDeliversCopiesAsCcOrBcc()
    {
        QFETCH(bool, bcc);
        Test::SmtpRig smtp;
        QString error;
        QVERIFY2(smtp.start(error), qPrintable(error));
        addAccount(smtp.server());
        // With the last number at 41, the sent mail is stored as number 42 and the setting moves
        // to 42.
        setLine(Store::Setting::LastMailNumber, "41");
        m_composer->setTo("ann@example.org");
        m_composer->setSubject(QString::fromUtf8("Grüße from Orvo"));
        m_composer->addCopies({"bob@example.org", "cy@example.net"});
        m_composer->setCopyKind(bcc ? Mail::MailComposer::CopyKind::Bcc : Mail::MailComposer::CopyKind::Cc);
        // Twelve bytes including NUL, 0xFF and a CRLF "." CRLF sequence that would end an SMTP
        // DATA section if sent as is; it must arrive unchanged.
        const QByteArray binary("\x00\x01\xff\r\n.\r\nend", 12);
        m_composer->addAttachments(
            {makeFile("notes.txt", "first line\n.leading dot\n"), makeFile("data.bin", binary)});
        TextBody body;
        // The second body line starts with a dot, which must also survive transport.
        body.document = "Hello Ann,\n.see the files.\n";

        QVERIFY(run([&] { m_composer->send(body); }));
        QCOMPARE(prompter().shown, QStringList{"    Email sent!    "});
        // The first status is skipped; the rest is the fixed order of one successful send.
        QCOMPARE(m_statuses.mid(1),
                 (QStringList{"Connecting to: " + smtp.server(), "Preparing E-Mail...", "Sending message...",
                              "E-Mail has been sent!", "Closing connection", "Connection closed"}));

        const QList<QByteArray> received = smtp.received();
        QCOMPARE(received.size(), 1);
        const Arrived arrived = Arrived::of(received.at(0));
        // The account uses login name plus server as the return address, so the envelope sender is
        // the user name at the server's host without its port.
        QCOMPARE(arrived.from, "orvo@127.0.0.1");
        // The envelope always lists To first and then the copies, whatever the copy kind.
        QCOMPARE(arrived.recipients, (QStringList{"ann@example.org", "bob@example.org", "cy@example.net"}));
        QCOMPARE(arrived.header("To"), "ann@example.org");
        QCOMPARE(arrived.header("Cc"), bcc ? QString() : "bob@example.org, cy@example.net");
        QCOMPARE(arrived.header("Bcc"), QString());
        // With BCC the copy addresses appear nowhere in the transmitted message, only in the
        // envelope.
        QCOMPARE(arrived.message.contains("bob@example.org"), !bcc);
        QCOMPARE(Mail::MailStore::headerValue(arrived.message, "Subject"),
                 QString::fromUtf8("Grüße from Orvo"));
        const Mail::MessageView view = Mail::MessageView::parse(arrived.message);
        QCOMPARE(QString(view.body()).replace("\r\n", "\n"), "Hello Ann,\n.see the files.\n");
        QCOMPARE(view.attachments().size(), 2);
        QCOMPARE(view.attachments().at(0).name, "notes.txt");
        QCOMPARE(view.attachments().at(0).data, "first line\n.leading dot\n");
        QCOMPARE(view.attachments().at(1).name, "data.bin");
        QCOMPARE(view.attachments().at(1).data, binary);

        // Stored in "Sent" under the next number, with the file; the blind copies stay on record.
        QCOMPARE(
            rows(),
            QStringList{QString::fromUtf8("42|Sent|ann@example.org|2026-12-13|10:15:30|Grüße from Orvo")});
        QCOMPARE(data().settings().line(Store::Setting::LastMailNumber), "42");
        const QByteArray stored = mailFile(42);
        // The stored copy keeps a Bcc header only in the BCC case, so the blind recipients remain
        // on record.
        QCOMPARE(Mail::MailStore::headerValue(stored, "Bcc").isEmpty(), !bcc);
        QCOMPARE(Mail::MessageView::parse(stored).attachments().size(), 2);
        // The fields survive for the next message; only Exit clears them.
        QCOMPARE(m_composer->to(), "ann@example.org");
        m_composer->clear();
        QCOMPARE(m_composer->to(), QString());
        QVERIFY(m_composer->copies().isEmpty() && m_composer->attachments().isEmpty());
        // clear empties To, copies and attachments but keeps the chosen copy kind.
        QCOMPARE(m_composer->copyKind(),
                 bcc ? Mail::MailComposer::CopyKind::Bcc : Mail::MailComposer::CopyKind::Cc);
    }

    void zipArchiveOpensInUnzipAnd7z_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("attached");
        QTest::addColumn<bool>("aes");
        QTest::newRow("traditional, .zip added") << "photos"
                                                 << "photos.zip" << false;
        QTest::newRow("upper-case extension kept") << "photos.ZIP"
                                                   << "photos.ZIP" << false;
        QTest::newRow("other extension replaced") << "photos.tar"
                                                  << "photos.zip" << false;
        QTest::newRow("folders dropped") << "../../photos"
                                         << "photos.zip" << false;
        QTest::newRow("AES-256") << "photos"
                                 << "photos.zip" << true;
    }
    // Zips two attachments under a typed name, sends the archive, and checks name rules, that the
    // user's own file is untouched, and that external tools open it with the password.
    void zipArchiveOpensInUnzipAnd7z()
    {
        QFETCH(QString, typed);
        QFETCH(QString, attached);
        QFETCH(bool, aes);
        if (!haveTool("unzip") || !haveTool("7z"))
            QSKIP("unzip or 7z is missing");
        Test::SmtpRig smtp;
        QString error;
        QVERIFY2(smtp.start(error), qPrintable(error));
        addAccount(smtp.server());
        m_composer->setTo("ann@example.org");
        // 2000 copies of a 34-byte line give 68,000 bytes, so the compressed attachment must come
        // to under 6,800.
        const QByteArray big = QByteArray("A fairly repetitive line of text.\n").repeated(2000);
        // The two files sit in different folders; the extract below finds a.txt and b.bin at the
        // top of the archive.
        m_composer->addAttachments({makeFile("one/a.txt", big), makeFile("two/b.bin", "\x01\x02\x03")});
        QVERIFY(m_composer->canZip());
        m_composer->setZip(true);
        m_composer->setZipPassword("s3cret pw");
        if (aes)
            m_composer->setProtection(Mail::MailComposer::Protection::Aes256);
        // A file of the user's own under the archive's name is left as it was.
        const QString docs = m_fixture->context().path("Docs");
        QDir().mkpath(docs);
        QFile own(docs + "/" + attached);
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("mine");
        own.close();
        // The name the user types in the zip-name prompt; the rows show ".zip" added when missing,
        // an upper-case ".ZIP" kept, another extension replaced and folder parts dropped.
        prompter().inputs.enqueue(typed);
        TextBody body;
        body.document = "Zipped.";

        QVERIFY(run([&] { m_composer->send(body); }));
        QCOMPARE(prompter().shown, (QStringList{"Enter name for the Zip file", "    Email sent!    "}));
        QCOMPARE(QDir(docs).entryList(QDir::Files | QDir::Hidden), QStringList{attached});
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), "mine");
        // The "../../" name must not write an archive outside Docs.
        QVERIFY(!QFileInfo::exists(QDir(docs).filePath("../../photos.zip")));

        const QList<QByteArray> received = smtp.received();
        QCOMPARE(received.size(), 1);
        const Mail::MessageView view = Mail::MessageView::parse(Arrived::of(received.at(0)).message);
        QCOMPARE(view.attachments().size(), 1);
        QCOMPARE(view.attachments().at(0).name, attached);
        const QString archive = makeFile("got/" + attached, view.attachments().at(0).data);
        QVERIFY(view.attachments().at(0).data.size() < big.size() / 10); // compressed

        // 7z reads both kinds; unzip reads the traditional one; a wrong password opens neither.
        QCOMPARE(runTool("7z", {"x", "-pwrong", "-y", "-o" + m_files.filePath("wrong"), archive}) == 0,
                 false);
        QCOMPARE(runTool("7z", {"x", "-ps3cret pw", "-y", "-o" + m_files.filePath("seven"), archive}), 0);
        QFile a7(m_files.filePath("seven/a.txt"));
        QVERIFY(a7.open(QIODevice::ReadOnly));
        QCOMPARE(a7.readAll(), big);
        // unzip is run only on traditional encryption; the AES-256 archive is checked with 7z
        // alone.
        if (!aes) {
            QCOMPARE(runTool("unzip", {"-P", "s3cret pw", "-o", "-d", m_files.filePath("unzip"), archive}),
                     0);
            QFile b(m_files.filePath("unzip/b.bin"));
            QVERIFY(b.open(QIODevice::ReadOnly));
            QCOMPARE(b.readAll(), "\x01\x02\x03");
        }
    }

    // The account points at port 1, so any connection attempt would fail; cancelling the name
    // prompt must stop the send before it.
    void cancelledZipNameSendsAndStoresNothing()
    {
        addAccount("127.0.0.1:1");
        m_composer->setTo("ann@example.org");
        m_composer->addAttachments({makeFile("a.txt", "a")});
        m_composer->setZip(true);
        // Both a cancelled prompt (no value) and an empty name end the send without closing the
        // composer and without storing anything.
        for (const std::optional<QString> &answer : {std::optional<QString>(), std::optional<QString>("")}) {
            prompter().inputs.enqueue(answer);
            TextBody body;
            QVERIFY(!run([&] { m_composer->send(body); }));
            QVERIFY(!m_composer->isBusy());
        }
        QCOMPARE(prompter().shown,
                 (QStringList{"Enter name for the Zip file", "Enter name for the Zip file"}));
        QVERIFY(rows().isEmpty());
    }

    // Checks duplicate attachments and how the zip tick and password follow the attachment list.
    void attachmentListRules()
    {
        const QString a = makeFile("a.txt", "a");
        const QString b = makeFile("b.txt", "b");
        m_composer->addAttachments({a, b});
        // The same file named in upper case counts as a duplicate: it is refused with a message
        // and the list is unchanged.
        m_composer->addAttachments({QFileInfo(a).path() + "/A.TXT"});
        QCOMPARE(prompter().shown,
                 QStringList{QFileInfo(a).path() + "/A.TXT\r\nis already in the attached file list!"});
        QCOMPARE(m_composer->attachments(), (QStringList{a, b}));
        m_composer->setZip(true);
        m_composer->setZipPassword("pw");
        m_composer->setZip(false);
        QCOMPARE(m_composer->zipPassword(), QString()); // unticking clears the password
        m_composer->setZip(true);
        m_composer->setZipPassword("pw");
        // With one attachment left, zipping stays on; removing the last one turns it off, makes it
        // unavailable and clears the password.
        m_composer->removeAttachment(0);
        QVERIFY(m_composer->zip());
        m_composer->removeAttachment(0);
        QVERIFY(!m_composer->zip() && !m_composer->canZip());
        QCOMPARE(m_composer->zipPassword(), QString());
    }

    void headersCannotBeAddedByTypedText_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("subject with CRLF") << "ann@example.org"
                                           << "Hi\r\nBcc: evil@example.com\r\nX-Evil: 1"
                                           << "bob@example.org"
                                           << "";
        QTest::newRow("subject with LF only") << "ann@example.org"
                                              << "Hi\nCc: evil@example.com"
                                              << "bob@example.org"
                                              << "";
        // The refusal quotes the typed value with CR and LF each turned into a space, hence the
        // two spaces.
        QTest::newRow("To with CRLF")
            << "ann@example.org\r\nBcc: evil@example.com"
            << "Hi"
            << "bob@example.org"
            << "The To address \"ann@example.org  Bcc: evil@example.com\" is not a valid "
               "e-mail address";
        // Addresses are split at the comma and checked in order; the first bad one is named and
        // the rest is never reached.
        QTest::newRow("To with a display name")
            << "Ann <ann@example.org>, evil@example.com"
            << "Hi"
            << "bob@example.org"
            << "The To address \"Ann <ann@example.org>\" is not a valid e-mail address";
        QTest::newRow("copy with LF")
            << "ann@example.org"
            << "Hi"
            << "bob@example.org\nTo: evil@example.com"
            << "The CC address \"bob@example.org To: evil@example.com\" is not a valid "
               "e-mail address";
        QTest::newRow("copy with a display name")
            << "ann@example.org"
            << "Hi"
            << "Evil <evil@example.com>"
            << "The CC address \"Evil <evil@example.com>\" is not a valid "
               "e-mail address";
    }
    // Line breaks in the subject become spaces and add no header; line breaks or display names in
    // To or CC refuse the send before anything is transmitted.
    void headersCannotBeAddedByTypedText()
    {
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, copy);
        QFETCH(QString, refusal);
        Test::SmtpRig smtp;
        QString error;
        QVERIFY2(smtp.start(error), qPrintable(error));
        addAccount(smtp.server());
        m_composer->setTo(to);
        m_composer->setSubject(subject);
        m_composer->addCopies({copy});
        TextBody body;
        body.document = "Body.";
        const bool closed = run([&] { m_composer->send(body); });
        if (!refusal.isEmpty()) {
            QVERIFY(!closed);
            QCOMPARE(prompter().shown, QStringList{refusal});
            QVERIFY(smtp.received().isEmpty());
            QVERIFY(rows().isEmpty());
            return;
        }
        QVERIFY(closed);
        QCOMPARE(smtp.received().size(), 1);
        const Arrived arrived = Arrived::of(smtp.received().at(0));
        QCOMPARE(arrived.recipients, (QStringList{"ann@example.org", "bob@example.org"}));
        QStringList names;
        for (const QString &line : arrived.headerLines())
            names << line.section(':', 0, 0).toLower();
        QCOMPARE(names.count("to"), 1);
        QCOMPARE(names.count("cc"), 1);
        QVERIFY(!names.contains("bcc") && !names.contains("x-evil"));
        QCOMPARE(arrived.header("To"), "ann@example.org");
        QCOMPARE(arrived.header("Cc"), "bob@example.org");
        // Each CR and LF is replaced by one space, so a CRLF leaves two spaces in the subject.
        QCOMPARE(Mail::MailStore::headerValue(arrived.message, "Subject"),
                 QString(subject).replace('\r', ' ').replace('\n', ' '));
    }

    void senderAddressIsCheckedBeforeConnecting_data()
    {
        QTest::addColumn<bool>("returnAddress");
        QTest::addColumn<QString>("smtpUser");
        QTest::addColumn<QString>("ownAddress");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no own address") << false << "orvo"
                                        << "" << NoReturn;
        QTest::newRow("own address malformed")
            << false << "orvo"
            << "me at home"
            << "The sender address \"me at home\" is not a valid e-mail address";
        QTest::newRow("own address with a line break")
            << false << "orvo"
            << "me@example.org\nBcc: x@y.org"
            << "The sender address \"me@example.org Bcc: x@y.org\" is not a valid e-mail address";
        // With login name plus server as sender, the address is the user name at the server host;
        // the space makes it invalid.
        QTest::newRow("login name malformed")
            << true << "or vo"
            << "me@example.org"
            << "The sender address \"or vo@127.0.0.1\" is not a valid e-mail address";
    }
    // A bad sender address is refused for both Send and OutBox, with the same text each time,
    // before any connection status appears and before anything is stored.
    void senderAddressIsCheckedBeforeConnecting()
    {
        QFETCH(bool, returnAddress);
        QFETCH(QString, smtpUser);
        QFETCH(QString, ownAddress);
        QFETCH(QString, refusal);
        Test::SmtpRig smtp;
        QString error;
        QVERIFY2(smtp.start(error), qPrintable(error));
        addAccount(smtp.server(), returnAddress, smtpUser);
        setLine(Store::Setting::ReturnEmailAddress, ownAddress);
        m_composer->setTo("ann@example.org");
        TextBody body;
        QVERIFY(!run([&] { m_composer->send(body); }));
        QVERIFY(!run([&] { m_composer->storeInOutBox(body); }));
        QCOMPARE(prompter().shown, (QStringList{refusal, refusal}));
        QVERIFY(smtp.received().isEmpty());
        QVERIFY(rows().isEmpty());
        QVERIFY(m_statuses.filter("Connecting").isEmpty());
    }

    // What the OutBox sends comes from stored files: the sender checks the envelope itself.
    void envelopeIsCheckedBeforeConnecting_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty sender") << ""
                                      << "ann@example.org"
                                      << "The sender address is empty";
        // CR and LF in the envelope are shown as spaces in the error, so the injected command
        // appears after two spaces.
        QTest::newRow("sender with a command") << "me@example.org>\r\nRCPT TO:<evil@example.com"
                                               << "ann@example.org"
                                               << "The sender address \"me@example.org>  RCPT "
                                                  "TO:<evil@example.com\" is not a valid e-mail address";
        QTest::newRow("recipient with a command") << "me@example.org"
                                                  << "ann@example.org>\r\nRCPT TO:<evil@example.com"
                                                  << "The recipient address \"ann@example.org>  RCPT "
                                                     "TO:<evil@example.com\" is not a valid e-mail address";
    }
    // Calls SmtpSender directly with an envelope that bypasses the composer's checks; it must
    // refuse with the given error and send nothing.
    void envelopeIsCheckedBeforeConnecting()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, refusal);
        Test::SmtpRig smtp;
        QString error;
        QVERIFY2(smtp.start(error), qPrintable(error));
        Mail::SmtpAccess access;
        access.server = smtp.server();
        Mail::SmtpSender sender(access);
        QVERIFY(!sender.send({from, {to}}, "Subject: x\r\n\r\nx\r\n", error));
        QCOMPARE(error, refusal);
        QVERIFY(smtp.received().isEmpty());
    }

    // Without the return-address option, the own address from the settings becomes the envelope
    // sender.
    void ownAddressIsTheSenderWithoutReturnAddress()
    {
        Test::SmtpRig smtp;
        QString error;
        QVERIFY2(smtp.start(error), qPrintable(error));
        addAccount(smtp.server(), false);
        setLine(Store::Setting::ReturnEmailAddress, "me@example.org");
        m_composer->setTo("ann@example.org");
        TextBody body;
        QVERIFY(run([&] { m_composer->send(body); }));
        QCOMPARE(Arrived::of(smtp.received().value(0)).from, "me@example.org");
    }

    // The busy check comes first: while mail is fetched only that message shows; afterwards the
    // dial-up account is refused because no dial-up connection is up. Neither attempt connects.
    void sendRefusals()
    {
        addAccount("127.0.0.1:1", true, "orvo", true);
        m_composer->setTo("ann@example.org");
        TextBody body;
        m_mailBusy = true;
        QVERIFY(!run([&] { m_composer->send(body); }));
        m_mailBusy = false;
        QVERIFY(!run([&] { m_composer->send(body); }));
        QCOMPARE(prompter().shown,
                 (QStringList{"Orvo Office is getting new mail.\r\nPlease try again later.",
                              "No dial up connection to Internet is active"}));
        QVERIFY(m_statuses.filter("Connecting").isEmpty());
    }

    // The listening socket accepts the connection and never sends a greeting, so the send waits
    // until cancel.
    void failedSendIsNotStored()
    {
        // A server that takes the connection and never answers: only Cancel ends the wait.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        addAccount(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
        m_composer->setTo("ann@example.org");
        TextBody body;
        QSignalSpy closed(m_composer.get(), &Mail::MailComposer::closeRequested);
        m_composer->send(body);
        // send returns while the transfer runs in the background; the test polls for its statuses.
        QVERIFY(m_composer->isBusy());
        QTRY_VERIFY(m_statuses.contains("Sending message..."));
        m_composer->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(!m_composer->isBusy(), 30000);
        // A cancelled send still asks the composer to close once, shows one message and stores no
        // row.
        QCOMPARE(closed.size(), 1);
        QCOMPARE(prompter().shown, QStringList{"Mail transfer canceled"});
        QCOMPARE(m_statuses.last(), "Mail transfer canceled");
        QVERIFY(rows().isEmpty());
    }

    // Each command appends the signature to the document again: after Send and OutBox the document
    // has two, while the sent message, made first, has one.
    void signatureIsAppendedAtEveryCommand()
    {
        Test::SmtpRig smtp;
        QString error;
        QVERIFY2(smtp.start(error), qPrintable(error));
        addAccount(smtp.server());
        setLine(Store::Setting::SignatureFile, makeFile("sig.txt", "-- \nOrvo"));
        m_composer->setTo("ann@example.org");
        TextBody body;
        body.document = "Text.";
        QVERIFY(run([&] { m_composer->send(body); }));
        QVERIFY(run([&] { m_composer->storeInOutBox(body); }));
        QCOMPARE(body.document, "Text.\n\n-- \nOrvo\n\n-- \nOrvo");
        QCOMPARE(Mail::MessageView::parse(Arrived::of(smtp.received().value(0)).message).body().trimmed(),
                 "Text.\n\n-- \nOrvo");
    }

    void outBoxIsSentByTheNextFetch_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("plain") << false;
        QTest::newRow("STARTTLS with a login") << true;
    }
    // Stores a message in the OutBox without connecting, then a fetch run asks to send it, finds
    // no new mail, sends it over SMTP and marks the stored row as sent.
    void outBoxIsSentByTheNextFetch()
    {
        QFETCH(bool, tls);
        Test::PopRig pop;
        Test::SmtpRig smtp(tls);
        if (tls)
            smtp.requireLogin("orvo", Test::PopRig::password());
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        QVERIFY2(smtp.start(error), qPrintable(error));
        addAccount(smtp.server());
        Store::Table &accounts = data().MlAcctTbl();
        // Points the account's POP server at the rig so the fetch has a server to check.
        QVERIFY(accounts.edit() && accounts.setValue("PopServer", pop.server()) && accounts.post());
        m_composer->setTo("ann@example.org");
        m_composer->setSubject("Queued");
        m_composer->addCopies({"hidden@example.org"});
        m_composer->setCopyKind(Mail::MailComposer::CopyKind::Bcc);
        m_composer->addAttachments({makeFile("a.txt", "attached")});
        TextBody body;
        body.document = "Later.";
        QVERIFY(run([&] { m_composer->storeInOutBox(body); }));
        QCOMPARE(prompter().shown, QStringList{"Email created in OutBox!"});
        // The first stored mail gets number 1 and the OutBox category.
        QCOMPARE(rows(), QStringList{"1|OutBox|ann@example.org|2026-12-13|10:15:30|Queued"});
        QVERIFY(smtp.received().isEmpty());
        QVERIFY(m_statuses.filter("Connecting").isEmpty());

        prompter().clear();
        Mail::MailFetch fetch(m_fixture->context(), m_dialUp);
        fetch.chooseAccount = [](Store::Table &table) { return table.first(); };
        fetch.caFile = smtp.caFile();
        QSignalSpy ended(&fetch, &Mail::MailFetch::ended);
        prompter().answers.enqueue(Prompter::Button::Yes);
        fetch.start();
        QVERIFY(ended.wait(60000));
        // The OutBox question comes first, then the empty-mailbox notice, then the confirmation.
        QCOMPARE(prompter().shown,
                 (QStringList{"Send email in OutBox?", "There are no (more) messages waiting",
                              "  E-Mail from OutBox has been sent!  "}));
        QCOMPARE(smtp.received().size(), 1);
        const Arrived arrived = Arrived::of(smtp.received().at(0));
        QCOMPARE(arrived.recipients, (QStringList{"ann@example.org", "hidden@example.org"}));
        QCOMPARE(arrived.login, tls ? "orvo" : "");
        // The BCC recipient is in the envelope of the queued mail but not in its message.
        QVERIFY(!arrived.message.contains("hidden@example.org"));
        const Mail::MessageView view = Mail::MessageView::parse(arrived.message);
        QCOMPARE(view.body().trimmed(), "Later.");
        QCOMPARE(view.attachments().value(0).data, "attached");
        // The same row 1 is now in the Sent category.
        QCOMPARE(rows().value(0).section('|', 0, 1), "1|Sent");
    }

    void loginOnlyInsideTls_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("login");
        QTest::newRow("STARTTLS: logs in") << true << "orvo";
        QTest::newRow("plain, AUTH offered: no login in clear") << false << "";
    }
    // The server offers a login in both rows; the login reaches the sink only inside STARTTLS, and
    // in plain text the mail is delivered without one.
    void loginOnlyInsideTls()
    {
        QFETCH(bool, tls);
        QFETCH(QString, login);
        Test::SmtpRig smtp(tls);
        smtp.requireLogin("orvo", Test::PopRig::password(), true);
        QString error;
        QVERIFY2(smtp.start(error), qPrintable(error));
        m_composer->caFile = smtp.caFile();
        addAccount(smtp.server());
        m_composer->setTo("ann@example.org");
        TextBody body;
        QVERIFY(run([&] { m_composer->send(body); }));
        QCOMPARE(smtp.received().size(), 1);
        QCOMPARE(Arrived::of(smtp.received().at(0)).login, login);
    }

    void refusedLoginIsNamedAndNeverBypassed_data()
    {
        QTest::addColumn<bool>("mailOnlyAfterLogin");
        QTest::newRow("server takes mail without a login too") << false;
        QTest::newRow("server takes mail only after a login") << true;
    }
    // The server expects another password than the account has; the send shows one error naming
    // user and server and delivers and stores nothing, whether or not the server would take mail
    // without a login.
    void refusedLoginIsNamedAndNeverBypassed()
    {
        QFETCH(bool, mailOnlyAfterLogin);
        Test::SmtpRig smtp(true);
        smtp.requireLogin("orvo", "other", false, mailOnlyAfterLogin);
        QString error;
        QVERIFY2(smtp.start(error), qPrintable(error));
        m_composer->caFile = smtp.caFile();
        addAccount(smtp.server(), true, "orvo", false, Test::PopRig::password());
        m_composer->setTo("ann@example.org");
        TextBody body;
        // run still returns true: the composer asks to close after reporting the refused login.
        QVERIFY(run([&] { m_composer->send(body); }));
        QCOMPARE(prompter().log.size(), 1);
        QCOMPARE(prompter().log.at(0).kind, Prompter::Kind::Error);
        QCOMPARE(prompter().log.at(0).text,
                 "The server refused the user name or password for orvo on the SMTP "
                 "server "
                     + smtp.server() + ". Nothing was sent.");
        QVERIFY(smtp.received().isEmpty());
        QVERIFY(rows().isEmpty());
    }

    void strippedStartTlsIsRefused_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("password");
        QTest::newRow("certificate trusted, no login") << true << QString();
        QTest::newRow("certificate trusted, login") << true << Test::PopRig::password();
        QTest::newRow("encrypted before, no login") << false << QString();
        QTest::newRow("encrypted before, login") << false << Test::PopRig::password();
    }
    // Makes STARTTLS required for the account, then lets a relay between client and server remove
    // STARTTLS; the send must stop after the greeting without sending the envelope, a login or the
    // message.
    void strippedStartTlsIsRefused()
    {
        QFETCH(bool, trusted);
        QFETCH(QString, password);
        // A server that takes mail in plain text too: only the client can keep it encrypted.
        Test::SmtpRig smtp(true);
        smtp.allowPlainMail();
        if (!password.isEmpty())
            smtp.requireLogin("orvo", password);
        Test::StripTlsRig middle;
        QString error;
        QVERIFY2(smtp.start(error), qPrintable(error));
        QVERIFY2(middle.start(smtp.port(), error), qPrintable(error));
        addAccount(middle.server(), true, "orvo", false, password);
        // addAccount left the helper's password in place; clearing it gives an account that never
        // logs in.
        if (password.isEmpty()) {
            Store::Table &accounts = data().MlAcctTbl();
            QVERIFY(accounts.edit() && accounts.setValue("PopPassword", QString()) && accounts.post());
        }
        m_composer->setTo("ann@example.org");
        m_composer->setSubject("Private matters");
        TextBody body;
        body.document = "Confidential text.";
        // Requirement comes either from a stored certificate hash or from one earlier encrypted
        // send through the relay to the same server.
        if (trusted) {
            Store::Table &accounts = data().MlAcctTbl();
            QVERIFY(accounts.edit() && accounts.setValue("SmtpCertificate", Test::sha256Of(smtp.caFile()))
                    && accounts.post());
        } else {
            m_composer->caFile = smtp.caFile();
            QVERIFY(run([&] { m_composer->send(body); }));
            QCOMPARE(prompter().shown, QStringList{"    Email sent!    "});
            QCOMPARE(smtp.received().size(), 1);
            prompter().clear();
            m_composer->setTo("ann@example.org");
        }

        QVERIFY(middle.setStripping(true));
        QVERIFY(run([&] { m_composer->send(body); }));
        QCOMPARE(prompter().log.size(), 1);
        QCOMPARE(prompter().log.at(0).kind, Prompter::Kind::Error);
        QCOMPARE(prompter().log.at(0).text,
                 "The SMTP server " + middle.server()
                     + " did not offer an encrypted connection (STARTTLS), which this account needs.\r\n"
                       "Nothing was sent. Someone may be tampering with the connection, or the server no "
                       "longer offers encryption.");
        // Only the earlier encrypted send in the untrusted rows reached the server and was stored.
        QCOMPARE(smtp.received().size(), trusted ? 0 : 1);
        QCOMPARE(rows().size(), trusted ? 0 : 1);
        // What crossed the line readable by anyone: the greeting, never the envelope, a login
        // or the message.
        const QByteArray clear = middle.clientBytes();
        QVERIFY2(clear.contains("EHLO"), clear.constData());
        for (const QByteArray secret : {"MAIL FROM", "RCPT TO", "AUTH", "Private matters", "Confidential"})
            QVERIFY2(!clear.contains(secret), clear.constData());
    }

    void whenEncryptionIsRequired_data()
    {
        using Mail::TlsRequirement;
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("encryptedBefore");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("required");
        const int smtp = int(TlsRequirement::Protocol::Smtp);
        const int pop = int(TlsRequirement::Protocol::Pop3);
        QTest::newRow("never encrypted") << smtp << "mail.example.org"
                                         << "" << false << false;
        QTest::newRow("encrypted before") << smtp << "mail.example.org"
                                          << "mail.example.org" << false << true;
        QTest::newRow("another server since") << pop << "new.example.org"
                                              << "mail.example.org" << false << false;
        QTest::newRow("certificate trusted") << pop << "mail.example.org"
                                             << "" << true << true;
        QTest::newRow("submission port") << smtp << "mail.example.org:587"
                                         << "" << false << true;
        QTest::newRow("587 is no POP3 port of note") << pop << "mail.example.org:587"
                                                     << "" << false << false;
    }
    // TLS is required when the same server was reached encrypted before, its certificate is
    // trusted, or SMTP uses port 587; a renamed server or port 587 for POP3 does not count.
    void whenEncryptionIsRequired()
    {
        QFETCH(int, protocol);
        QFETCH(QString, server);
        QFETCH(QString, encryptedBefore);
        QFETCH(bool, trusted);
        QFETCH(bool, required);
        QCOMPARE(Mail::TlsRequirement::applies(Mail::TlsRequirement::Protocol(protocol), server,
                                               encryptedBefore, trusted),
                 required);
    }

    void severalToAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("recipients"); // none: refused before connecting
        QTest::addColumn<QString>("refusal");
        QTest::newRow("commas and semicolons")
            << "ann@example.org, bob@example.org;carl@example.org ,"
            << QStringList{"ann@example.org", "bob@example.org", "carl@example.org"} << "";
        QTest::newRow("each one checked") << "ann@example.org, bob" << QStringList{}
                                          << "The To address \"bob\" is not a valid e-mail address";
        QTest::newRow("only separators")
            << " , ;" << QStringList{} << "The To address \" , ;\" is not a valid e-mail address";
    }
    // To is split at commas and semicolons, spaces trimmed and empty pieces dropped; each address
    // is checked, and text with only separators is refused quoting the whole typed text.
    void severalToAddresses()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, recipients);
        QFETCH(QString, refusal);
        Test::SmtpRig smtp;
        QString error;
        QVERIFY2(smtp.start(error), qPrintable(error));
        addAccount(smtp.server());
        m_composer->setTo(typed);
        m_composer->addCopies({"copy@example.org"});
        TextBody body;
        const bool closed = run([&] { m_composer->send(body); });
        if (recipients.isEmpty()) {
            QVERIFY(!closed);
            QCOMPARE(prompter().shown, QStringList{refusal});
            QVERIFY(smtp.received().isEmpty());
            return;
        }
        QVERIFY(closed);
        QCOMPARE(smtp.received().size(), 1);
        const Arrived arrived = Arrived::of(smtp.received().at(0));
        // The envelope keeps the typed order of the To addresses, then the copy; the header joins
        // them with ", ", and the stored row shows the first To address.
        QCOMPARE(arrived.recipients, recipients + QStringList{"copy@example.org"});
        QCOMPARE(arrived.header("To"), recipients.join(", "));
        QCOMPARE(rows().value(0).section('|', 1, 2), "Sent|" + recipients.first());
    }

    // A reply carries In-Reply-To with the original Message-ID and References with the old list
    // plus that id; once To is changed to another address, the second mail carries neither header.
    void replyIsThreadedUnderTheMessage()
    {
        Test::SmtpRig smtp;
        QString error;
        QVERIFY2(smtp.start(error), qPrintable(error));
        addAccount(smtp.server());
        const Mail::MessageView original = Mail::MessageView::parse(
            "From: ann@example.org\r\nSubject: Plans\r\nMessage-ID: <2@example.org>\r\n"
            "References: <0@example.org>\r\n <1@example.org>\r\n\r\nShall we?\r\n");
        m_composer->prepare(Mail::ReplyDraft::valuesFor(original.senderAddress(), "Plans",
                                                        original.messageId(), original.references()));
        TextBody body;
        QVERIFY(run([&] { m_composer->send(body); }));
        // Mail to someone else, with the reply's values still in force, is no answer.
        m_composer->setTo("bob@example.org");
        QVERIFY(run([&] { m_composer->send(body); }));
        QCOMPARE(smtp.received().size(), 2);
        const Arrived reply = Arrived::of(smtp.received().at(0));
        // The reply subject is "Re:" followed by two spaces and the original subject.
        QCOMPARE(reply.header("Subject"), "Re:  Plans");
        QCOMPARE(reply.header("In-Reply-To"), "<2@example.org>");
        QCOMPARE(reply.header("References"), "<0@example.org> <1@example.org> <2@example.org>");
        const Arrived other = Arrived::of(smtp.received().at(1));
        QCOMPARE(other.header("In-Reply-To"), QString());
        QCOMPARE(other.header("References"), QString());
    }

    // The sender is taken without its display name; quoted lines start with "address  wrote:",
    // each body line gets "> ", an empty line becomes "> " and an old quote gains a second ">".
    void replyQuotesTheMessage()
    {
        const QByteArray raw =
            "From: Ann Lee <ann@example.org>\r\nTo: orvo@example.org\r\nSubject: Hello\r\n\r\n"
            "Line one\r\n\r\n> older\r\n";
        const Mail::MessageView view = Mail::MessageView::parse(raw);
        const Mail::ReplyValues values = Mail::ReplyDraft::valuesFor(view.senderAddress(), "Hello");
        QCOMPARE(values.address, "ann@example.org");
        QCOMPARE(values.subject, "Re:  Hello");
        QCOMPARE(Mail::ReplyDraft::quotedLines(values.address, view.body()),
                 (QStringList{"ann@example.org  wrote:", "> Line one", "> ", "> > older"}));
    }
};

QTEST_GUILESS_MAIN(TestMailComposer)
#include "tst_mailcomposer.moc"

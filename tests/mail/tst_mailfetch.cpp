// Fetching against real servers started here: dovecot for POP3, an aiosmtpd sink for the
// OutBox, and a scripted POP3 server that drops the line in the middle of a message.
#include "core/mail/MailFetch.h"
#include "core/mail/MailStore.h"
#include "core/mail/TVeilEncryption.h"
#include "core/store/TDataMod.h"
#include "support/MailFixture.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using namespace Orvo;
using Platform::Prompter;

namespace {

// Folded UTF-8 encoded words in From must decode to one display name, "Jörg Müller". The stored
// date is 2026-12-01 23:15:00, the sender's own wall time, even though the -0800 offset puts it on
// 2 December in UTC.
const QByteArray Plain = "From: =?UTF-8?Q?J=C3=B6rg?= =?UTF-8?Q?_M=C3=BCller?= <jm@example.de>\r\n"
                         "To: orvo@example.org\r\nSubject: Meeting\r\n"
                         "Date: Tue, 1 Dec 2026 23:15:00 -0800\r\n\r\nSee you there.\r\n";
// The subject contains "offer", the display name is "Cheap Deals" and the address ends in
// "@shop.example", so each spam setting the tests use can match this one message.
const QByteArray Spam = "From: Cheap Deals <deals@shop.example>\r\nTo: orvo@example.org\r\n"
                        "Subject: Cheap offer\r\nDate: Wed, 2 Dec 2026 10:00:00 +0000\r\n\r\nBuy!\r\n";
// Without Subject or Date this message is stored with an empty sender name, the subject "(no
// subject)" and the date and time 1899-12-30 00:00:00.
const QByteArray Bare = "From: bob@example.org\r\nTo: orvo@example.org\r\n\r\nNo subject, no date.\r\n";
// The body line ".leading dot stays" is dot-stuffed on the POP3 wire, and the stored file must
// still equal these bytes exactly. The +0200 time is kept as 12:30:45.
const QByteArray Multipart =
    "From: Ann Lee <ann@example.org>\r\nTo: orvo@example.org\r\nSubject: Photos\r\n"
    "Date: Thu, 3 Dec 2026 12:30:45 +0200\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n--b1\r\nContent-Type: text/plain\r\n\r\n"
    "Two attached.\r\n.leading dot stays\r\n--b1\r\nContent-Type: application/octet-stream; "
    "name=\"a.bin\"\r\n"
    "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"a.bin\"\r\n\r\n"
    "AAECAwQFBgcICQ==\r\n--b1--\r\n";

} // namespace

// Every test builds a new program fixture, dial-up fake and MailFetch in init and drops them in
// cleanup, so no mail rows, settings or trusted certificates carry over between tests or data
// rows.
class TestMailFetch final : public QObject {
    Q_OBJECT

    std::unique_ptr<Test::ProgramFixture> m_fixture;
    // The fake dial-up connection is handed to MailFetch's constructor, and cleanup destroys the
    // fetch before this object.
    std::unique_ptr<Test::FakeDialUp> m_dialUp;
    // The object under test, built against the fixture's context.
    std::unique_ptr<Mail::MailFetch> m_fetch;
    // Every statusChanged text in emission order, cleared in init. The status strip may skip quick
    // steps, so tests check this list's shape, not every step.
    QStringList m_statuses;

    Store::TDataMod &data() { return m_fixture->data(); }
    Test::ScriptedPrompter &prompter() { return m_fixture->prompter; }

    // Writes one setting through the program's own store. On failure QVERIFY2 records the
    // fixture's error text and returns from this helper only.
    void setLine(Store::Setting setting, const QString &text)
    {
        QString error;
        QVERIFY2(Test::saveSettingLine(data(), setting, text, error), qPrintable(error));
    }

    // The default SMTP address is used by tests that queue nothing in the OutBox. `dialUp` marks
    // the account as needing a dial-up link, which refusalsBeforeAnyNetworkWork relies on.
    void addAccount(const QString &popServer, const QString &password, bool dialUp = false,
                    const QString &smtpServer = QStringLiteral("127.0.0.1:1"))
    {
        Test::MailAccount account;
        account.popServer = popServer;
        account.popPassword = password;
        account.smtpServer = smtpServer;
        account.dialUp = dialUp;
        QString error;
        QVERIFY2(Test::addMailAccount(data(), account, error), qPrintable(error));
    }

    /// Runs one fetch to its end; false when it never started its network work.
    bool runFetch()
    {
        // The spy exists before start(), so an `ended` emitted inside start() itself is still
        // caught.
        QSignalSpy ended(m_fetch.get(), &Mail::MailFetch::ended);
        m_fetch->start();
        // Not busy and not ended means start() refused before any network work, for example with
        // no account or no dial-up link.
        if (!m_fetch->isBusy() && ended.isEmpty())
            return false;
        // A real fetch ends asynchronously, and a slow or TLS session can take several seconds.
        if (ended.isEmpty())
            ended.wait(60000);
        // False only if `ended` never came within the minute.
        return !ended.isEmpty();
    }

    QStringList rows()
    {
        QStringList result;
        QSqlQuery query(data().db().connection());
        query.exec("SELECT RecordNum, MailCategory, SenderName, SenderAddress, MailDate, MailTime, Subject"
                   " FROM email ORDER BY RecordNum");
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < 7; ++i)
                fields << query.value(i).toString();
            result << fields.join('|');
        }
        return result;
    }

    // Raw bytes of the stored file for a message number, read through the shared test helper.
    QByteArray mailFile(qint64 number) { return Test::storedMailFile(*m_fixture, number); }

    // Queues a message the way the program keeps one: the raw file under Mail/ named by MailStore,
    // plus an OutBox row dated 2026-11-01 08:00:00. Those values must survive whenever the user
    // declines to send.
    void addOutBoxMessage(qint64 number, const QByteArray &raw)
    {
        QDir().mkpath(m_fixture->context().path("Mail"));
        QFile file(m_fixture->context().path("Mail/") + Mail::MailStore::fileName(number));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(raw);
        QSqlQuery insert(data().db().connection());
        insert.prepare(
            "INSERT INTO email (RecordNum, MailCategory, SenderAddress, MailDate, MailTime, Subject)"
            " VALUES (?, 'OutBox', 'to@example.org', '2026-11-01', '08:00:00', 'Queued')");
        insert.addBindValue(number);
        QVERIFY(insert.exec());
        // After a fetch LastMailNumber holds the highest number used, so queued numbers raise it
        // too.
        setLine(Store::Setting::LastMailNumber, QString::number(number));
    }

private slots:
    // A fixture that fails to open stops the test here with its error.
    void init()
    {
        m_fixture = std::make_unique<Test::ProgramFixture>();
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
        m_dialUp = std::make_unique<Test::FakeDialUp>();
        m_fetch = std::make_unique<Mail::MailFetch>(m_fixture->context(), *m_dialUp);
        // Picks the first account row without asking, so fetches run unattended.
        m_fetch->chooseAccount = [](Store::Table &accounts) { return accounts.first(); };
        m_statuses.clear();
        connect(m_fetch.get(), &Mail::MailFetch::statusChanged, this,
                [this](const QString &text) { m_statuses << text; });
    }

    // Reverse order of creation: the fetch goes first, then the dial-up fake and the fixture it
    // was built from.
    void cleanup()
    {
        m_fetch.reset();
        m_dialUp.reset();
        m_fixture.reset();
    }

    // Three messages are fetched with default settings, each stored as a row and a byte-identical
    // file, numbered 1 to 3 in server order.
    void storesEveryMessageWithItsRowAndFile()
    {
        Test::PopRig pop;
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        for (const QByteArray &raw : {Plain, Bare, Multipart})
            QVERIFY(pop.addMessage(raw));
        addAccount(pop.server(), Test::PopRig::password());

        QVERIFY(runFetch());
        // Only the closing note is shown; a fetch that works asks nothing.
        QCOMPARE(prompter().shown, QStringList{"There are no (more) messages waiting"});
        QCOMPARE(
            rows(),
            (QStringList{QString::fromUtf8("1|InBox|Jörg Müller|jm@example.de|2026-12-01|23:15:00|Meeting"),
                         "2|InBox||bob@example.org|1899-12-30|00:00:00|(no subject)",
                         "3|InBox|Ann Lee|ann@example.org|2026-12-03|12:30:45|Photos"}));
        QCOMPARE(mailFile(1), Plain);
        QCOMPARE(mailFile(2), Bare);
        QCOMPARE(mailFile(3), Multipart);
        // The counter ends at the last number given out.
        QCOMPARE(data().settings().line(Store::Setting::LastMailNumber), "3");
        // LeaveOnServer is unset, so every message fetched is deleted from the server.
        QVERIFY(pop.messages().isEmpty());
        // The strip shows the newest state only; whatever it showed counted three messages.
        for (const QString &text : m_statuses.filter("Retrieving message"))
            QVERIFY2(text.endsWith(" of 3"), qPrintable(text));
        // The strip is emptied once the fetch ends.
        QCOMPARE(m_statuses.last(), "");
        QVERIFY(!m_fetch->isBusy());
        QVERIFY(!m_fetch->isMailBusy());
        QCOMPARE(data().EmailTbl().recordCount() > 0, true);
    }

    // Both rows must give the same result: spam is found by reading headers, on a second session
    // or on the fetch's own.
    void spamIsDeletedOnTheServerAndNeverStored_data()
    {
        QTest::addColumn<bool>("oneSessionAtATime");
        // The headers are read on a second session beside the retrieval...
        QTest::newRow("survey beside the retrieval") << false;
        // ...or, where the server keeps a second session out, on the fetch's own.
        QTest::newRow("server keeping a second session out") << true;
    }
    // With LeaveOnServer set to "Yes" the good messages stay on the server, but matching spam is
    // deleted there all the same and takes no number locally.
    void spamIsDeletedOnTheServerAndNeverStored()
    {
        QFETCH(bool, oneSessionAtATime);
        Test::PopRig pop;
        // The rig then refuses a second concurrent session, which forces the header survey onto
        // the fetch's own session.
        if (oneSessionAtATime)
            pop.lockSessions();
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        for (const QByteArray &raw : {Plain, Spam, Multipart})
            QVERIFY(pop.addMessage(raw));
        addAccount(pop.server(), Test::PopRig::password());
        setLine(Store::Setting::SpamSubjects, "offer");
        setLine(Store::Setting::LeaveOnServer, "Yes");

        QVERIFY(runFetch());
        QCOMPARE(prompter().shown, QStringList{"There are no (more) messages waiting"});
        // Matched once, and the status text names the matching word after two spaces.
        QCOMPARE(m_statuses.count("Deleting message with Subject containing:  offer"), 1);
        // The strip shows the newest state (quick steps may be passed over). The count leaves
        // out the spam known so far, and the second message retrieved (the third on the
        // server) comes only after the spam before it was found.
        static const QRegularExpression counted(QStringLiteral("^Retrieving message (\\d+) of (\\d+)$"));
        for (const QString &text : m_statuses.filter("Retrieving message")) {
            const QRegularExpressionMatch match = counted.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            const int k = match.captured(1).toInt();
            const int of = match.captured(2).toInt();
            QVERIFY2(k >= 1 && k <= of && of <= 3, qPrintable(text));
            // Once the second stored message is being retrieved, the spam is known and the total
            // drops from 3 to 2. So "Retrieving message 1 of 3" may appear, but "2 of 3" must not.
            QVERIFY2(k < 2 || of == 2, qPrintable(text));
        }
        const QStringList stored = rows();
        // The spam took no number, so Multipart is stored as message 2, not 3.
        QCOMPARE(stored.size(), 2);
        QVERIFY(stored.at(0).startsWith("1|InBox|") && stored.at(0).endsWith("|Meeting"));
        QVERIFY(stored.at(1).startsWith("2|InBox|") && stored.at(1).endsWith("|Photos"));
        // Left on the server, except the spam, which is gone.
        QCOMPARE(pop.messages(), (QList<QByteArray>{Plain, Multipart}));
    }

    // Subject matching is by case: "Offer" misses "Cheap offer" and all three are stored. Matching
    // on the display name or on the address part removes the spam and leaves two.
    void spamTestMatchesByCase_data()
    {
        QTest::addColumn<QString>("subjectLine");
        QTest::addColumn<QString>("addressLine");
        QTest::addColumn<int>("stored");
        QTest::newRow("Offer keeps 'Cheap offer'") << "Offer"
                                                   << "" << 3;
        QTest::newRow("display name in From") << ""
                                              << "Cheap Deals" << 2;
        QTest::newRow("address in From") << ""
                                         << "@shop.example" << 2;
    }
    void spamTestMatchesByCase()
    {
        QFETCH(QString, subjectLine);
        QFETCH(QString, addressLine);
        QFETCH(int, stored);
        Test::PopRig pop;
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        for (const QByteArray &raw : {Plain, Spam, Bare})
            QVERIFY(pop.addMessage(raw));
        addAccount(pop.server(), Test::PopRig::password());
        setLine(Store::Setting::SpamSubjects, subjectLine);
        setLine(Store::Setting::SpamAddresses, addressLine);
        QVERIFY(runFetch());
        QCOMPARE(rows().size(), stored);
        // Spam or not, every message is gone from the server, since LeaveOnServer is unset.
        QVERIFY(pop.messages().isEmpty());
    }

    // With messages left on the server, a second fetch stores Plain and Bare again unless
    // SkipFetchedMail is "Yes". That gives 2 + 3 = 5 rows, or 2 + 1 = 3 rows when skipping.
    void leaveOnServerStoresTwiceUnlessSkipping_data()
    {
        QTest::addColumn<QString>("skip");
        QTest::addColumn<int>("afterSecond");
        QTest::newRow("as before") << "No" << 5;
        QTest::newRow("skip mail fetched before") << "Yes" << 3;
    }
    void leaveOnServerStoresTwiceUnlessSkipping()
    {
        QFETCH(QString, skip);
        QFETCH(int, afterSecond);
        Test::PopRig pop;
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        QVERIFY(pop.addMessage(Plain));
        QVERIFY(pop.addMessage(Bare));
        addAccount(pop.server(), Test::PopRig::password());
        setLine(Store::Setting::LeaveOnServer, "Yes");
        setLine(Store::Setting::SkipFetchedMail, skip);
        QVERIFY(runFetch());
        QCOMPARE(rows().size(), 2);
        QVERIFY(pop.addMessage(Multipart));
        QVERIFY(runFetch());
        const QStringList stored = rows();
        QCOMPARE(stored.size(), afterSecond);
        // Numbers keep counting up, so the newest row's number equals the row count: 5 or 3.
        QVERIFY(stored.last().startsWith(QString::number(afterSecond) + "|"));
        QVERIFY(stored.last().endsWith("|Photos"));
        // The server still holds all three messages after both fetches.
        QCOMPARE(pop.messages().size(), 3);
    }

    // An empty stored password makes the fetch ask. A cancelled prompt or an empty answer fetches
    // nothing, and only the right password stores the message.
    void passwordFromThePrompt_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<int>("stored");
        QTest::newRow("cancelled") << std::optional<QString>() << 0;
        QTest::newRow("left empty") << std::optional<QString>(QString()) << 0;
        QTest::newRow("typed") << std::optional<QString>(Test::PopRig::password()) << 1;
    }
    void passwordFromThePrompt()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(int, stored);
        Test::PopRig pop;
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        QVERIFY(pop.addMessage(Plain));
        addAccount(pop.server(), QString());
        // The scripted prompter answers the password question from this queue.
        prompter().inputs.enqueue(answer);
        QSignalSpy busy(m_fetch.get(), &Mail::MailFetch::busyChanged);
        runFetch();
        QCOMPARE(prompter().log.value(0).text, "Enter mail password:");
        QCOMPARE(rows().size(), stored);
        // Even when the prompt is refused, the fetch reports busy once and idle once.
        QCOMPARE(busy.size(), 2); // busy, then idle again
        QVERIFY(!m_fetch->isBusy());
        // A typed password adds the closing note to the one message every row shows.
        QCOMPARE(prompter().shown.size(), stored == 0 ? 1 : 2);
    }

    // Both refusals come before any network work: runFetch sees neither busy nor ended, and no
    // status is ever set.
    void refusalsBeforeAnyNetworkWork_data()
    {
        QTest::addColumn<bool>("withAccount");
        QTest::addColumn<bool>("dialUpAccount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no account") << false << false
                                    << "There are no mail accounts\r\n entered in Setup ...";
        QTest::newRow("dial-up not connected")
            << true << true << "No dial up connection to Internet is active";
    }
    void refusalsBeforeAnyNetworkWork()
    {
        QFETCH(bool, withAccount);
        QFETCH(bool, dialUpAccount);
        QFETCH(QString, shown);
        // The dial-up fake, as built in init, leads to the not-connected refusal for a dial-up
        // account.
        if (withAccount)
            addAccount("127.0.0.1:1", "pw", dialUpAccount);
        QVERIFY(!runFetch());
        QCOMPARE(prompter().shown, QStringList{shown});
        QVERIFY(m_statuses.isEmpty());
    }

    void serverErrorsEndTheFetch_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("trustCertificate");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("cause"); // after "POP3 server 127.0.0.1:port: ", when known
        // Setting caFile lets the server's certificate verify without asking. Otherwise the trust
        // question is answered No.
        QTest::newRow("STARTTLS, trusted certificate") << Test::PopRig::password() << true << true << "";
        QTest::newRow("STARTTLS, unknown certificate refused")
            << Test::PopRig::password() << false << false << "";
        QTest::newRow("wrong password")
            << "wrong" << true << false << "the server refused the user name or password for orvo";
    }
    void serverErrorsEndTheFetch()
    {
        QFETCH(QString, password);
        QFETCH(bool, trustCertificate);
        QFETCH(bool, ok);
        QFETCH(QString, cause);
        // The rig as used in the STARTTLS rows; each row checks how the session ends.
        Test::PopRig pop(true);
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        QVERIFY(pop.addMessage(Plain));
        addAccount(pop.server(), password);
        if (trustCertificate)
            m_fetch->caFile = pop.caFile();
        else
            prompter().answers.enqueue(Prompter::Button::No); // do not trust it
        QVERIFY(runFetch());
        const Test::ScriptedPrompter::Shown last = prompter().log.last();
        QCOMPARE(prompter().log.size(), trustCertificate ? 1 : 2);
        QCOMPARE(last.kind, ok ? Prompter::Kind::Information : Prompter::Kind::Error);
        if (!ok)
            QVERIFY2(last.text.startsWith("POP3 server " + pop.server() + ": "), qPrintable(last.text));
        if (!cause.isEmpty())
            QCOMPARE(last.text, "POP3 server " + pop.server() + ": " + cause);
        QCOMPARE(rows().size(), ok ? 1 : 0);
        // On any failure the message stays on the server.
        QCOMPARE(pop.messages().size(), ok ? 0 : 1);
        QVERIFY(!m_fetch->isBusy());
    }

    // A man-in-the-middle rig hides STLS from the capability list. Each row must end with no login
    // in the clear: one where trust was stored as a fingerprint, one where a previous encrypted
    // fetch succeeded.
    void strippedStlsIsRefused_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("certificate trusted") << true;
        QTest::newRow("encrypted before") << false;
    }
    void strippedStlsIsRefused()
    {
        QFETCH(bool, trusted);
        Test::PopRig pop(true);
        Test::StripTlsRig middle;
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        // The middle rig forwards to the POP3 rig's port, and the account talks only to the
        // middle.
        QVERIFY2(middle.start(pop.port(), error), qPrintable(error));
        QVERIFY(pop.addMessage(Plain));
        addAccount(middle.server(), Test::PopRig::password());
        if (trusted) {
            // Storing the SHA-256 of the certificate in PopCertificate marks it trusted without a
            // prior fetch.
            Store::Table &accounts = data().MlAcctTbl();
            QVERIFY(accounts.first() && accounts.edit()
                    && accounts.setValue("PopCertificate", Test::sha256Of(pop.caFile())) && accounts.post());
        } else {
            m_fetch->caFile = pop.caFile();
            // One successful encrypted fetch through the middle, before stripping starts, stores
            // one message.
            QVERIFY(runFetch());
            QCOMPARE(prompter().shown, QStringList{"There are no (more) messages waiting"});
            QCOMPARE(rows().size(), 1);
            prompter().clear();
            // A new message is queued, so the stripped session would have something to fetch.
            QVERIFY(pop.addMessage(Plain));
        }

        QVERIFY(middle.setStripping(true));
        QVERIFY(runFetch());
        QCOMPARE(prompter().log.size(), 1);
        QCOMPARE(prompter().log.at(0).kind, Prompter::Kind::Error);
        QCOMPARE(prompter().log.at(0).text,
                 "The POP3 server " + middle.server()
                     + " did not offer an encrypted connection (STLS), which this account needs.\r\nNo "
                       "password was sent and no mail was fetched. Someone may be tampering with the "
                       "connection, or the server no longer offers encryption.");
        // The earlier fetch in the second row accounts for its single row.
        QCOMPARE(rows().size(), trusted ? 0 : 1);
        // The message is still on the server, since no command beyond CAPA reached it.
        QCOMPARE(pop.messages().size(), 1);
        QVERIFY(!m_fetch->isBusy());
        // What crossed the line readable by anyone: the capabilities asked, never a login.
        const QByteArray clear = middle.clientBytes();
        QVERIFY2(clear.contains("CAPA"), clear.constData());
        for (const QByteArray secret : {"USER", "PASS", "AUTH", "RETR"})
            QVERIFY2(!clear.contains(secret), clear.constData());
        QVERIFY(!clear.contains(Test::PopRig::password().toUtf8()));
    }

    // Three steps on one account: an unknown certificate is asked about and trusted, the same one
    // later passes silently, and a different one on the changed server is asked about again.
    void aTrustedCertificateIsKeptWithTheAccount()
    {
        Test::PopRig pop(true);
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        QVERIFY(pop.addMessage(Plain));
        addAccount(pop.server(), Test::PopRig::password());

        // Unknown: shown with its fingerprint, trusted, and the same fetch goes on.
        prompter().answers.enqueue(Prompter::Button::Yes);
        QVERIFY(runFetch());
        QCOMPARE(prompter().log.size(), 2);
        const QString question = prompter().log.at(0).text;
        // The fingerprint the question must contain is computed independently with openssl, as the
        // text after the first '=' of its output.
        QProcess openssl;
        openssl.start("openssl", {"x509", "-noout", "-fingerprint", "-sha256", "-in", pop.caFile()});
        QVERIFY(openssl.waitForFinished(10000));
        const QString fingerprint =
            QString::fromLatin1(openssl.readAllStandardOutput()).section('=', 1).trimmed();
        QVERIFY2(question.contains(fingerprint), qPrintable(question + " / " + fingerprint));
        QVERIFY(question.contains("Issued to: 127.0.0.1"));
        QCOMPARE(prompter().log.at(1).text, "There are no (more) messages waiting");
        QCOMPARE(rows().size(), 1);

        // Known: no question.
        prompter().clear();
        QVERIFY(pop.addMessage(Plain));
        QVERIFY(runFetch());
        QCOMPARE(prompter().shown, QStringList{"There are no (more) messages waiting"});
        QCOMPARE(rows().size(), 2);

        // Another certificate on the account's server: asked again, and refused it stops.
        Test::PopRig other(true);
        QVERIFY2(other.start(error), qPrintable(error));
        QVERIFY(other.addMessage(Plain));
        Store::Table &accounts = data().MlAcctTbl();
        QVERIFY(accounts.first() && accounts.edit() && accounts.setValue("PopServer", other.server())
                && accounts.post());
        prompter().clear();
        prompter().answers.enqueue(Prompter::Button::No);
        QVERIFY(runFetch());
        QCOMPARE(prompter().log.size(), 2);
        QVERIFY2(prompter().log.at(0).text.contains("has changed since you trusted it"),
                 qPrintable(prompter().log.at(0).text));
        // Refusing the changed certificate ends with an error, and the stored rows stay at two.
        QCOMPARE(prompter().log.at(1).kind, Prompter::Kind::Error);
        QCOMPARE(rows().size(), 2);
        // The new server keeps its message.
        QCOMPARE(other.messages().size(), 1);
    }

    // Queued OutBox mail goes out only when the user answers Yes to the send question.
    void outBoxIsSentWhenTheUserAgrees_data()
    {
        QTest::addColumn<Prompter::Button>("answer");
        QTest::newRow("yes") << Prompter::Button::Yes;
        QTest::newRow("no") << Prompter::Button::No;
    }
    void outBoxIsSentWhenTheUserAgrees()
    {
        QFETCH(Prompter::Button, answer);
        Test::PopRig pop;
        Test::SmtpRig smtp;
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        QVERIFY2(smtp.start(error), qPrintable(error));
        addAccount(pop.server(), Test::PopRig::password(), false, smtp.server());
        const QByteArray queued =
            "From: orvo@example.org\r\nTo: to@example.org\r\nBcc: hidden@example.org\r\n"
            "Subject: Queued\r\n\r\nHello.\r\n";
        addOutBoxMessage(7, queued);
        addOutBoxMessage(8,
                         "From: orvo@example.org\r\nTo: other@example.org\r\nSubject: Second\r\n\r\nHi.\r\n");
        // The fixed clock gives sent rows the date 2026-12-12 and time 14:05:06, which the checks
        // below compare.
        m_fixture->clock.current = QDateTime(QDate(2026, 12, 12), QTime(14, 5, 6));
        prompter().answers.enqueue(answer);

        QVERIFY(runFetch());
        const bool yes = answer == Prompter::Button::Yes;
        // The send question comes first, then the fetch's closing note, and the sent note only
        // after mail went out.
        QStringList expected{"Send email in OutBox?", "There are no (more) messages waiting"};
        if (yes)
            expected << "  E-Mail from OutBox has been sent!  ";
        QCOMPARE(prompter().shown, expected);
        QSqlQuery query(data().db().connection());
        QVERIFY(
            query.exec("SELECT RecordNum, MailCategory, MailDate, MailTime FROM email ORDER BY RecordNum"));
        for (qint64 number : {7, 8}) {
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toLongLong(), number);
            // Declined, the rows keep their OutBox category and the queued date and time.
            QCOMPARE(query.value(1).toString(), yes ? "Sent" : "OutBox");
            QCOMPARE(query.value(2).toString(), yes ? "2026-12-12" : "2026-11-01");
            QCOMPARE(query.value(3).toString(), yes ? "14:05:06" : "08:00:00");
        }
        const QList<QByteArray> received = smtp.received();
        QCOMPARE(received.size(), yes ? 2 : 0);
        if (yes) {
            // The rig records the envelope first. Bcc recipients join RCPT TO, while the Bcc
            // header line itself is left out of the data sent.
            QVERIFY(received.at(0).startsWith(
                "MAIL FROM:orvo@example.org\nRCPT TO:to@example.org,hidden@example.org\n\n"));
            QVERIFY(received.at(0).contains("Subject: Queued"));
            QVERIFY(!received.at(0).contains("hidden@example.org\r\n"));
            QVERIFY(received.at(1).startsWith("MAIL FROM:orvo@example.org\nRCPT TO:other@example.org\n\n"));
        }
        QVERIFY(!m_fetch->isBusy());
    }

    // SMTP over STARTTLS follows the same trust steps as POP3: unknown, trusted, known, then
    // changed. The OutBox is sent only inside TLS after the certificate is accepted.
    void outBoxOverStartTlsAsksToTrustTheCertificate()
    {
        Test::PopRig pop;
        Test::SmtpRig smtp(true);
        // The account's password is offered inside TLS, and a server that lists AUTH must take it.
        smtp.requireLogin(Test::PopRig::user(), Test::PopRig::password());
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        QVERIFY2(smtp.start(error), qPrintable(error));
        addAccount(pop.server(), Test::PopRig::password(), false, smtp.server());
        addOutBoxMessage(3, "From: orvo@example.org\r\nTo: to@example.org\r\nSubject: Queued\r\n\r\nHi.\r\n");
        // Numbers of the rows still in the OutBox.
        const auto outBox = [this] {
            QSqlQuery query(data().db().connection());
            query.exec("SELECT RecordNum FROM email WHERE MailCategory = 'OutBox' ORDER BY RecordNum");
            QList<qint64> numbers;
            while (query.next())
                numbers << query.value(0).toLongLong();
            return numbers;
        };
        const QString waiting = "There are no (more) messages waiting";
        const QString sent = "  E-Mail from OutBox has been sent!  ";

        // Unknown: refused until trusted; nothing goes out in plain text meanwhile.
        prompter().answers << Prompter::Button::Yes << Prompter::Button::No;
        QVERIFY(runFetch());
        QCOMPARE(prompter().log.size(), 4);
        QCOMPARE(prompter().log.at(1).text, waiting);
        QCOMPARE(prompter().log.at(2).kind, Prompter::Kind::Warning);
        QVERIFY2(prompter().log.at(2).text.startsWith("The certificate of the SMTP server " + smtp.server()),
                 qPrintable(prompter().log.at(2).text));
        QVERIFY(prompter().log.at(2).text.contains("Issued to: 127.0.0.1"));
        QCOMPARE(prompter().log.at(3).kind, Prompter::Kind::Error);
        QVERIFY(smtp.received().isEmpty());
        // Refused trust keeps message 3 queued, and the rig received nothing.
        QCOMPARE(outBox(), QList<qint64>{3});

        // Trusted: the same fetch sends at once, and the trust is kept with the account.
        prompter().clear();
        // Yes to sending and Yes to trusting, so the fourth shown text is the sent note.
        prompter().answers << Prompter::Button::Yes << Prompter::Button::Yes;
        QVERIFY(runFetch());
        QCOMPARE(prompter().shown.size(), 4);
        QCOMPARE(prompter().shown.at(3), sent);
        QCOMPARE(smtp.received().size(), 1);
        QVERIFY(smtp.received().at(0).contains("Subject: Queued"));
        QVERIFY(outBox().isEmpty());

        // Known: no question.
        addOutBoxMessage(4, "From: orvo@example.org\r\nTo: to@example.org\r\nSubject: Later\r\n\r\nHi.\r\n");
        prompter().clear();
        // Only the send question is answered now, because the certificate is already trusted.
        prompter().answers << Prompter::Button::Yes;
        QVERIFY(runFetch());
        QCOMPARE(prompter().shown, (QStringList{"Send email in OutBox?", waiting, sent}));
        QCOMPARE(smtp.received().size(), 2);

        // Another certificate for the account's SMTP server: asked again; refused, nothing is sent.
        Test::SmtpRig other(true);
        other.requireLogin(Test::PopRig::user(), Test::PopRig::password());
        QVERIFY2(other.start(error), qPrintable(error));
        Store::Table &accounts = data().MlAcctTbl();
        QVERIFY(accounts.first() && accounts.edit() && accounts.setValue("SmtpServer", other.server())
                && accounts.post());
        addOutBoxMessage(5, "From: orvo@example.org\r\nTo: to@example.org\r\nSubject: Third\r\n\r\nHi.\r\n");
        prompter().clear();
        prompter().answers << Prompter::Button::Yes << Prompter::Button::No;
        QVERIFY(runFetch());
        QCOMPARE(prompter().log.size(), 4);
        QVERIFY2(prompter().log.at(2).text.contains("has changed since you trusted it"),
                 qPrintable(prompter().log.at(2).text));
        QCOMPARE(prompter().log.at(3).kind, Prompter::Kind::Error);
        QVERIFY(other.received().isEmpty());
        QCOMPARE(outBox(), QList<qint64>{5});
    }

    // Cancel arrives while the big second message is arriving. The grace period decides whether
    // that message finishes or is dropped.
    void cancelLosesNothingAndDuplicatesNothing_data()
    {
        QTest::addColumn<int>("graceMs");
        QTest::addColumn<int>("storedAtCancel");
        QTest::addColumn<int>("leftOnServer");
        // The message in hand finishes, what was stored is deleted, and the session ends with QUIT.
        QTest::newRow("finishes the message in hand") << 60000 << 2 << 1;
        // A message that takes too long is dropped with the connection: the server keeps all.
        QTest::newRow("drops a slow message") << 0 << 1 << 3;
    }
    void cancelLosesNothingAndDuplicatesNothing()
    {
        QFETCH(int, graceMs);
        QFETCH(int, storedAtCancel);
        QFETCH(int, leftOnServer);
        Test::PopRig pop;
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        // The big message takes about two seconds on the slow line, so the Cancel comes
        // while it is arriving, however fast the machine.
        Test::SlowLineRig slowLine;
        QVERIFY2(slowLine.start(pop.port(), 2'000'000, error), qPrintable(error));
        // About 51,000 lines of 76 x's, until the message reaches 4,000,000 bytes.
        QByteArray big = "From: big@example.org\r\nSubject: Big\r\n\r\n";
        const QByteArray row(76, 'x');
        while (big.size() < 4'000'000)
            big += row + "\r\n";
        const QByteArray last = "From: last@example.org\r\nSubject: Last\r\n\r\nThe end.\r\n";
        QVERIFY(pop.addMessage(Plain));
        QVERIFY(pop.addMessage(big));
        QVERIFY(pop.addMessage(last));
        addAccount(slowLine.server(), Test::PopRig::password());
        // 60 s lets the message in hand finish; 0 drops it at once.
        m_fetch->cancelGraceMs = graceMs;
        // Cancel fires on the status for the big message. The flag turns this off for the second
        // fetch below.
        const QString cancelAt = "Retrieving message 2 of 3";
        bool cancelling = true;
        connect(m_fetch.get(), &Mail::MailFetch::statusChanged, this, [&](const QString &text) {
            if (cancelling && text == cancelAt)
                m_fetch->cancel();
        });
        QSignalSpy ended(m_fetch.get(), &Mail::MailFetch::ended);
        m_fetch->start();
        // Waits up to 30 s for the status that triggers the cancel.
        QTRY_VERIFY2_WITH_TIMEOUT(m_statuses.contains(cancelAt), qPrintable(m_statuses.join("|")), 30000);
        // Cancel turns the fetch idle at once, even while the line is still being wound down.
        QVERIFY(!m_fetch->isBusy()); // idle at once
        QVERIFY(!ended.isEmpty() || ended.wait(60000));
        QCOMPARE(prompter().shown, QStringList{"Mail transfer canceled"});
        // With grace, Plain and Big are stored (2 rows) and only Last stays on the server. Without
        // grace, only Plain is stored and the server keeps all three, because no QUIT committed
        // its deletions.
        QCOMPARE(rows().size(), storedAtCancel);
        QCOMPARE(mailFile(1), Plain);
        QCOMPARE(pop.messages().size(), leftOnServer);

        // The next fetch takes the rest, and nothing twice.
        cancelling = false;
        prompter().clear();
        QVERIFY(runFetch());
        QCOMPARE(prompter().shown, QStringList{"There are no (more) messages waiting"});
        const QStringList stored = rows();
        // Either way, the second fetch leaves exactly one Big and one Last, and an empty server.
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.filter("|Big").size(), 1);
        QCOMPARE(stored.filter("|Last").size(), 1);
        QVERIFY(pop.messages().isEmpty());
    }

    // The rig serves message 1 whole and drops the connection partway through message 2. The fetch
    // must report an error, keep message 1, and leave nothing of message 2.
    void droppedConnectionLosesNothing()
    {
        Test::DroppingPopRig pop;
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        addAccount(pop.server(), "pw");
        QVERIFY(runFetch());
        QCOMPARE(prompter().log.size(), 1);
        QCOMPARE(prompter().log.at(0).kind, Prompter::Kind::Error);
        const QStringList stored = rows();
        QCOMPARE(stored.size(), 1);
        QVERIFY(stored.at(0).endsWith("|whole"));
        // Message 1's file is complete, through its final line.
        QVERIFY(mailFile(1).endsWith("line of text\r\n"));
        // No partial file for message 2 is kept.
        QVERIFY(!QFile::exists(m_fixture->context().path("Mail/jm000002")));
        // Message 2 was never marked for deletion, and the session ended without QUIT, so
        // the server keeps both.
        const QStringList commands = pop.commands();
        QVERIFY(commands.contains("RETR 2"));
        QVERIFY(!commands.contains("DELE 2"));
        QVERIFY(!commands.contains("QUIT"));
        // Exactly one login, by USER or by AUTH, with no retry after the drop.
        QCOMPARE(commands.filter("USER").size() + commands.filter("AUTH").size(), 1);
    }
};

// Generates main() for this test class; the moc include provides its meta-object code.
QTEST_MAIN(TestMailFetch)
#include "tst_mailfetch.moc"

// The mail store's rules without a server: file names and numbers, the row fields read
// from a message's header, the spam test, server addresses and the SMTP wire form.
#include "core/mail/MailFileSweeper.h"
#include "core/mail/MailFolders.h"
#include "core/mail/MailStore.h"
#include "core/mail/ServerAddress.h"
#include "core/mail/SmtpSender.h"
#include "core/mail/SpamFilter.h"
#include "core/store/TDataMod.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>

using namespace Orvo;
using Mail::MailStore;

namespace {

// A child copy of this test stores a batch into the program folder named here and is killed
// (SIGKILL, nothing cleaned up) at the point ORVO_KILL_AT names: "placement:N" as the store
// gives the Nth message file its name, "commit" just before its rows are committed.
constexpr auto ChildFolder = "ORVO_STORE_AND_DIE";
// Holds the kill point for the child and is read from the environment by both the child's batch
// callback and the renameat2 wrapper; it is unset in the parent's own run, so no rename there is
// ever interrupted.
constexpr auto KillAt = "ORVO_KILL_AT";
// The child's batch size; the kill test's expected leftovers and the next number after the kill (2
// kept + 6 + 1 = 9) are all computed from it.
constexpr int ChildBatch = 6;

} // namespace

// Every rename of this program passes here; the store's own placement of a message file
// (a ".jmNNNNNN.part" given its name) is where a child told so is killed.
extern "C" int renameat2(int fromDir, const char *from, int toDir, const char *to,
                         unsigned int flags) noexcept
{
    // Read once, on the first rename of the process, so the environment is looked up a single time
    // per process.
    static const QByteArray killAt = qgetenv(KillAt);
    // Turns "placement:3" into a countdown of 3. Any other value, "commit" included, gives -1, and
    // the check below then never fires.
    static int placementsLeft =
        killAt.startsWith("placement:") ? killAt.mid(int(std::strlen("placement:"))).toInt() : -1;
    // Only renames whose source path contains "/.jm" count, which are the store's temporary files.
    // With "placement:3" the first two pass and the third raises SIGKILL before the real rename
    // runs, leaving two named files and four ".part" files out of six.
    if (placementsLeft > 0 && std::strstr(from, "/.jm") && --placementsLeft == 0)
        std::raise(SIGKILL);
    using Rename = int (*)(int, const char *, int, const char *, unsigned int);
    // RTLD_NEXT skips this definition and finds the next one, normally the C library's. It is
    // resolved once and cached in a static.
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "renameat2"));
    // Every argument is passed through unchanged, so renames that are not counted behave exactly
    // as without the wrapper.
    return real(fromDir, from, toDir, to, flags);
}

namespace {

// Runs only in the child process started by the kill test. It opens the parent fixture's data and
// mail folders, stores one batch, and is expected to be killed partway through, so it never
// returns normally.
int storeAndDie(const QString &programFolder)
{
    // Opens the same "Data" folder the parent's fixture uses, so the parent sees the child's
    // settings counter and any rows it committed.
    Store::TDataMod data;
    QString error;
    if (!data.openFolder(programFolder + "Data", error))
        qFatal("%s", qPrintable(error));
    MailStore store(data.db(), data.settings(), programFolder + "Mail/");
    QList<QByteArray> batch;
    // Six small messages with distinct subjects, so each one needs its own number and its own
    // file.
    for (int i = 0; i < ChildBatch; ++i)
        batch << QStringLiteral("Subject: fetched %1\r\n\r\nBody\r\n").arg(i).toUtf8();
    QList<qint64> numbers;
    (void)store.storeAll(batch, "InBox", numbers, error, [](QString &) {
        if (qgetenv(KillAt) == "commit")
            std::raise(SIGKILL);
        return true;
    });
    // Reaching this line means neither kill point fired; qFatal ends the child abnormally and
    // prints the store's error text.
    qFatal("the store was not killed: %s", qPrintable(error));
}

// Includes hidden entries so the ".jm…part" temporaries are counted. The list is sorted so it can
// be compared with sorted expected lists.
QStringList mailFiles(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

} // namespace

class TestMailStore final : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the stored counter, then the file name and saved counter expected after one
    // store. Names are padded to six digits, and longer numbers are kept whole: 1234566 + 1 gives
    // "jm1234567".
    void storeTakesTheNextNumber_data()
    {
        QTest::addColumn<QString>("lastNumber");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("lineAfter");
        QTest::newRow("six digits") << "41"
                                    << "jm000042"
                                    << "42";
        QTest::newRow("first message") << "0"
                                       << "jm000001"
                                       << "1";
        QTest::newRow("seven digits") << "1234566"
                                      << "jm1234567"
                                      << "1234567";
    }
    // Stores one message after setting the counter, then checks the file bytes, the saved counter
    // and every column of the single row written.
    void storeTakesTheNextNumber()
    {
        QFETCH(QString, lastNumber);
        QFETCH(QString, fileName);
        QFETCH(QString, lineAfter);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Store::SettingsRecord &settings = fixture.data().settings();
        // The counter is saved before the store is built so that the store starts from this value.
        settings.setLine(Store::Setting::LastMailNumber, lastNumber);
        QString error;
        QVERIFY2(settings.save(error), qPrintable(error));

        const QByteArray raw = "From: Ann Lee <ann@example.org>\r\nSubject: Hello\r\n"
                               "Date: Fri, 11 Dec 2026 08:05:09 +0100\r\n\r\nBody\r\n";
        MailStore store(fixture.data().db(), settings, fixture.context().path("Mail/"));
        const std::optional<qint64> number = store.store(raw, "InBox", error);
        QVERIFY2(number, qPrintable(error));
        QCOMPARE(MailStore::fileName(*number), fileName);
        QFile file(fixture.context().path("Mail/") + fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds the raw message byte for byte, CRLFs included.
        QCOMPARE(file.readAll(), raw);
        // Reloading shows the new counter was saved, not just kept in memory.
        QVERIFY(settings.load(error));
        QCOMPARE(settings.line(Store::Setting::LastMailNumber), lineAfter);

        QSqlQuery row(fixture.data().db().connection());
        QVERIFY(row.exec("SELECT RecordNum, MailCategory, SenderName, SenderAddress, MailDate, MailTime,"
                         " Subject, Body FROM email"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toLongLong(), *number);
        QCOMPARE(row.value(1).toString(), "InBox");
        QCOMPARE(row.value(2).toString(), "Ann Lee");
        QCOMPARE(row.value(3).toString(), "ann@example.org");
        // The header's own clock time is stored: 08:05:09 at +0100 stays 08:05:09 and is not
        // shifted to another zone.
        QCOMPARE(row.value(4).toString(), "2026-12-11");
        QCOMPARE(row.value(5).toString(), "08:05:09");
        QCOMPARE(row.value(6).toString(), "Hello");
        // The body column is left empty (NULL); the text lives only in the message file.
        QVERIFY(row.value(7).isNull());
        QVERIFY(!row.next());
    }

    // Deleting every row does not make a number free again, so the next number does not come from
    // the rows present: with the first message at 1, the second gets 2.
    void numbersAreNeverGivenTwice()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        MailStore store(fixture.data().db(), fixture.data().settings(), fixture.context().path("Mail"));
        QString error;
        const auto first = store.store("Subject: a\r\n\r\nx\r\n", "InBox", error);
        QVERIFY(first);
        QSqlQuery remove(fixture.data().db().connection());
        QVERIFY(remove.exec("DELETE FROM email"));
        const auto second = store.store("Subject: b\r\n\r\ny\r\n", "InBox", error);
        QVERIFY(second);
        QCOMPARE(*second, *first + 1);
    }

    // A counter behind the data (a restored settings record) points at numbers in use: the
    // older message's file and row stay, and the new one takes the next free number.
    void storeNeverReplacesAnOlderMessage_data()
    {
        QTest::addColumn<bool>("fileTaken");
        QTest::addColumn<bool>("rowTaken");
        QTest::newRow("file of the number exists") << true << false;
        QTest::newRow("row of the number exists") << false << true;
        QTest::newRow("both exist") << true << true;
    }
    // With the counter at 6, numbers 7 and 8 are occupied by files, rows or both. The new message
    // must skip both and take 9, and the counter must end at 9.
    void storeNeverReplacesAnOlderMessage()
    {
        QFETCH(bool, fileTaken);
        QFETCH(bool, rowTaken);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Store::SettingsRecord &settings = fixture.data().settings();
        settings.setLine(Store::Setting::LastMailNumber, "6");
        QString error;
        QVERIFY2(settings.save(error), qPrintable(error));
        const QString mail = fixture.context().path("Mail/");
        MailStore store(fixture.data().db(), settings, mail);
        const QByteArray older = "Subject: older\r\n\r\nkept\r\n";
        QVERIFY(QDir().mkpath(mail));
        if (fileTaken) {
            // Two consecutive numbers are taken, so the store has to skip more than one.
            for (const char *name : {"jm000007", "jm000008"}) {
                QFile file(mail + name);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(older);
            }
        }
        if (rowTaken) {
            QSqlQuery insert(fixture.data().db().connection());
            // The rows are inserted straight into the table, so the counter never saw them.
            QVERIFY(insert.exec("INSERT INTO email (RecordNum, Subject) VALUES (7, 'older'), (8, 'older')"));
        }

        const QByteArray raw = "Subject: newer\r\n\r\nnew\r\n";
        const std::optional<qint64> number = store.store(raw, "InBox", error);
        QVERIFY2(number, qPrintable(error));
        QCOMPARE(*number, 9);
        QFile stored(store.filePath(9));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), raw);
        if (fileTaken) {
            QFile kept(store.filePath(7));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), older);
        }
        QSqlQuery rows(fixture.data().db().connection());
        QVERIFY(rows.exec("SELECT RecordNum, Subject FROM email ORDER BY RecordNum"));
        QStringList found;
        while (rows.next())
            found << rows.value(0).toString() + ':' + rows.value(1).toString();
        QCOMPARE(found, rowTaken ? QStringList({"7:older", "8:older", "9:newer"}) : QStringList({"9:newer"}));
        QVERIFY(settings.load(error));
        QCOMPARE(settings.line(Store::Setting::LastMailNumber), "9");
        // No temporary file is left behind either.
        QCOMPARE(QDir(mail).entryList(QDir::Files | QDir::Hidden).size(), fileTaken ? 3 : 1);
    }

    // A store whose rows cannot be written leaves no file behind: a file without its row is
    // shown nowhere and never deleted.
    void failedStoreLeavesNoFile_data()
    {
        // True makes every insert fail through a trigger. False leaves inserts working and makes
        // the batch callback fail instead.
        QTest::addColumn<bool>("failInsert");
        QTest::newRow("row insert fails") << true;
        QTest::newRow("step inside the transaction fails") << false;
    }
    // A batch of two messages fails, and afterwards the folder and table must look as before: only
    // the file written before the store, and no rows.
    void failedStoreLeavesNoFile()
    {
        QFETCH(bool, failInsert);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        const QString mail = fixture.context().path("Mail/");
        QVERIFY(QDir().mkpath(mail));
        // This file was written before the store, so it checks that the cleanup after a failure
        // removes only files the store wrote itself.
        QFile older(mail + "jm000001");
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("Subject: older\r\n\r\n");
        older.close();
        if (failInsert) {
            QSqlQuery trigger(fixture.data().db().connection());
            // A TEMP trigger exists only on this connection. RAISE(ABORT) makes each insert into
            // email fail with the driver's text "refused".
            QVERIFY(trigger.exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON email"
                                 " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        MailStore store(fixture.data().db(), fixture.data().settings(), mail);
        QList<qint64> numbers;
        QString error;
        QVERIFY(!store.storeAll({"Subject: a\r\n\r\n", "Subject: b\r\n\r\n"}, "InBox", numbers, error,
                                [](QString &stepError) {
                                    stepError = "the server went away";
                                    return false;
                                }));
        // The refusal is told in the user's words, not the driver's.
        QVERIFY2(
            error.contains(failInsert ? "the entry clashes with one already stored" : "the server went away"),
            qPrintable(error));
        // Exactly the file from before; neither new message file nor any temporary remains.
        QCOMPARE(QDir(mail).entryList(QDir::Files | QDir::Hidden), QStringList({"jm000001"}));
        QSqlQuery rows(fixture.data().db().connection());
        QVERIFY(rows.exec("SELECT COUNT(*) FROM email") && rows.next());
        QCOMPARE(rows.value(0).toInt(), 0);
    }

    // A fetch killed while storing leaves temporary files and message files whose rows it
    // never committed; the next opening of the mail folders removes them and nothing else.
    void leftoversOfAKilledStoreGoWhenTheFoldersOpen_data()
    {
        // Kill point passed to the child, then the count of ".part" temporaries and the count of
        // named files without rows that the kill should leave.
        QTest::addColumn<QString>("killAt");
        QTest::addColumn<int>("temporaryLeft");
        QTest::addColumn<int>("orphansLeft");
        // The third placement is killed: two of six files were renamed (orphans) and four are
        // still temporaries.
        QTest::newRow("killed while placing the files") << "placement:3" << ChildBatch - 2 << 2;
        QTest::newRow("killed before the rows were committed") << "commit" << 0 << ChildBatch;
    }
    // Stores two messages normally, adds foreign files, lets a child store and die, then opens the
    // mail folders. Only the child's leftovers may go, and numbers must continue after everything
    // the child took.
    void leftoversOfAKilledStoreGoWhenTheFoldersOpen()
    {
        QFETCH(QString, killAt);
        QFETCH(int, temporaryLeft);
        QFETCH(int, orphansLeft);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        const QString mail = fixture.context().path("Mail/");
        QString error;
        {
            // The block ends this store before the child runs, so the parent holds no store while
            // the child writes to the same folder.
            MailStore store(fixture.data().db(), fixture.data().settings(), mail);
            QList<qint64> numbers;
            QVERIFY2(store.storeAll({"Subject: kept 1\r\n\r\n", "Subject: kept 2\r\n\r\n"}, "InBox", numbers,
                                    error),
                     qPrintable(error));
        }
        const QStringList kept = {"jm000001", "jm000002"};
        QCOMPARE(mailFiles(mail), kept);
        // Files of other names are not the store's to judge, even ones that look close.
        const QStringList foreign = {"jm0000007", "jm12", "notes.txt", ".jm000009.partial"};
        for (const QString &name : foreign) {
            QFile file(mail + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(ChildFolder, fixture.folder());
        env.insert(KillAt, killAt);
        child.setProcessEnvironment(env);
        // Starts this same test program; with ChildFolder set, main runs storeAndDie instead of
        // the tests.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        // SIGKILL shows up as a crash exit. A normal exit would mean the kill point was never
        // reached.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // What the kill left: temporary files, and message files without a row.
        const QStringList left = mailFiles(mail);
        // Counts only temporaries in the store's exact form, so the foreign ".jm000009.partial" is
        // not counted.
        QCOMPARE(left.filter(QRegularExpression("^\\.jm\\d+\\.part$")).size(), temporaryLeft);
        // Exactly six digits, so the foreign "jm0000007" and "jm12" do not match; kept plus
        // orphans gives the named total.
        QCOMPARE(left.filter(QRegularExpression("^jm\\d{6}$")).size(), kept.size() + orphansLeft);

        {
            // Opening the folders starts the file sweeper. Waiting for it finishes the cleanup
            // before the block ends and the folders are destroyed.
            Mail::MailFolders folders(fixture.data(), fixture.prompter, mail);
            folders.fileSweeper().waitForDone();
        }
        // After the sweep only the two kept messages and the four foreign files may remain.
        QStringList expected = kept + foreign;
        expected.sort();
        QCOMPARE(mailFiles(mail), expected);
        QFile first(mail + "jm000001");
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("Subject: kept 1\r\n\r\n"));

        // The numbers the killed store took are not given again.
        MailStore store(fixture.data().db(), fixture.data().settings(), mail);
        const std::optional<qint64> next = store.store("Subject: after\r\n\r\n", "InBox", error);
        QVERIFY2(next, qPrintable(error));
        // 2 kept + 6 taken by the child + 1 = 9 in both cases, so even numbers whose rows were
        // never committed are not handed out again.
        QCOMPARE(*next, 2 + ChildBatch + 1);
    }

    void longFieldsAreCutToTheirWidth()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        MailStore store(fixture.data().db(), fixture.data().settings(), fixture.context().path("Mail"));
        QString error;
        // An 80-character subject is longer than the Subject column's width of 30.
        const QByteArray subject(80, 's');
        QVERIFY(store.store("From: x@example.org\r\nSubject: " + subject + "\r\n\r\nx\r\n", "InBox", error));
        QSqlQuery row(fixture.data().db().connection());
        QVERIFY(row.exec("SELECT Subject FROM email") && row.next());
        // Only the first 30 characters are stored.
        QCOMPARE(row.value(0).toString(), QString(30, QLatin1Char('s')));
    }

    // Each row gives a header block and the sender name, address, subject and date-time expected
    // from it.
    void fieldsOfAMessage_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QDateTime>("when");
        // Date and time given when a message has no date or the date cannot be read.
        const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
        // The space between adjacent encoded words is dropped and "_" in Q encoding becomes a
        // space, so the name joins into one. The -0800 time stays 23:15 local.
        QTest::newRow("adjacent encoded words")
            << QByteArray("From: =?UTF-8?Q?J=C3=B6rg?= =?UTF-8?Q?_M=C3=BCller?= <jm@example.de>\r\n"
                          "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?=\r\nDate: Tue, 1 Dec 2026 23:15:00 -0800\r\n")
            << QString::fromUtf8("Jörg Müller") << "jm@example.de" << QString::fromUtf8("Grüße")
            << QDateTime(QDate(2026, 12, 1), QTime(23, 15));
        // With no display name the name is empty. A missing subject is shown as "(no subject)".
        QTest::newRow("no subject, no date") << QByteArray("From: bob@example.org\r\n") << ""
                                             << "bob@example.org"
                                             << "(no subject)" << zero;
        // The quotes around the display name go, and the comma inside them stays. An empty subject
        // is treated like a missing one.
        QTest::newRow("empty subject, unreadable date")
            << QByteArray("From: \"Lee, Ann\" <ann@example.org>\r\nSubject: \r\nDate: someday soon\r\n")
            << "Lee, Ann"
            << "ann@example.org"
            << "(no subject)" << zero;
        // A folded line joins with one space, and a time without seconds reads as seconds 0.
        QTest::newRow("folded subject, date without seconds")
            << QByteArray(
                   "From: Al <al@example.org>\r\nSubject: two\r\n lines\r\nDate: 3 Jan 2027 07:08 GMT\r\n")
            << "Al"
            << "al@example.org"
            << "two lines" << QDateTime(QDate(2027, 1, 3), QTime(7, 8));
        // Decoded header text never carries line breaks or other controls into the store.
        QTest::newRow("encoded line breaks and controls")
            << QByteArray("From: =?UTF-8?B?RXZlCsKFRXZpbAc=?= <eve@example.org>\r\n"
                          "Subject: =?UTF-8?B?SGVsbG8NCkJjYzogeEB5?=\r\n")
            << "Eve  Evil"
            << "eve@example.org"
            << "Hello  Bcc: x@y" << zero;
    }
    void fieldsOfAMessage()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, subject);
        QFETCH(QDateTime, when);
        // A blank line and a body are appended, so the header ends as in a full message.
        const Mail::MessageFields fields = MailStore::fieldsOf(header + "\r\nbody\r\n");
        QCOMPARE(fields.senderName, name);
        QCOMPARE(fields.senderAddress, address);
        QCOMPARE(fields.subject, subject);
        QCOMPARE(QDateTime(fields.date, fields.time), when);
    }

    // Reads header values from a TOP answer, which may end without the blank line.
    void headerValueOfASurveyAnswer()
    {
        // A TOP answer may stop right after the header, and names match without regard to case.
        const QByteArray top =
            "SUBJECT: =?UTF-8?B?Q2hlYXAgb2ZmZXI=?=\r\nfrom: Cheap Deals\r\n <deals@example.com>";
        QCOMPARE(MailStore::headerValue(top, "Subject"), "Cheap offer");
        // The folded From value is unfolded, and "from" in lowercase still matches "From".
        QCOMPARE(MailStore::headerValue(top, "From"), "Cheap Deals <deals@example.com>");
        // A header that is missing gives an empty string.
        QCOMPARE(MailStore::headerValue(top, "Date"), "");
        // Gives one value per name asked for, in the order asked, with "" for each one missing.
        QCOMPARE(MailStore::headerValues(top, {"From", "Date", "Subject"}),
                 (QStringList{"Cheap Deals <deals@example.com>", "", "Cheap offer"}));
    }

    // Each row gives the subject lines and address lines, the message's subject and From, and the
    // status texts expected, one per hit.
    void spamTest_data()
    {
        QTest::addColumn<QStringList>("subjectLines");
        QTest::addColumn<QStringList>("addressLines");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("statuses");
        const QString bySubject = "Deleting message with Subject containing:  ";
        const QString byAddress = "Deleting message from address containing:  ";
        QTest::newRow("subject substring") << QStringList{"offer"} << QStringList{} << "Cheap offer"
                                           << "a@b.c" << QStringList{bySubject + "offer"};
        // Matching is by substring and case-sensitive, so "Offer" does not match "cheap offer".
        QTest::newRow("case matters") << QStringList{"Offer"} << QStringList{} << "cheap offer"
                                      << "a@b.c" << QStringList{};
        // Address lines are tested against the whole From text, display name included.
        QTest::newRow("display name counts")
            << QStringList{} << QStringList{"Deals"} << "Hi"
            << "Cheap Deals <x@shop.example>" << QStringList{byAddress + "Deals"};
        // The empty line gives no hit and "win" misses because of its case. Subject hits come
        // first, then address hits, each in list order.
        QTest::newRow("every matching line, in order")
            << QStringList{"", "Win", "win", "prize"} << QStringList{"shop.example", "Cheap"} << "Win a prize"
            << "Cheap Deals <x@shop.example>"
            << QStringList{bySubject + "Win", bySubject + "prize", byAddress + "shop.example",
                           byAddress + "Cheap"};
        // Subject lines are tested only against the subject, so "Deals" in From gives no hit.
        QTest::newRow("subject line does not test From") << QStringList{"Deals"} << QStringList{} << "Hi"
                                                         << "Deals <d@x.example>" << QStringList{};
    }
    void spamTest()
    {
        QFETCH(QStringList, subjectLines);
        QFETCH(QStringList, addressLines);
        QFETCH(QString, subject);
        QFETCH(QString, from);
        QFETCH(QStringList, statuses);
        QStringList shown;
        for (const Mail::SpamHit &hit : Mail::spamHits(subject, from, subjectLines, addressLines))
            shown << hit.statusText();
        QCOMPARE(shown, statuses);
    }

    void serverAddress_data()
    {
        // Each row gives the server text a user entered and the URL built from it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::newRow("default port") << "mail.example.org"
                                      << "pop3://mail.example.org:110/";
        QTest::newRow("port given") << "mail.example.org:2110"
                                    << "pop3://mail.example.org:2110/";
        QTest::newRow("TLS port") << "mail.example.org:995"
                                  << "pop3s://mail.example.org:995/";
        // A port that cannot be read falls back to the default port passed to parse.
        QTest::newRow("unreadable port") << "mail.example.org:x"
                                         << "pop3://mail.example.org:110/";
    }
    void serverAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        // 110 is the port used when none is given. Passing 995 with "pop3" makes that port use the
        // "pop3s" scheme, as the TLS row shows.
        QCOMPARE(Mail::ServerAddress::parse(text, 110).url("pop3", 995), url);
    }

    // Checks the SMTP envelope and wire form built from a stored LF-only message with a folded Bcc
    // header.
    void outgoingMessageKeepsBlindCopiesBlind()
    {
        const QByteArray stored = "From: me@example.org\nTo: a@example.org, B <b@example.org>\n"
                                  "Cc: c@example.org\nBcc: d@example.org,\n e@example.org\nSubject: s\n\n"
                                  "Bcc: stays in the body\n.dot line\n";
        const Mail::SmtpSender::Envelope envelope = Mail::SmtpSender::envelopeOf(stored);
        QCOMPARE(envelope.from, "me@example.org");
        // Recipients come from To, Cc and Bcc in that order, with the folded Bcc line included and
        // display names dropped.
        QCOMPARE(envelope.recipients,
                 (QStringList{"a@example.org", "b@example.org", "c@example.org", "d@example.org",
                              "e@example.org"}));
        // The Bcc header and its continuation line are removed and LF becomes CRLF. The "Bcc:"
        // line in the body and the line starting with a dot are kept as they are.
        QCOMPARE(
            Mail::SmtpSender::wireForm(stored),
            QByteArray("From: me@example.org\r\nTo: a@example.org, B <b@example.org>\r\nCc: c@example.org\r\n"
                       "Subject: s\r\n\r\nBcc: stays in the body\r\n.dot line\r\n"));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The child-mode check runs before the tests, so a child started by the kill test only stores
    // and dies and never runs the test slots.
    if (qEnvironmentVariableIsSet(ChildFolder))
        return storeAndDie(qEnvironmentVariable(ChildFolder));
    TestMailStore test;
    // Records this file's folder for QFINDTESTDATA before qExec runs the slots.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mailstore.moc"

// Mail files in and out: an mbox from another program (mboxrd quoting of "From " lines in
// bodies, encoded names, attachments) and .eml files import into a folder with every row
// field right and nothing stored twice; exports read back the same through our reader and
// Python's mailbox; bad files are refused whole with the file and line named.
#include "core/mail/MailFileExchange.h"
#include "core/mail/MailFileReader.h"
#include "core/mail/MailStore.h"
#include "core/platform/BackgroundJob.h"
#include "core/store/Database.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvo;
using Mail::MailFileExchange;
using Mail::MailFileReader;

namespace {

// The path is built from the ORVO_SOURCE_DIR macro at compile time and ends in a slash, so fixture
// names are appended directly.
const QString Fixtures = QStringLiteral(ORVO_SOURCE_DIR "/tests/mail/fixtures/files/");

// A job control the tests steer by hand: each progress report counts one step, and cancelled()
// turns true once the count reaches cancelAfter.
class ScriptedJob final : public Platform::JobControl {
public:
    // The default of -1 never cancels, and 0 cancels before the first progress report. With 2,
    // cancelled() first answers true after the second progress call.
    qint64 cancelAfter = -1;
    qint64 steps = 0;
    bool cancelled() const override { return cancelAfter >= 0 && steps >= cancelAfter; }
    void progress(qint64, qint64, const QString &) override { ++steps; }
    // The callback runs at once on the calling thread, so anything the import asks on the window
    // thread happens inline within the test.
    void onWindowThread(const std::function<void()> &ask) override { ask(); }
};

// A file that cannot be opened reads as empty bytes rather than failing, so a missing file shows
// up as a mismatch in the comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short or failed write ends the whole test run, because every later check would rest on a file
// that is not there.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

/// A database of the shipped schema and its mail folder.
struct MailData {
    // The database is declared after the directory, so it is destroyed first, before QTemporaryDir
    // removes the folder it lives in.
    QTemporaryDir dir;
    Store::Database db;
    // Each instance makes a fresh empty database in its own temporary folder, so tests never see
    // one another's rows. Any failure here ends the run.
    MailData()
    {
        QString error;
        if (!Store::Database::createEmpty(dir.path(), error) || !db.openFolder(dir.path(), error))
            qFatal("%s", qPrintable(error));
    }
    // The trailing slash lets MailStore::fileName results be appended without a separator.
    QString mailFolder() const { return dir.filePath("Mail/"); }
    MailFileExchange exchange() const { return MailFileExchange(dir.path(), mailFolder()); }
    /// "name|address|subject|date time|folder" of each row, by number.
    QStringList rows()
    {
        QStringList found;
        QSqlQuery query(db.connection());
        // Date and time come from separate columns and are joined with a space. The rows are
        // sorted by RecordNum, and the tests expect that order to follow the order of import.
        query.exec("SELECT SenderName, SenderAddress, Subject, MailDate, MailTime, MailCategory FROM email"
                   " ORDER BY RecordNum");
        while (query.next())
            found << QStringList{query.value(0).toString(), query.value(1).toString(),
                                 query.value(2).toString(),
                                 query.value(3).toString() + " " + query.value(4).toString(),
                                 query.value(5).toString()}
                         .join('|');
        return found;
    }
    QList<QByteArray> files()
    {
        QList<QByteArray> found;
        QSqlQuery query(db.connection());
        // Each row's message file is read by the name MailStore::fileName gives its number; a row
        // whose file is missing yields empty bytes.
        query.exec("SELECT RecordNum FROM email ORDER BY RecordNum");
        while (query.next())
            found << readFile(mailFolder() + Mail::MailStore::fileName(query.value(0).toLongLong()));
        return found;
    }
    int count()
    {
        QSqlQuery query(db.connection());
        query.exec("SELECT COUNT(*) FROM email");
        // A failed query gives -1, which no test expects, so it surfaces as a mismatch instead of
        // as a silent 0.
        return query.next() ? query.value(0).toInt() : -1;
    }
    // Hidden is included so that dot-files left behind by an aborted store are counted too.
    QStringList mailFiles() const { return QDir(mailFolder()).entryList(QDir::Files | QDir::Hidden); }
};

// The third sender has no display name, so its row starts with an empty field and a '|'.
const QStringList ArchiveRows{"Ann Smith|ann@example.org|Minutes of Monday|2031-03-03 09:15:00|InBox",
                              "Jürgen Müller|jm@example.de|Grüße aus München|2031-03-04 18:00:00|InBox",
                              "|billing@shop.example|Your invoice|2031-03-05 07:30:00|InBox"};

} // namespace

class TestMailFiles final : public QObject {
    Q_OBJECT

private slots:
    void mboxImportsEveryMessageOnce()
    {
        MailData data;
        ScriptedJob job;
        QString summary, error;
        QVERIFY2(data.exchange().importMbox(Fixtures + "archive.mbox", "InBox", job, summary, error),
                 qPrintable(error));
        QCOMPARE(summary, "Imported 3 messages from archive.mbox into InBox.");
        QCOMPARE(data.rows(), ArchiveRows);
        const QList<QByteArray> files = data.files();
        QCOMPARE(files.size(), 3);
        // The "From " lines of the bodies lose one '>' each; the line that parts two
        // messages and the empty line before it are no part of either.
        QVERIFY(files[0].startsWith("Return-Path: <ann@example.org>\nFrom: Ann Smith"));
        // A bare "From" line with no space after it is no separator and no quoted line, so it
        // stays as it is.
        QVERIFY(files[0].endsWith("\n\nFrom the minutes:\n>From what we heard, the budget holds.\n"
                                  ">>From here on, quoted twice.\nFrom\n\nAnn\n"));
        QVERIFY(files[1].contains("\nServus!\nFrom Munich with love.\n--b1\n"));
        QVERIFY(files[1].endsWith("--b1--\n"));
        QVERIFY(files[2].endsWith("\n\nInvoice 4711 is attached in spirit.\n"));

        // Again, and again as part of a bigger file: only what is new is stored.
        QVERIFY(data.exchange().importMbox(Fixtures + "archive.mbox", "InBox", job, summary, error));
        QCOMPARE(summary,
                 "Imported 0 messages from archive.mbox into InBox.\n3 messages were already stored and left "
                 "out.");
        // A second import of the same file adds no rows, so stored messages are recognised by
        // content and not by file name.
        QCOMPARE(data.count(), 3);
        const QString bigger = data.dir.filePath("bigger.mbox");
        // The blank line before the new "From " line parts it from the last archived message, as
        // the separator rule in the earlier comment requires.
        writeFile(bigger,
                  readFile(Fixtures + "archive.mbox")
                      + "\nFrom x@y Thu Mar  6 10:00:00 2031\nFrom: x@y\n"
                        "Subject: New one\n\nNew.\n");
        // The target folder is Trash, yet the three InBox messages are still left out, so
        // duplicates are found across folders.
        QVERIFY(data.exchange().importMbox(bigger, "Trash", job, summary, error));
        QCOMPARE(
            summary,
            "Imported 1 message from bigger.mbox into Trash.\n3 messages were already stored and left out.");
        // The new message has no Date header and gets the date and time shown here. Its empty
        // display name leaves the first field blank.
        QCOMPARE(data.rows().last(), "|x@y|New one|1899-12-30 00:00:00|Trash");
    }

    void emlFilesImport()
    {
        MailData data;
        ScriptedJob job;
        QString summary, error;
        QVERIFY2(data.exchange().importEml({Fixtures + "lunch.eml", Fixtures + "reply.eml"}, "Sent", job,
                                           summary, error),
                 qPrintable(error));
        // For .eml files the summary counts the files, where for an mbox it names the one file.
        QCOMPARE(summary, "Imported 2 messages from 2 files into Sent.");
        QCOMPARE(data.rows(),
                 (QStringList{"Carol White|carol@example.net|Lunch on Friday?|2031-03-06 12:05:00|Sent",
                              "Dave|dave@example.com|Re: Lunch on Friday?|2031-03-06 13:00:00|Sent"}));
        // Only the first stored file is compared byte for byte; this file is kept exactly as it
        // was read.
        QCOMPARE(data.files()[0], readFile(Fixtures + "lunch.eml")); // the bytes as they were
        // A copy imported into a different folder is still counted as already stored.
        QVERIFY(data.exchange().importEml({Fixtures + "lunch.eml"}, "InBox", job, summary, error));
        QCOMPARE(
            summary,
            "Imported 0 messages from lunch.eml into InBox.\n1 message was already stored and left out.");
        QCOMPARE(data.count(), 2);
    }

    void exportsReadBackEverywhere()
    {
        MailData data;
        ScriptedJob job;
        QString summary, error;
        QVERIFY(data.exchange().importMbox(Fixtures + "archive.mbox", "InBox", job, summary, error));
        QVERIFY(data.exchange().importEml({Fixtures + "lunch.eml"}, "InBox", job, summary, error));
        const QList<QByteArray> stored = data.files();

        const QString mbox = data.dir.filePath("out.mbox");
        // The empty selection exports every message in the folder: three from the archive and one
        // from the .eml.
        QVERIFY2(data.exchange().exportMbox("InBox", {}, mbox, job, summary, error), qPrintable(error));
        QCOMPARE(summary, "Exported 4 messages from InBox to out.mbox.");
        const QByteArray written = readFile(mbox);
        // On export every body line matching >*From gains one '>', even one already quoted. This
        // is the opposite of the '>' removed on import.
        QVERIFY(written.contains(
            "\n>From the minutes:\n>>From what we heard, the budget holds.\n>>>From here on"));
        // The separator takes the sender's address and the mail date in a fixed-width form; a day
        // below ten is padded with a space, as in "Mar  3".
        QVERIFY(written.startsWith("From ann@example.org Mon Mar  3 09:15:00 2031\n"));

        // Ours: the same bytes (line ends as an mbox has them), oldest first.
        QList<QByteArray> back;
        // Reading the written mbox back with our own reader must give the four messages in the
        // order they were stored.
        QVERIFY2(MailFileReader::readMbox(written, "out.mbox", back, error), qPrintable(error));
        QList<QByteArray> expected = stored;
        // Stored messages may keep CRLF ends while the mbox reader yields LF lines, so the
        // expected bytes are brought to LF before comparing.
        for (QByteArray &message : expected)
            message.replace("\r\n", "\n");
        QCOMPARE(back, expected);

        // Python's mailbox, undoing the quoting itself, sees the same messages and fields.
        QProcess python;
        // The script strips one '>' from each line of '>'s followed by "From ", drops the
        // separator line, and decodes encoded subject words. It prints the results as JSON so they
        // can be compared field by field.
        python.start("/usr/bin/python3",
                     {"-c", R"(
import sys, json, re, mailbox, email.header
out = []
for m in mailbox.mbox(sys.argv[1]):
    raw = re.sub(rb'(?m)^>(>*From )', rb'\1', m.as_bytes(unixfrom=False))
    subject = str(email.header.make_header(email.header.decode_header(m['subject'])))
    out.append({'from_line': m.get_from(), 'subject': subject, 'sender': m['from'], 'date': m['date'],
                'raw': raw.decode('utf-8')})
print(json.dumps(out))
)",
                      mbox});
        // The run is allowed a minute. Without a python3 at this path, the process fails to start
        // and this check fails.
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QJsonArray read = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        QCOMPARE(read.size(), 4);
        const QStringList subjects{"Minutes of Monday", "Grüße aus München", "Your invoice",
                                   "Lunch on Friday?"};
        const QStringList fromLines{
            "ann@example.org Mon Mar  3 09:15:00 2031", "jm@example.de Tue Mar  4 18:00:00 2031",
            "billing@shop.example Wed Mar  5 07:30:00 2031", "carol@example.net Thu Mar  6 12:05:00 2031"};
        for (int i = 0; i < 4; ++i) {
            const QJsonObject message = read[i].toObject();
            QCOMPARE(message["subject"].toString(), subjects[i]);
            QCOMPARE(message["from_line"].toString(), fromLines[i]);
            // Python's bytes after unquoting must equal the LF-normalised stored bytes, so both
            // readers agree on the message boundaries and on the quoting.
            QCOMPARE(message["raw"].toString().toUtf8(), expected[i]);
        }
        QCOMPARE(read[0].toObject()["sender"].toString(), "Ann Smith <ann@example.org>");
        QCOMPARE(read[3].toObject()["date"].toString(), "Thu, 6 Mar 2031 12:05:00 +0000");

        // The selected messages alone, as .eml files beside one that must stay.
        const QString folder = data.dir.filePath("eml");
        QVERIFY(QDir().mkpath(folder));
        // A file already holds the name the invoice would get, and the export must not overwrite
        // it.
        writeFile(folder + "/Your invoice.eml", "mine");
        QSqlQuery numbers(data.db.connection());
        // The numbers are chosen by subject so that the test does not depend on which RecordNum
        // each message received.
        QVERIFY(numbers.exec(
            "SELECT RecordNum FROM email WHERE Subject IN ('Your invoice', 'Minutes of Monday')"));
        QList<qint64> chosen;
        while (numbers.next())
            chosen << numbers.value(0).toLongLong();
        QVERIFY2(data.exchange().exportEml("InBox", chosen, folder, job, summary, error), qPrintable(error));
        QCOMPARE(summary, QStringLiteral("Exported 2 messages from InBox to %1.").arg(folder));
        // Files are named after the subject. On a clash, " (2)" is added before the extension and
        // the existing file is left untouched.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Minutes of Monday.eml", "Your invoice (2).eml", "Your invoice.eml"}));
        QCOMPARE(readFile(folder + "/Your invoice.eml"), QByteArray("mine"));
        // stored follows RecordNum order, so index 2 is the invoice and index 0 is the minutes.
        QCOMPARE(readFile(folder + "/Your invoice (2).eml"), stored[2]);
        QCOMPARE(readFile(folder + "/Minutes of Monday.eml"), stored[0]);
        // Python reads an exported .eml as the message it was.
        QProcess eml;
        // The first payload line is the one checked, so the header block and the blank line after
        // it were written intact.
        eml.start("/usr/bin/python3",
                  {"-c",
                   "import sys, email; m = email.message_from_binary_file(open(sys.argv[1], 'rb'));"
                   " print(m['subject'], '|', m['from'], '|', m.get_payload().splitlines()[0])",
                   folder + "/Minutes of Monday.eml"});
        QVERIFY(eml.waitForFinished(60000));
        QCOMPARE(eml.readAllStandardOutput().trimmed(),
                 "Minutes of Monday | Ann Smith <ann@example.org> | Hello Bob,");
    }

    void badFilesStoreNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray good = readFile(Fixtures + "archive.mbox");
        QTest::newRow("mbox cut off mid-line")
            << "cut.mbox" << good.left(good.indexOf("Invoice 4711") + 7)
            << "Cannot import cut.mbox: line 48 breaks off without its line end: the file is incomplete";
        QTest::newRow("a 50 MB line")
            << "long.mbox" << good + QByteArray(50 * 1024 * 1024, 'x') + "\n"
            << "Cannot import long.mbox: line 49 is longer than 1 MB: the file is damaged";
        QString utf16 = QString::fromUtf8(good);
        QTest::newRow("UTF-16 text")
            << "wide.mbox" << QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2)
            << "Cannot import wide.mbox: line 1 holds NUL bytes: the file is binary or UTF-16, not mail text";
        QTest::newRow("a picture named .mbox")
            << "photo.mbox" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
            << "Cannot import photo.mbox: line 3 holds NUL bytes: the file is binary or UTF-16, not mail "
               "text";
        QTest::newRow("binary after a From line")
            << "disguised.mbox" << QByteArray("From a@b Mon Mar  3 09:15:02 2031\nFrom: a@b\n\n\0\1\2\n", 46)
            << "Cannot import disguised.mbox: line 4 holds NUL bytes: the file is binary or UTF-16, not mail "
               "text";
        // Text with a "From " line further down is still refused, because only the first line
        // counts as a separator.
        QTest::newRow("a letter named .mbox")
            << "letter.mbox" << QByteArray("Dear Ann,\nFrom Monday on I am away.\n")
            << "Cannot import letter.mbox: it does not begin with a \"From \" line: it is not an mbox file";
        QTest::newRow("empty mbox") << "empty.mbox" << QByteArray()
                                    << "Cannot import empty.mbox: the file is empty";
        // For an .eml the header check comes first, so these same bytes give a different message
        // than the .mbox case.
        QTest::newRow("a picture named .eml")
            << "photo.eml" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
            << "Cannot import photo.eml: it does not begin with a mail header: it is not a message";
        // The missing line end on the last body line is caught for .eml as well as for mbox.
        QTest::newRow("eml cut off mid-line")
            << "cut.eml" << QByteArray("From: a@b\nSubject: hi\n\nHello, wor")
            << "Cannot import cut.eml: line 4 breaks off without its line end: the file is incomplete";
    }

    void badFilesStoreNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        MailData data;
        const QString path = data.dir.filePath(name);
        writeFile(path, bytes);
        ScriptedJob job;
        QString summary, error;
        // An .eml among good ones spoils the whole import.
        const bool ok = name.endsWith(".eml")
            ? data.exchange().importEml({Fixtures + "lunch.eml", path}, "InBox", job, summary, error)
            : data.exchange().importMbox(path, "InBox", job, summary, error);
        QVERIFY(!ok);
        QCOMPARE(error, message);
        // Neither a row nor a message file remains, not even one for the good lunch.eml.
        QCOMPARE(data.count(), 0);
        QCOMPARE(data.mailFiles(), QStringList());
    }

    void cancelStoresNothing()
    {
        MailData data;
        ScriptedJob job;
        job.cancelAfter = 2; // after reading, while storing
        QString summary, error;
        QVERIFY(!data.exchange().importMbox(Fixtures + "archive.mbox", "InBox", job, summary, error));
        // A cancelled import returns false but leaves the error empty, so callers can tell a
        // cancel from a failure.
        QCOMPARE(error, QString());
        QCOMPARE(data.count(), 0);
        QCOMPARE(data.mailFiles(), QStringList());
    }
};

// The tests need no widgets, so a GUI-less application runs them.
QTEST_GUILESS_MAIN(TestMailFiles)
#include "tst_mailfiles.moc"

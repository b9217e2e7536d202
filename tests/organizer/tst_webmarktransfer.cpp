/*
 * Runs `WebmarkTransfer` imports and exports against an empty database folder created fresh for
 * each test. Each transfer runs in a `BackgroundJob`, and the test waits on its `finished` signal.
 * `init` creates a new numbered folder and opens it, so no test sees another's rows. `stored` and
 * `add` use SQL on the webmarks table directly to set up and check rows apart from the transfer
 * code. Export is checked twice: by an external Python script that parses the file and prints each
 * link's fields as JSON, and by importing the file back into a new empty folder.
 */
#include "core/organizer/WebmarkTransfer.h"
#include "core/platform/BackgroundJob.h"
#include "core/store/Database.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Orvo;
using Organizer::TransferResult;
using Organizer::WebmarkTransfer;

/// Name, address, category and notes of one webmark.
using Mark = QStringList;

class TestWebmarkTransfer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The current test's data folder, handed to `WebmarkTransfer`; it changes with each `init`.
    QString m_data;
    // Kept open for the direct SQL in `stored` and `add`; it is reset in `cleanup` and before the
    // second `init` in the export test.
    std::unique_ptr<Store::Database> m_db;
    // Numbers the subfolders, so each `init` gets a new one: 1, 2, ….
    int m_folders = 0;

    TransferResult run(const std::function<TransferResult(Platform::JobControl &)> &work)
    {
        Platform::BackgroundJob job;
        QSignalSpy finished(&job, &Platform::BackgroundJob::finished);
        TransferResult result;
        // The work writes `result` through a captured reference, so `run` must not return before
        // the job finishes.
        job.start([&](Platform::JobControl &control) { result = work(control); });
        // Waits up to 120 seconds; on timeout `qFatal` ends the whole test program instead of
        // returning a result that is still being written.
        if (!finished.wait(120000))
            qFatal("the job never finished");
        return result;
    }

    TransferResult importFile(const QString &path)
    {
        return run([&](Platform::JobControl &control) {
            return WebmarkTransfer::importFile(m_data, path, control);
        });
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        // A failed open or a short write ends the test program, since every check after it would
        // read the wrong file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return file.fileName();
    }

    /// Every webmark in the order stored.
    QList<Mark> stored()
    {
        QList<Mark> result;
        QSqlQuery query(m_db->connection());
        query.exec("SELECT Name, URL, Category, Notes FROM webmarks ORDER BY WebMarkNumber");
        while (query.next())
            result << Mark{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                           query.value(3).toString()};
        return result;
    }

    void add(const Mark &mark)
    {
        QSqlQuery query(m_db->connection());
        query.prepare("INSERT INTO webmarks (Name, URL, Category, Notes) VALUES (?, ?, ?, ?)");
        // Binds the values in order as Name, URL, Category and Notes, so each mark must hold
        // exactly four values in that order.
        for (const QString &value : mark)
            query.addBindValue(value);
        if (!query.exec())
            qFatal("cannot add a webmark: %s", qPrintable(query.lastError().text()));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The pre-increment gives each `init` a new folder, including the second call inside the
        // export test.
        m_data = m_dir.filePath(QString::number(++m_folders));
        QVERIFY(QDir().mkpath(m_data));
        QString error;
        QVERIFY2(Store::Database::createEmpty(m_data, error), qPrintable(error));
        m_db = std::make_unique<Store::Database>();
        QVERIFY2(m_db->openFolder(m_data, error), qPrintable(error));
    }

    void cleanup() { m_db.reset(); }

    void browsersFileWithNestedFoldersImportsEveryField()
    {
        const TransferResult result =
            importFile(ORVO_SOURCE_DIR "/tests/organizer/fixtures/browser-bookmarks.html");
        // The three refused addresses are reported but are not counted among the seven imported.
        QCOMPARE(result.message,
                 "7 webmarks imported from browser-bookmarks.html.\r\n"
                 "Addresses refused (javascript: and data: are never stored): 3 (lines 18, 26, 27).");
        QCOMPARE(result.outcome, TransferResult::Outcome::Done);
        // The toolbar folder is no category; nested folders are paths.
        const QList<Mark> expected = {
            {"Daily News", "https://news.example.com/", "", "Headlines & weather, every morning"},
            {"Team wiki <internal>", "https://intranet.example.com/wiki?page=Home&lang=en", "Work", ""},
            {"Orbit repository", "https://git.example.com/orbit", "Work/Projects",
             "Code review: see \"Merge requests\""},
            {"Café Ümlaut – “quoted”", "https://www.example.org/caf%C3%A9", "", ""},
            {"Sourdough bread", "https://cooking.example.net/bread", "Recipes", ""},
            {"Public files", "ftp://files.example.com/pub/", "", ""},
            {"Other bookmark", "https://www.example.com/other", "", ""}};
        QCOMPARE(stored(), expected);
    }

    void valuesThatDoNotFitAreCutOrRefused()
    {
        // 70 characters, cut to its first 60 when stored.
        const QString longName = QString(70, QChar(u'n'));
        const QString longUrl = "https://example.com/" + QString(240, QChar(u'p'));
        // The full path "Outermost folder/Middle folder/Innermost" is 40 characters and does not
        // fit the category; dropping the outermost folder leaves "Middle folder/Innermost", 23
        // characters.
        const QString deep = "<DT><H3>Outermost folder</H3><DL><p><DT><H3>Middle folder</H3><DL><p>"
                             "<DT><H3>Innermost</H3><DL><p>";
        const QByteArray file =
            ("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"https://a.example/\">" + longName
             + "</A>\n<DT><A HREF=\"" + longUrl + "\">Too long</A>\n" + deep
             + "\n<DT><A HREF=\"https://b.example/\">Deep</A>\n</DL></DL></DL></DL>\n")
                .toUtf8();
        const TransferResult result = importFile(write("limits.html", file));
        QCOMPARE(result.outcome, TransferResult::Outcome::Done);
        // Two are imported: the long-named link and "Deep"; "Too long" is refused.
        QCOMPARE(result.message,
                 "2 webmarks imported from limits.html.\r\n"
                 "Addresses longer than 250 characters, not imported: 1 (line 4).\r\n"
                 "Shortened to fit their field: Name 1.");
        // A path too long for the category keeps its innermost folders.
        QCOMPARE(stored(),
                 (QList<Mark>{{longName.left(60), "https://a.example/", "", ""},
                              {"Deep", "https://b.example/", "Middle folder/Innermost", ""}}));
    }

    void badInputNamesFileAndLineAndStoresNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QByteArray binary =
            "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"https://a.example/\">A</A>\n";
        // The explicit length of 16 keeps the zero bytes, which the `char*` constructor would stop
        // at.
        binary += QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QTest::newRow("binary") << binary
                                << "Cannot import bad.html: line 6: the line holds binary data, not text";
        // Plain HTML without the bookmark doctype is rejected at its first line.
        QTest::newRow("not a bookmark file") << QByteArray("<html><body><p>Hello</p></body></html>")
                                             << "Cannot import bad.html: line 1: this is not a bookmark file "
                                                "(no <!DOCTYPE NETSCAPE-Bookmark-file-1>)";
    }

    void badInputNamesFileAndLineAndStoresNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const TransferResult result = importFile(write("bad.html", bytes));
        QCOMPARE(result.outcome, TransferResult::Outcome::Failed);
        QCOMPARE(result.message, message);
        // A failure stores nothing, not even the valid link "A" that comes before the binary data.
        QCOMPARE(stored(), QList<Mark>());
    }

    void exportIsReadBackByHtmlParserAndByUs()
    {
        // The fields hold quotes, ampersands, angle brackets, apostrophes, non-Latin text and an
        // empty name, all of which the export must escape.
        const QList<Mark> marks = {{"Quotes \"here\" & <there>", "https://example.com/?a=1&b=\"2\"",
                                    "News/Local", "It's <b>bold</b> & fine"},
                                   {"Top level", "https://top.example/", "", ""},
                                   {"Ελληνικά 日本語", "https://unicode.example/ü", "News", "Ünïcödé note"},
                                   {"", "https://unnamed.example/", "News/Local", ""},
                                   {"Script's own", "https://s.example/x'y", "Tools", "a > b"}};
        for (const Mark &mark : marks)
            add(mark);
        const QString path = m_dir.filePath("out.html");
        const TransferResult result = run([&](Platform::JobControl &control) {
            return WebmarkTransfer::exportFile(m_data, path, control);
        });
        QCOMPARE(result.outcome, TransferResult::Outcome::Done);
        QCOMPARE(result.message, "5 webmarks exported to out.html.");

        QProcess python;
        // The script prints a JSON array with one object per link, holding "name", "url",
        // "category" and "notes".
        python.start("/usr/bin/python3", {ORVO_SOURCE_DIR "/tests/organizer/bookmark_fields.py", path});
        QVERIFY(python.waitForFinished(60000));
        // On a nonzero exit the script's stderr becomes the failure message.
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        QList<Mark> read;
        for (const QJsonValue &value : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
            const QJsonObject link = value.toObject();
            read << Mark{link["name"].toString(), link["url"].toString(), link["category"].toString(),
                         link["notes"].toString()};
        }
        QList<Mark> expected = marks;
        // Both lists are sorted so the comparison ignores the order of links in the file.
        std::sort(expected.begin(), expected.end());
        std::sort(read.begin(), read.end());
        QCOMPARE(read, expected);

        // And we read our own file back into an empty list with every field as it was.
        m_db.reset();
        // `init` makes a new empty folder and points `m_data` at it, while `path` still names the
        // file written from the old folder.
        init();
        QCOMPARE(importFile(path).outcome, TransferResult::Outcome::Done);
        QList<Mark> back = stored();
        std::sort(back.begin(), back.end());
        // Every field of all five webmarks comes back unchanged.
        QCOMPARE(back, expected);
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestWebmarkTransfer)
#include "tst_webmarktransfer.moc"

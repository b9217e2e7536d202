// The data files themselves: a database made by an older program is brought up to the
// current schema with its rows kept, a newer one is refused untouched, and the files that
// hold the user's data are readable by the owner only; a mail list that cannot be written
// says why in the user's words.
#include "core/mail/FetchedIds.h"
#include "core/platform/ProgramFolder.h"
#include "core/store/AliasRegistry.h"
#include "core/store/Database.h"
#include "core/store/Schema.h"
#include "core/store/TDataMod.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Orvo;
using Store::Database;
using Store::Schema;

namespace {

/// Runs `body` on a connection of its own to the database file in `folder`.
template <typename Body>
void withConnection(const QString &folder, Body body)
{
    // A fixed connection name, so only one such connection can exist at a time. The inner block
    // destroys db before removeDatabase, which needs no copies of the connection left alive.
    const QString name = QStringLiteral("fixture-connection");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QLatin1Char('/') + QString::fromLatin1(Database::FileName));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        body(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A failed QVERIFY returns only from this helper, so the caller goes on, with the test already
// marked failed.
void exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query(db);
    QVERIFY2(query.exec(sql), qPrintable(sql + QStringLiteral(": ") + query.lastError().text()));
}

// Each row becomes its values joined by '|', e.g. "3|Lee|Ann". A failed query becomes a one-item
// list holding the error text, so a comparison shows it.
QStringList rows(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query(db);
    QStringList found;
    if (!query.exec(sql))
        return {query.lastError().text()};
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        found << values.join(QLatin1Char('|'));
    }
    return found;
}

/// Every object of the schema with the columns of every table: what two databases must
/// share to be the same schema.
QStringList shape(QSqlDatabase db)
{
    return rows(db,
                QStringLiteral("SELECT m.type, m.name, m.tbl_name, p.name, p.type, p.\"notnull\", p.pk"
                               " FROM sqlite_master m LEFT JOIN pragma_table_info(m.name) p"
                               " WHERE m.name NOT LIKE 'sqlite_%' ORDER BY m.name, p.cid"));
}

int permissions(const QString &path)
{
    struct stat status {};
    // Only the nine permission bits are kept, for comparison with octal literals like 0600. A
    // failed stat gives -1, which matches no mode.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // An unopenable file reads as empty, so a caller checks for emptiness first.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDataFiles final : public QObject {
    Q_OBJECT
private slots:
    // The first shipped database has no version; an earlier one also lacks the list of
    // fetched mail, which older programs made on first use.
    void olderDataIsUpgradedWithItsRows_data()
    {
        // Both rows start from the same first shipped schema; the second row drops the
        // fetched-mail table from it.
        QTest::addColumn<bool>("hadFetchedList");
        QTest::newRow("first shipped data") << true;
        QTest::newRow("data from before the fetched-mail list") << false;
    }
    void olderDataIsUpgradedWithItsRows()
    {
        QFETCH(bool, hadFetchedList);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Data"));
        QVERIFY(QDir().mkpath(folder));
        // The old schema comes from the source tree's fixtures and is run before the program ever
        // opens the folder.
        QFile schemaFile(QStringLiteral(ORVO_SOURCE_DIR "/tests/store/fixtures/first-shipped-schema.sql"));
        QVERIFY(schemaFile.open(QIODevice::ReadOnly));
        withConnection(folder, [&](QSqlDatabase db) {
            QString error;
            QVERIFY2(Schema::runScript(db, QString::fromUtf8(schemaFile.readAll()), error),
                     qPrintable(error));
            if (!hadFetchedList)
                exec(db, QStringLiteral("DROP TABLE fetcheduidls"));
            // A row in several tables, each checked again after the upgrade.
            exec(db, QStringLiteral("INSERT INTO refdocs VALUES ('SetupRecord', 'Ann Lee')"));
            exec(db, QStringLiteral("INSERT INTO mailcats VALUES ('InBox'), ('Friends')"));
            exec(db,
                 QStringLiteral(
                     "INSERT INTO contacts (RecordNumber, LastName, FirstName) VALUES (3, 'Lee', 'Ann')"));
            exec(db,
                 QStringLiteral("INSERT INTO email (RecordNum, MailCategory, Subject, Body)"
                                " VALUES (42, 'Friends', 'Lunch', 'At noon')"));
            exec(db,
                 QStringLiteral(
                     "INSERT INTO webmarks (Name, URL) VALUES ('Weather', 'https://weather.example')"));
            if (hadFetchedList)
                exec(db, QStringLiteral("INSERT INTO fetcheduidls VALUES ('ann', 'pop.example', 'uid-1')"));
        });

        Database upgraded;
        QString error;
        // openFolder finds the old version and brings the database up to the current one.
        QVERIFY2(upgraded.openFolder(folder, error), qPrintable(error));
        QSqlDatabase db = upgraded.connection();
        QCOMPARE(Schema::versionOf(db, error), Schema::currentVersion());
        QCOMPARE(rows(db, QStringLiteral("SELECT * FROM refdocs")), QStringList{"SetupRecord|Ann Lee"});
        QCOMPARE(rows(db, QStringLiteral("SELECT * FROM mailcats ORDER BY 1")),
                 (QStringList{"Friends", "InBox"}));
        QCOMPARE(rows(db, QStringLiteral("SELECT RecordNumber, LastName, FirstName FROM contacts")),
                 QStringList{"3|Lee|Ann"});
        QCOMPARE(rows(db, QStringLiteral("SELECT RecordNum, MailCategory, Subject, Body FROM email")),
                 QStringList{"42|Friends|Lunch|At noon"});
        // The webmark inserted before opening is found through webmarks_fts by a piece from the
        // middle of its name.
        QCOMPARE(rows(db, QStringLiteral("SELECT Name FROM webmarks_fts WHERE webmarks_fts MATCH 'eathe'")),
                 QStringList{"Weather"});

        // FetchedIds must work whether its table was already there, keeping uid-1, or only appears
        // after the upgrade.
        Mail::FetchedIds fetched(upgraded, QStringLiteral("ann"), QStringLiteral("pop.example"));
        QVERIFY2(fetched.remember(QStringLiteral("uid-2"), error), qPrintable(error));
        QSet<QString> ids;
        QVERIFY2(fetched.load(ids, error), qPrintable(error));
        QCOMPARE(ids, hadFetchedList ? (QSet<QString>{"uid-1", "uid-2"}) : QSet<QString>{"uid-2"});

        // The upgraded schema is the one a new database gets.
        const QString fresh = dir.filePath(QStringLiteral("Fresh"));
        QVERIFY2(Database::createEmpty(fresh, error), qPrintable(error));
        Database empty;
        QVERIFY2(empty.openFolder(fresh, error), qPrintable(error));
        // The upgraded database and a freshly made one must have the same objects and columns.
        QCOMPARE(shape(db), shape(empty.connection()));
        QCOMPARE(Schema::versionOf(empty.connection(), error), Schema::currentVersion());
    }

    void newerDataIsRefusedUntouched()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY2(Database::createEmpty(dir.path(), error), qPrintable(error));
        // The version is set through user_version, and a table is added that the current schema
        // does not know.
        const int newer = Schema::currentVersion() + 1;
        withConnection(dir.path(), [&](QSqlDatabase db) {
            exec(db, QStringLiteral("PRAGMA user_version = %1").arg(newer));
            exec(db, QStringLiteral("CREATE TABLE later (Anything TEXT)"));
        });
        // Refusing must not change a byte: the newer program may rely on every one of them
        // (its journal mode among them), nor its permissions.
        const QString file = dir.filePath(QString::fromLatin1(Database::FileName));
        // 0640 differs from the 0600 that opening otherwise sets, so a tightening would show in
        // the check below.
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        const QByteArray before = contents(file);
        QVERIFY(!before.isEmpty());
        Database db;
        QVERIFY(!db.openFolder(dir.path(), error));
        QVERIFY2(error.contains(QStringLiteral("newer version of Orvo Office")), qPrintable(error));
        // The data module refuses too, with the same wording.
        Store::TDataMod data;
        QVERIFY(!data.openFolder(dir.path(), error));
        QVERIFY2(error.contains(QStringLiteral("newer version of Orvo Office")), qPrintable(error));
        QVERIFY(contents(file) == before);
        QCOMPARE(permissions(file), 0640);
        // A raw connection shows the version and the extra table are still there.
        withConnection(dir.path(), [&](QSqlDatabase raw) {
            QCOMPARE(Schema::versionOf(raw, error), newer);
            QCOMPARE(rows(raw, QStringLiteral("SELECT COUNT(*) FROM later")), QStringList{"0"});
        });
    }

    // The program carries every step of the source folder, and a new database runs them all.
    void everyStepFileIsApplied()
    {
        // README.md is dropped so that only step files remain. After sorting they must match the
        // steps the program carries.
        QStringList files = QDir(QStringLiteral(ORVO_SOURCE_DIR "/data/migrations")).entryList(QDir::Files);
        files.removeAll(QStringLiteral("README.md"));
        files.sort();
        QVERIFY(files.size() >= 3);
        QCOMPARE(Schema::stepNames(), files);
        QCOMPARE(Schema::checkStepNames(files), QString());
        QTemporaryDir dir;
        QString error;
        QVERIFY2(Database::createEmpty(dir.path(), error), qPrintable(error));
        // A new database ends at a version equal to the number of steps.
        withConnection(dir.path(),
                       [&](QSqlDatabase db) { QCOMPARE(Schema::versionOf(db, error), files.size()); });
    }

    void brokenStepListsAreRefused_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("problem");
        // Each row breaks one naming rule. Steps must be numbered 1, 2, 3 ... in order; a repeated
        // number is reported against the position it should hold.
        QTest::newRow("a gap") << QStringList{"0001-initial.sql", "0002-more.sql", "0004-later.sql"}
                               << "the schema step 0004-later.sql should be step 3";
        QTest::newRow("a repeated number")
            << QStringList{"0001-initial.sql", "0002-more.sql", "0002-other.sql"}
            << "the schema step 0002-other.sql should be step 3";
        QTest::newRow("not starting at one")
            << QStringList{"0002-more.sql"} << "the schema step 0002-more.sql should be step 1";
        QTest::newRow("three digits") << QStringList{"0001-initial.sql", "002-more.sql"}
                                      << "the schema step 002-more.sql is not named NNNN-what-it-does.sql";
        QTest::newRow("no description") << QStringList{"0001-initial.sql", "0002.sql"}
                                        << "the schema step 0002.sql is not named NNNN-what-it-does.sql";
        QTest::newRow("another extension") << QStringList{"0001-initial.sql", "0002-more.sql.orig"}
                                           << "the schema step 0002-more.sql.orig is not named";
        QTest::newRow("capitals") << QStringList{"0001-initial.sql", "0002-More.SQL"}
                                  << "the schema step 0002-More.SQL is not named";
    }
    void brokenStepListsAreRefused()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, problem);
        const QString found = Schema::checkStepNames(names);
        // Only the start of the message is fixed; it may go on.
        QVERIFY2(found.startsWith(problem), qPrintable(found));
    }

    void failedMailWriteNamesTheCause()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY2(Database::createEmpty(dir.path(), error), qPrintable(error));
        Database db;
        QVERIFY2(db.openFolder(dir.path(), error), qPrintable(error));
        // query_only makes every write fail, as a file opened read-only would.
        QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA query_only = 1")); // as a read-only file
        Mail::FetchedIds fetched(db, QStringLiteral("ann"), QStringLiteral("pop.example"));
        QVERIFY(!fetched.remember(QStringLiteral("uid-9"), error));
        QCOMPARE(error, QStringLiteral("Cannot remember fetched message uid-9: the data file is read-only"));
    }

    void newDataIsOwnerOnly()
    {
        QTemporaryDir dir;
        // The trailing slash lets program + name form the paths below.
        const QString program = dir.filePath(QStringLiteral("program/"));
        const QString data = program + QStringLiteral("Data");
        QString error;
        QVERIFY2(Database::createEmpty(data, error), qPrintable(error));
        Store::AliasRegistry registry(dir.filePath(QStringLiteral("config")));
        QVERIFY2(registry.setFolder(QString::fromLatin1(Database::AliasName), data, error),
                 qPrintable(error));
        QVERIFY2(registry.setValue(QStringLiteral("Scrambler/Key"), QStringLiteral("secret"), error),
                 qPrintable(error));
        Store::TDataMod opened;
        QVERIFY2(opened.open(registry, error), qPrintable(error));
        // Posting a row writes to the file, so the -wal and -shm files exist when their modes are
        // checked.
        QVERIFY(opened.CbContTbl().append());
        QVERIFY(opened.CbContTbl().setValue(QStringLiteral("LastName"), QStringLiteral("Lee")));
        QVERIFY2(opened.CbContTbl().post(), qPrintable(opened.CbContTbl().lastError()));
        // prepare sets up the working folders, each checked for mode 0700 at the end.
        QCOMPARE(Platform::ProgramFolder::prepare(program, error), Platform::ProgramFolder::Outcome::Ready);

        const QString file = data + QLatin1Char('/') + QString::fromLatin1(Database::FileName);
        QCOMPARE(permissions(data), 0700);
        for (const QString &path : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
            QVERIFY2(permissions(path) == 0600, qPrintable(path + QString::number(permissions(path), 8)));
        QCOMPARE(permissions(registry.configDir()), 0700);
        QCOMPARE(permissions(registry.filePath()), 0600);
        for (const QString &name : Platform::ProgramFolder::workingFolders())
            QVERIFY2(permissions(program + name) == 0700, qPrintable(name));
    }

    // Data made by older versions was readable by every local user.
    void existingDataIsTightenedWhenOpened()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program/"));
        const QString data = program + QStringLiteral("Data");
        const QString file = data + QLatin1Char('/') + QString::fromLatin1(Database::FileName);
        QString error;
        QVERIFY2(Database::createEmpty(data, error), qPrintable(error));
        {
            // This connection stays open through the block, so the -wal and -shm files exist while
            // their modes are loosened.
            Database db;
            QVERIFY2(db.openFolder(data, error), qPrintable(error));
            QVERIFY(QFile::exists(file + QStringLiteral("-wal")));
            QVERIFY(QDir(program).mkpath(QStringLiteral("Mail")));
            const QStringList loose = {data, program + QStringLiteral("Mail")};
            for (const QString &path : loose)
                QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
            for (const QString &path : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
                QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);

            // A second open of the same folder puts the folder and all three files back to
            // owner-only.
            Database again;
            QVERIFY2(again.openFolder(data, error), qPrintable(error));
            QCOMPARE(permissions(data), 0700);
            for (const QString &path : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
                QVERIFY2(permissions(path) == 0600, qPrintable(path));
        }
        // The loosened Mail folder is tightened by prepare, not by opening the database.
        QCOMPARE(Platform::ProgramFolder::prepare(program, error), Platform::ProgramFolder::Outcome::Ready);
        QCOMPARE(permissions(program + QStringLiteral("Mail")), 0700);
    }
};

QTEST_GUILESS_MAIN(TestDataFiles)
#include "tst_datafiles.moc"

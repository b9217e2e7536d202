// The data store's failures in the user's words: each cause provoked for real on SQLite.
#include "core/store/SqlErrorText.h"
#include "core/store/TDataMod.h"
#include "core/store/Table.h"
#include "support/ProgramFixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvo;

// Each test function provokes one storage failure for real on a SQLite file in a temporary folder
// and checks the text that Store::causeOf gives for it.
class TestSqlErrorText final : public QObject {
    Q_OBJECT

    QSqlDatabase open(const QString &name, const QString &path, const QString &options = {})
    {
        // The connection is registered under a name so that cleanup() can find and remove it;
        // every name used here starts with "cause-".
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // The options go to the SQLite driver as they are; an empty string leaves the driver's
        // defaults.
        db.setConnectOptions(options);
        // A failed open is only logged; the test then fails at its first query instead of here.
        if (!db.open())
            qWarning() << db.lastError().text();
        return db;
    }

    // Returns true when the statement runs; only on failure is the query's error copied into the
    // out-parameter, so on success it keeps whatever it held before.
    static bool run(QSqlDatabase &db, const QString &sql, QSqlError &error)
    {
        QSqlQuery query(db);
        if (query.exec(sql))
            return true;
        error = query.lastError();
        return false;
    }

private slots:
    // Qt Test runs cleanup() after each test function; dropping the "cause-" connections lets the
    // next data row register the same names again without clashing.
    void cleanup()
    {
        for (const QString &name : QSqlDatabase::connectionNames()) {
            if (name.startsWith(QStringLiteral("cause-")))
                QSqlDatabase::removeDatabase(name);
        }
    }

    // The "fault" key chooses how the failure is provoked below, and "cause" is the exact text
    // causeOf must return for it.
    void causesInTheUsersWords_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("disk full") << "full"
                                   << "the disk is full";
        QTest::newRow("read-only") << "readonly"
                                   << "the data file is read-only";
        QTest::newRow("locked by another program")
            << "busy"
            << "the data file is in use by another program; try again in a moment";
        QTest::newRow("duplicate key")
            << "constraint"
            << "the entry clashes with one already stored, or a required field is empty";
        QTest::newRow("damaged file") << "damaged"
                                      << "the data file is damaged";
        // No known cause matches a missing table, so the database's own message must come through
        // unchanged.
        QTest::newRow("unknown cause keeps the database's words") << "sql"
                                                                  << "no such table: missing";
    }

    void causesInTheUsersWords()
    {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        // The temporary folder and the file in it are deleted when the function returns.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.db"));
        QSqlError error;
        {
            // The setup handle lives in its own block so it is destroyed before removeDatabase
            // runs; Qt warns when a connection is removed while a handle to it is still in use.
            QSqlDatabase setup = open(QStringLiteral("cause-setup"), path);
            QVERIFY(run(setup, QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, v BLOB)"), error));
            QVERIFY(run(setup, QStringLiteral("INSERT INTO t VALUES (1, 'one')"), error));
            setup.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("cause-setup"));
        // 8192 bytes of 'x' replace the file, so it no longer starts with a valid SQLite header
        // and the first read fails.
        if (fault == QLatin1String("damaged")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(8192, 'x'));
        }

        // The read-only row opens the file read-only; every other row sets a busy timeout of zero
        // so that a locked file fails at once instead of waiting.
        QSqlDatabase db = open(QStringLiteral("cause-main"), path,
                               fault == QLatin1String("readonly") ? QStringLiteral("QSQLITE_OPEN_READONLY")
                                                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        // Declared outside the branches so the second connection stays open until the end of the
        // test.
        QSqlDatabase other;
        if (fault == QLatin1String("full")) {
            // With the file capped at three pages, a 100000-byte blob cannot fit, so the insert
            // must fail as a full disk.
            QVERIFY(run(db, QStringLiteral("PRAGMA max_page_count = 3"), error));
            QVERIFY(!run(db, QStringLiteral("INSERT INTO t VALUES (2, zeroblob(100000))"), error));
        } else if (fault == QLatin1String("readonly")) {
            QVERIFY(!run(db, QStringLiteral("INSERT INTO t VALUES (2, 'two')"), error));
        } else if (fault == QLatin1String("busy")) {
            other = open(QStringLiteral("cause-other"), path);
            QSqlError ignored;
            // The exclusive transaction on the second connection locks the file, so the insert
            // through the main connection meets a busy database.
            QVERIFY(run(other, QStringLiteral("BEGIN EXCLUSIVE"), ignored));
            QVERIFY(!run(db, QStringLiteral("INSERT INTO t VALUES (2, 'two')"), error));
            // Rolling back releases the lock before the error is checked.
            QVERIFY(run(other, QStringLiteral("ROLLBACK"), ignored));
        } else if (fault == QLatin1String("constraint")) {
            // Key 1 was stored during setup, so inserting it again breaks the primary key.
            QVERIFY(!run(db, QStringLiteral("INSERT INTO t VALUES (1, 'again')"), error));
        } else if (fault == QLatin1String("damaged")) {
            QVERIFY(!run(db, QStringLiteral("SELECT * FROM t"), error));
        } else {
            QVERIFY(!run(db, QStringLiteral("SELECT * FROM missing"), error));
        }
        QCOMPARE(Store::causeOf(error), cause);
    }

    // Works through the program's own contacts table, so the check covers the text that
    // Table::lastError builds around causeOf.
    void aTableSaysWhyARowWasNotSaved()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QSqlQuery pages(fixture.data().db().connection());
        QVERIFY(pages.exec(QStringLiteral("PRAGMA page_count")) && pages.next());
        QSqlQuery limit(fixture.data().db().connection());
        // The cap equals the file's current size in pages, for example 40 pages gives
        // max_page_count = 40, so the file cannot grow any further.
        QVERIFY(limit.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt())));
        // Rows are short: the file fills up after some of them.
        Store::Table &contacts = fixture.data().CbContTbl();
        bool saved = true;
        // Stops at the first post that fails; 5000 rows is only an upper bound.
        for (int i = 0; saved && i < 5000; ++i) {
            QVERIFY(contacts.append());
            QVERIFY(contacts.setValue(QStringLiteral("LastName"), QStringLiteral("Baker %1").arg(i)));
            // A 200-character address makes each row take more room, so the cap is reached sooner.
            QVERIFY(contacts.setValue(QStringLiteral("Address1"), QString(200, QLatin1Char('x'))));
            saved = contacts.post();
        }
        QVERIFY(!saved);
        // The table puts its own words before the cause and the cause comes last, after a colon.
        QVERIFY2(contacts.lastError().endsWith(QStringLiteral(": the disk is full")),
                 qPrintable(contacts.lastError()));
        // The driver's raw wording must not reach the user.
        QVERIFY(!contacts.lastError().contains(QStringLiteral("Unable to")));
        // The failed post leaves the row unsaved, and cancel() discards it.
        contacts.cancel();
    }
};

// Builds a main() that runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestSqlErrorText)
#include "tst_sqlerrortext.moc"

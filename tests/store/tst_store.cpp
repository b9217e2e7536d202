// The cursor layer over the data store: filters built from values, named orders,
// find-nearest, master-detail, states, counters and the settings record.
#include "core/store/Database.h"
#include "core/store/SettingsRecord.h"
#include "core/store/TDataMod.h"
#include "core/store/TableModel.h"
#include "support/ProgramFixture.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Orvo;
using Store::Filter;

// Runs the Store cursor layer against the program's fixture data: filters, named orders,
// find-nearest, master-detail, edit states, counters and the settings record.
class TestStore final : public QObject {
    Q_OBJECT

    static void addContact(Store::Table &contacts, const QString &last, const QString &company = {},
                           const QString &first = {})
    {
        // QVERIFY inside a helper only returns from the helper; the failure is recorded, but the
        // calling test goes on.
        QVERIFY(contacts.append());
        QVERIFY(contacts.setValue(QStringLiteral("LastName"), last));
        QVERIFY(contacts.setValue(QStringLiteral("CompanyName"), company));
        QVERIFY(contacts.setValue(QStringLiteral("FirstName"), first));
        QVERIFY2(contacts.post(), qPrintable(contacts.lastError()));
    }

    // Walks the whole table from first() until next() returns false, so the cursor ends on the
    // last row; an empty table gives an empty list.
    static QStringList column(Store::Table &table, const QString &field)
    {
        QStringList values;
        for (bool more = table.first(); more; more = table.next())
            values << table.text(field);
        return values;
    }

    // Reads the display text of column 0 in each row, which includes any row that is still being
    // added.
    static QStringList shown(const Store::TableModel &model)
    {
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows << model.index(row, 0).data().toString();
        return rows;
    }

private slots:
    // The two rows share the steps up to the new row; only the end differs, once the row is posted
    // and once it is cancelled.
    void gridKeepsItsRowsWhileOneIsAdded_data()
    {
        QTest::addColumn<bool>("posted");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("cancelled") << false << QStringList{"Adams", "Baker"};
        QTest::newRow("posted") << true << QStringList{"Adams", "Baker", "Cole"};
    }

    void gridKeepsItsRowsWhileOneIsAdded()
    {
        QFETCH(bool, posted);
        QFETCH(QStringList, after);
        Test::ProgramFixture fixture;
        Store::Table &contacts = fixture.data().CbContTbl();
        // The lastname.idx order puts "Adams" before "Baker", whichever of the two was added
        // first.
        QVERIFY(contacts.setIndexName(QStringLiteral("lastname.idx")));
        addContact(contacts, QStringLiteral("Baker"));
        addContact(contacts, QStringLiteral("Adams"));
        // The model shows a single column, LastName, under the heading "Last Name".
        Store::TableModel model(contacts, {{QStringLiteral("LastName"), QStringLiteral("Last Name")}});
        QCOMPARE(shown(model), (QStringList{"Adams", "Baker"}));

        // The row being added comes below the stored ones, which all stay in view, the
        // current one included.
        QVERIFY(contacts.append());
        // The appended row shows at index 2 with an empty name until a value is set.
        QCOMPARE(shown(model), (QStringList{"Adams", "Baker", ""}));
        QVERIFY(model.isNewRow(2));
        QVERIFY(contacts.setValue(QStringLiteral("LastName"), QStringLiteral("Cole")));
        // The model shows the pending value before it is posted.
        QCOMPARE(shown(model), (QStringList{"Adams", "Baker", "Cole"}));
        if (posted)
            QVERIFY2(contacts.post(), qPrintable(contacts.lastError()));
        else
            contacts.cancel();
        QCOMPARE(shown(model), after);
        // After either post or cancel, no row is still marked as new.
        QVERIFY(!model.isNewRow(model.rowCount() - 1));

        // A row being edited shows its pending value in its own place.
        QVERIFY(contacts.first());
        QVERIFY(contacts.edit());
        QVERIFY(contacts.setValue(QStringLiteral("LastName"), QStringLiteral("Abbot")));
        QCOMPARE(shown(model).first(), QStringLiteral("Abbot"));
        // Editing a row in place adds no row to the model.
        QCOMPARE(model.rowCount(), after.size());
        contacts.cancel();
        QCOMPARE(shown(model), after);
    }

    void shippedDataIsComplete()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Store::SettingsRecord &settings = fixture.data().settings();
        // The shipped settings record is stored as the Memo1 text of RefDocTbl and must have 150
        // lines.
        QCOMPARE(Store::SettingsRecord::splitLines(fixture.data().RefDocTbl().text(QStringLiteral("Memo1")))
                     .size(),
                 150);
        // Each numeric setting must parse as a number; the error text explains any failure.
        for (Store::Setting line : {Store::Setting::ModemPortIndex, Store::Setting::DialTypeIndex,
                                    Store::Setting::LastContactNumber, Store::Setting::LanguageIndex,
                                    Store::Setting::LastMailNumber}) {
            QString error;
            QVERIFY2(settings.number(line, error).has_value(), qPrintable(error));
        }
        // The shipped mail categories, in the order the table returns them.
        QCOMPARE(column(fixture.data().ECatTbl(), QStringLiteral("CategoryName")),
                 (QStringList{"InBox", "OutBox", "Sent", "Trash"}));
        // Every table the database knows about must have at least one field.
        for (const QString &table : Store::Database::tableNames())
            QVERIFY2(!fixture.data().db().tableInfo(table).fields.isEmpty(), qPrintable(table));
    }

    void fieldsKeepWidthsAndRequiredFields()
    {
        Test::ProgramFixture fixture;
        Store::Table &contacts = fixture.data().CbContTbl();
        QVERIFY(contacts.append());
        QVERIFY(contacts.setValue(QStringLiteral("CompanyName"), QStringLiteral("No last name")));
        // Posting without a LastName is refused, and the table stays in Insert state so the user
        // can still fill in the field.
        QVERIFY(!contacts.post());
        QCOMPARE(contacts.lastError(), QStringLiteral("Field 'LastName' must have a value."));
        QCOMPARE(contacts.state(), Store::Table::State::Insert);
        contacts.cancel();
        // Cancelling the refused row leaves the table empty.
        QCOMPARE(contacts.recordCount(), 0);

        addContact(contacts, QStringLiteral("Abcdefghijklmnopqrstuvwxyz"));
        // The 26-letter name is stored cut to its first 15 characters, the width of LastName.
        QCOMPARE(contacts.text(QStringLiteral("LastName")), QStringLiteral("Abcdefghijklmno"));
        // The third field of "mailaccts" must keep a width of 256.
        QCOMPARE(fixture.data().db().tableInfo(QStringLiteral("mailaccts")).fields[2].width, 256);
    }

    // The folder names include a quote, text shaped like SQL and a percent sign; each must be
    // matched literally.
    void filterValuesAreDataNotSql_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << QStringLiteral("Friends");
        QTest::newRow("quote") << QStringLiteral("O'Brien's");
        QTest::newRow("sql") << QStringLiteral("x' OR '1'='1");
        QTest::newRow("percent") << QStringLiteral("100%");
    }

    void filterValuesAreDataNotSql()
    {
        QFETCH(QString, folder);
        Test::ProgramFixture fixture;
        Store::Table &email = fixture.data().EmailTbl();
        // The filter is set once, before the rows exist, and is switched off and on with
        // setFiltered.
        email.setFilter(Filter::where(QStringLiteral("MailCategory"), Filter::Op::Equal, folder));
        for (const QString &category : {folder, QStringLiteral("InBox"), QStringLiteral("inbox")}) {
            // With the filter off, recordCount counts every row, so RecordNum becomes 1, 2 and 3
            // in turn.
            email.setFiltered(false);
            QVERIFY(email.append());
            QVERIFY(email.setValue(QStringLiteral("RecordNum"), email.recordCount() + 1));
            QVERIFY(email.setValue(QStringLiteral("MailCategory"), category));
            QVERIFY2(email.post(), qPrintable(email.lastError()));
        }
        email.setFiltered(true);
        // Only the row whose category is exactly the folder name passes: the quote is not broken,
        // the SQL-like text is not run and "%" is not a wildcard.
        QCOMPARE(email.recordCount(), 1);
        QCOMPARE(email.text(QStringLiteral("MailCategory")), folder);

        // Folder names are compared exactly: "inbox" is not "InBox".
        email.setFilter(
            Filter::where(QStringLiteral("MailCategory"), Filter::Op::Equal, QStringLiteral("InBox")));
        // Of "InBox" and "inbox" only the first matches, so exactly one row passes.
        QCOMPARE(email.recordCount(), 1);
    }

    void unknownFieldInFilterIsRefused()
    {
        Test::ProgramFixture fixture;
        QString sql, error;
        QVariantList binds;
        // The field name itself carries a quote and SQL; toSql must refuse it because the table
        // has no field by that name.
        const Filter filter = Filter::where(QStringLiteral("Subject\" OR 1=1 --"), Filter::Op::Equal, 1);
        // toSql fills the SQL text and the bound values, or returns false and sets the error.
        QVERIFY(!filter.toSql(fixture.data().EmailTbl().info(), sql, binds, error));
        QVERIFY(error.contains(QStringLiteral("no field")));
    }

    void namedIndexesOrderRowsAndFindNearest()
    {
        Test::ProgramFixture fixture;
        Store::Table &contacts = fixture.data().CbContTbl();
        addContact(contacts, QStringLiteral("smith"), QStringLiteral("Zeta"));
        addContact(contacts, QStringLiteral("Adams"), QStringLiteral("Beta"));
        addContact(contacts, QStringLiteral("Miller"), QStringLiteral("Alpha"));
        addContact(contacts, QStringLiteral("O'Hara"), QStringLiteral("Gamma"));
        // Without a chosen index the rows come back ordered by LastName, with the lower-case
        // "smith" last.
        QCOMPARE(column(contacts, QStringLiteral("LastName")),
                 (QStringList{"Adams", "Miller", "O'Hara", "smith"}));

        // findNearest moves to the first key at or after the one given: "N" lands on "O'Hara".
        QVERIFY(contacts.findNearest(QStringLiteral("N")));
        QCOMPARE(contacts.text(QStringLiteral("LastName")), QStringLiteral("O'Hara"));
        // The lower-case "s" finds "smith".
        QVERIFY(contacts.findNearest(QStringLiteral("s")));
        QCOMPARE(contacts.text(QStringLiteral("LastName")), QStringLiteral("smith"));
        // Past the last key: the last row.
        QVERIFY(contacts.findNearest(QStringLiteral("Z")));
        QCOMPARE(contacts.text(QStringLiteral("LastName")), QStringLiteral("smith"));

        // Switching the index reorders the same rows by CompanyName.
        QVERIFY(contacts.setIndexName(QStringLiteral("compname.idx")));
        QCOMPARE(column(contacts, QStringLiteral("CompanyName")),
                 (QStringList{"Alpha", "Beta", "Gamma", "Zeta"}));
        // An unknown index name is refused.
        QVERIFY(!contacts.setIndexName(QStringLiteral("nosuch.idx")));
    }

    void navigationAndEof()
    {
        Test::ProgramFixture fixture;
        Store::Table &contacts = fixture.data().CbContTbl();
        // An empty table starts at eof, and first() fails.
        QVERIFY(contacts.eof());
        QVERIFY(!contacts.first());
        addContact(contacts, QStringLiteral("A"));
        addContact(contacts, QStringLiteral("B"));
        QVERIFY(contacts.first());
        QVERIFY(!contacts.eof());
        QVERIFY(contacts.next());
        // Moving past the last row fails and sets eof, but the cursor stays on "B".
        QVERIFY(!contacts.next());
        QVERIFY(contacts.eof());
        QCOMPARE(contacts.text(QStringLiteral("LastName")), QStringLiteral("B"));
    }

    void masterDetailFollowsTheMaster()
    {
        Test::ProgramFixture fixture;
        Store::Table &contacts = fixture.data().CbContTbl();
        Store::Table &notes = fixture.data().CbNotesTbl();
        // Stores contacts with explicit record numbers so the detail rows can be tied to them.
        auto addNumbered = [&](qint64 number, const QString &last) {
            QVERIFY(contacts.append());
            QVERIFY(contacts.setValue(QStringLiteral("RecordNumber"), number));
            QVERIFY(contacts.setValue(QStringLiteral("LastName"), last));
            QVERIFY(contacts.post());
        };
        addNumbered(1, QStringLiteral("First"));
        addNumbered(2, QStringLiteral("Second"));
        // Making contact 1 current limits the notes to that contact, of which there are none yet.
        QVERIFY(contacts.locate(1));
        QCOMPARE(notes.recordCount(), 0);
        QVERIFY(notes.append());
        QVERIFY(notes.setValue(QStringLiteral("Notes"), QStringLiteral("called about the offer")));
        QVERIFY(notes.post());
        // The new note takes its RecordNumber from the current master row, here 1.
        QCOMPARE(notes.value(QStringLiteral("RecordNumber")).toLongLong(), 1);

        // Moving the master to contact 2 hides the note; moving back to contact 1 shows it again.
        QVERIFY(contacts.locate(2));
        QCOMPARE(notes.recordCount(), 0);
        QVERIFY(contacts.locate(1));
        QCOMPARE(notes.recordCount(), 1);
        QCOMPARE(notes.text(QStringLiteral("Notes")), QStringLiteral("called about the offer"));
    }

    void recordFilterAndRefresh()
    {
        Test::ProgramFixture fixture;
        Store::Table &appts = fixture.data().ClApptsTbl();
        const QDate day(2026, 12, 12);
        // Offsets 3, -1, 0, 0 give four appointments, two of them on the day itself.
        for (int offset : {3, -1, 0, 0}) {
            QVERIFY(appts.append());
            QVERIFY(appts.setValue(QStringLiteral("CalDate"), day.addDays(offset)));
            QVERIFY(appts.setValue(QStringLiteral("CalTime"),
                                   QTime(offset == 0 && appts.recordCount() == 3 ? 8 : 14, 0)));
            QVERIFY(appts.setValue(QStringLiteral("Appt"), QStringLiteral("meeting %1").arg(offset)));
            QVERIFY2(appts.post(), qPrintable(appts.lastError()));
        }
        QDate selected = day;
        // The lambda captures "selected" by reference, so changing it and calling refresh()
        // applies the new date.
        appts.setRecordFilter([&selected](const Store::Row &row) {
            return row.value(QStringLiteral("CalDate")).toDate() >= selected;
        });
        // Three rows fall on or after the day: the +3 row and both same-day rows.
        QCOMPARE(appts.recordCount(), 3);
        QVERIFY(appts.first());
        QCOMPARE(appts.value(QStringLiteral("CalTime")).toTime(), QTime(8, 0));
        selected = day.addDays(10);
        // Ten days later no row qualifies; five days earlier all four do.
        QVERIFY(appts.refresh());
        QCOMPARE(appts.recordCount(), 0);
        selected = day.addDays(-5);
        QVERIFY(appts.refresh());
        QCOMPARE(appts.recordCount(), 4);
    }

    void editCancelAndRemove()
    {
        Test::ProgramFixture fixture;
        Store::Table &marks = fixture.data().WebMarksTbl();
        QVERIFY(marks.append());
        QVERIFY(marks.setValue(QStringLiteral("Name"), QStringLiteral("News")));
        QVERIFY(marks.post());
        QVERIFY(marks.edit());
        QVERIFY(marks.setValue(QStringLiteral("Name"), QStringLiteral("Changed")));
        // Cancelling the edit restores the stored name, and a refresh reads back the same value.
        marks.cancel();
        QCOMPARE(marks.text(QStringLiteral("Name")), QStringLiteral("News"));
        QVERIFY(marks.refresh());
        QCOMPARE(marks.text(QStringLiteral("Name")), QStringLiteral("News"));
        // Removing the only row leaves the table empty.
        QVERIFY(marks.remove());
        QCOMPARE(marks.recordCount(), 0);
    }

    void countersNeverReuseNumbers()
    {
        Test::ProgramFixture fixture;
        Store::SettingsRecord &settings = fixture.data().settings();
        QString error;
        // Each counter starts from its own value and goes up by one on every call; the two
        // counters are kept apart.
        QCOMPARE(settings.takeNextNumber(Store::Setting::LastContactNumber, error), std::optional<qint64>(1));
        QCOMPARE(settings.takeNextNumber(Store::Setting::LastContactNumber, error), std::optional<qint64>(2));
        QCOMPARE(settings.takeNextNumber(Store::Setting::LastMailNumber, error), std::optional<qint64>(1));

        // A pending Setup edit saved later does not put the counter back.
        settings.setLine(Store::Setting::ReturnName, QStringLiteral("Pat"));
        // A second Database opened on the same folder has its own settings record, so it takes the
        // next contact number, 3.
        Store::Database other;
        QVERIFY(other.openFolder(fixture.dataFolder(), error));
        Store::SettingsRecord otherSettings(other);
        QVERIFY(otherSettings.load(error));
        QCOMPARE(otherSettings.takeNextNumber(Store::Setting::LastContactNumber, error),
                 std::optional<qint64>(3));
        // Saving the pending ReturnName keeps the counter at 3, so the next number taken is 4 and
        // the edit is still kept.
        QVERIFY(settings.save(error));
        QCOMPARE(settings.takeNextNumber(Store::Setting::LastContactNumber, error), std::optional<qint64>(4));
        QCOMPARE(settings.line(Store::Setting::ReturnName), QStringLiteral("Pat"));
    }

    void nonNumericCounterIsReported()
    {
        Test::ProgramFixture fixture;
        Store::SettingsRecord &settings = fixture.data().settings();
        // A counter line holding text is saved as it stands, and takeNextNumber then fails and
        // reports the value in its error.
        settings.setLine(Store::Setting::LastMailNumber, QStringLiteral("twelve"));
        QString error;
        QVERIFY(settings.save(error));
        QVERIFY(!settings.takeNextNumber(Store::Setting::LastMailNumber, error));
        QVERIFY(error.contains(QStringLiteral("'twelve' is not a valid integer value")));
    }

    void settingsLinesBeyondTheRecordAreNotAdded()
    {
        Test::ProgramFixture fixture;
        Store::SettingsRecord &settings = fixture.data().settings();
        settings.setLine(150, QStringLiteral("extra"));
        settings.setLine(0, QString(5000, QLatin1Char('x')));
        QString error;
        QVERIFY(settings.save(error));
        QVERIFY(settings.load(error));
        QCOMPARE(settings.line(150), QString());
        QCOMPARE(settings.line(0).size(), Store::SettingsRecord::MaxLineLength);
        // The record still has 150 lines after the save.
        QCOMPARE(Store::SettingsRecord::splitLines(fixture.data().RefDocTbl().text(QStringLiteral("Memo1")))
                     .size(),
                 150);
    }

    void refDocsRestOnTheSettingsRecord()
    {
        Test::ProgramFixture fixture;
        Store::Table &refdocs = fixture.data().RefDocTbl();
        // The table starts on the settings record "SetupRecord".
        QCOMPARE(refdocs.text(QStringLiteral("RecordName")), QStringLiteral("SetupRecord"));
        QVERIFY(refdocs.append());
        QVERIFY(refdocs.setValue(QStringLiteral("RecordName"), QStringLiteral("Tom's notes")));
        QVERIFY(refdocs.post());
        refdocs.setFilter(
            Filter::where(QStringLiteral("RecordName"), Filter::Op::NotEqual, QStringLiteral("SetupRecord")));
        QCOMPARE(refdocs.recordCount(), 1);
        QCOMPARE(refdocs.text(QStringLiteral("RecordName")), QStringLiteral("Tom's notes"));
        // After restRefDocs the table again shows just the settings record.
        fixture.data().restRefDocs();
        QCOMPARE(refdocs.recordCount(), 1);
        QCOMPARE(refdocs.text(QStringLiteral("RecordName")), QStringLiteral("SetupRecord"));
    }

    void missingOrBrokenDataIsReported()
    {
        QTemporaryDir dir;
        Store::Database db;
        QString error;
        // An empty folder has no data file, so opening it fails with "does not exist".
        QVERIFY(!db.openFolder(dir.path(), error));
        QVERIFY(error.contains(QStringLiteral("does not exist")));

        QFile junk(dir.filePath(QString::fromLatin1(Store::Database::FileName)));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' under the data file name make a file that exists but cannot be opened
        // as a data store.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        QVERIFY(!db.openFolder(dir.path(), error));
        QVERIFY(error.startsWith(QStringLiteral("Cannot open the data store")));

        // A fresh registry in an empty config folder has no folder for "OrvoData", so opening the
        // data module fails and names that alias.
        Store::AliasRegistry registry(dir.filePath(QStringLiteral("config")));
        Store::TDataMod data;
        QVERIFY(!data.open(registry, error));
        QVERIFY(error.contains(QStringLiteral("OrvoData")));
    }

    void aliasNamesIgnoreCase()
    {
        QTemporaryDir dir;
        Store::AliasRegistry registry(dir.path());
        QString error;
        // The alias is stored in lower case and looked up in mixed case, and the lookup must still
        // find the same folder.
        QVERIFY(registry.setFolder(QStringLiteral("orvodata"), dir.filePath(QStringLiteral("Data")), error));
        QCOMPARE(registry.folderOf(QStringLiteral("OrvoData")),
                 std::optional<QString>(dir.filePath(QStringLiteral("Data"))));
    }
};

// Builds a main() that runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"

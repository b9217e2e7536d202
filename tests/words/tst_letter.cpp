/*
 * Tests two parts of the letter writer. LetterLayout::lines turns a recipient address and a given
 * date into the letter's opening lines. ContactPicker is then tested against the contacts table.
 * The picker test fills the fixture's contacts table and sets a filter as another part of the
 * program would. It then checks that the picker sorts within the filtered records and that
 * destroying it removes the filter and restores the last-name index.
 */
#include "core/store/Filter.h"
#include "core/store/TDataMod.h"
#include "core/words/LetterLayout.h"
#include "core/organizer/ContactPicker.h"
#include "support/ProgramFixture.h"

#include <QtTest>

using namespace Orvo;
using Organizer::ContactPicker;
using Words::LetterAddress;
using Words::LetterLayout;

// Registering the struct as a metatype lets it serve as a QTest data column.
Q_DECLARE_METATYPE(LetterAddress)

class TestLetter : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void pickerSortsFiltersAndRestores();
};

void TestLetter::lines_data()
{
    QTest::addColumn<LetterAddress>("to");
    QTest::addColumn<QStringList>("expected");
    const QString date = QStringLiteral("September 3, 2000");
    // Every row follows the same layout. The date comes first, then two blanks and the full name.
    // Next come the non-empty company and address fields, three blanks, the salutation (title,
    // space, last name, colon) and one final blank.
    QTest::newRow("address 1 only") << LetterAddress{"Mr.", "John", "Smith", "", "12 Elm Street", "", ""}
                                    << QStringList{date, "", "", "John Smith", "12 Elm Street",
                                                   "",   "", "", "Mr. Smith:", ""};
    QTest::newRow("company and all addresses")
        << LetterAddress{"Dear Dr.", "Ann", "Lee", "Acme Ltd", "1 Main St", "Suite 4", "Springfield"}
        << QStringList{date,          "", "", "Ann Lee", "Acme Ltd",      "1 Main St", "Suite 4",
                       "Springfield", "", "", "",        "Dear Dr. Lee:", ""};
    // Empty fields are still joined with a space, so an empty first name leaves the name starting
    // with a space. An empty title does the same for the salutation.
    QTest::newRow("gaps skipped, empty first name kept")
        << LetterAddress{"", "", "Doe", "", "", "", "Nowhere"}
        << QStringList{date, "", "", " Doe", "Nowhere", "", "", "", " Doe:", ""};
}

void TestLetter::lines()
{
    QFETCH(LetterAddress, to);
    QFETCH(QStringList, expected);
    // The date is passed in, so the first line does not depend on the clock.
    QCOMPARE(LetterLayout::lines(to, QDate(2000, 9, 3)), expected);
}

void TestLetter::pickerSortsFiltersAndRestores()
{
    Test::ProgramFixture fixture;
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    Store::Table &contacts = fixture.data().CbContTbl();
    const struct {
        int number;
        const char *last, *company, *category, *fax;
    } rows[] = {{1, "Adams", "Zeta Inc", "Family", ""},
                {2, "Brown", "Alpha Co", "Work", "555-1234"},
                {3, "Clark", "Mid Ltd", "Club", "555-9999"}};
    for (const auto &row : rows) {
        QVERIFY(contacts.append());
        QVERIFY(contacts.setValue("RecordNumber", row.number));
        QVERIFY(contacts.setValue("LastName", row.last));
        QVERIFY(contacts.setValue("CompanyName", row.company));
        QVERIFY(contacts.setValue("Category", row.category));
        QVERIFY(contacts.setValue("FaxNumber", row.fax));
        QVERIFY2(contacts.post(), qPrintable(contacts.lastError()));
    }
    // The last recipient filter set elsewhere applies while the dialog is open.
    contacts.setFilter(Store::Filter::where("FaxNumber", Store::Filter::Op::HasText));
    {
        ContactPicker picker(contacts);
        QVERIFY(contacts.isFiltered());
        QCOMPARE(contacts.recordCount(), 2);
        // Each sortBy switches the table to the index for that choice and moves back to the first
        // record.
        for (int choice : {1, 2, 0}) {
            picker.sortBy(choice);
            QCOMPARE(contacts.indexName(), ContactPicker::indexOf(choice));
            QCOMPARE(contacts.position(), 0);
        }
        picker.sortBy(2);
        QCOMPARE(contacts.text("LastName"), QStringLiteral("Clark")); // Club before Work
        picker.sortBy(1);
        QCOMPARE(contacts.text("LastName"), QStringLiteral("Brown")); // Alpha before Mid
        QCOMPARE(LetterAddress::fromContact(contacts).company, QStringLiteral("Alpha Co"));
    }
    // Once the picker is gone, the filter is removed, the index is back to last name and all three
    // records count again.
    QVERIFY(!contacts.isFiltered());
    QCOMPARE(contacts.indexName(), QStringLiteral("lastname.idx"));
    QCOMPARE(contacts.recordCount(), 3);
}

QTEST_GUILESS_MAIN(TestLetter)
#include "tst_letter.moc"

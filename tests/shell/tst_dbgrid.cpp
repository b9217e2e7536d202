// The data grid as a user and assistive technology meet it: a row selected through the
// accessibility interface becomes the table's current row, and a row being added shows below
// the stored ones, which stay in view.
#include "core/store/TDataMod.h"
#include "core/store/Table.h"
#include "support/ProgramFixture.h"
#include "ui/widgets/DbGrid.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QtTest>

using namespace Orvo;

// Each slot builds its own fixture, contacts table and grid, so no slot sees rows or selections
// left by another.
class TestDbGrid final : public QObject {
    Q_OBJECT

    static void addContact(Store::Table &contacts, const QString &last)
    {
        // A failing QVERIFY here returns only from this helper, not from the calling test, so
        // callers check QTest::currentTestFailed before going on.
        QVERIFY(contacts.append());
        QVERIFY(contacts.setValue(QStringLiteral("LastName"), last));
        QVERIFY2(contacts.post(), qPrintable(contacts.lastError()));
    }

    /// Adams, Baker and Cole, on the last-name order.
    static void addThreeContacts(Store::Table &contacts)
    {
        // The index is set before any row is appended, so rows 0, 1 and 2 are Adams, Baker and
        // Cole in both the table and the grid.
        QVERIFY(contacts.setIndexName(QStringLiteral("lastname.idx")));
        for (const char *name : {"Adams", "Baker", "Cole"})
            addContact(contacts, QString::fromLatin1(name));
    }

    // Reads the display text of column 0 of every model row, so a row still being added shows as
    // an empty string until a name is set.
    static QStringList shownRows(const Ui::DbGrid &grid)
    {
        QStringList rows;
        for (int row = 0; row < grid.model().rowCount(); ++row)
            rows << grid.model().index(row, 0).data().toString();
        return rows;
    }

private slots:
    void selectingARowMakesItCurrent_data()
    {
        // Both rows run the same checks, so the accessibility path must leave the table exactly
        // where a plain selection does.
        QTest::addColumn<bool>("throughAccessibility");
        QTest::newRow("accessibility table interface") << true;
        QTest::newRow("selection model") << false;
    }

    void selectingARowMakesItCurrent()
    {
        QFETCH(bool, throughAccessibility);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Store::Table &contacts = fixture.data().CbContTbl();
        addThreeContacts(contacts);
        // Catches a failure inside the helpers, which returned only from themselves.
        QVERIFY(!QTest::currentTestFailed());
        // Starting on Adams means the selection has to move the table for the position to read 2.
        QVERIFY(contacts.first());
        Ui::DbGrid grid(contacts, {{QStringLiteral("LastName"), QStringLiteral("Last Name")}});
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        if (throughAccessibility) {
            QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
            QVERIFY(table && table->tableInterface());
            // selectRow returns false when the interface refuses the selection, which fails the
            // test before any position is read.
            QVERIFY(table->tableInterface()->selectRow(2));
        } else {
            // ClearAndSelect with Rows replaces any earlier selection with the whole of row 2, as
            // a mouse click on the row would.
            grid.selectionModel()->select(grid.model().index(2, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        // Positions count from zero, so 2 is the third row, Cole.
        QCOMPARE(contacts.position(), 2);
        QCOMPARE(contacts.text(QStringLiteral("LastName")), QStringLiteral("Cole"));
        QCOMPARE(grid.currentIndex().row(), 2);

        // And back: the table moving moves the selection.
        QVERIFY(contacts.first());
        // value(0) on an empty list gives an invalid index whose row is -1, so a lost selection
        // fails the compare instead of crashing.
        QCOMPARE(grid.selectionModel()->selectedRows().value(0).row(), 0);
    }

    void theCurrentRowIsOutlinedAmongSeveral()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Store::Table &contacts = fixture.data().CbContTbl();
        addThreeContacts(contacts);
        QVERIFY(!QTest::currentTestFailed());
        // Baker is made current before the grid exists, so the grid has to take its current row
        // from the table's position when it is built.
        QVERIFY(contacts.moveTo(1));
        Ui::DbGrid grid(contacts, {{QStringLiteral("LastName"), QStringLiteral("Last Name")}});
        // Lets more than one row be selected, which the three-row check after selectAll depends
        // on.
        grid.allowSeveralRows();
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // Dark pixels along the current row's top edge, where no text reaches.
        auto outlinePixels = [&grid] {
            // The grab renders the viewport as it is painted; y is the top pixel row of the
            // current cell, and qGray below 100 on its 0 to 255 scale counts as dark.
            const QImage shot = grid.viewport()->grab().toImage();
            const int y = grid.visualRect(grid.currentIndex()).top();
            int dark = 0;
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 100;
            return dark;
        };
        QCOMPARE(grid.currentIndex().row(), 1);
        QCOMPARE(outlinePixels(), 0); // one row selected: its colour is mark enough

        grid.selectAll();
        // NoUpdate moves the current index back to Baker without touching the three-row selection.
        grid.selectionModel()->setCurrentIndex(grid.model().index(1, 0), QItemSelectionModel::NoUpdate);
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 3);
        // The outline must darken more than a quarter of the viewport's width, for example more
        // than 70 pixels on a viewport 280 pixels wide.
        QVERIFY2(outlinePixels() > grid.viewport()->width() / 4, "the current row is not outlined");
    }

    void aRowBeingAddedShowsBelowTheOthers_data()
    {
        QTest::addColumn<bool>("posted");
        QTest::newRow("cancelled") << false;
        QTest::newRow("posted") << true;
    }

    void aRowBeingAddedShowsBelowTheOthers()
    {
        QFETCH(bool, posted);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Store::Table &contacts = fixture.data().CbContTbl();
        QVERIFY(contacts.setIndexName(QStringLiteral("lastname.idx")));
        addContact(contacts, QStringLiteral("Baker"));
        // The grid is built before append, so it has to follow the table into insert state while
        // already showing rows.
        Ui::DbGrid grid(contacts, {{QStringLiteral("LastName"), QStringLiteral("Last Name")}});

        QVERIFY(contacts.append());
        // The row being added is listed after the stored rows, with an empty name, although it is
        // not stored yet.
        QCOMPARE(shownRows(grid), (QStringList{"Baker", ""}));
        QCOMPARE(grid.selectionModel()->selectedRows().value(0).row(), 1); // the new row is marked
        QVERIFY(contacts.setValue(QStringLiteral("LastName"), QStringLiteral("Adams")));
        // While unposted, Adams stays below Baker even though the index would sort it first.
        QCOMPARE(shownRows(grid), (QStringList{"Baker", "Adams"}));
        QCOMPARE(contacts.state(), Store::Table::State::Insert); // marking it did not move the table
        if (posted) {
            QVERIFY(contacts.post());
            // Once posted, Adams takes its indexed place at the top.
            QCOMPARE(shownRows(grid), (QStringList{"Adams", "Baker"}));
            // The selection follows the posted row to its new place at row 0.
            QCOMPARE(grid.selectionModel()->selectedRows().value(0).row(), 0);
        } else {
            contacts.cancel();
            QCOMPARE(shownRows(grid), QStringList{"Baker"});
            // After cancel only Baker is left, and the selection falls back to it.
            QCOMPARE(grid.selectionModel()->selectedRows().value(0).row(), 0);
        }
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot in order.
QTEST_MAIN(TestDbGrid)
#include "tst_dbgrid.moc"

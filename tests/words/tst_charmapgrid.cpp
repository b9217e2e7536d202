/*
 * Checks the widget-free arithmetic behind the character grid: where each cell lies for a given
 * control size, which cell a point hits, how a cell maps to a code and to the selected-character
 * number, and which Unicode character a code stands for in each named set. Every check calls
 * CharMapGrid's static functions directly, so no GUI is needed. Each _data function fills table
 * rows that Qt Test feeds one at a time to the test of the same name.
 */
#include "core/words/CharMapGrid.h"

#include <QtTest>

using Orvo::Words::CharMapGrid;

/// The character grid's geometry, hit test, selected-character number and the character each
/// code stands for in a character set.
class TestCharMapGrid : public QObject {
    Q_OBJECT
private slots:
    void cellGeometry_data();
    void cellGeometry();
    void neighboursShareTheirBorder();
    void hitTest_data();
    void hitTest();
    void codesAndSelectedChar();
    void characterOfCode_data();
    void characterOfCode();
};

void TestCharMapGrid::cellGeometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QRect>("area"); // left, top, right and bottom inclusive
    // 350 x 200: w = 13 with 24 pixels over, h = 22 with 1 over.
    const QSize made(350, 200);
    // The 24 spare pixels widen the first 24 columns to a pitch of 14, since 349 = 25 x 13 + 24;
    // column 0 runs from 0 to 14, and 14 is also column 1's left edge.
    QTest::newRow("first cell") << made << QPoint(0, 0) << QRect(QPoint(0, 0), QPoint(14, 23));
    // Column 23 starts at 23 x 14 = 322.
    QTest::newRow("last wide column") << made << QPoint(23, 0) << QRect(QPoint(322, 0), QPoint(336, 23));
    // Column 24 gets no spare pixel and spans 336 to 349 at pitch 13; row 1 starts at 23 because
    // the one spare row pixel went to row 0.
    QTest::newRow("narrow last column") << made << QPoint(24, 1) << QRect(QPoint(336, 23), QPoint(349, 45));
    // Row 8 starts at 23 + 7 x 22 = 177 and ends on the last pixel, 199.
    QTest::newRow("last cell") << made << QPoint(24, 8) << QRect(QPoint(336, 177), QPoint(349, 199));
    // 551 x 235: no pixels over, every cell alike.
    QTest::newRow("even grid") << QSize(551, 235) << QPoint(2, 3) << QRect(QPoint(44, 78), QPoint(66, 104));
}

void TestCharMapGrid::cellGeometry()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, cell);
    QFETCH(QRect, area);
    // A QRect built from two corners keeps right and bottom inclusive, which matches how the area
    // column is written.
    QCOMPARE(CharMapGrid::cellRect(cell.x(), cell.y(), size), area);
}

void TestCharMapGrid::neighboursShareTheirBorder()
{
    // Only 350 x 200 leaves spare pixels; 401 x 163 and 551 x 235 divide evenly, so both kinds of
    // layout are covered.
    for (const QSize size : {QSize(350, 200), QSize(401, 163), QSize(551, 235)}) {
        // Adjacent cells overlap by one pixel: a column's right edge is the next column's left
        // edge, and rows work the same way.
        for (int column = 0; column + 1 < CharMapGrid::Columns; ++column)
            QCOMPARE(CharMapGrid::cellRect(column, 0, size).right(),
                     CharMapGrid::cellRect(column + 1, 0, size).left());
        for (int row = 0; row + 1 < CharMapGrid::Rows; ++row)
            QCOMPARE(CharMapGrid::cellRect(0, row, size).bottom(),
                     CharMapGrid::cellRect(0, row + 1, size).top());
        // The grid fills the control to its last pixel.
        QCOMPARE(CharMapGrid::cellRect(24, 8, size).bottomRight(),
                 QPoint(size.width() - 1, size.height() - 1));
    }
}

void TestCharMapGrid::hitTest_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("cell"); // (-1, -1): none
    QTest::newRow("inside the first") << QPoint(5, 5) << QPoint(0, 0);
    // On a shared column border the left cell wins, but on a shared row border the lower row wins;
    // the corner takes both rules and gives (0, 1).
    QTest::newRow("shared column border: the left cell") << QPoint(14, 5) << QPoint(0, 0);
    QTest::newRow("shared row border: the lower row") << QPoint(5, 23) << QPoint(0, 1);
    QTest::newRow("shared corner") << QPoint(14, 23) << QPoint(0, 1);
    // Column 3 spans 42 to 56 at pitch 14, so x = 48 falls inside it.
    QTest::newRow("fourth of the first row") << QPoint(48, 10) << QPoint(3, 0);
    QTest::newRow("last pixel") << QPoint(349, 199) << QPoint(24, 8);
    // One past the last pixel in either direction, or a negative coordinate, hits nothing.
    QTest::newRow("right of the grid") << QPoint(350, 10) << QPoint(-1, -1);
    QTest::newRow("below the grid") << QPoint(10, 200) << QPoint(-1, -1);
    QTest::newRow("left of the grid") << QPoint(-1, 10) << QPoint(-1, -1);
}

void TestCharMapGrid::hitTest()
{
    QFETCH(QPoint, point);
    QFETCH(QPoint, cell);
    // hitTest returns an empty optional for a miss, turned into (-1, -1) to compare with the
    // table.
    QCOMPARE(CharMapGrid::hitTest(point, QSize(350, 200)).value_or(QPoint(-1, -1)), cell);
}

void TestCharMapGrid::codesAndSelectedChar()
{
    // Codes run row by row from 32, 25 to a row: codeOf(1, 1) = 32 + 25 + 1 = 58, and (23, 8)
    // gives 32 + 200 + 23 = 255.
    QCOMPARE(CharMapGrid::codeOf(0, 0), 32);
    QCOMPARE(CharMapGrid::codeOf(3, 0), 35);
    QCOMPARE(CharMapGrid::codeOf(1, 1), 58);
    QCOMPARE(CharMapGrid::codeOf(23, 8), 255);
    // The last cell would be 256, which codeOf gives as 0 while selectedCharOf keeps it as 256.
    QCOMPARE(CharMapGrid::codeOf(24, 8), 0);
    QCOMPARE(CharMapGrid::selectedCharOf(24, 8), 256);
    QCOMPARE(CharMapGrid::cellOfSelectedChar(32), QPoint(0, 0));
    QCOMPARE(CharMapGrid::cellOfSelectedChar(58), QPoint(1, 1));
    QCOMPARE(CharMapGrid::cellOfSelectedChar(241), QPoint(9, 8));
    // Of the checked values, those below 32 and those from 242 up have no cell to select; an empty
    // optional is what lets QVERIFY2 pass.
    for (int refused : {31, 0, 242, 255, 256})
        QVERIFY2(!CharMapGrid::cellOfSelectedChar(refused), qPrintable(QString::number(refused)));
}

void TestCharMapGrid::characterOfCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("charsetName");
    QTest::addColumn<QString>("character");
    QTest::newRow("ASCII in the default set") << 0x23 << "DEFAULT_CHARSET"
                                              << "#";
    QTest::newRow("euro in ANSI") << 0x80 << "ANSI_CHARSET" << QString(QChar(0x20AC));
    // Rows with an empty expected string are codes that stand for no character in their set, such
    // as code 0, 0x7F and the lead bytes of double-byte sets.
    QTest::newRow("unused ANSI place") << 0x81 << "ANSI_CHARSET" << QString();
    QTest::newRow("code 0") << 0 << "ANSI_CHARSET" << QString();
    QTest::newRow("delete") << 0x7F << "ANSI_CHARSET" << QString();
    QTest::newRow("Cyrillic A") << 0xC0 << "RUSSIAN_CHARSET" << QString(QChar(0x0410));
    QTest::newRow("Greek Alpha") << 0xC1 << "GREEK_CHARSET" << QString(QChar(0x0391));
    QTest::newRow("Hebrew alef") << 0xE0 << "HEBREW_CHARSET" << QString(QChar(0x05D0));
    QTest::newRow("Arabic alef") << 0xC7 << "ARABIC_CHARSET" << QString(QChar(0x0627));
    QTest::newRow("Turkish G breve") << 0xD0 << "TURKISH_CHARSET" << QString(QChar(0x011E));
    QTest::newRow("Czech C caron") << 0xC8 << "EASTEUROPE_CHARSET" << QString(QChar(0x010C));
    QTest::newRow("Baltic a ogonek") << 0xE0 << "BALTIC_CHARSET" << QString(QChar(0x0105));
    QTest::newRow("Thai ko kai") << 0xA1 << "THAI_CHARSET" << QString(QChar(0x0E01));
    QTest::newRow("OEM light shade") << 0xB0 << "OEM_CHARSET" << QString(QChar(0x2591));
    QTest::newRow("Mac A diaeresis") << 0x80 << "MAC_CHARSET" << QString(QChar(0x00C4));
    QTest::newRow("half-width katakana") << 0xB1 << "SHIFTJIS_CHARSET" << QString(QChar(0xFF71));
    QTest::newRow("Shift-JIS lead byte") << 0x81 << "SHIFTJIS_CHARSET" << QString();
    QTest::newRow("Big5 lead byte") << 0xA4 << "CHINESEBIG5_CHARSET" << QString();
    QTest::newRow("ASCII in Big5") << 0x41 << "CHINESEBIG5_CHARSET"
                                   << "A";
}

void TestCharMapGrid::characterOfCode()
{
    QFETCH(int, code);
    QFETCH(QString, charsetName);
    QFETCH(QString, character);
    // It stays -1 if no entry of charsets() carries the name, and the QVERIFY then fails the row,
    // so each name is also checked to be listed.
    int charset = -1;
    for (const CharMapGrid::Charset &entry : CharMapGrid::charsets())
        if (entry.name == charsetName)
            charset = entry.value;
    QVERIFY(charset >= 0);
    QCOMPARE(CharMapGrid::characterOf(code, charset), character);
}

QTEST_GUILESS_MAIN(TestCharMapGrid)
#include "tst_charmapgrid.moc"

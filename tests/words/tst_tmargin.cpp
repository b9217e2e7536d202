/*
 * Checks TMargin's values in its own units, their conversion to twips at 1440 per inch, what
 * switching units does to stored values, and clampTarget. In inch units a value is thousandths of
 * an inch, so 1000 is one inch; in millimetre units 2540 stands for 25.4 mm. Both conversions
 * truncate toward zero, and the millimetre one uses 570 twips per 1000, so 2540 gives 1447 rather
 * than 1440.
 */
#include "core/words/TMargin.h"

#include <QtTest>

using Orvo::Words::TMargin;
using Orvo::Words::TMeasurementUnits;

// Lets the unit enum be stored in QTest data columns and compared with QFETCH.
Q_DECLARE_METATYPE(TMeasurementUnits)

class TestTMargin : public QObject {
    Q_OBJECT
private slots:
    void defaultsAreOneInch();
    void twips_data();
    void twips();
    void unitSwitch_data();
    void unitSwitch();
    void clamp_data();
    void clamp();
};

void TestTMargin::defaultsAreOneInch()
{
    // A new margin is one inch on each side, stored as 1000 in inch units.
    const TMargin margin;
    QCOMPARE(margin.Units(), TMeasurementUnits::muInches);
    QCOMPARE(QList<int>({margin.Top(), margin.Bottom(), margin.Left(), margin.Right()}),
             QList<int>({1000, 1000, 1000, 1000}));
    QCOMPARE(QList<int>({margin.topTwips(), margin.bottomTwips(), margin.leftTwips(), margin.rightTwips()}),
             QList<int>({1440, 1440, 1440, 1440}));
}

void TestTMargin::twips_data()
{
    QTest::addColumn<TMeasurementUnits>("units");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("twips");
    QTest::newRow("one inch") << TMeasurementUnits::muInches << 1000 << 1440;
    // 1 × 1440 / 1000 = 1.44, truncated to 1; 333 gives 479.52, truncated to 479; negatives keep
    // their sign.
    QTest::newRow("inches truncate") << TMeasurementUnits::muInches << 1 << 1;
    QTest::newRow("inches truncate down") << TMeasurementUnits::muInches << 333 << 479;
    QTest::newRow("mail viewer 800") << TMeasurementUnits::muInches << 800 << 1152;
    QTest::newRow("zero") << TMeasurementUnits::muInches << 0 << 0;
    QTest::newRow("negative inches") << TMeasurementUnits::muInches << -1000 << -1440;
    // 2540 × 570 / 1000 = 1447.8, so 1447; 199 gives 113.43, so 113; 1 gives 0.57, so 0.
    QTest::newRow("25.4 mm") << TMeasurementUnits::muMillimeters << 2540 << 1447;
    QTest::newRow("mm truncate") << TMeasurementUnits::muMillimeters << 1 << 0;
    QTest::newRow("mm 1 cm") << TMeasurementUnits::muMillimeters << 1000 << 570;
    QTest::newRow("mm 199") << TMeasurementUnits::muMillimeters << 199 << 113;
    // 2,000,000 × 1440 is 2.88 billion, past the 32-bit int range, yet the result must come out
    // exact.
    QTest::newRow("large without overflow") << TMeasurementUnits::muInches << 2000000 << 2880000;
}

void TestTMargin::twips()
{
    QFETCH(TMeasurementUnits, units);
    QFETCH(int, value);
    QFETCH(int, twips);
    TMargin margin;
    // Units are set before the values so each value is taken in those units.
    margin.setUnits(units);
    margin.setTop(value);
    margin.setBottom(value);
    margin.setLeft(value);
    margin.setRight(value);
    QCOMPARE(margin.topTwips(), twips);
    QCOMPARE(margin.bottomTwips(), twips);
    QCOMPARE(margin.leftTwips(), twips);
    QCOMPARE(margin.rightTwips(), twips);
}

void TestTMargin::unitSwitch_data()
{
    QTest::addColumn<TMeasurementUnits>("from");
    QTest::addColumn<int>("value");
    QTest::addColumn<TMeasurementUnits>("to");
    QTest::addColumn<int>("converted");
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("right"); // the default side, converted on every switch
    // A switch converts every stored side: inch to millimetre multiplies by 2.54 and millimetre to
    // inch divides, both truncating. 1000 millimetre units become 393 inch units (393.7), whose
    // twips are 393 × 1.44 = 565.92, so 565; 333 inch units become 845 (845.82), whose twips are
    // 481.
    QTest::newRow("inch to mm") << TMeasurementUnits::muInches << 1000 << TMeasurementUnits::muMillimeters
                                << 2540 << 1447 << 2540;
    QTest::newRow("mm to inch") << TMeasurementUnits::muMillimeters << 2540 << TMeasurementUnits::muInches
                                << 1000 << 1440 << 1000;
    QTest::newRow("mm to inch truncates")
        << TMeasurementUnits::muMillimeters << 1000 << TMeasurementUnits::muInches << 393 << 565 << 1000;
    QTest::newRow("inch to mm truncates")
        << TMeasurementUnits::muInches << 333 << TMeasurementUnits::muMillimeters << 845 << 481 << 2540;
    QTest::newRow("same unit again") << TMeasurementUnits::muInches << 1000 << TMeasurementUnits::muInches
                                     << 1000 << 1440 << 1000;
    // Right is never set, so it starts at 1000 in inch units and becomes 2540 at the first switch
    // to millimetres; switching to the unit already in use changes nothing.
    QTest::newRow("same mm again") << TMeasurementUnits::muMillimeters << 1000
                                   << TMeasurementUnits::muMillimeters << 1000 << 570 << 2540;
}

void TestTMargin::unitSwitch()
{
    QFETCH(TMeasurementUnits, from);
    QFETCH(int, value);
    QFETCH(TMeasurementUnits, to);
    QFETCH(int, converted);
    QFETCH(int, twips);
    QFETCH(int, right);
    TMargin margin;
    margin.setUnits(from);
    margin.setLeft(value);
    margin.setTop(value);
    // Left and Top were set in the first unit and are read back after the switch.
    margin.setUnits(to);
    QCOMPARE(margin.Units(), to);
    QCOMPARE(margin.Left(), converted);
    QCOMPARE(margin.Top(), converted);
    QCOMPARE(margin.leftTwips(), twips);
    QCOMPARE(margin.Right(), right);
}

void TestTMargin::clamp_data()
{
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QRect>("page");
    QTest::addColumn<QRect>("clamped");
    const QRect letter(0, 0, 12240, 15840); // 8.5 x 11 inches
    // With one-inch margins the target is pulled at least 1440 twips inside each page edge, so a
    // 360-twip unprintable border still ends at 1440; a target already further in is kept as it
    // is.
    QTest::newRow("whole page narrowed by an inch")
        << letter << letter << QRect(1440, 1440, 12240 - 2880, 15840 - 2880);
    QTest::newRow("edges already inside stay")
        << QRect(2000, 1800, 8000, 12000) << letter << QRect(2000, 1800, 8000, 12000);
    QTest::newRow("unprintable edge smaller than margin")
        << QRect(360, 360, 12240 - 720, 15840 - 720) << letter
        << QRect(1440, 1440, 12240 - 2880, 15840 - 2880);
    // Margins are measured from the page's own corner, so a page offset by 100 gives a left edge
    // of 1540.
    QTest::newRow("offset page") << QRect(100, 100, 12240, 15840) << QRect(100, 100, 12240, 15840)
                                 << QRect(1540, 1540, 12240 - 2880, 15840 - 2880);
}

void TestTMargin::clamp()
{
    QFETCH(QRect, target);
    QFETCH(QRect, page);
    QFETCH(QRect, clamped);
    // Default margins, one inch on each side.
    const TMargin margin;
    QCOMPARE(margin.clampTarget(target, page), clamped);
}

QTEST_APPLESS_MAIN(TestTMargin)
#include "tst_tmargin.moc"

/*
 * Checks UnitConverter against conversion tables written out as text, and checks the
 * GeneralNumberText formatting its results are shown with. factorCells_data splits each table row
 * into cells, checks the row label against UnitConverter::units and makes one test row per pair of
 * units. factorCells converts an awkward quantity and requires the exact long double that the
 * cell's own arithmetic gives. It also converts 1 and compares the shown text with the cell.
 * Temperature rows are checked through the shown text, next to the formatting rules and the
 * reading of typed quantities with a chosen decimal character.
 */
#include "core/utilities/GeneralNumberText.h"
#include "core/utilities/UnitConverter.h"

#include <QtTest>
#include <cmath>
#include <cstdlib>

using Orvo::Utilities::GeneralNumberText;
using Orvo::Utilities::UnitConverter;

// Registered so that categories and long double values can travel through test columns.
Q_DECLARE_METATYPE(UnitConverter::Category)
Q_DECLARE_METATYPE(long double)

namespace {

// The published factor tables, row by row as they are written: the unit converted from,
// then one cell per unit converted to. "a/b" is a fraction, "a × b" two multiplications.
struct FactorTable {
    // The category whose unit list fixes both the row order and the column order.
    UnitConverter::Category category;
    // One row per unit, each written as a bar-separated label followed by one cell per target unit
    // in list order.
    QStringList rows;
};

// factorCells demands exact equality, so each cell must spell its factor so that parsing and
// multiplying reproduces the converter's result bit for bit.
const FactorTable factorTables[] = {
    {UnitConverter::Category::Area,
     {
         "| 1 Acres | 1 | 40468560 | 43559.66 | 0.4046863 | 6272591 | 0.004046859 | 4046.825 | 0.0015625 | "
         "4839.963 |",
         "| 2 Centimeters (SQ) | 2.471044E-8 | 1 | 0.001076391 | 1E-8 | 0.1550003 | 1E-10 | 0.0001 | "
         "3.861022E-11 | 0.000119599 |",
         "| 3 Feet (SQ) | 2.295675E-5 | 929.0304 | 1 | 9.290304E-6 | 144 | 9.290304E-8 | 0.09290304 | "
         "3.587006E-8 | 1/9 |",
         "| 4 Hectares | 2.471044 | 100000000 | 107639.1 | 1 | 15500030 | 0.01 | 10000 | 0.003861022 | "
         "11959.9 |",
         "| 5 Inch (SQ) | 1.594219E-7 | 6.4516 | 0.006944444 | 6.4516E-8 | 1 | 6.4516E-10 | 0.00064516 | "
         "2.490977E-10 | 0.0007716049 |",
         "| 6 Kilometers (SQ) | 247.1044 | 10000000 × 1000 | 10763910 | 100 | 1550003000 | 1 | 1000000 | "
         "0.3861022 | 1195990 |",
         "| 7 Meters (SQ) | 0.0002471044 | 10000 | 10.76391 | 0.0001 | 1550.003 | 1E-6 | 1 | 3.861022E-7 | "
         "1.19599 |",
         "| 8 Miles (SQ) | 639.9974 | 25899880 × 1000 | 27878400 | 258.9988 | 4014490 × 1000 | 2.589988 | "
         "2589988 | 1 | 3097600 |",
         "| 9 Yards (SQ) | 0.0002066107 | 8361.274 | 9 | 8.361274E-5 | 1296 | 8.361274E-7 | 0.8361274 | "
         "3.228306E-7 | 1 |",
     }},
    {UnitConverter::Category::Distance,
     {
         "| 1 Centimeters | 1 | 0.0328084 | 0.3937008 | 1E-5 | 0.01 | 6.213712E-6 | 5.399568E-6 | 0.01093613 "
         "|",
         "| 2 Feet | 30.48 | 1 | 12 | 0.0003048 | 0.3048 | 1/5280 | 0.0001645788 | 1/3 |",
         "| 3 Inches | 2.54 | 1/12 | 1 | 2.54E-5 | 0.0254 | 1.578283E-5 | 1.37149E-5 | 1/36 |",
         "| 4 Kilometers | 100000 | 3280.84 | 39370.08 | 1 | 1000 | 0.6213712 | 0.5399568 | 1093.613 |",
         "| 5 Meters | 100 | 3.28084 | 39.37008 | 0.001 | 1 | 0.0006213712 | 0.0005399568 | 1.093613 |",
         "| 6 Miles | 160934.4 | 5280 | 63360 | 1.609344 | 1609.344 | 1 | 0.8689762 | 1760 |",
         "| 7 Miles (Nautical) | 185200 | 6076.115 | 72913.39 | 1.852 | 1852 | 1.150779 | 1 | 2025.372 |",
         "| 8 Yards | 91.44 | 3 | 36 | 0.0009144 | 0.9144 | 1/1760 | 0.0004937365 | 1 |",
     }},
    {UnitConverter::Category::Volume,
     {
         "| 1 Centimeters (Cubic) | 1 | 0.004226753 | 3.531467E-5 | 0.0002641721 | 0.0002199692 | 0.06102374 "
         "| 0.001 | 1E-6 | 0.03381402 | 0.002113376 | 0.001056688 | 0.06762805 | 0.2028841 | 1.307951E-6 |",
         "| 2 Cups | 236.5882 | 1 | 0.008355035 | 0.0625 | 0.05204211 | 14.4375 | 0.2365882 | 0.0002365882 | "
         "8 | 0.5 | 0.25 | 16 | 48 | 0.0003094457 |",
         "| 3 Feet (Cubic) | 28316.85 | 119.6883 | 1 | 7.480519 | 6.228833 | 1728 | 28.31685 | 0.02831685 | "
         "957.5065 | 59.84416 | 29.92208 | 1915.013 | 5745.039 | 0.03703704 |",
         "| 4 Gallons (US) | 3785.412 | 16 | 0.1336806 | 1 | 0.8326738 | 231 | 3.785412 | 0.003785412 | 128 "
         "| 8 | 4 | 256 | 768 | 0.004951132 |",
         "| 5 Gallons (UK) | 4546.092 | 19.21521 | 0.1605437 | 1.20095 | 1 | 277.4196 | 4.546092 | "
         "0.004546092 | 153.7217 | 9.607604 | 4.803802 | 307.4433 | 922.3299 | 0.005946064 |",
         "| 6 Inches (Cubic) | 16.38706 | 0.06926407 | 0.0005787037 | 0.004329004 | 0.003604649 | 1 | "
         "0.01638706 | 1.638706E-5 | 0.5541126 | 0.03463203 | 0.01731602 | 1.108225 | 3.324675 | 2.143347E-5 "
         "|",
         "| 7 Liters | 1000 | 4.226753 | 0.03531467 | 0.2641721 | 0.2199692 | 61.02374 | 1 | 0.001 | "
         "33.81402 | 2.113376 | 1.056688 | 67.62805 | 202.8841 | 0.001307951 |",
         "| 8 Meters (Cubic) | 1000000 | 4226.753 | 35.31467 | 264.1721 | 219.9692 | 61023.74 | 1000 | 1 | "
         "33814.02 | 2113.376 | 1056.688 | 67628.05 | 202884.1 | 1.307951 |",
         "| 9 Ounces (oz)(US) | 29.57353 | 0.125 | 0.001044379 | 0.0078125 | 0.006505264 | 1.804688 | "
         "0.02957353 | 2.957353E-5 | 1 | 0.0625 | 0.03125 | 2 | 6 | 3.868072E-5 |",
         "| 10 Pints | 473.1765 | 2 | 0.01671007 | 0.125 | 0.1040842 | 28.875 | 0.4731765 | 0.0004731765 | "
         "16 | 1 | 0.5 | 32 | 96 | 0.0006188915 |",
         "| 11 Quarts | 946.3529 | 4 | 0.03342014 | 0.25 | 0.2081685 | 57.75 | 0.9463529 | 0.0009463529 | 32 "
         "| 2 | 1 | 64 | 192 | 0.001237783 |",
         "| 12 Tablespoons | 14.78676 | 0.0625 | 0.0005221897 | 0.00390625 | 0.003252632 | 0.9023438 | "
         "0.01478676 | 1.478676E-5 | 0.5 | 0.03125 | 0.015625 | 1 | 3 | 1.934036E-5 |",
         "| 13 Teaspoons | 4.928922 | 0.02083333 | 0.0001740632 | 0.001302083 | 0.001084211 | 0.3007813 | "
         "0.004928922 | 4.928922E-6 | 0.1666667 | 0.01041667 | 0.005208333 | 1/3 | 1 | 6.446786E-6 |",
         "| 14 Yards (Cubic) | 764554.9 | 3231.584 | 27 | 201.974 | 168.1785 | 46656 | 764.5549 | 0.7645549 "
         "| 25852.68 | 1615.792 | 807.8961 | 51705.35 | 155116.1 | 1 |",
     }},
    {UnitConverter::Category::Weight,
     {
         "| 1 Grams | 1 | 0.001 | 0.03527396 | 0.03215075 | 0.002204623 | 1.102311E-6 | 9.842065E-7 | 1E-6 |",
         "| 2 Kilograms | 1000 | 1 | 35.27396 | 32.15075 | 2.204623 | 0.001102311 | 0.0009842065 | 0.001 |",
         "| 3 Ounces | 28.34952 | 0.02834952 | 1 | 0.9114584 | 0.0625 | 3.125E-5 | 2.790179E-5 | 2.834952E-5 "
         "|",
         "| 4 Ounces (Troy) | 31.10348 | 0.03110347 | 1.097143 | 1 | 0.06857142 | 3.428571E-5 | 3.061224E-5 "
         "| 3.110348E-5 |",
         "| 5 Pounds | 453.5924 | 0.4535924 | 16 | 14.58333 | 1 | 0.0005 | 0.0004464286 | 0.0004535924 |",
         "| 6 Tons | 907184.7 | 907.1847 | 32000 | 29166.67 | 2000 | 1 | 0.8928571 | 0.9071847 |",
         "| 7 Tons (Long) | 1016047 | 1016.047 | 35840 | 32666.67 | 2240 | 1.12 | 1 | 1.016047 |",
         "| 8 Tons (Metric) | 1000000 | 1000 | 35273.96 | 32150.75 | 2204.623 | 1.102311 | 0.9842065 | 1 |",
     }},
};

QStringList cellsOf(const QString &row)
{
    // Splitting on the bars and skipping empty parts drops the pieces before the first bar and
    // after the last. Trimming then leaves cell 0 as the label and cells 1 onward as factors.
    QStringList cells = row.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (QString &cell : cells)
        cell = cell.trimmed();
    return cells;
}

// strtold reads decimal and E-notation text at long double precision and stops at the first
// character it cannot use.
long double number(const QString &text) { return std::strtold(text.toLatin1().constData(), nullptr); }

// What the cell says the quantity becomes, worked out from the cell's own text.
long double expectedFromCell(const QString &cell, long double quantity, bool diagonal)
{
    // Converting a unit to itself must return the quantity untouched.
    if (diagonal)
        return quantity;
    // The fraction is first formed as one quotient and then applied, and the exact comparison
    // makes this order part of the check: "1/9" gives quantity × (1 ÷ 9), not quantity ÷ 9.
    if (cell.contains(QLatin1Char('/'))) {
        const QStringList parts = cell.split(QLatin1Char('/'));
        const long double factor = number(parts[0]) / number(parts[1]);
        return quantity * factor;
    }
    // The two factors are applied to the quantity one after the other, left to right, instead of
    // being multiplied together first.
    if (cell.contains(QStringLiteral("×"))) {
        const QStringList parts = cell.split(QStringLiteral("×"));
        return quantity * number(parts[0].trimmed()) * number(parts[1].trimmed());
    }
    // A plain cell is a single multiplication by its parsed value.
    return quantity * number(cell);
}

} // namespace

// Each _data slot fills the rows that its partner slot reads with QFETCH.
class TestUnitConverter : public QObject {
    Q_OBJECT
private slots:
    void unitLists_data();
    void unitLists();
    void factorCells_data();
    void factorCells();
    void temperature_data();
    void temperature();
    void outsideTheList();
    void resultText_data();
    void resultText();
    void quantity_data();
    void quantity();
};

// The list order fixes each unit's index, which the conversion calls and the factor tables both
// use.
void TestUnitConverter::unitLists_data()
{
    QTest::addColumn<UnitConverter::Category>("category");
    QTest::addColumn<QStringList>("units");
    QTest::newRow("area") << UnitConverter::Category::Area
                          << QStringList{"Acres",       "Centimeters (SQ)", "Feet (SQ)",
                                         "Hectares",    "Inch (SQ)",        "Kilometers (SQ)",
                                         "Meters (SQ)", "Miles (SQ)",       "Yards (SQ)"};
    QTest::newRow("distance") << UnitConverter::Category::Distance
                              << QStringList{"Centimeters", "Feet",  "Inches",           "Kilometers",
                                             "Meters",      "Miles", "Miles (Nautical)", "Yards"};
    QTest::newRow("temperature") << UnitConverter::Category::Temperature
                                 << QStringList{"Celsius (Centigrade)", "Fahrenheit", "Kelvin"};
    QTest::newRow("volume") << UnitConverter::Category::Volume
                            << QStringList{
                                   "Centimeters (Cubic)", "Cups",           "Feet (Cubic)", "Gallons (US)",
                                   "Gallons (UK)",        "Inches (Cubic)", "Liters",       "Meters (Cubic)",
                                   "Ounces (oz)(US)",     "Pints",          "Quarts",       "Tablespoons",
                                   "Teaspoons",           "Yards (Cubic)"};
    QTest::newRow("weight") << UnitConverter::Category::Weight
                            << QStringList{"Grams",  "Kilograms", "Ounces",      "Ounces (Troy)",
                                           "Pounds", "Tons",      "Tons (Long)", "Tons (Metric)"};
}

void TestUnitConverter::unitLists()
{
    QFETCH(UnitConverter::Category, category);
    QFETCH(QStringList, units);
    QCOMPARE(UnitConverter::units(category), units);
}

// The QCOMPARE calls check each table's shape before its rows are added: one row per unit, a label
// plus one cell per unit, and a label made of the 1-based index and the unit name. A failure stops
// the data function.
void TestUnitConverter::factorCells_data()
{
    QTest::addColumn<UnitConverter::Category>("category");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("cell");
    for (const FactorTable &table : factorTables) {
        const QStringList units = UnitConverter::units(table.category);
        QCOMPARE(table.rows.size(), units.size());
        for (int from = 0; from < table.rows.size(); ++from) {
            const QStringList cells = cellsOf(table.rows[from]);
            QCOMPARE(cells.size(), units.size() + 1);
            QCOMPARE(cells[0], QString::number(from + 1) + QLatin1Char(' ') + units[from]);
            for (int to = 0; to < units.size(); ++to)
                QTest::addRow("%s to %s", qPrintable(units[from]), qPrintable(units[to]))
                    << table.category << from << to << cells[to + 1];
        }
    }
}

// Every cell of every table: the exact extended-precision result for an awkward quantity,
// and for a quantity of 1 the text shown, which must read back as the cell's factor.
void TestUnitConverter::factorCells()
{
    QFETCH(UnitConverter::Category, category);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, cell);
    // The diagonal of every table must read 1, which ties the cell grid to the unit order.
    const bool diagonal = from == to;
    if (diagonal)
        QCOMPARE(cell, QStringLiteral("1"));

    // 12.34 has no exact binary form, so every bit of the product matters.
    const long double quantity = 12.34L;
    const auto result = UnitConverter::convert(category, from, to, quantity);
    QVERIFY(result.has_value());
    const long double expected = expectedFromCell(cell, quantity, diagonal);
    // %La prints both values in hexadecimal floating point, so a difference in the last bit shows.
    QVERIFY2(*result == expected, qPrintable(QString::asprintf("%La instead of %La", *result, expected)));

    // Converting 1 gives the bare factor, formatted as it would be displayed.
    const QString shown = GeneralNumberText::format(*UnitConverter::convert(category, from, to, 1.0L));
    // Only plain decimal cells must match the shown text character for character. Cells with an E,
    // a fraction or a product are read back instead and must agree with their factor within a
    // relative 1e-14.
    const bool plainCell = !cell.contains(QLatin1Char('E')) && !cell.contains(QLatin1Char('/'))
        && !cell.contains(QStringLiteral("×"));
    if (plainCell) {
        QCOMPARE(shown, cell);
    } else {
        const long double factor = expectedFromCell(cell, 1.0L, diagonal);
        const long double readBack = number(shown);
        QVERIFY2(std::fabs(readBack - factor) <= std::fabs(factor) * 1e-14L, qPrintable(shown));
    }
}

// Each row gives the two unit indices, the typed quantity and the text expected after conversion.
void TestUnitConverter::temperature_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("shown");
    // Celsius 0, Fahrenheit 1, Kelvin 2.
    QTest::newRow("boiling, Celsius to Fahrenheit") << 0 << 1 << "100"
                                                    << "212";
    QTest::newRow("Celsius to Kelvin") << 0 << 2 << "0"
                                       << "273.15";
    QTest::newRow("freezing, Fahrenheit to Celsius") << 1 << 0 << "32"
                                                     << "0";
    // (100 − 32) × 5 / 9 = 37.777…, shown to fifteen significant digits with the last one rounded
    // up.
    QTest::newRow("Fahrenheit to Celsius, a ninth") << 1 << 0 << "100"
                                                    << "37.7777777777778";
    QTest::newRow("Fahrenheit to Kelvin") << 1 << 2 << "212"
                                          << "373.15";
    // Kelvin is Celsius plus 273.15, so 0 K shows as −273.15 °C here and as −459.67 °F in the next
    // row.
    QTest::newRow("absolute zero to Celsius") << 2 << 0 << "0"
                                              << "-273.15";
    QTest::newRow("Kelvin to Fahrenheit") << 2 << 1 << "0"
                                          << "-459.67";
    QTest::newRow("Kelvin to Fahrenheit, boiling") << 2 << 1 << "373.15"
                                                   << "212";
    QTest::newRow("Fahrenheit to itself") << 1 << 1 << "98.6"
                                          << "98.6";
    QTest::newRow("Kelvin to itself") << 2 << 2 << "0.25"
                                      << "0.25";
}

void TestUnitConverter::temperature()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, quantity);
    QFETCH(QString, shown);
    // The quantity goes through readQuantity with its default decimal character, as typed text
    // would.
    const auto value = UnitConverter::readQuantity(quantity);
    QVERIFY(value.has_value());
    const auto result = UnitConverter::convert(UnitConverter::Category::Temperature, from, to, *value);
    QVERIFY(result.has_value());
    QCOMPARE(GeneralNumberText::format(*result), shown);
}

// Temperature has three units, so indices 3 and −1 give no value; Volume has fourteen, so 13 is
// its last valid index.
void TestUnitConverter::outsideTheList()
{
    QVERIFY(!UnitConverter::convert(UnitConverter::Category::Temperature, 0, 3, 1.0L).has_value());
    QVERIFY(!UnitConverter::convert(UnitConverter::Category::Area, -1, 0, 1.0L).has_value());
    QVERIFY(UnitConverter::convert(UnitConverter::Category::Volume, 13, 13, 1.0L).has_value());
}

// Nonzero magnitudes from 0.00001 up to below 1e15 print in fixed notation, with at most fifteen
// significant digits and no trailing zeros. Outside that range they print as a mantissa with an E
// exponent, and zero prints as 0. The given decimal character replaces the point in both forms.
void TestUnitConverter::resultText_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<QString>("shown");
    QTest::newRow("small factor goes scientific") << 2.471044E-8L << "."
                                                  << "2.471044E-8";
    QTest::newRow("a ninth, fifteen digits") << 1.0L / 9.0L << "."
                                             << "0.111111111111111";
    QTest::newRow("feet to miles") << 1.0L / 5280.0L << "."
                                   << "0.000189393939393939";
    QTest::newRow("negative") << -273.15L << "."
                              << "-273.15";
    QTest::newRow("last fixed value") << 0.00001L << "."
                                      << "0.00001";
    QTest::newRow("just below it") << 0.0000099999L << "."
                                   << "9.9999E-6";
    QTest::newRow("fifteen integer digits") << 999999999999999.0L << "."
                                            << "999999999999999";
    QTest::newRow("sixteen integer digits") << 1e15L << "."
                                            << "1E15";
    QTest::newRow("large with mantissa") << 1.5e20L << "."
                                         << "1.5E20";
    // 123456789012345.6 has sixteen significant digits, so the last is rounded away and …345.6
    // becomes …346.
    QTest::newRow("rounded to fifteen digits") << 123456789012345.6L << "."
                                               << "123456789012346";
    QTest::newRow("two thirds rounds up") << 2.0L / 3.0L << "."
                                          << "0.666666666666667";
    QTest::newRow("trailing zeros dropped") << 1234.5L << "."
                                            << "1234.5";
    QTest::newRow("whole number") << 25899880.0L * 1000.0L << "."
                                  << "25899880000";
    QTest::newRow("zero") << 0.0L << "."
                          << "0";
    QTest::newRow("decimal comma") << 1234.5L << ","
                                   << "1234,5";
    QTest::newRow("decimal comma, scientific") << 3.861022E-11L << ","
                                               << "3,861022E-11";
}

void TestUnitConverter::resultText()
{
    QFETCH(long double, value);
    QFETCH(QString, decimalPoint);
    QFETCH(QString, shown);
    QCOMPARE(GeneralNumberText::format(value, decimalPoint.at(0)), shown);
}

// readQuantity accepts only a number written with the given decimal character; empty text, a lone
// separator and a second separator give no value.
void TestUnitConverter::quantity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("value");
    QTest::newRow("two decimals") << "12.50"
                                  << "." << true << 12.5;
    QTest::newRow("whole") << "7"
                           << "." << true << 7.0;
    QTest::newRow("decimal comma") << "1,25"
                                   << "," << true << 1.25;
    QTest::newRow("emptied box") << ""
                                 << "." << false << 0.0;
    QTest::newRow("separator alone") << "."
                                     << "." << false << 0.0;
    QTest::newRow("not a number") << "1.2.3"
                                  << "." << false << 0.0;
}

void TestUnitConverter::quantity()
{
    QFETCH(QString, text);
    QFETCH(QString, decimalPoint);
    QFETCH(bool, readable);
    QFETCH(double, value);
    const auto read = UnitConverter::readQuantity(text, decimalPoint.at(0));
    QCOMPARE(read.has_value(), readable);
    // The read value is compared as a double because the column holds a double.
    if (readable)
        QCOMPARE(double(*read), value);
}

// No text documents or fonts are used here, so this test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestUnitConverter)
#include "tst_unitconverter.moc"

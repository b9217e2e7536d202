/*
 * Converts quantities between units within five categories and reads typed quantities for
 * conversion. Area, distance, volume and weight each use a square table of cells indexed
 * [from][to]. Each cell holds that pair's factor and how to apply it, so the arithmetic of each
 * pair is fixed by its cell alone. Temperature uses formulas instead of a table. The unit name
 * lists from units() decide both the bounds that convert() checks and the row and column order of
 * the tables, so a list and its table must change together. readQuantity turns a text box's
 * contents into a value with a locale-independent parse.
 */
#include "core/utilities/UnitConverter.h"

#include <QByteArray>
#include <charconv>

namespace Orvo::Utilities {

namespace {

/// One cell of a factor table. `Ratio` cells are written as a fraction and evaluated as one;
/// `Times` cells are two multiplications done in order, which rounds differently from one
/// multiplication by their product.
struct Cell {
    // Same returns the value untouched. By multiplies by `a`. Ratio divides `a` by `b` first and
    // multiplies by that quotient. Times multiplies by `a` and then by `b`.
    enum Kind { Same, By, Ratio, Times } kind;
    // The first operand: the factor for By, the numerator for Ratio and the first multiplier for
    // Times. It is unused for Same.
    long double a;
    // The second operand: the denominator for Ratio and the second multiplier for Times. It is 1
    // for Same and By, where it is ignored.
    long double b;
};

// These constexpr builders keep every table entry short and fix the unused operands at 1.
constexpr Cell same() { return {Cell::Same, 1.0L, 1.0L}; }
constexpr Cell by(long double factor) { return {Cell::By, factor, 1.0L}; }
constexpr Cell ratio(long double a, long double b) { return {Cell::Ratio, a, b}; }
constexpr Cell times(long double a, long double b) { return {Cell::Times, a, b}; }

// Area: row = unit converted from, column = unit converted to.
const Cell areaFactors[9][9] = {
    {same(), by(40468560.0L), by(43559.66L), by(0.4046863L), by(6272591.0L), by(0.004046859L), by(4046.825L),
     by(0.0015625L), by(4839.963L)}, // 1 Acres
    {by(2.471044E-8L), same(), by(0.001076391L), by(1E-8L), by(0.1550003L), by(1E-10L), by(0.0001L),
     by(3.861022E-11L), by(0.000119599L)}, // 2 Centimeters (SQ)
    {by(2.295675E-5L), by(929.0304L), same(), by(9.290304E-6L), by(144.0L), by(9.290304E-8L), by(0.09290304L),
     by(3.587006E-8L), ratio(1.0L, 9.0L)}, // 3 Feet (SQ)
    {by(2.471044L), by(100000000.0L), by(107639.1L), same(), by(15500030.0L), by(0.01L), by(10000.0L),
     by(0.003861022L), by(11959.9L)}, // 4 Hectares
    {by(1.594219E-7L), by(6.4516L), by(0.006944444L), by(6.4516E-8L), same(), by(6.4516E-10L),
     by(0.00064516L), by(2.490977E-10L), by(0.0007716049L)}, // 5 Inch (SQ)
    {by(247.1044L), times(10000000.0L, 1000.0L), by(10763910.0L), by(100.0L), by(1550003000.0L), same(),
     by(1000000.0L), by(0.3861022L), by(1195990.0L)}, // 6 Kilometers (SQ)
    {by(0.0002471044L), by(10000.0L), by(10.76391L), by(0.0001L), by(1550.003L), by(1E-6L), same(),
     by(3.861022E-7L), by(1.19599L)}, // 7 Meters (SQ)
    {by(639.9974L), times(25899880.0L, 1000.0L), by(27878400.0L), by(258.9988L), times(4014490.0L, 1000.0L),
     by(2.589988L), by(2589988.0L), same(), by(3097600.0L)}, // 8 Miles (SQ)
    {by(0.0002066107L), by(8361.274L), by(9.0L), by(8.361274E-5L), by(1296.0L), by(8.361274E-7L),
     by(0.8361274L), by(3.228306E-7L), same()}, // 9 Yards (SQ)
};

// Distance: row = unit converted from, column = unit converted to.
const Cell distanceFactors[8][8] = {
    {same(), by(0.0328084L), by(0.3937008L), by(1E-5L), by(0.01L), by(6.213712E-6L), by(5.399568E-6L),
     by(0.01093613L)}, // 1 Centimeters
    {by(30.48L), same(), by(12.0L), by(0.0003048L), by(0.3048L), ratio(1.0L, 5280.0L), by(0.0001645788L),
     ratio(1.0L, 3.0L)}, // 2 Feet
    {by(2.54L), ratio(1.0L, 12.0L), same(), by(2.54E-5L), by(0.0254L), by(1.578283E-5L), by(1.37149E-5L),
     ratio(1.0L, 36.0L)}, // 3 Inches
    {by(100000.0L), by(3280.84L), by(39370.08L), same(), by(1000.0L), by(0.6213712L), by(0.5399568L),
     by(1093.613L)}, // 4 Kilometers
    {by(100.0L), by(3.28084L), by(39.37008L), by(0.001L), same(), by(0.0006213712L), by(0.0005399568L),
     by(1.093613L)}, // 5 Meters
    {by(160934.4L), by(5280.0L), by(63360.0L), by(1.609344L), by(1609.344L), same(), by(0.8689762L),
     by(1760.0L)}, // 6 Miles
    {by(185200.0L), by(6076.115L), by(72913.39L), by(1.852L), by(1852.0L), by(1.150779L), same(),
     by(2025.372L)}, // 7 Miles (Nautical)
    {by(91.44L), by(3.0L), by(36.0L), by(0.0009144L), by(0.9144L), ratio(1.0L, 1760.0L), by(0.0004937365L),
     same()}, // 8 Yards
};

// Volume: row = unit converted from, column = unit converted to.
const Cell volumeFactors[14][14] = {
    {same(), by(0.004226753L), by(3.531467E-5L), by(0.0002641721L), by(0.0002199692L), by(0.06102374L),
     by(0.001L), by(1E-6L), by(0.03381402L), by(0.002113376L), by(0.001056688L), by(0.06762805L),
     by(0.2028841L), by(1.307951E-6L)}, // 1 Centimeters (Cubic)
    {by(236.5882L), same(), by(0.008355035L), by(0.0625L), by(0.05204211L), by(14.4375L), by(0.2365882L),
     by(0.0002365882L), by(8.0L), by(0.5L), by(0.25L), by(16.0L), by(48.0L), by(0.0003094457L)}, // 2 Cups
    {by(28316.85L), by(119.6883L), same(), by(7.480519L), by(6.228833L), by(1728.0L), by(28.31685L),
     by(0.02831685L), by(957.5065L), by(59.84416L), by(29.92208L), by(1915.013L), by(5745.039L),
     by(0.03703704L)}, // 3 Feet (Cubic)
    {by(3785.412L), by(16.0L), by(0.1336806L), same(), by(0.8326738L), by(231.0L), by(3.785412L),
     by(0.003785412L), by(128.0L), by(8.0L), by(4.0L), by(256.0L), by(768.0L),
     by(0.004951132L)}, // 4 Gallons (US)
    {by(4546.092L), by(19.21521L), by(0.1605437L), by(1.20095L), same(), by(277.4196L), by(4.546092L),
     by(0.004546092L), by(153.7217L), by(9.607604L), by(4.803802L), by(307.4433L), by(922.3299L),
     by(0.005946064L)}, // 5 Gallons (UK)
    {by(16.38706L), by(0.06926407L), by(0.0005787037L), by(0.004329004L), by(0.003604649L), same(),
     by(0.01638706L), by(1.638706E-5L), by(0.5541126L), by(0.03463203L), by(0.01731602L), by(1.108225L),
     by(3.324675L), by(2.143347E-5L)}, // 6 Inches (Cubic)
    {by(1000.0L), by(4.226753L), by(0.03531467L), by(0.2641721L), by(0.2199692L), by(61.02374L), same(),
     by(0.001L), by(33.81402L), by(2.113376L), by(1.056688L), by(67.62805L), by(202.8841L),
     by(0.001307951L)}, // 7 Liters
    {by(1000000.0L), by(4226.753L), by(35.31467L), by(264.1721L), by(219.9692L), by(61023.74L), by(1000.0L),
     same(), by(33814.02L), by(2113.376L), by(1056.688L), by(67628.05L), by(202884.1L),
     by(1.307951L)}, // 8 Meters (Cubic)
    {by(29.57353L), by(0.125L), by(0.001044379L), by(0.0078125L), by(0.006505264L), by(1.804688L),
     by(0.02957353L), by(2.957353E-5L), same(), by(0.0625L), by(0.03125L), by(2.0L), by(6.0L),
     by(3.868072E-5L)}, // 9 Ounces (oz)(US)
    {by(473.1765L), by(2.0L), by(0.01671007L), by(0.125L), by(0.1040842L), by(28.875L), by(0.4731765L),
     by(0.0004731765L), by(16.0L), same(), by(0.5L), by(32.0L), by(96.0L), by(0.0006188915L)}, // 10 Pints
    {by(946.3529L), by(4.0L), by(0.03342014L), by(0.25L), by(0.2081685L), by(57.75L), by(0.9463529L),
     by(0.0009463529L), by(32.0L), by(2.0L), same(), by(64.0L), by(192.0L), by(0.001237783L)}, // 11 Quarts
    {by(14.78676L), by(0.0625L), by(0.0005221897L), by(0.00390625L), by(0.003252632L), by(0.9023438L),
     by(0.01478676L), by(1.478676E-5L), by(0.5L), by(0.03125L), by(0.015625L), same(), by(3.0L),
     by(1.934036E-5L)}, // 12 Tablespoons
    {by(4.928922L), by(0.02083333L), by(0.0001740632L), by(0.001302083L), by(0.001084211L), by(0.3007813L),
     by(0.004928922L), by(4.928922E-6L), by(0.1666667L), by(0.01041667L), by(0.005208333L), ratio(1.0L, 3.0L),
     same(), by(6.446786E-6L)}, // 13 Teaspoons
    {by(764554.9L), by(3231.584L), by(27.0L), by(201.974L), by(168.1785L), by(46656.0L), by(764.5549L),
     by(0.7645549L), by(25852.68L), by(1615.792L), by(807.8961L), by(51705.35L), by(155116.1L),
     same()}, // 14 Yards (Cubic)
};

// Weight / Mass: row = unit converted from, column = unit converted to.
const Cell weightFactors[8][8] = {
    {same(), by(0.001L), by(0.03527396L), by(0.03215075L), by(0.002204623L), by(1.102311E-6L),
     by(9.842065E-7L), by(1E-6L)}, // 1 Grams
    {by(1000.0L), same(), by(35.27396L), by(32.15075L), by(2.204623L), by(0.001102311L), by(0.0009842065L),
     by(0.001L)}, // 2 Kilograms
    {by(28.34952L), by(0.02834952L), same(), by(0.9114584L), by(0.0625L), by(3.125E-5L), by(2.790179E-5L),
     by(2.834952E-5L)}, // 3 Ounces
    {by(31.10348L), by(0.03110347L), by(1.097143L), same(), by(0.06857142L), by(3.428571E-5L),
     by(3.061224E-5L), by(3.110348E-5L)}, // 4 Ounces (Troy)
    {by(453.5924L), by(0.4535924L), by(16.0L), by(14.58333L), same(), by(0.0005L), by(0.0004464286L),
     by(0.0004535924L)}, // 5 Pounds
    {by(907184.7L), by(907.1847L), by(32000.0L), by(29166.67L), by(2000.0L), same(), by(0.8928571L),
     by(0.9071847L)}, // 6 Tons
    {by(1016047.0L), by(1016.047L), by(35840.0L), by(32666.67L), by(2240.0L), by(1.12L), same(),
     by(1.016047L)}, // 7 Tons (Long)
    {by(1000000.0L), by(1000.0L), by(35273.96L), by(32150.75L), by(2204.623L), by(1.102311L), by(0.9842065L),
     same()}, // 8 Tons (Metric)
};
// Evaluates one cell on a value in long double. Because the table entries are long double
// literals, the factors are not first narrowed to double.
long double apply(const Cell &cell, long double value)
{
    switch (cell.kind) {
    case Cell::Same:
        return value;
    case Cell::By:
        return value * cell.a;
    // The quotient is formed before the multiplication, so 1/3 feet per inch is rounded once as a
    // factor. For 6 feet to yards, this gives 6 × (1/3) rather than 6 / 3.
    case Cell::Ratio: {
        const long double factor = cell.a / cell.b;
        return value * factor;
    }
    case Cell::Times:
        // Multiplication runs left to right: (value × a) × b. For 2 square kilometers to square
        // centimeters, this is 2 × 10000000 = 20000000, then × 1000 = 20000000000, with a rounding
        // step after each product.
        return value * cell.a * cell.b;
    }
    // This is reached only for a kind outside the enum, and it returns the value unchanged.
    return value;
}

// Celsius 0, Fahrenheit 1, Kelvin 2; the formulas keep the order of their operations.
long double temperature(int from, int to, long double v)
{
    // convert() has already limited `from` and `to` to 0 to 2. When `from` is 0 and `to` is not 1,
    // the target must therefore be Kelvin.
    if (from == to)
        return v;
    if (from == 0)
        return to == 1 ? v * 1.8L + 32.0L : v + 273.15L;
    if (from == 1) {
        // The order is (v − 32) × 1, then ÷ 9, then × 5. For 212 °F, this is 180 ÷ 9 × 5 = 100 °C,
        // or 373.15 K.
        const long double celsius = (v - 32.0L) * 1.0L / 9.0L * 5.0L;
        return to == 0 ? celsius : celsius + 273.15L;
    }
    // This branch handles Kelvin. For 300 K, Celsius is 26.85, and Fahrenheit is 26.85 × 1.8 + 32
    // = 80.33.
    return to == 0 ? v - 273.15L : (v - 273.15L) * 1.8L + 32.0L;
}

} // namespace

// The list sizes are 9, 8, 3, 14 and 8, which match the table dimensions and the temperature
// formulas.
QStringList UnitConverter::units(Category category)
{
    switch (category) {
    case Category::Area:
        return {QStringLiteral("Acres"),       QStringLiteral("Centimeters (SQ)"),
                QStringLiteral("Feet (SQ)"),   QStringLiteral("Hectares"),
                QStringLiteral("Inch (SQ)"),   QStringLiteral("Kilometers (SQ)"),
                QStringLiteral("Meters (SQ)"), QStringLiteral("Miles (SQ)"),
                QStringLiteral("Yards (SQ)")};
    case Category::Distance:
        return {QStringLiteral("Centimeters"),      QStringLiteral("Feet"),   QStringLiteral("Inches"),
                QStringLiteral("Kilometers"),       QStringLiteral("Meters"), QStringLiteral("Miles"),
                QStringLiteral("Miles (Nautical)"), QStringLiteral("Yards")};
    case Category::Temperature:
        return {QStringLiteral("Celsius (Centigrade)"), QStringLiteral("Fahrenheit"),
                QStringLiteral("Kelvin")};
    case Category::Volume:
        return {QStringLiteral("Centimeters (Cubic)"),
                QStringLiteral("Cups"),
                QStringLiteral("Feet (Cubic)"),
                QStringLiteral("Gallons (US)"),
                QStringLiteral("Gallons (UK)"),
                QStringLiteral("Inches (Cubic)"),
                QStringLiteral("Liters"),
                QStringLiteral("Meters (Cubic)"),
                QStringLiteral("Ounces (oz)(US)"),
                QStringLiteral("Pints"),
                QStringLiteral("Quarts"),
                QStringLiteral("Tablespoons"),
                QStringLiteral("Teaspoons"),
                QStringLiteral("Yards (Cubic)")};
    case Category::Weight:
        return {QStringLiteral("Grams"),         QStringLiteral("Kilograms"),    QStringLiteral("Ounces"),
                QStringLiteral("Ounces (Troy)"), QStringLiteral("Pounds"),       QStringLiteral("Tons"),
                QStringLiteral("Tons (Long)"),   QStringLiteral("Tons (Metric)")};
    }
    // This is reached only for a category value outside the enumerators. The empty list makes
    // convert() reject every position.
    return {};
}

std::optional<long double> UnitConverter::convert(Category category, int from, int to, long double value)
{
    // Taking the count from units() keeps the index check tied to the table sizes. An empty list
    // gives count 0 and therefore rejects every position.
    const int count = int(units(category).size());
    // Any negative position, or one past the end, returns nullopt before a table is indexed, so
    // the array lookups below never go out of bounds.
    if (from < 0 || to < 0 || from >= count || to >= count)
        return std::nullopt;
    switch (category) {
    case Category::Area:
        return apply(areaFactors[from][to], value);
    case Category::Distance:
        return apply(distanceFactors[from][to], value);
    case Category::Temperature:
        return temperature(from, to, value);
    case Category::Volume:
        return apply(volumeFactors[from][to], value);
    case Category::Weight:
        return apply(weightFactors[from][to], value);
    }
    // This is reached only for a category outside the enumerators.
    return std::nullopt;
}

std::optional<long double> UnitConverter::readQuantity(const QString &text, QChar decimalPoint)
{
    // Surrounding whitespace is dropped, so a box holding only blanks becomes empty and is
    // rejected below.
    QString plain = text.trimmed();
    // With a comma separator, "1,5" becomes "1.5". "1.234,5" becomes "1.234.5", which fails the
    // whole-text check below, because group separators are not accepted.
    if (decimalPoint != QLatin1Char('.'))
        plain.replace(decimalPoint, QLatin1Char('.'));
    const QByteArray bytes = plain.toLatin1();
    // Empty text returns nullopt rather than zero.
    if (bytes.isEmpty())
        return std::nullopt;
    // Only plain decimals: the box never holds signs or exponents, and the C locale of the
    // process must not change how a quantity reads.
    long double value = 0;
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    // The fixed format accepts no exponent. With "1e5", reading stops at 'e', and the end-pointer
    // check then rejects the text.
    const auto read = std::from_chars(first, last, value, std::chars_format::fixed);
    // A value out of range fails through `ec`. Any character left unread, such as "12abc", fails
    // through `ptr`.
    if (read.ec != std::errc() || read.ptr != last)
        return std::nullopt;
    return value;
}

} // namespace Orvo::Utilities

/*
 * Checks the font dialog's rules in FontStyles without any widgets. It covers which style entry a
 * set of attributes maps to, how typed style text changes a preview font, what format a chosen
 * entry applies, and which size texts parse as sizes. Each data function's rows are fed through
 * the matching test, sometimes via both overloads or a parse-and-format round trip. The last test
 * fixes the style list, the size list and the colour palette that the dialog is built from.
 */
#include "core/words/FontStyles.h"

#include <QTextCharFormat>
#include <QtTest>

using Orvo::Words::FontStyles;

/// The font dialog's rules: which style entry a text selects, what a style text previews,
/// what a chosen entry applies, and which size texts are sizes.
class TestFontStyles : public QObject {
    Q_OBJECT
private slots:
    void entryForAttributes_data();
    void entryForAttributes();
    void previewFollowsTheTypedStyle_data();
    void previewFollowsTheTypedStyle();
    void chosenEntryApplies_data();
    void chosenEntryApplies();
    void sizeTexts_data();
    void sizeTexts();
    void listsAndPalette();
};

void TestFontStyles::entryForAttributes_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strikeOut");
    QTest::addColumn<QString>("entry");
    QTest::newRow("plain") << false << false << false << false << "Regular";
    QTest::newRow("bold") << true << false << false << false << "Bold";
    QTest::newRow("italic") << false << true << false << false << "Italic";
    QTest::newRow("bold italic") << true << true << false << false << "Bold Italic";
    // Underline or strike-out, with or without bold or italic, always maps to "Bold Italic", as
    // the rows below show.
    QTest::newRow("underlined") << false << false << true << false << "Bold Italic";
    QTest::newRow("struck out") << false << false << false << true << "Bold Italic";
    QTest::newRow("bold underlined") << true << false << true << false << "Bold Italic";
    QTest::newRow("italic struck out") << false << true << false << true << "Bold Italic";
}

void TestFontStyles::entryForAttributes()
{
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(bool, strikeOut);
    QFETCH(QString, entry);
    // The flag overload and the QFont overload must agree on every row.
    QCOMPARE(FontStyles::entryFor(bold, italic, underline, strikeOut), entry);
    QFont font(QStringLiteral("Liberation Serif"), 12);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    QCOMPARE(FontStyles::entryFor(font), entry);
}

void TestFontStyles::previewFollowsTheTypedStyle_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("Italic") << "Italic" << false << true;
    QTest::newRow("Bold Italic") << "Bold Italic" << true << true;
    QTest::newRow("Bold") << "Bold" << true << false;
    QTest::newRow("Regular") << "Regular" << false << false;
    // Only an exact entry counts: a different case or a trailing space previews as neither bold
    // nor italic.
    QTest::newRow("lower-case bold is no style") << "bold" << false << false;
    QTest::newRow("trailing space is no style") << "Bold " << false << false;
    QTest::newRow("anything else") << "Oblique" << false << false;
}

void TestFontStyles::previewFollowsTheTypedStyle()
{
    QFETCH(QString, typed);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFont font;
    // Each flag starts opposite to the expected result and the underline starts on. That way
    // previewStyle must set both flags itself and must clear the underline.
    font.setBold(!bold);
    font.setItalic(!italic);
    font.setUnderline(true);
    FontStyles::previewStyle(typed, font);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    QVERIFY(!font.underline());
}

void TestFontStyles::chosenEntryApplies_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("applies");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("Regular") << "Regular" << true << false << false;
    QTest::newRow("Italic") << "Italic" << true << false << true;
    QTest::newRow("Bold") << "Bold" << true << true << false;
    QTest::newRow("Bold Italic") << "Bold Italic" << true << true << true;
    // A text that is not one of the style entries gives no format at all, so nothing would be
    // applied.
    QTest::newRow("not an entry") << "Heavy" << false << false << false;
}

void TestFontStyles::chosenEntryApplies()
{
    QFETCH(QString, entry);
    QFETCH(bool, applies);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    const std::optional<QTextCharFormat> format = FontStyles::formatFor(entry);
    QCOMPARE(format.has_value(), applies);
    if (!format)
        return;
    // Applied over underlined, struck-out text, the entry leaves only its own style.
    QTextCharFormat text;
    text.setFontUnderline(true);
    text.setFontStrikeOut(true);
    // The weight also starts opposite to the expected one, so the entry's format must set the
    // weight explicitly in both directions.
    text.setFontWeight(bold ? QFont::Normal : QFont::Bold);
    // QTextCharFormat::merge overwrites only the properties set in the merged format. Clearing
    // underline and strike-out therefore requires the entry's format to set both to false
    // explicitly.
    text.merge(*format);
    QCOMPARE(text.fontWeight() >= QFont::Bold, bold);
    QCOMPARE(text.fontItalic(), italic);
    QVERIFY(!text.fontUnderline());
    QVERIFY(!text.fontStrikeOut());
}

void TestFontStyles::sizeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("points"); // 0: not a size
    QTest::newRow("12") << "12" << 12.0;
    // Surrounding spaces are accepted and fractions are kept, so 10.5 parses to 10.5.
    QTest::newRow("half points from RTF") << " 10.5 " << 10.5;
    // 1638 is accepted and 5000 is refused, so the upper limit lies between these two values.
    QTest::newRow("largest") << "1638" << 1638.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("negative") << "-4" << 0.0;
    QTest::newRow("too large") << "5000" << 0.0;
}

void TestFontStyles::sizeTexts()
{
    QFETCH(QString, text);
    QFETCH(double, points);
    // value_or(0) maps a refused text to 0, matching the column's convention for no size.
    QCOMPARE(FontStyles::pointSizeOf(text).value_or(0), points);
    // For every valid size, formatting it with sizeText and parsing it back must return the same
    // number, including the 10.5 case.
    if (points > 0)
        QCOMPARE(FontStyles::pointSizeOf(FontStyles::sizeText(points)).value_or(0), points);
}

void TestFontStyles::listsAndPalette()
{
    // The form tests rely on this order, for example row 1 being Italic.
    QCOMPARE(FontStyles::styleEntries(), QStringList({"Regular", "Italic", "Bold", "Bold Italic"}));
    // 18 size entries run from "4" to "72". The form test picks the last one to get 72.
    QCOMPARE(FontStyles::sizeEntries().size(), 18);
    QCOMPARE(FontStyles::sizeEntries().first(), QStringLiteral("4"));
    QCOMPARE(FontStyles::sizeEntries().last(), QStringLiteral("72"));
    const QList<QColor> &palette = FontStyles::palette();
    // With index 4 as the first colour of the second row, the 20 colours sit four to a row.
    QCOMPARE(palette.size(), 20);
    QCOMPARE(palette.at(4), QColor(191, 215, 191)); // first of the second row
    QCOMPARE(palette.at(14), QColor(255, 247, 239));
    QCOMPARE(palette.at(19), QColor(159, 159, 159));
}

QTEST_MAIN(TestFontStyles)
#include "tst_fontstyles.moc"

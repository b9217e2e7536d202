/*
 * Header-only helpers for the RTF tests, all inline in one namespace. Fixture paths are built
 * under the source tree from a compile-time macro, and fixture bytes are read from there. The
 * describe functions find the first occurrence of a text and reduce the format at that spot to a
 * short string, which a test can compare with one QCOMPARE. The looks function flattens a whole
 * document into one line per character plus one per paragraph, so two documents can be compared as
 * string lists. Unset font family and size fall back to the document's default font there, so
 * inherited and explicit defaults compare equal.
 */
#pragma once

// Small helpers the RTF tests share: loading fixtures and describing a character format
// in one comparable line.

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace RtfTest {

/// A length as LibreOffice writes it ("0.1665in", "2cm", "12pt") in points, rounded.
inline int points(const QString &length)
{
    // Each key is exactly two letters and none ends with another, so hash order does not matter.
    // "2cm" gives 2 * 72 / 2.54 = 56.69, rounded to 57 points, and "0.1665in" gives 11.99, rounded
    // to 12.
    static const QHash<QString, double> perUnit{{QStringLiteral("in"), 72.0},
                                                {QStringLiteral("cm"), 72 / 2.54},
                                                {QStringLiteral("mm"), 72 / 25.4},
                                                {QStringLiteral("pt"), 1.0}};
    for (auto it = perUnit.begin(); it != perUnit.end(); ++it)
        if (length.endsWith(it.key()))
            return qRound(length.chopped(2).toDouble() * it.value());
    // -1 when no known unit ends the string, for example for an empty attribute or a bare number.
    return -1;
}

inline QString fixture(const QString &name)
{
    // ORVO_SOURCE_DIR must expand to a string literal, as it is joined to the following literal at
    // compile time.
    return QStringLiteral(ORVO_SOURCE_DIR "/tests/words/fixtures/") + name;
}

inline QByteArray readFixture(const QString &name)
{
    QFile file(fixture(name));
    // An unreadable fixture yields an empty array, which callers cannot tell apart from an empty
    // file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline QString family(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    // Empty when the format sets no family; otherwise only the first listed family is used,
    // without surrounding spaces.
    return families.isEmpty() ? QString() : families.first().trimmed();
}

/// "b i u s" flags, size, family and colours of the character that ends the first occurrence
/// of text; "missing" when the text is not in the document.
inline QString describe(const QTextDocument &document, const QString &text)
{
    const QTextCursor found = document.find(text);
    if (found.isNull())
        return QStringLiteral("missing");
    // A cursor returned by find has its position at the end of the match, and charFormat reports
    // the character before the position, which is the match's last character.
    const QTextCharFormat format = found.charFormat();
    QStringList parts;
    // Family and size always come first; an unset family leaves an empty first part and an unset
    // size prints as 0.
    parts << family(format) << QString::number(format.fontPointSize());
    // Semibold and heavier weights all count as bold.
    if (format.fontWeight() >= QFont::DemiBold)
        parts << QStringLiteral("b");
    if (format.fontItalic())
        parts << QStringLiteral("i");
    if (format.fontUnderline())
        parts << QStringLiteral("u");
    if (format.fontStrikeOut())
        parts << QStringLiteral("s");
    // Plain black foreground is left out, so an explicit black and no colour give the same
    // description.
    if (format.foreground().style() != Qt::NoBrush && format.foreground().color() != Qt::black)
        parts << QStringLiteral("fg=") + format.foreground().color().name();
    if (format.background().style() != Qt::NoBrush)
        parts << QStringLiteral("bg=") + format.background().color().name();
    return parts.join(QLatin1Char(' '));
}

/// Alignment and list style of the paragraph holding text ("left", "center disc"...).
inline QString describeParagraph(const QTextDocument &document, const QString &text)
{
    const QTextCursor found = document.find(text);
    if (found.isNull())
        return QStringLiteral("missing");
    const Qt::Alignment alignment = found.block().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    // Centre is tested before justify and right; left, no alignment or any other flag all fall
    // through to "left".
    QString result = (alignment & Qt::AlignHCenter) ? QStringLiteral("center")
        : (alignment & Qt::AlignJustify)            ? QStringLiteral("justify")
        : (alignment & Qt::AlignRight)              ? QStringLiteral("right")
                                                    : QStringLiteral("left");
    // A forced page break before the paragraph adds " page", as in "center page".
    if (found.block().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        result += QStringLiteral(" page");
    if (const QTextList *list = found.block().textList()) {
        const auto style = list->format().style();
        // Only decimal and disc lists are named; every other list style reads " other".
        result += style == QTextListFormat::ListDecimal ? QStringLiteral(" decimal")
            : style == QTextListFormat::ListDisc        ? QStringLiteral(" disc")
                                                        : QStringLiteral(" other");
    }
    return result;
}

/// Every character's look and its paragraph's, one line each, for comparing two documents.
inline QStringList looks(const QTextDocument &document)
{
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The paragraph key is the horizontal alignment as a raw integer, followed by the list
        // style's enum value when the block is in a list.
        QString paragraph = QString::number(int(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
        if (const QTextList *list = block.textList())
            paragraph += QLatin1Char(' ') + QString::number(int(list->format().style()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // An unset family or size takes the document's default font.
            const QString family =
                RtfTest::family(f).isEmpty() ? document.defaultFont().family() : RtfTest::family(f);
            const qreal size =
                f.fontPointSize() > 0 ? f.fontPointSize() : document.defaultFont().pointSizeF();
            // Weight, italic, underline and strike-out are run together without separators. Weight
            // 700 with italic only gives "700100". Unset colours leave their field empty.
            const QString look = paragraph + QLatin1Char('|') + family + QLatin1Char('|')
                + QString::number(size) + QLatin1Char('|') + QString::number(f.fontWeight())
                + QString::number(f.fontItalic()) + QString::number(f.fontUnderline())
                + QString::number(f.fontStrikeOut()) + QLatin1Char('|')
                + (f.foreground().style() != Qt::NoBrush ? f.foreground().color().name() : QString())
                + QLatin1Char('|')
                + (f.background().style() != Qt::NoBrush ? f.background().color().name() : QString());
            // Each character gets its own entry, so documents that split the same text into
            // different fragments still compare line by line.
            for (int i = 0; i < it.fragment().length(); ++i)
                out << look + QLatin1Char(' ') + it.fragment().text().at(i);
        }
        // A line holding only the paragraph key ends each block, so paragraph breaks also have to
        // line up.
        out << paragraph;
    }
    return out;
}

} // namespace RtfTest

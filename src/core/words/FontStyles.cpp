/*
 * Supplies the font dialog's fixed lists as function-local statics built once on first use, and
 * maps between text attributes, style entry names and character formats. entryFor and formatFor
 * work by index into styleEntries, so the list's order (Regular, Italic, Bold, Bold Italic) is
 * what ties them to the style combo; previewStyle instead compares the literal names. A size typed
 * by the user is parsed by pointSizeOf and written back into the field by sizeText.
 */
#include "core/words/FontStyles.h"

#include <QTextCharFormat>

namespace Orvo::Words {

const QStringList &FontStyles::styleEntries()
{
    static const QStringList entries{QStringLiteral("Regular"), QStringLiteral("Italic"),
                                     QStringLiteral("Bold"), QStringLiteral("Bold Italic")};
    return entries;
}

const QStringList &FontStyles::sizeEntries()
{
    static const QStringList sizes = [] {
        QStringList list;
        for (int size : {4, 6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
            list << QString::number(size);
        return list;
    }();
    return sizes;
}

const QList<QColor> &FontStyles::palette()
{
    static const QList<QColor> colours{
        QColor(255, 255, 255), QColor(255, 0, 0),     QColor(0, 255, 0),     QColor(0, 0, 255),
        QColor(191, 215, 191), QColor(0, 0, 0),       QColor(127, 0, 0),     QColor(0, 127, 0),
        QColor(0, 0, 127),     QColor(159, 191, 239), QColor(191, 191, 191), QColor(255, 255, 0),
        QColor(0, 255, 255),   QColor(255, 0, 255),   QColor(255, 247, 239), QColor(127, 127, 127),
        QColor(127, 127, 0),   QColor(0, 127, 127),   QColor(127, 0, 127),   QColor(159, 159, 159)};
    return colours;
}

// Each exact case returns the entry at its fixed index (0 Regular, 2 Bold, 1 Italic); every other
// mix falls through to index 3. For example, bold with underline matches no case and gives "Bold
// Italic".
QString FontStyles::entryFor(bool bold, bool italic, bool underline, bool strikeOut)
{
    if (!bold && !italic && !underline && !strikeOut)
        return styleEntries().at(0);
    if (bold && !italic && !underline && !strikeOut)
        return styleEntries().at(2);
    if (italic && !bold && !underline && !strikeOut)
        return styleEntries().at(1);
    return styleEntries().at(3);
}

QString FontStyles::entryFor(const QFont &font)
{
    // Semi-bold weights from other word processors count as bold, as they look it.
    return entryFor(font.weight() > QFont::Medium, font.italic(), font.underline(), font.strikeOut());
}

void FontStyles::previewStyle(const QString &styleText, QFont &font)
{
    // The comparison is case-sensitive, so "bold" or "Bold " previews as regular; underline and
    // strike-out are always cleared from the preview font.
    const bool italic = styleText == QLatin1String("Italic") || styleText == QLatin1String("Bold Italic");
    const bool bold = styleText == QLatin1String("Bold") || styleText == QLatin1String("Bold Italic");
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(false);
    font.setStrikeOut(false);
}

std::optional<QTextCharFormat> FontStyles::formatFor(const QString &entry)
{
    // The index stands for the entry, so reordering styleEntries changes what each name applies.
    const qsizetype index = styleEntries().indexOf(entry);
    if (index < 0)
        return std::nullopt;
    QTextCharFormat format;
    // Indexes 2 and 3 are bold, and 1 and 3 are italic; for example, "Bold Italic" is index 3 and
    // sets both.
    format.setFontWeight(index >= 2 ? QFont::Bold : QFont::Normal);
    format.setFontItalic(index == 1 || index == 3);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    return format;
}

std::optional<double> FontStyles::pointSizeOf(const QString &text)
{
    // Sizes from RTF come in half points, so a decimal size is a size too.
    bool ok = false;
    const double points = text.trimmed().toDouble(&ok);
    // A failed parse, zero, a negative value or anything above 1638 is refused; NaN fails the ">
    // 0" test too. For example, " 10.5 " gives 10.5, while "0" and "2000" give nullopt.
    if (!ok || !(points > 0) || points > 1638)
        return std::nullopt;
    return points;
}

// Six significant digits with trailing zeros dropped: 12 gives "12", 10.5 gives "10.5".
QString FontStyles::sizeText(double points) { return QString::number(points, 'g', 6); }

QString FontStyles::badSizeMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid font size").arg(text);
}

} // namespace Orvo::Words

#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <optional>

class QTextCharFormat;

namespace Orvo::Words {

/// The rules of the font dialog: its size and style lists, the colour palette of its two
/// colour buttons, which style entry a text's attributes select, what a typed style name
/// previews and what an entry chosen in the style list applies.
class FontStyles final {
public:
    /// "Regular", "Italic", "Bold", "Bold Italic", in the order of the style list.
    static const QStringList &styleEntries();
    /// "4" to "72", the sizes of the size list.
    static const QStringList &sizeEntries();
    /// The 20 colours of the palette, row by row in 5 rows of 4.
    static const QList<QColor> &palette();
    static constexpr int PaletteColumns = 4;

    /// The style entry a text's attributes select: "Regular" for none, "Bold" or "Italic"
    /// alone, and "Bold Italic" for anything else (underline or strike-out included).
    static QString entryFor(bool bold, bool italic, bool underline, bool strikeOut);
    static QString entryFor(const QFont &font);
    /// The look a style text gives the preview: "Italic", "Bold Italic", "Bold", otherwise
    /// none; the text is compared exactly, as typed.
    static void previewStyle(const QString &styleText, QFont &font);
    /// What a style entry applies: bold and italic as named, underline and strike-out
    /// removed. Nothing for a text that is not one of the entries.
    static std::optional<QTextCharFormat> formatFor(const QString &entry);
    /// A size text as points: a positive number up to what a font can take; nullopt otherwise.
    static std::optional<double> pointSizeOf(const QString &text);
    /// A point size as the size field shows it ("12", "10.5").
    static QString sizeText(double points);
    /// The message for a size text that is not a size.
    static QString badSizeMessage(const QString &text);
};

} // namespace Orvo::Words

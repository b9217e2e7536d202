/*
 * Turns a QTextDocument into RTF bytes. write() first runs BodyWriter over the root frame into a
 * separate buffer, because writing the body is what fills Tables with every font, colour, style
 * name and list it refers to by number. Only after that can Tables::header() write the font,
 * colour, style and list tables those numbers index. paragraphProperties and characterProperties
 * turn block and character formats into control words and register what they use in Tables.
 * BodyWriter walks frames, tables, cells, links, footnotes and pictures in document order, and
 * write() then joins header, page setup, kept header and footer groups and body.
 */
#include "core/words/RtfWriter.h"

#include "core/words/PageSetup.h"
#include "core/words/RtfCodePage.h"
#include "core/words/RtfFormats.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QBuffer>
#include <QImage>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <array>
#include <optional>

namespace Orvo::Words {

namespace {

constexpr int TwipsPerPoint = 20;

// Points to twips, rounded: 12 pt gives 240 and 0.3 pt gives 6.
int twips(qreal points) { return qRound(points * TwipsPerPoint); }

/// The document's fonts, colours and lists in the order the header lists them.
class Tables final {
public:
    explicit Tables(const QTextDocument &document) : m_document(document)
    {
        // The default font is registered first so it gets index 0, the font \deff0 in the header
        // names.
        fontIndex(document.defaultFont().family());
    }
    // Returns the index a family already has, or appends it; indices start at 0 and follow the
    // order of first use.
    int fontIndex(const QString &family)
    {
        const auto found = m_fonts.constFind(family);
        if (found != m_fonts.constEnd())
            return *found;
        const int index = int(m_fontOrder.size());
        m_fonts.insert(family, index);
        m_fontOrder.append(family);
        return index;
    }
    int colorIndex(const QColor &color)
    {
        // Alpha is masked off, so colours that differ only in transparency share one entry.
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        const auto found = m_colors.constFind(rgb);
        if (found != m_colors.constEnd())
            return *found;
        const int index = int(m_colorOrder.size()) + 1; // entry 0 is "automatic"
        m_colors.insert(rgb, index);
        m_colorOrder.append(rgb);
        return index;
    }
    /// The RTF list (\ls) of a list. A nested list joins the RTF list of the items around it,
    /// one level down, so the outer items go on counting after it; a new top-level list starts
    /// a new RTF list.
    int listIndex(const QTextList *list, int level)
    {
        const auto found = m_lists.constFind(list);
        if (found != m_lists.constEnd())
            return *found;
        // A new RTF list starts when there is none yet, or when a top-level list differs from the
        // one the last entry was opened for; nested lists reuse the last entry. For list A, then B
        // nested in A, then C at the top, A and B both get 1 and C gets 2.
        if (m_listOrder.isEmpty()
            || (level == 0 && m_listOrder.last().topLevel && m_listOrder.last().topLevel != list))
            m_listOrder.append(ListLevels{});
        ListLevels &levels = m_listOrder.last();
        if (level == 0)
            levels.topLevel = list;
        // Only the first list met at a level sets that level's look in the RTF list.
        if (!levels.formats[level])
            levels.formats[level] = list->format();
        // Numbers count from 1, matching the \ls and \listid numbers header() gives each entry.
        const int index = int(m_listOrder.size());
        m_lists.insert(list, index);
        return index;
    }
    /// The style sheet number of a paragraph style name, 0 for none.
    int styleIndex(const QString &name)
    {
        if (name.isEmpty())
            return 0;
        // A linear search by name; 0 is kept for the Normal entry the style sheet opens with, so
        // real styles start at 1.
        qsizetype index = m_styleOrder.indexOf(name);
        if (index < 0) {
            index = m_styleOrder.size();
            m_styleOrder.append(name);
        }
        return int(index) + 1;
    }
    QString family(const QTextCharFormat &format) const
    {
        // A format without a family, or with an empty first one, falls back to the document's
        // default font.
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.first().isEmpty())
            return families.first();
        return m_document.defaultFont().family();
    }
    QByteArray header() const;

private:
    const QTextDocument &m_document;
    QHash<QString, int> m_fonts;
    QStringList m_fontOrder;
    QStringList m_styleOrder;
    QHash<QRgb, int> m_colors;
    QList<QRgb> m_colorOrder;
    struct ListLevels {
        const QTextList *topLevel = nullptr;
        // Nine levels, as RTF lists have; an empty slot is a level no Qt list used.
        std::array<std::optional<QTextListFormat>, 9> formats{};
    };
    QHash<const QTextList *, int> m_lists;
    QList<ListLevels> m_listOrder;
};

bool isBullet(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
}

/// \levelnfc of a list style.
int numberFormat(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    default:
        // 23 marks a bullet level; every other style, decimal included, writes 0.
        return isBullet(style) ? 23 : 0;
    }
}

/// The character a bullet list shows: the one the file gave, else the one its style draws.
QString bulletText(const QTextListFormat &format)
{
    const QString kept = format.stringProperty(RtfFormats::BulletText);
    if (!kept.isEmpty())
        return kept;
    switch (format.style()) {
    case QTextListFormat::ListCircle:
        return QString(QChar(0x25E6));
    case QTextListFormat::ListSquare:
        return QString(QChar(0x25AA));
    default:
        return QString(QChar(0x2022));
    }
}

/// What a number comes after and before; a list that says nothing shows "1.".
QString numberPrefix(const QTextListFormat &format) { return format.numberPrefix(); }
QString numberSuffix(const QTextListFormat &format)
{
    return format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
}

void appendUnicode(QByteArray &out, char16_t c)
{
    out.append("\\u").append(QByteArray::number(qint16(c))).append('?');
}

/// Text in the body; names (fonts) take no control words, so their specials go as \uN.
void appendText(QByteArray &out, QStringView text, bool name = false)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (name && (c == 0x2028 || c == 0x2029 || c == 0x00A0)) {
            appendUnicode(out, c);
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            out.append('\\').append(char(c));
        } else if (c == u'\t') {
            out.append("\\tab ");
        } else if (c == 0x2028 || c == 0x2029) {
            out.append("\\line ");
        } else if (c == 0x00A0) {
            out.append("\\~");
        } else if (c < 0x20 || c == 0xFFFC) {
            continue; // control characters and embedded objects have no text form
        } else if (c < 0x80) {
            out.append(char(c));
        } else if (const unsigned char ansi = RtfCodePage::toAnsi(c)) {
            static constexpr char Hex[] = "0123456789abcdef";
            out.append("\\'").append(Hex[ansi >> 4]).append(Hex[ansi & 15]);
        } else {
            appendUnicode(out, c);
        }
    }
}

QByteArray Tables::header() const
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < m_fontOrder.size(); ++i) {
        out.append("{\\f").append(QByteArray::number(i)).append("\\fnil\\fcharset0 ");
        appendText(out, QString(m_fontOrder[i]).remove(QLatin1Char(';')), true); // ';' ends the entry
        out.append(";}");
    }
    // The colour table opens with an empty entry, the automatic colour, which is why colorIndex
    // numbers from 1.
    out.append("}\n{\\colortbl;");
    for (const QRgb rgb : m_colorOrder)
        out.append("\\red")
            .append(QByteArray::number(qRed(rgb)))
            .append("\\green")
            .append(QByteArray::number(qGreen(rgb)))
            .append("\\blue")
            .append(QByteArray::number(qBlue(rgb)))
            .append(';');
    out.append("}\n");
    if (!m_styleOrder.isEmpty()) {
        // Names only: every paragraph repeats its properties, so a reader needs nothing more.
        out.append("{\\stylesheet{\\ql Normal;}");
        for (int i = 0; i < m_styleOrder.size(); ++i) {
            out.append("{\\s").append(QByteArray::number(i + 1)).append(' ');
            appendText(out, QString(m_styleOrder[i]).remove(QLatin1Char(';')), true);
            out.append(";}");
        }
        out.append("}\n");
    }
    if (m_listOrder.isEmpty())
        return out;
    out.append("{\\*\\listtable");
    for (int i = 0; i < m_listOrder.size(); ++i) {
        out.append("{\\list\\listtemplateid").append(QByteArray::number(i + 1));
        const auto &formats = m_listOrder[i].formats;
        for (int level = 0; level < 9; ++level) {
            // Levels no list used take the look of the first one that did.
            std::optional<QTextListFormat> format = formats[level];
            // Each entry has at least one level set, since listIndex fills one whenever it creates
            // an entry, so this search always finds a format to dereference.
            for (int other = 0; other < 9 && !format; ++other)
                format = formats[other];
            const QTextListFormat::Style style = format->style();
            out.append("{\\listlevel\\levelnfc")
                .append(QByteArray::number(numberFormat(style)))
                .append("\\leveljc0\\levelstartat1\\levelfollow0");
            // \leveltext: the count of characters, then the label with \'0N for level N's number.
            const auto count = [](qsizetype n) {
                static constexpr char Hex[] = "0123456789abcdef";
                const int clamped = int(std::clamp<qsizetype>(n, 0, 255));
                return QByteArray("\\'") + Hex[clamped >> 4] + Hex[clamped & 15];
            };
            if (isBullet(style)) {
                const QString bullet = bulletText(*format);
                out.append("{\\leveltext").append(count(bullet.size()));
                appendText(out, bullet, true);
                out.append(";}{\\levelnumbers;}");
            } else {
                const QString prefix = numberPrefix(*format);
                const QString suffix = numberSuffix(*format);
                // With prefix "(" and suffix ")" at level 0 the text is a length byte of 3, then
                // "(\'00)", and \levelnumbers gives 2, the position of the placeholder.
                out.append("{\\leveltext").append(count(prefix.size() + 1 + suffix.size()));
                appendText(out, prefix, true);
                out.append(count(level));
                appendText(out, suffix, true);
                out.append(";}{\\levelnumbers").append(count(prefix.size() + 1)).append(";}");
            }
            // Each level indents 720 twips, half an inch, more than the one before, with the first
            // line hung back by 360; paragraphProperties writes the same values for list
            // paragraphs.
            out.append("\\fi-360\\li").append(QByteArray::number(720 * (level + 1))).append('}');
        }
        out.append("\\listid").append(QByteArray::number(i + 1)).append("}\n");
    }
    out.append("}\n{\\*\\listoverridetable");
    // Each override maps \ls N one to one onto list N, with no overrides of its own.
    for (int i = 0; i < m_listOrder.size(); ++i)
        out.append("{\\listoverride\\listid")
            .append(QByteArray::number(i + 1))
            .append("\\listoverridecount0\\ls")
            .append(QByteArray::number(i + 1))
            .append('}');
    out.append("}\n");
    return out;
}

QByteArray paragraphProperties(const QTextBlock &block, Tables &tables)
{
    const QTextBlockFormat format = block.blockFormat();
    // \pard\plain resets paragraph and character properties so nothing carries over from the
    // previous paragraph.
    QByteArray out = "\\pard\\plain";
    if (const int style = tables.styleIndex(format.stringProperty(RtfFormats::StyleName)))
        out.append("\\s").append(QByteArray::number(style));
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    // Centre is tested first; right is chosen only when left is not also set, and anything else
    // falls to justify or left.
    if (alignment & Qt::AlignHCenter)
        out.append("\\qc");
    else if (alignment & (Qt::AlignRight | Qt::AlignTrailing) && !(alignment & Qt::AlignLeft))
        out.append("\\qr");
    else if (alignment & Qt::AlignJustify)
        out.append("\\qj");
    else
        out.append("\\ql");
    // Writes a length only when it rounds to a non-zero number of twips, so zero margins and
    // indents add nothing.
    const auto length = [&out](const char *word, qreal points) {
        if (const int value = twips(points))
            out.append(word).append(QByteArray::number(value));
    };
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        out.append("\\pagebb");
    length("\\sb", format.topMargin());
    length("\\sa", format.bottomMargin());
    length("\\ri", format.rightMargin());
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // A proportional height is in percent, while \sl with \slmult1 counts 240ths of a line:
        // 150% gives 360, and 100% is the default and writes nothing.
        if (const int sl = qRound(format.lineHeight() * 240 / 100); sl != 240 && sl > 0)
            out.append("\\sl").append(QByteArray::number(sl)).append("\\slmult1");
        break;
    case QTextBlockFormat::FixedHeight:
        // A negative \sl means exactly this height; the positive one written for a minimum height
        // means at least this height.
        if (const int sl = twips(format.lineHeight()); sl > 0)
            out.append("\\sl-").append(QByteArray::number(sl)).append("\\slmult0");
        break;
    case QTextBlockFormat::MinimumHeight:
        if (const int sl = twips(format.lineHeight()); sl > 0)
            out.append("\\sl").append(QByteArray::number(sl)).append("\\slmult0");
        break;
    default:
        break; // a line distance has no RTF form: single spacing
    }
    for (const QTextOption::Tab &tab : format.tabPositions()) {
        // A left tab gets only its \tx position, since no type word precedes it.
        if (tab.type == QTextOption::RightTab)
            out.append("\\tqr");
        else if (tab.type == QTextOption::CenterTab)
            out.append("\\tqc");
        else if (tab.type == QTextOption::DelimiterTab)
            out.append("\\tqdec");
        out.append("\\tx").append(QByteArray::number(twips(tab.position)));
    }
    QTextList *list = block.textList();
    if (!list) {
        // Outside lists each indent step counts 36 points, so indent 2 with no left margin gives
        // \li1440.
        length("\\li", format.leftMargin() + format.indent() * 36.0);
        length("\\fi", format.textIndent());
        return out;
    }
    // Qt list indent 1 becomes level 0, and levels are clamped to the nine that RTF lists have.
    const int level = std::clamp(list->format().indent() - 1, 0, 8);
    const int number = tables.listIndex(list, level);
    out.append("\\ls").append(QByteArray::number(number)).append("\\ilvl").append(QByteArray::number(level));
    out.append("\\fi-360\\li").append(QByteArray::number(720 * (level + 1)));
    // The marker as text, for readers that know no lists.
    out.append("{\\listtext\\pard\\plain ");
    // Bullet items repeat their bullet character, numbered ones the label Qt computes for this
    // block, such as "3.".
    if (isBullet(list->format().style()))
        appendText(out, bulletText(list->format()));
    else
        appendText(out, list->itemText(block));
    out.append("\\tab}");
    return out;
}

QByteArray characterProperties(const QTextCharFormat &format, const QTextDocument &document, Tables &tables)
{
    QByteArray out = "\\f";
    out.append(QByteArray::number(tables.fontIndex(tables.family(format))));
    qreal size = format.fontPointSize();
    // \fs counts half points: 10.5 pt gives 21. With no size in the format or the default font,
    // \fs is left out.
    if (size <= 0)
        size = document.defaultFont().pointSizeF();
    if (size > 0)
        out.append("\\fs").append(QByteArray::number(qRound(size * 2)));
    // DemiBold or any heavier weight counts as bold.
    if (format.fontWeight() >= QFont::DemiBold)
        out.append("\\b");
    if (format.fontItalic())
        out.append("\\i");
    if (format.fontUnderline())
        out.append("\\ul");
    if (format.fontStrikeOut())
        out.append("\\strike");
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        out.append("\\super");
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        out.append("\\sub");
    if (const int raise = qRound(format.baselineOffset() * size * 2 / 100); raise > 0)
        out.append("\\up").append(QByteArray::number(raise));
    else if (raise < 0)
        out.append("\\dn").append(QByteArray::number(-raise));
    // A colour is written, and registered, only when the format sets a brush, so unset colours
    // stay automatic.
    if (format.foreground().style() != Qt::NoBrush)
        out.append("\\cf").append(QByteArray::number(tables.colorIndex(format.foreground().color())));
    if (format.background().style() != Qt::NoBrush)
        out.append("\\chcbpat").append(QByteArray::number(tables.colorIndex(format.background().color())));
    return out;
}

/// The document's body: paragraphs, tables and pictures in reading order.
class BodyWriter final {
public:
    BodyWriter(const QTextDocument &document, Tables &tables, QByteArray &out)
        : m_document(document), m_tables(tables), m_out(out)
    {
    }

    void frame(const QTextFrame *frame)
    {
        // Children come in document order; only tables change the output structure, any other
        // frame's blocks are written as plain paragraphs.
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame *child = it.currentFrame()) {
                if (const auto *table = qobject_cast<const QTextTable *>(child))
                    this->table(*table);
                else
                    this->frame(child); // other frames go on as paragraphs
            } else {
                paragraph(it.currentBlock(), "\\par\n");
            }
        }
    }

private:
    void paragraph(const QTextBlock &block, const char *end)
    {
        m_out.append(paragraphProperties(block, m_tables));
        // Inside a table every paragraph needs \intbl, and from the second table level down also
        // \itap with its depth.
        if (m_depth > 0)
            m_out.append("\\intbl");
        if (m_depth > 1)
            m_out.append("\\itap").append(QByteArray::number(m_depth));
        m_out.append('\n');
        QString link; // of the hyperlink field open around the runs
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // Neighbouring runs of one link, in different looks, make one field.
            if (const QString href = format.isAnchor() ? format.anchorHref() : QString(); href != link) {
                if (!link.isEmpty())
                    m_out.append("}}");
                link = href;
                if (!link.isEmpty())
                    openLink(link);
            }
            if (format.isImageFormat()) {
                // In a group of its own with the run's look, which the picture's line height follows.
                m_out.append('{').append(characterProperties(format, m_document, m_tables)).append(' ');
                // An image fragment holds one object character per picture, so a fragment of n
                // equal images writes n pictures.
                for (int i = 0; i < fragment.length(); ++i)
                    picture(format.toImageFormat());
                m_out.append('}');
                continue;
            }
            QString text = fragment.text();
            // A footnote's kept group is written right after the \chftn mark; the mark's text is
            // then dropped from the run so it is not written twice.
            if (const QByteArray note = format.property(RtfFormats::FootnoteGroup).toByteArray();
                !note.isEmpty()) {
                // The mark numbers itself; text typed after it shares its look but is not the mark.
                const QString mark = format.stringProperty(RtfFormats::FootnoteMark);
                m_out.append('{').append(characterProperties(format, m_document, m_tables));
                m_out.append("\\chftn}").append(note);
                text = text.startsWith(mark) ? text.mid(mark.size()) : text;
                if (text.isEmpty())
                    continue;
            }
            m_out.append('{').append(characterProperties(format, m_document, m_tables));
            if (format.objectType() == RtfFormats::HiddenTextObject) {
                m_out.append("\\v ");
                // Each object character of a hidden-text fragment writes the hidden text it stands
                // for, once per character.
                for (int i = 0; i < fragment.length(); ++i) // equal neighbours share one fragment
                    appendText(m_out, format.stringProperty(RtfFormats::HiddenText));
            } else {
                m_out.append(' ');
                appendText(m_out, text);
            }
            m_out.append('}');
        }
        // A link still open at the paragraph's end is closed there, so no field crosses a
        // paragraph mark.
        if (!link.isEmpty())
            m_out.append("}}");
        m_out.append(end);
    }

    void openLink(const QString &href)
    {
        m_out.append("{\\field{\\*\\fldinst HYPERLINK ");
        // A link starting with '#' points into the document and is written as HYPERLINK \l with
        // the name after the '#'.
        if (href.startsWith(u'#')) {
            m_out.append("\\\\l ");
            appendQuoted(href.mid(1));
        } else {
            appendQuoted(href);
        }
        m_out.append("}{\\fldrslt ");
    }

    /// A field argument in quotes: a quote inside would end it, a backslash would start a switch.
    void appendQuoted(const QString &argument)
    {
        QString escaped = argument;
        // Quotes become %22 and backslashes are doubled for the field; appendText then escapes
        // each backslash again, so one backslash in the link becomes four in the file.
        escaped.replace(u'"', QStringLiteral("%22"));
        escaped.replace(u'\\', QStringLiteral("\\\\"));
        m_out.append('"');
        appendText(m_out, escaped, true);
        m_out.append('"');
    }

    void picture(const QTextImageFormat &format)
    {
        // A picture kept as its original group is written back byte for byte, with nothing
        // re-encoded.
        const QByteArray kept = format.property(RtfFormats::PictureGroup).toByteArray();
        if (!kept.isEmpty()) {
            m_out.append(kept); // a picture we could not show goes back as it came
            return;
        }
        const QVariant resource = m_document.resource(QTextDocument::ImageResource, QUrl(format.name()));
        QByteArray data = resource.typeId() == QMetaType::QByteArray ? resource.toByteArray() : QByteArray();
        // PNG and JPEG bytes are written as they are; anything else, or a QImage resource, is
        // saved again as PNG, and a picture that yields no image writes nothing.
        const bool png = data.startsWith("\x89PNG");
        const bool jpeg = data.startsWith("\xFF\xD8");
        QImage image;
        if (png || jpeg)
            image.loadFromData(data);
        else
            image = qvariant_cast<QImage>(resource);
        if (image.isNull())
            return;
        if (!png && !jpeg) {
            data.clear();
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        // Sizes: pixels, and the size on the page in twips (a document pixel is 1/96 inch).
        const qreal width = format.width() > 0 ? format.width() : image.width();
        const qreal height = format.height() > 0 ? format.height() : image.height();
        m_out.append("{\\*\\shppict{\\pict").append(jpeg ? "\\jpegblip" : "\\pngblip");
        m_out.append("\\picw").append(QByteArray::number(image.width()));
        m_out.append("\\pich").append(QByteArray::number(image.height()));
        // A document pixel is 15 twips, so a picture shown 96 pixels wide gets \picwgoal1440.
        m_out.append("\\picwgoal").append(QByteArray::number(qRound(width * 15)));
        m_out.append("\\pichgoal").append(QByteArray::number(qRound(height * 15)));
        m_out.append('\n');
        const QByteArray hex = data.toHex();
        // The hex data goes in lines of 128 characters, 64 bytes each.
        for (qsizetype at = 0; at < hex.size(); at += 128)
            m_out.append(hex.mid(at, 128)).append('\n');
        m_out.append("}}");
    }

    /// A table; one inside a cell is written nested, each row's definition after its cells, as
    /// RTF has it, and with an empty paragraph for readers that know no nested tables.
    void table(const QTextTable &table)
    {
        // m_depth counts this table, so paragraphs in its cells get \intbl, and from depth 2 on
        // \itap.
        ++m_depth;
        const bool nested = m_depth > 1;
        const int columns = table.columns();
        // Column edges in twips: the table's fixed widths, else the page's text width shared out.
        const QList<QTextLength> constraints = table.format().columnWidthConstraints();
        QList<int> edges;
        int edge = 0;
        for (int column = 0; column < columns; ++column) {
            // A column without a fixed width gets an equal share of 9360 twips, 6.5 inches: three
            // such columns take 3120 each.
            const QTextLength length = constraints.value(column);
            edge += length.type() == QTextLength::FixedLength && length.rawValue() > 0
                ? twips(length.rawValue())
                : 9360 / columns;
            edges.append(edge);
        }
        const qreal tableBorder = table.format().border();
        for (int row = 0; row < table.rows(); ++row) {
            QByteArray definition;
            // m_out refers to the caller's buffer; swapping its contents out lets the code below
            // and cellBorders, which write to m_out, build the row definition, and the second swap
            // puts the body back.
            std::swap(definition, m_out); // the cells' words go to the row's definition
            m_out.append("\\trowd\\trgaph108\\trleft0");
            QList<QTextTableCell> cells;
            for (int column = 0; column < columns;) {
                const QTextTableCell cell = table.cellAt(row, column);
                const int span = std::max(cell.columnSpan(), 1);
                const QTextTableCellFormat format = cell.format().toTableCellFormat();
                // A cell whose first row lies above this one continues a vertical merge; the first
                // row of a taller cell starts one.
                if (cell.row() != row)
                    m_out.append("\\clvmrg");
                else if (cell.rowSpan() > 1)
                    m_out.append("\\clvmgf");
                cellBorders(format, tableBorder);
                if (format.background().style() != Qt::NoBrush)
                    m_out.append("\\clcbpat")
                        .append(QByteArray::number(m_tables.colorIndex(format.background().color())));
                // The span's last column is clamped to the table, and the loop jumps past it so
                // each spanned cell gets one \cellx at its right edge.
                const int last = std::min(cell.column() + span, columns) - 1;
                m_out.append("\\cellx").append(QByteArray::number(edges.value(std::max(last, column))));
                cells.append(cell);
                column = std::max(last + 1, column + 1);
            }
            std::swap(definition, m_out);
            // A top-level row's definition comes before its cells; a nested row's goes after them,
            // inside \nesttableprops.
            if (!nested)
                m_out.append(definition).append('\n');
            for (const QTextTableCell &cell : std::as_const(cells)) {
                if (cell.row() != row) {
                    // covered by the cell above
                    m_out.append("\\pard\\plain\\intbl");
                    if (nested)
                        m_out.append("\\itap").append(QByteArray::number(m_depth));
                    m_out.append(cellEnd());
                    continue;
                }
                cellContent(cell);
            }
            if (nested)
                m_out.append("{\\*\\nesttableprops")
                    .append(definition)
                    .append("\\nestrow}{\\nonesttables\\par}\n");
            else
                m_out.append("\\row\n");
        }
        --m_depth;
    }

    // Cells in nested tables end with \nestcell, top-level ones with \cell.
    const char *cellEnd() const { return m_depth > 1 ? "\\nestcell\n" : "\\cell\n"; }

    void cellBorders(const QTextTableCellFormat &format, qreal tableBorder)
    {
        const auto side = [&](const char *word, qreal width, QTextFrameFormat::BorderStyle style,
                              const QBrush &brush) {
            // A cell without borders of its own shows the table's.
            if (!format.hasProperty(QTextFormat::TableCellTopBorder) && tableBorder > 0) {
                width = tableBorder;
                style = QTextFrameFormat::BorderStyle_Solid;
            }
            if (width <= 0 || style == QTextFrameFormat::BorderStyle_None)
                return;
            m_out.append(word)
                .append("\\brdrs\\brdrw")
                .append(QByteArray::number(std::clamp(twips(width), 1, 255)));
            if (brush.style() != Qt::NoBrush && brush.color() != Qt::black)
                m_out.append("\\brdrcf").append(QByteArray::number(m_tables.colorIndex(brush.color())));
        };
        side("\\clbrdrt", format.topBorder(), format.topBorderStyle(), format.topBorderBrush());
        side("\\clbrdrl", format.leftBorder(), format.leftBorderStyle(), format.leftBorderBrush());
        side("\\clbrdrb", format.bottomBorder(), format.bottomBorderStyle(), format.bottomBorderBrush());
        side("\\clbrdrr", format.rightBorder(), format.rightBorderStyle(), format.rightBorderBrush());
    }

    void cellContent(const QTextTableCell &cell)
    {
        // The cell's paragraphs and the tables between them; each paragraph but the last ends
        // with \par, the last ends the cell.
        struct Item {
            QTextBlock block;
            const QTextTable *table = nullptr;
        };
        QList<Item> items;
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            const QTextFrame *frame = it.currentFrame();
            if (const auto *table = qobject_cast<const QTextTable *>(frame)) {
                // The editor keeps a paragraph before every table, even one first in its cell:
                // empty there, it is the editor's, and other programs would show it as a line.
                if (items.size() == 1 && !items.first().table && items.first().block.length() == 1)
                    items.clear();
                items.append(Item{{}, table});
            } else if (frame) {
                // Another kind of frame: its paragraphs join the cell's.
                for (QTextBlock block = frame->firstCursorPosition().block();
                     block.isValid() && block.position() < frame->lastPosition(); block = block.next())
                    items.append(Item{block});
            } else {
                items.append(Item{it.currentBlock()});
            }
        }
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i].table)
                table(*items[i].table);
            else
                paragraph(items[i].block, i + 1 < items.size() ? "\\par\n" : cellEnd());
        }
        // A cell with no paragraphs, or one ending in a nested table, still needs a paragraph to
        // close it.
        if (items.isEmpty() || items.last().table) {
            m_out.append("\\pard\\plain\\intbl");
            if (m_depth > 1)
                m_out.append("\\itap").append(QByteArray::number(m_depth));
            m_out.append(cellEnd());
        }
    }

    const QTextDocument &m_document;
    Tables &m_tables;
    QByteArray &m_out;
    int m_depth = 0; // how many tables the paragraphs being written sit in
};

} // namespace

QByteArray RtfWriter::write(const QTextDocument &document)
{
    Tables tables(document);
    QByteArray body;
    // Room for the text plus an eighth of it and 1 KiB, as a guess at the markup added.
    body.reserve(document.characterCount() + document.characterCount() / 8 + 1024);
    // The body goes first, into its own buffer, because it is what fills the tables the header
    // lists.
    BodyWriter(document, tables, body).frame(document.rootFrame());
    QByteArray out = tables.header();
    // Page size and margins are written only when the document has a page setup, with the values
    // it holds.
    if (const std::optional<PageSetup> page = PageSetup::of(document)) {
        for (const auto &[word, value] :
             {std::pair{"\\paperw", page->paperWidth}, std::pair{"\\paperh", page->paperHeight},
              std::pair{"\\margl", page->marginLeft}, std::pair{"\\margr", page->marginRight},
              std::pair{"\\margt", page->marginTop}, std::pair{"\\margb", page->marginBottom}})
            out.append(word).append(QByteArray::number(value));
        if (page->landscape)
            out.append("\\landscape");
        out.append('\n');
    }
    // Kept header and footer groups go after the page words and before the body.
    out.append(document.property(RtfFormats::HeaderFooterGroups).toByteArray());
    out.append(body);
    // Closes the group that {\rtf1 opened at the start of the header.
    out.append("}\n");
    return out;
}

} // namespace Orvo::Words

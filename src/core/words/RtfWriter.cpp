#include "core/words/RtfWriter.h"

#include "core/words/RtfCodePage.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace Orvo::Words {

namespace {

constexpr int TwipsPerPoint = 20;

int twips(qreal points) { return qRound(points * TwipsPerPoint); }

/// The document's fonts, colours and lists in the order the header lists them.
class Tables final {
public:
    explicit Tables(const QTextDocument &document) : m_document(document)
    {
        fontIndex(document.defaultFont().family());
    }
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
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        const auto found = m_colors.constFind(rgb);
        if (found != m_colors.constEnd())
            return *found;
        const int index = int(m_colorOrder.size()) + 1; // entry 0 is "automatic"
        m_colors.insert(rgb, index);
        m_colorOrder.append(rgb);
        return index;
    }
    int listIndex(const QTextList *list)
    {
        const auto found = m_lists.constFind(list);
        if (found != m_lists.constEnd())
            return *found;
        const int index = int(m_listOrder.size()) + 1;
        m_lists.insert(list, index);
        m_listOrder.append(list->format().style());
        return index;
    }
    QString family(const QTextCharFormat &format) const
    {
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
    QHash<QRgb, int> m_colors;
    QList<QRgb> m_colorOrder;
    QHash<const QTextList *, int> m_lists;
    QList<QTextListFormat::Style> m_listOrder;
};

bool isBullet(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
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
    if (m_listOrder.isEmpty())
        return out;
    out.append("{\\*\\listtable");
    for (int i = 0; i < m_listOrder.size(); ++i) {
        const bool bullet = isBullet(m_listOrder[i]);
        out.append("{\\list\\listtemplateid").append(QByteArray::number(i + 1));
        for (int level = 0; level < 9; ++level) {
            out.append("{\\listlevel\\levelnfc")
                .append(bullet ? "23" : "0")
                .append("\\leveljc0\\levelstartat1\\levelfollow0");
            if (bullet)
                out.append("{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}");
            else
                out.append("{\\leveltext\\'02\\'")
                    .append(QByteArray::number(level, 16).rightJustified(2, '0'))
                    .append(".;}{\\levelnumbers\\'01;}");
            out.append("\\fi-360\\li").append(QByteArray::number(720 * (level + 1))).append('}');
        }
        out.append("\\listid").append(QByteArray::number(i + 1)).append("}\n");
    }
    out.append("}\n{\\*\\listoverridetable");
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
    QByteArray out = "\\pard\\plain";
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        out.append("\\qc");
    else if (alignment & (Qt::AlignRight | Qt::AlignTrailing) && !(alignment & Qt::AlignLeft))
        out.append("\\qr");
    else if (alignment & Qt::AlignJustify)
        out.append("\\qj");
    else
        out.append("\\ql");
    const auto length = [&out](const char *word, qreal points) {
        if (const int value = twips(points))
            out.append(word).append(QByteArray::number(value));
    };
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        out.append("\\pagebb");
    length("\\sb", format.topMargin());
    length("\\sa", format.bottomMargin());
    length("\\ri", format.rightMargin());
    for (const QTextOption::Tab &tab : format.tabPositions()) {
        if (tab.type == QTextOption::RightTab)
            out.append("\\tqr");
        out.append("\\tx").append(QByteArray::number(twips(tab.position)));
    }
    QTextList *list = block.textList();
    if (!list) {
        length("\\li", format.leftMargin() + format.indent() * 36.0);
        length("\\fi", format.textIndent());
        return out;
    }
    const int number = tables.listIndex(list);
    const int level = std::clamp(list->format().indent() - 1, 0, 8);
    out.append("\\ls").append(QByteArray::number(number)).append("\\ilvl").append(QByteArray::number(level));
    out.append("\\fi-360\\li").append(QByteArray::number(720 * (level + 1)));
    // The marker as text, for readers that know no lists.
    out.append("{\\listtext\\pard\\plain ");
    if (isBullet(list->format().style()))
        out.append("\\'95");
    else
        out.append(QByteArray::number(list->itemNumber(block) + 1)).append('.');
    out.append("\\tab}");
    return out;
}

QByteArray characterProperties(const QTextCharFormat &format, const QTextDocument &document, Tables &tables)
{
    QByteArray out = "\\f";
    out.append(QByteArray::number(tables.fontIndex(tables.family(format))));
    qreal size = format.fontPointSize();
    if (size <= 0)
        size = document.defaultFont().pointSizeF();
    if (size > 0)
        out.append("\\fs").append(QByteArray::number(qRound(size * 2)));
    if (format.fontWeight() >= QFont::DemiBold)
        out.append("\\b");
    if (format.fontItalic())
        out.append("\\i");
    if (format.fontUnderline())
        out.append("\\ul");
    if (format.fontStrikeOut())
        out.append("\\strike");
    if (format.foreground().style() != Qt::NoBrush)
        out.append("\\cf").append(QByteArray::number(tables.colorIndex(format.foreground().color())));
    if (format.background().style() != Qt::NoBrush)
        out.append("\\chcbpat").append(QByteArray::number(tables.colorIndex(format.background().color())));
    return out;
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument &document)
{
    Tables tables(document);
    QByteArray body;
    body.reserve(document.characterCount() + document.characterCount() / 8 + 1024);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        body.append(paragraphProperties(block, tables));
        body.append('\n');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            body.append('{').append(characterProperties(fragment.charFormat(), document, tables)).append(' ');
            appendText(body, fragment.text());
            body.append('}');
        }
        body.append("\\par\n");
    }
    QByteArray out = tables.header();
    out.append(body);
    out.append("}\n");
    return out;
}

} // namespace Orvo::Words

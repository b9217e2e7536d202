#include "core/words/RtfDocumentBuilder.h"

#include "core/words/RtfCodePage.h"

#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextList>
#include <QTextOption>

namespace Orvo::Words {

namespace {
constexpr double TwipsPerPoint = 20.0;
constexpr int BulletFormat = 23;    // \levelnfc23: a bullet, not a number
constexpr int NoNumberFormat = 255; // \levelnfc255: neither
} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument &document) : m_document(document), m_cursor(&document)
{
    // Inside one edit block the cursor does not lay out the paragraph after every insertion.
    m_cursor.beginEditBlock();
}

RtfDocumentBuilder::~RtfDocumentBuilder() { m_cursor.endEditBlock(); }

void RtfDocumentBuilder::setFont(int number, const QString &name, int codePage)
{
    m_fonts.insert(number, Font{name, codePage});
}

void RtfDocumentBuilder::addColor(const QColor &color) { m_colors.append(color); }

void RtfDocumentBuilder::setListFormat(int listId, int levelFormat)
{
    m_listFormats.insert(listId, levelFormat);
}

void RtfDocumentBuilder::setListOverride(int override, int listId)
{
    m_listOverrides.insert(override, listId);
}

int RtfDocumentBuilder::codePageFor(const RtfCharState &state) const
{
    const auto font = m_fonts.constFind(state.font < 0 ? m_defaultFont : state.font);
    if (font != m_fonts.constEnd() && font->codePage > 0)
        return font->codePage;
    return m_ansiCodePage;
}

void RtfDocumentBuilder::appendBytes(QByteArrayView bytes, const RtfCharState &state)
{
    switchState(state);
    const int codePage = codePageFor(state);
    if (codePage != m_bytesCodePage)
        flushBytes();
    m_bytesCodePage = codePage;
    m_bytes.append(bytes);
}

void RtfDocumentBuilder::appendText(QStringView text, const RtfCharState &state)
{
    switchState(state);
    flushBytes();
    m_text.append(text);
}

void RtfDocumentBuilder::switchState(const RtfCharState &state)
{
    if (m_hasRunState && state == m_runState)
        return;
    flushText();
    m_runState = state;
    m_hasRunState = true;
    m_runFormat = charFormat(state);
}

void RtfDocumentBuilder::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // Multi-byte pages need whole sequences, which is why bytes wait here until a change.
    RtfCodePage::decode(m_bytes, m_bytesCodePage, m_text);
    m_bytes.clear();
}

void RtfDocumentBuilder::flushText()
{
    flushBytes();
    if (m_text.isEmpty())
        return;
    // The cursor would turn line ends and paragraph separators into new paragraphs behind
    // the builder's back, and control characters have no place in a text document.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        const char16_t u = m_text.at(i).unicode();
        if (u == u'\r' || u == u'\n' || u == 0x2029)
            m_text[kept++] = QChar(0x2028);
        else if ((u >= 0x20 || u == u'\t') && u != 0xFFFC)
            m_text[kept++] = QChar(u);
    }
    m_text.truncate(kept);
    if (m_text.isEmpty())
        return;
    startBlockIfNeeded();
    m_cursor.insertText(m_text, m_runFormat);
    m_text.clear();
}

void RtfDocumentBuilder::startBlockIfNeeded()
{
    if (!m_needBlock)
        return;
    m_cursor.insertBlock();
    m_needBlock = false;
    m_pageBreakHere = m_pageBreakPending;
    m_pageBreakPending = false;
}

void RtfDocumentBuilder::endParagraph(const RtfParState &paragraph, const RtfCharState &mark, bool pageBreak)
{
    switchState(mark);
    flushText();
    startBlockIfNeeded();
    applyParagraph(paragraph);
    m_cursor.setBlockCharFormat(m_runFormat);
    m_needBlock = true;
    m_pageBreakPending = pageBreak;
}

void RtfDocumentBuilder::finish(const RtfParState &paragraph)
{
    flushText();
    if (!m_needBlock)
        applyParagraph(paragraph);
}

RtfListKind RtfDocumentBuilder::listKind(const RtfParState &paragraph) const
{
    if (paragraph.listOverride == 0)
        return paragraph.oldStyleList;
    const int listId = m_listOverrides.value(paragraph.listOverride, -1);
    const int format = m_listFormats.value(listId, BulletFormat);
    if (format == NoNumberFormat)
        return RtfListKind::None;
    return format == BulletFormat ? RtfListKind::Bullet : RtfListKind::Numbered;
}

void RtfDocumentBuilder::applyParagraph(const RtfParState &paragraph)
{
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    if (paragraph.pageBreakBefore || m_pageBreakHere)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    m_pageBreakHere = false;
    const RtfListKind kind = listKind(paragraph);
    // A list draws its own marker and indent; the file's hanging indent is for readers without lists.
    if (kind == RtfListKind::None) {
        if (paragraph.leftIndent != 0)
            format.setLeftMargin(paragraph.leftIndent / TwipsPerPoint);
        if (paragraph.firstIndent != 0)
            format.setTextIndent(paragraph.firstIndent / TwipsPerPoint);
    }
    if (paragraph.rightIndent != 0)
        format.setRightMargin(paragraph.rightIndent / TwipsPerPoint);
    if (paragraph.spaceBefore != 0)
        format.setTopMargin(paragraph.spaceBefore / TwipsPerPoint);
    if (paragraph.spaceAfter != 0)
        format.setBottomMargin(paragraph.spaceAfter / TwipsPerPoint);
    if (!paragraph.tabs.isEmpty()) {
        QList<QTextOption::Tab> tabs;
        for (const int tab : paragraph.tabs)
            tabs.append(QTextOption::Tab(std::abs(tab) / TwipsPerPoint,
                                         tab < 0 ? QTextOption::RightTab : QTextOption::LeftTab));
        format.setTabPositions(tabs);
    }
    m_cursor.setBlockFormat(format);
    if (kind == RtfListKind::None)
        return;
    const int level = std::clamp(paragraph.listLevel, 0, 8);
    const qint64 key = (qint64(paragraph.listOverride) << 8) | (level << 1) | (kind == RtfListKind::Bullet);
    QTextList *list = m_lists.value(key);
    if (list) {
        list->add(m_cursor.block());
        return;
    }
    QTextListFormat listFormat;
    listFormat.setIndent(level + 1);
    listFormat.setStyle(kind == RtfListKind::Bullet ? QTextListFormat::ListDisc
                                                    : QTextListFormat::ListDecimal);
    m_lists.insert(key, m_cursor.createList(listFormat));
}

QTextCharFormat RtfDocumentBuilder::charFormat(const RtfCharState &state) const
{
    QTextCharFormat format;
    const auto font = m_fonts.constFind(state.font < 0 ? m_defaultFont : state.font);
    if (font != m_fonts.constEnd() && !font->name.isEmpty())
        format.setFontFamilies({font->name});
    if (state.halfPoints > 0)
        format.setFontPointSize(state.halfPoints / 2.0);
    if (state.bold)
        format.setFontWeight(QFont::Bold);
    if (state.italic)
        format.setFontItalic(true);
    if (state.underline)
        format.setFontUnderline(true);
    if (state.strike)
        format.setFontStrikeOut(true);
    const QColor foreground = m_colors.value(state.foreground);
    if (state.foreground > 0 && foreground.isValid())
        format.setForeground(foreground);
    const QColor background = m_colors.value(state.background);
    if (state.background > 0 && background.isValid())
        format.setBackground(background);
    return format;
}

} // namespace Orvo::Words

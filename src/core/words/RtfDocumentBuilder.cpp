#include "core/words/RtfDocumentBuilder.h"

#include "core/words/RtfCodePage.h"
#include "core/words/RtfFormats.h"
#include "core/words/RtfReader.h"

#include <QTextBlockFormat>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>
#include <QTextList>
#include <QTextOption>
#include <QTextTable>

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

void RtfDocumentBuilder::setListLevels(int listId, const QList<RtfListLevel> &levels)
{
    m_listLevels.insert(listId, levels);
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
    if (m_runState.hidden) {
        // Hidden text rides on one character of no size, so it is neither shown nor lost.
        QTextCharFormat hidden = m_runFormat;
        hidden.setObjectType(RtfFormats::HiddenTextObject);
        // Hidden text right after hidden text of the same look is one run, as the writer puts
        // it back: a change of state that changes nothing must not split it.
        const QTextCharFormat previous = m_cursor.atBlockStart() ? QTextCharFormat() : m_cursor.charFormat();
        if (previous.objectType() == RtfFormats::HiddenTextObject) {
            const QString before = previous.stringProperty(RtfFormats::HiddenText);
            hidden.setProperty(RtfFormats::HiddenText, before);
            if (hidden == previous) {
                m_text.prepend(before);
                m_cursor.deletePreviousChar();
            }
        }
        hidden.setProperty(RtfFormats::HiddenText, m_text);
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), hidden);
    } else {
        m_cursor.insertText(m_text, m_runFormat);
    }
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
    while (!m_tables.isEmpty())
        leaveTable();
    if (m_hasPageSetup)
        m_pageSetup.attachTo(m_document);
    if (!m_headerFooter.isEmpty())
        m_document.setProperty(RtfFormats::HeaderFooterGroups, m_headerFooter);
    if (!m_needBlock)
        applyParagraph(paragraph);
}

int RtfDocumentBuilder::listStyle(const RtfParState &paragraph) const
{
    if (paragraph.listOverride == 0) {
        if (paragraph.oldStyleList == RtfListKind::None)
            return 0;
        return paragraph.oldStyleList == RtfListKind::Bullet ? QTextListFormat::ListDisc
                                                             : QTextListFormat::ListDecimal;
    }
    // A \ls the file's tables do not define (an outline heading's, say) makes no list.
    const RtfListLevel *level = listLevel(paragraph);
    if (!level)
        return 0;
    switch (level->format) {
    case NoNumberFormat:
        return 0;
    case BulletFormat:
        return QTextListFormat::ListDisc;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        return QTextListFormat::ListDecimal;
    }
}

const RtfListLevel *RtfDocumentBuilder::listLevel(const RtfParState &paragraph) const
{
    const auto listId = m_listOverrides.constFind(paragraph.listOverride);
    if (listId == m_listOverrides.constEnd())
        return nullptr;
    const auto levels = m_listLevels.constFind(*listId);
    if (levels == m_listLevels.constEnd())
        return nullptr;
    static const RtfListLevel bullet{BulletFormat, {}};
    if (levels->isEmpty())
        return &bullet;
    return &levels->at(std::clamp(paragraph.listLevel, 0, int(levels->size()) - 1));
}

QTextListFormat RtfDocumentBuilder::listFormat(const RtfParState &paragraph, int style) const
{
    QTextListFormat format;
    format.setIndent(std::clamp(paragraph.listLevel, 0, 8) + 1);
    format.setStyle(QTextListFormat::Style(style));
    const RtfListLevel *level = listLevel(paragraph);
    if (!level || level->text.isEmpty())
        return format;
    // The label: its first character counts the ones that follow.
    const QString label = level->text.mid(1, level->text.at(0).unicode());
    if (level->format == BulletFormat) {
        const QString bullet = label.trimmed();
        if (bullet == QStringLiteral(u"\u25E6"))
            format.setStyle(QTextListFormat::ListCircle);
        else if (bullet == QStringLiteral(u"\u25AA") || bullet == QStringLiteral(u"\u25A0"))
            format.setStyle(QTextListFormat::ListSquare);
        // Only characters that are bullets in any font: Word's \'b7 means its bullet only in the
        // Symbol font the level names, and would come back as a middle dot.
        static const QString Bullets =
            QStringLiteral(u"\u2022\u25E6\u25AA\u25A0\u25CF\u25CB\u25A1\u2023\u2043"
                           u"\u2013\u27A2\u2713\u2714\u2605\u25BA\u2219");
        if (bullet.size() == 1 && Bullets.contains(bullet))
            format.setProperty(RtfFormats::BulletText, bullet);
        return format;
    }
    // Characters below 10 stand for the numbers of levels; what is around them is the label's.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label.at(i).unicode() < 10) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return format;
    format.setNumberPrefix(label.left(first));
    format.setNumberSuffix(label.mid(last + 1));
    return format;
}

void RtfDocumentBuilder::applyParagraph(const RtfParState &paragraph)
{
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    if (paragraph.style != 0 && m_styleNames.contains(paragraph.style))
        format.setProperty(RtfFormats::StyleName, m_styleNames.value(paragraph.style));
    if (paragraph.pageBreakBefore || m_pageBreakHere)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    m_pageBreakHere = false;
    const int style = listStyle(paragraph);
    // A list draws its own marker and indent; the file's hanging indent is for readers without lists.
    if (style == 0) {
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
    // \sl with \slmult1 counts 240ths of a single line; without it, a positive value is the
    // least height in twips and a negative one the exact height.
    if (paragraph.lineSpacing != 0 && paragraph.lineMultiple)
        format.setLineHeight(std::abs(paragraph.lineSpacing) * 100.0 / 240.0,
                             QTextBlockFormat::ProportionalHeight);
    else if (paragraph.lineSpacing > 0)
        format.setLineHeight(paragraph.lineSpacing / TwipsPerPoint, QTextBlockFormat::MinimumHeight);
    else if (paragraph.lineSpacing < 0)
        format.setLineHeight(-paragraph.lineSpacing / TwipsPerPoint, QTextBlockFormat::FixedHeight);
    if (!paragraph.tabs.isEmpty()) {
        QList<QTextOption::Tab> tabs;
        // A decimal stop lines up the decimal point, which the file does not name: the full stop.
        for (const RtfTab &tab : paragraph.tabs)
            tabs.append(QTextOption::Tab(tab.position / TwipsPerPoint, tab.type,
                                         tab.type == QTextOption::DelimiterTab ? QChar(u'.') : QChar()));
        format.setTabPositions(tabs);
    }
    m_cursor.setBlockFormat(format);
    if (style == 0)
        return;
    const int level = std::clamp(paragraph.listLevel, 0, 8);
    // An item ends the deeper levels below it: the next nested item starts counting anew,
    // while this level's own list goes on counting after them.
    const qint64 listKey = qint64(paragraph.listOverride) << 16;
    for (auto it = m_lists.begin(); it != m_lists.end();) {
        if ((it.key() >> 16) == (listKey >> 16) && ((it.key() >> 8) & 0xFF) > level)
            it = m_lists.erase(it);
        else
            ++it;
    }
    const qint64 key = listKey | (level << 8) | (style & 0xFF);
    if (QTextList *list = m_lists.value(key)) {
        list->add(m_cursor.block());
        return;
    }
    m_lists.insert(key, m_cursor.createList(listFormat(paragraph, style)));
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
    if (state.script != 0)
        format.setVerticalAlignment(state.script > 0 ? QTextCharFormat::AlignSuperScript
                                                     : QTextCharFormat::AlignSubScript);
    if (state.raise != 0 && state.halfPoints > 0)
        format.setBaselineOffset(100.0 * state.raise / state.halfPoints); // Qt counts in % of the size
    if (!state.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(state.link);
    }
    const QColor foreground = m_colors.value(state.foreground);
    if (state.foreground > 0 && foreground.isValid())
        format.setForeground(foreground);
    const QColor background = m_colors.value(state.background);
    if (state.background > 0 && background.isValid())
        format.setBackground(background);
    return format;
}

} // namespace Orvo::Words

namespace Orvo::Words {

namespace {
constexpr int MaxTableCells = 100'000; // more would only exhaust memory: later rows share the last
constexpr int EdgeTolerance = 20;      // twips by which cell edges of different rows may differ
constexpr int MaxGridColumns = 63;
} // namespace

namespace {
constexpr double TwipsPerPixel = 15.0; // a document pixel is 1/96 inch

/// A grey box with a cross: the usual sign for a picture that is there but not shown.
QImage placeholderImage()
{
    QImage image(96, 72, QImage::Format_RGB32);
    image.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter painter(&image);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    painter.drawLine(0, 0, image.width() - 1, image.height() - 1);
    painter.drawLine(0, image.height() - 1, image.width() - 1, 0);
    return image;
}
} // namespace

void RtfDocumentBuilder::appendPicture(const RtfPicture &picture, QByteArrayView group,
                                       const RtfCharState &state)
{
    QByteArray data = picture.binary.isEmpty() ? QByteArray::fromHex(picture.hex) : picture.binary;
    QSize pixels;
    // Only data that starts as its kind says goes to the image reader (which complains aloud).
    if ((picture.kind == RtfPicture::Png && data.startsWith("\x89PNG"))
        || (picture.kind == RtfPicture::Jpeg && data.startsWith("\xFF\xD8"))) {
        QBuffer buffer(&data);
        QImageReader reader(&buffer, picture.kind == RtfPicture::Png ? "png" : "jpeg");
        pixels = reader.size();
    }
    const bool shown = pixels.isValid() && !pixels.isEmpty();
    // The size on the page: the goal size when given (metafiles give \picw in 0.01 mm), else
    // the pixels at 96 per inch; scaled as the file says.
    const auto length = [](int goal, int scale) {
        return std::clamp(goal * scale / 100.0 / TwipsPerPixel, 1.0, 31680.0 * 4 / TwipsPerPixel);
    };
    // A picture's header may claim any size: no more than a page's worth counts.
    const int pixelWidth = std::min(shown ? pixels.width() : picture.pixelWidth, 65535);
    const int pixelHeight = std::min(shown ? pixels.height() : picture.pixelHeight, 65535);
    const int goalWidth = picture.goalWidth > 0 ? picture.goalWidth
        : picture.kind == RtfPicture::Metafile  ? qRound(picture.pixelWidth * 1440 / 2540.0)
                                                : qRound(pixelWidth * TwipsPerPixel);
    const int goalHeight = picture.goalHeight > 0 ? picture.goalHeight
        : picture.kind == RtfPicture::Metafile    ? qRound(picture.pixelHeight * 1440 / 2540.0)
                                                  : qRound(pixelHeight * TwipsPerPixel);

    QTextImageFormat format;
    format.merge(charFormat(state));
    const QString name = QStringLiteral("rtf-picture:%1").arg(++m_pictures);
    if (shown) {
        m_document.addResource(QTextDocument::ImageResource, QUrl(name), data);
    } else {
        m_document.addResource(QTextDocument::ImageResource, QUrl(name), placeholderImage());
        format.setProperty(RtfFormats::PictureGroup, group.toByteArray());
    }
    format.setName(name);
    format.setWidth(length(goalWidth > 0 ? goalWidth : 1440, picture.scaleX));
    format.setHeight(length(goalHeight > 0 ? goalHeight : 1080, picture.scaleY));
    flushText();
    startBlockIfNeeded();
    m_cursor.insertImage(format);
}

void RtfDocumentBuilder::appendFootnote(QByteArrayView group, const RtfCharState &state)
{
    // The note's text for the tool tip: its group read as a document of its own.
    QString note;
    if (const qsizetype word = group.indexOf("\\footnote"); word >= 0) {
        QTextDocument noteDocument;
        QString error;
        const QByteArray rtf = "{\\rtf1" + group.sliced(word + 9).toByteArray();
        if (RtfReader::read(rtf, noteDocument, error))
            note = noteDocument.toPlainText().trimmed();
    }
    const QString mark = QString::number(++m_footnotes);
    QTextCharFormat format = charFormat(state);
    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    format.setProperty(RtfFormats::FootnoteGroup, group.toByteArray());
    format.setProperty(RtfFormats::FootnoteMark, mark);
    format.setToolTip(note);
    flushText();
    startBlockIfNeeded();
    m_cursor.insertText(mark, format);
}

void RtfDocumentBuilder::syncTable(int depth, const RtfRowDef &row)
{
    while (m_tables.size() > depth)
        leaveTable();
    for (int level = 0; level < depth; ++level)
        enterTable(level, level == 0 ? row : m_tables.value(level).lastRow);
}

void RtfDocumentBuilder::enterTable(int level, const RtfRowDef &row)
{
    if (level < m_tables.size()) {
        TableLevel &t = m_tables[level];
        if (!t.rowEnded && t.cellMoved)
            return;
        // Only the innermost table can be between cells: deeper ones have been left before.
        if (t.rowEnded) {
            flushText();
            if (qint64(t.table->rows() + 1) * t.table->columns() <= MaxTableCells) {
                t.table->appendRows(1);
                t.row = t.table->rows() - 1;
            }
            startRow(row);
        }
        moveToCell();
        return;
    }
    flushText();
    m_tables.append(TableLevel{});
    TableLevel &t = current();
    startRow(row);
    QTextTableFormat format;
    // Borders are the cells' own, as in RTF; collapsed, they draw once between neighbours.
    format.setBorderCollapse(true);
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(4);
    t.table = m_cursor.insertTable(1, int(std::max<qsizetype>(t.grid.size(), 1)), format);
    t.row = 0;
    t.verticalStart = QList<int>(t.table->columns(), -1);
    applyColumnWidths();
    m_needBlock = false;
    moveToCell();
}

void RtfDocumentBuilder::startRow(const RtfRowDef &row)
{
    TableLevel &t = current();
    t.rowColumns.clear();
    t.rowSpans.clear();
    t.rowUndefined = row.cells.isEmpty();
    int column = 0;
    for (const RtfCellDef &cell : row.cells) {
        if (column >= MaxGridColumns)
            break;
        // The cell covers the grid's columns up to its right edge; an edge beyond the grid adds
        // a column, and one between two of the grid's splits the column it falls in, so every
        // row keeps its own edges.
        int end = column;
        while (end < t.grid.size() && t.grid[end] < cell.right - EdgeTolerance)
            ++end;
        if (end < t.grid.size() && t.grid[end] > cell.right + EdgeTolerance && t.grid.size() < MaxGridColumns
            && cell.right > (end > 0 ? t.grid[end - 1] : 0)) {
            splitColumn(end, cell.right);
        } else if (end >= t.grid.size()) {
            end = int(t.grid.size());
            t.grid.append(std::max(cell.right, t.grid.isEmpty() ? 1 : t.grid.last() + 1));
            if (t.table)
                t.table->appendColumns(1);
        }
        t.rowColumns.append(column);
        t.rowSpans.append(end - column + 1);
        column = end + 1;
    }
    if (t.table)
        applyColumnWidths();
    t.cell = 0;
    t.cellMoved = false;
    t.rowEnded = false;
}

void RtfDocumentBuilder::applyColumnWidths()
{
    TableLevel &t = current();
    if (t.grid.isEmpty())
        return; // no row has given edges yet: the columns share the width
    QTextTableFormat format = t.table->format();
    QList<QTextLength> widths;
    int left = 0;
    for (const int right : std::as_const(t.grid)) {
        widths.append(QTextLength(QTextLength::FixedLength, std::max(right - left, 1) / TwipsPerPoint));
        left = right;
    }
    format.setColumnWidthConstraints(widths);
    t.table->setFormat(format);
    while (t.verticalStart.size() < t.table->columns())
        t.verticalStart.append(-1);
}

void RtfDocumentBuilder::defineColumns(const RtfRowDef &row)
{
    // The first row's cells took a column each as they came; now their edges are known.
    TableLevel &t = current();
    while (t.table->columns() < std::min<qsizetype>(row.cells.size(), MaxGridColumns))
        t.table->appendColumns(1);
    t.grid.clear();
    int left = 0;
    for (int column = 0; column < t.table->columns(); ++column) {
        left = column < row.cells.size() ? std::max(row.cells[column].right, left + 1) : left + 1440;
        t.grid.append(left);
    }
    for (qsizetype cell = t.rowColumns.size(); cell < std::min(row.cells.size(), t.grid.size()); ++cell) {
        t.rowColumns.append(int(cell));
        t.rowSpans.append(1);
    }
    applyColumnWidths();
}

void RtfDocumentBuilder::splitColumn(int column, int right)
{
    TableLevel &t = current();
    t.grid.insert(column, right);
    if (!t.table)
        return;
    t.verticalStart.insert(column, -1);
    // The new column goes before the one it splits; the rows read so far keep their cells
    // whole, each now covering both parts. A cell spanning the split already grows by itself.
    t.table->insertColumns(column, 1);
    for (int row = 0; row < t.row; ++row) {
        const QTextTableCell added = t.table->cellAt(row, column);
        const QTextTableCell split = t.table->cellAt(row, column + 1);
        if (added.row() != row || added.column() != column || added.columnSpan() != 1 || split.row() != row)
            continue;
        const int length = split.lastPosition() - split.firstPosition();
        t.table->mergeCells(row, column, split.rowSpan(), split.columnSpan() + 1);
        // Joining the cells put a space before the text, for the empty cell's part: it goes.
        const QTextTableCell merged = t.table->cellAt(row, column);
        QTextCursor first = merged.firstCursorPosition();
        first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        if (merged.lastPosition() - merged.firstPosition() == length + 1 && first.selectedText() == u" ")
            first.removeSelectedText();
    }
}

void RtfDocumentBuilder::moveToCell()
{
    TableLevel &t = current();
    if (t.cellMoved)
        return;
    t.cellMoved = true;
    if (t.cell >= t.rowColumns.size()) {
        // More cells than the row defines: each takes the next column, while there are any.
        const int column = t.rowColumns.isEmpty() ? 0 : t.rowColumns.last() + t.rowSpans.last();
        if (column >= t.table->columns() && column < MaxGridColumns) {
            t.table->appendColumns(1);
            t.grid.append((t.grid.isEmpty() ? 0 : t.grid.last()) + 1440);
            t.verticalStart.append(-1);
        }
        if (column < t.table->columns()) {
            t.rowColumns.append(column);
            t.rowSpans.append(1);
        }
        t.cell = int(t.rowColumns.size()) - 1;
    }
    const QTextTableCell cell = t.table->cellAt(t.row, std::max(t.rowColumns.value(t.cell), 0));
    m_cursor = cell.lastCursorPosition();
    // A cell that already holds text (shared by later rows past the limit) gets a new paragraph.
    m_needBlock = m_cursor.block().length() > 1;
}

void RtfDocumentBuilder::endCell(const RtfParState &paragraph, const RtfCharState &mark)
{
    if (m_tables.isEmpty())
        return;
    TableLevel &t = current();
    switchState(mark);
    flushText();
    // \cell ends the cell's last paragraph, an empty one too: "text\par\cell" is two
    // paragraphs, the second empty, as the writer puts a cell that ends with an empty line.
    startBlockIfNeeded();
    applyParagraph(paragraph);
    m_cursor.setBlockCharFormat(m_runFormat);
    m_needBlock = false;
    ++t.cell;
    t.cellMoved = false;
}

void RtfDocumentBuilder::endRow(int depth, const RtfRowDef &row)
{
    flushText();
    while (m_tables.size() > depth)
        leaveTable();
    if (m_tables.size() != depth || current().rowEnded)
        return;
    TableLevel &t = current();
    if (t.rowUndefined && t.row == 0 && !row.cells.isEmpty())
        defineColumns(row);
    for (int i = 0; i < t.rowColumns.size(); ++i) {
        const RtfCellDef def = row.cells.value(i);
        QTextTableCell cell = t.table->cellAt(t.row, t.rowColumns[i]);
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        const auto side = [&](int width, void (QTextTableCellFormat::*setWidth)(qreal),
                              void (QTextTableCellFormat::*setStyle)(QTextFrameFormat::BorderStyle),
                              void (QTextTableCellFormat::*setBrush)(const QBrush &)) {
            (format.*setWidth)(width / TwipsPerPoint);
            (format.*setStyle)(width > 0 ? QTextFrameFormat::BorderStyle_Solid
                                         : QTextFrameFormat::BorderStyle_None);
            const QColor color = m_colors.value(def.borderColor);
            (format.*setBrush)(def.borderColor > 0 && color.isValid() ? QBrush(color) : QBrush(Qt::black));
        };
        side(def.border[RtfCellDef::Top], &QTextTableCellFormat::setTopBorder,
             &QTextTableCellFormat::setTopBorderStyle, &QTextTableCellFormat::setTopBorderBrush);
        side(def.border[RtfCellDef::Left], &QTextTableCellFormat::setLeftBorder,
             &QTextTableCellFormat::setLeftBorderStyle, &QTextTableCellFormat::setLeftBorderBrush);
        side(def.border[RtfCellDef::Bottom], &QTextTableCellFormat::setBottomBorder,
             &QTextTableCellFormat::setBottomBorderStyle, &QTextTableCellFormat::setBottomBorderBrush);
        side(def.border[RtfCellDef::Right], &QTextTableCellFormat::setRightBorder,
             &QTextTableCellFormat::setRightBorderStyle, &QTextTableCellFormat::setRightBorderBrush);
        const QColor shading = m_colors.value(def.shading);
        if (def.shading > 0 && shading.isValid())
            format.setBackground(shading);
        cell.setFormat(format);
    }
    // Merges: a cell wider than one column, \clmgf with the \clmrg cells after it, and
    // \clvmgf with the \clvmrg cells below it.
    for (int i = 0; i < t.rowColumns.size(); ++i) {
        const int column = t.rowColumns[i];
        int span = t.rowSpans[i];
        const RtfCellDef def = row.cells.value(i);
        if (def.merged)
            continue;
        for (int next = i + 1; next < t.rowColumns.size() && row.cells.value(next).merged; ++next)
            span += t.rowSpans[next];
        if (span > 1)
            t.table->mergeCells(t.row, column, 1, span);
        if (column >= t.verticalStart.size())
            continue;
        if (def.verticalFirst) {
            t.verticalStart[column] = t.row;
        } else if (def.verticalMerged && t.verticalStart[column] >= 0) {
            const int start = t.verticalStart[column];
            t.table->mergeCells(start, column, t.row - start + 1, span);
        } else {
            t.verticalStart[column] = -1;
        }
    }
    t.lastRow = row;
    t.rowEnded = true;
}

void RtfDocumentBuilder::leaveTable()
{
    flushText();
    // After a table inside a cell, the cursor is back in that cell, in the paragraph after it.
    m_cursor = current().table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_tables.removeLast();
    m_needBlock = false;
}

} // namespace Orvo::Words

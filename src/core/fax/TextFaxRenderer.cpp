#include "core/fax/TextFaxRenderer.h"

#include "core/fax/FaxImage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QStringDecoder>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Orvo::Fax {

namespace {

constexpr int UsableWidth = FaxImage::PageWidth - 2 * TextFaxRenderer::LeftMargin;
// Room around a character's cell for what a glyph draws outside it: side bearings, accents
// above capitals, descenders below the line.
constexpr int Overhang = 8;
// A cell row travels in one 64-bit word shifted by up to 7 bits into place.
constexpr int MaxCellWidth = 56;

// One character as bits: a row per pixel row of its cell, the leftmost pixel in the top bit.
struct Glyph {
    bool drawable = false; // false: the line holding it is drawn by the painter
    bool blank = true;
    std::vector<quint64> rows;
};

void setTextPen(QPainter &painter, const QFont &font)
{
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(Qt::black);
}

// ORs `width` pixels of `bits` into a one-bit row at column `x`, cut at the page's edges.
void orBits(uchar *row, int x, quint64 bits, int width)
{
    if (x < 0) {
        bits <<= -x;
        width += x;
        x = 0;
    }
    width = qMin(width, FaxImage::PageWidth - x);
    if (width <= 0)
        return;
    bits &= ~quint64(0) << (64 - width);
    const int shift = x & 7;
    const quint64 placed = bits >> shift;
    uchar *target = row + (x >> 3);
    const int bytes = (shift + width + 7) / 8;
    for (int index = 0; index < bytes; ++index)
        target[index] |= uchar(placed >> (56 - 8 * index));
}

// The characters met so far, each drawn once into a cell of the fixed pitch.
class GlyphCells final {
public:
    GlyphCells(const QFont &font, int advance, int lineHeight, int ascent)
        : m_font(font), m_metrics(font), m_advance(advance), m_ascent(ascent),
          m_cellWidth(advance + 2 * Overhang), m_cellHeight(lineHeight + 2 * Overhang),
          m_cell(m_cellWidth, m_cellHeight, QImage::Format_Grayscale8)
    {
    }

    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }

    const Glyph &glyph(QChar character)
    {
        const auto found = m_glyphs.find(character.unicode());
        if (found != m_glyphs.end())
            return found->second;
        return m_glyphs.emplace(character.unicode(), draw(character)).first->second;
    }

private:
    Glyph draw(QChar character)
    {
        Glyph glyph;
        // Only a character the fixed font shows in one cell looks the same drawn alone; a mark
        // that combines, half of a surrogate pair or a glyph from a fallback font does not.
        const QChar::Category category = character.category();
        const bool combines = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing;
        if (m_cellWidth > MaxCellWidth || character.isSurrogate() || combines || !character.isPrint()
            || !m_metrics.inFont(character) || m_metrics.horizontalAdvance(character) != m_advance)
            return glyph;
        glyph.drawable = true;
        m_cell.fill(Qt::white);
        {
            QPainter painter(&m_cell);
            setTextPen(painter, m_font);
            painter.drawText(Overhang, Overhang + m_ascent, QString(character));
        }
        glyph.rows.assign(static_cast<size_t>(m_cellHeight), 0);
        for (int y = 0; y < m_cellHeight; ++y) {
            const uchar *grey = m_cell.constScanLine(y);
            quint64 bits = 0;
            for (int x = 0; x < m_cellWidth; ++x) {
                if (grey[x] < 128)
                    bits |= quint64(1) << (63 - x);
            }
            glyph.rows[static_cast<size_t>(y)] = bits;
            glyph.blank = glyph.blank && bits == 0;
        }
        return glyph;
    }

    QFont m_font;
    QFontMetrics m_metrics;
    int m_advance;
    int m_ascent;
    int m_cellWidth;
    int m_cellHeight;
    QImage m_cell;
    std::unordered_map<char16_t, Glyph> m_glyphs;
};

} // namespace

TextFaxRenderer::TextFaxRenderer()
{
    // A typewriter face near 12 points at 200 dots per inch: 55 lines fill a letter page.
    m_font = QFont(QStringLiteral("Liberation Mono"));
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setFixedPitch(true);
    m_font.setPixelSize(30);
    m_font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(m_font);
    m_lineHeight = (PageHeight - 2 * TopMargin) / LinesPerPage;
    m_ascent = metrics.ascent() + (m_lineHeight - metrics.height()) / 2;
    m_advance = qMax(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_columns = qMax(1, UsableWidth / m_advance);
}

QStringList TextFaxRenderer::wrap(const QStringList &lines) const
{
    QStringList printed;
    for (QString line : lines) {
        line.replace(QLatin1Char('\t'), QStringLiteral("        "));
        while (line.size() > m_columns) {
            // Break after the last blank that fits, or hard at the margin for a long word.
            int cut = int(line.lastIndexOf(QLatin1Char(' '), m_columns));
            if (cut <= 0)
                cut = m_columns;
            printed << line.left(cut);
            line = line.mid(cut);
            if (line.startsWith(QLatin1Char(' ')))
                line.remove(0, 1);
        }
        printed << line;
    }
    return printed;
}

QList<QImage> TextFaxRenderer::render(const QStringList &lines) const
{
    QList<QImage> pages;
    int pageCount = 0;
    renderPages(lines, pageCount, [&pages](const QImage &page) {
        pages << page.copy();
        return true;
    });
    return pages;
}

bool TextFaxRenderer::write(const QStringList &lines, const QString &path, QString *error) const
{
    // The page count is known before the first page is drawn: the file is opened on the
    // first page, when the text has been wrapped.
    std::unique_ptr<FaxImageWriter> writer;
    int pageCount = 0;
    const bool drawn = renderPages(lines, pageCount, [&](const QImage &page) {
        if (!writer)
            writer = std::make_unique<FaxImageWriter>(path, pageCount);
        return writer->add(page, error);
    });
    return drawn && writer && writer->finish(error);
}

bool TextFaxRenderer::renderPages(const QStringList &lines, int &pageCount,
                                  const std::function<bool(const QImage &page)> &takePage) const
{
    const QStringList printed = wrap(lines);
    pageCount = qMax(1, int((printed.size() + LinesPerPage - 1) / LinesPerPage));
    GlyphCells cells(m_font, m_advance, m_lineHeight, m_ascent);
    QImage strip; // a line the cells cannot show, drawn by the painter in grey
    QImage mono = FaxImage::blankPage(PageHeight);
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0)
            mono.fill(0);
        uchar *const bits = mono.bits();
        const qsizetype stride = mono.bytesPerLine();
        const int first = page * LinesPerPage;
        const int last = qMin(int(printed.size()), first + LinesPerPage);
        for (int index = first; index < last; ++index) {
            const QString &text = printed.at(index);
            // The cells' top row on the page; a glyph may reach above and below the line.
            const int top = TopMargin + (index - first) * m_lineHeight - Overhang;
            const int rowsFrom = qMax(0, -top);
            const int rowsTo = qMin(cells.cellHeight(), PageHeight - top);
            const bool byCells = std::all_of(text.cbegin(), text.cend(),
                                             [&cells](QChar c) { return cells.glyph(c).drawable; });
            if (byCells) {
                for (int column = 0; column < text.size(); ++column) {
                    const Glyph &glyph = cells.glyph(text.at(column));
                    if (glyph.blank)
                        continue;
                    const int x = LeftMargin + column * m_advance - Overhang;
                    for (int y = rowsFrom; y < rowsTo; ++y) {
                        const quint64 row = glyph.rows[static_cast<size_t>(y)];
                        if (row)
                            orBits(bits + (top + y) * stride, x, row, cells.cellWidth());
                    }
                }
                continue;
            }
            if (strip.isNull())
                strip = QImage(FaxImage::PageWidth, cells.cellHeight(), QImage::Format_Grayscale8);
            strip.fill(Qt::white);
            {
                QPainter painter(&strip);
                setTextPen(painter, m_font);
                painter.drawText(LeftMargin, Overhang + m_ascent, text);
            }
            for (int y = rowsFrom; y < rowsTo; ++y) {
                const uchar *grey = strip.constScanLine(y);
                uchar *row = bits + (top + y) * stride;
                for (int x = 0; x < FaxImage::PageWidth; ++x) {
                    if (grey[x] < 128)
                        row[x >> 3] |= uchar(0x80 >> (x & 7));
                }
            }
        }
        if (!takePage(mono))
            return false;
    }
    return true;
}

bool TextFaxRenderer::readTextFile(const QString &path, QStringList &lines, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QCoreApplication::translate("Fax", "Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return true;
}

} // namespace Orvo::Fax

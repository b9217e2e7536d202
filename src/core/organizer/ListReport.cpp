/*
 * Collects headings, rows and detail lines as bands, then lays them all out in one pass of
 * render(). render() fixes letter portrait with half-inch margins and scales the painter so one
 * unit is one point. It derives column edges from the width shares, then measures each band before
 * drawing it. When a band would run past the bottom of a page that already holds a band, it starts
 * a new page, repeating the header and column titles. Row cells are wrapped through QTextLayout so
 * that the k-th line of every cell starts at the same height. writePdf() runs render() into a
 * QPdfWriter over a QSaveFile, so a failed render leaves the path untouched.
 */
#include "core/organizer/ListReport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <numeric>

namespace Orvo::Organizer {

namespace {
constexpr double MarginPoints = 36.0; // half an inch all round
constexpr double CellGap = 6.0;       // between columns
constexpr double BandGap = 3.0;       // below each row band
const QString FontFamily = QStringLiteral("Arial");

// Fonts in pixel sizes: the painter is scaled to points, so a pixel here is a point on paper.
QFont reportFont(double size, bool bold, bool underline = false)
{
    QFont font(FontFamily);
    font.setPixelSize(qRound(size));
    font.setBold(bold);
    font.setUnderline(underline);
    // The style hint lets Qt substitute a sans-serif face when the named family is not installed.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The lines a cell takes in a column of that width: its own line breaks, then word wrap, then
// breaks inside a word (an address) wider than the column.
QStringList wrapped(const QString &text, const QFont &font, double width)
{
    QStringList lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each paragraph gets its own layout, so a stored line break always starts a new line whatever
    // the width.
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        const qsizetype before = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // cellWidth() is zero for a column narrower than CellGap; the floor keeps the line
            // width positive.
            line.setLineWidth(std::max(1.0, width));
            // Trimming drops the space left at the end of a line where the wrap broke it.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        // An empty paragraph produces no QTextLine, so one empty line is added: "a\n\nb" gives
        // three lines and an empty cell still takes one.
        if (lines.size() == before)
            lines << QString();
    }
    return lines;
}

// Page layout state while the bands are laid out.
struct Sheet {
    // The painter of the render() call; the struct only borrows it.
    QPainter &painter;
    // The paint area in points, margins excluded; drawing runs from 0,0 to this size.
    QSizeF area;
    // The height where the next band starts, measured from the top of the paint area.
    double y = 0;
    // Pages started so far; 0 until startPage() runs the first time.
    int page = 0;
};
} // namespace

ListReport::ListReport(QString title) : m_title(std::move(title)) {}

void ListReport::setColumns(QList<Column> columns) { m_columns = std::move(columns); }

void ListReport::addHeading(const QString &text) { m_bands.append({BandKind::Heading, {text}, true, 0}); }

void ListReport::addRow(const QStringList &cells, bool bold)
{
    // Only rows count towards rowCount(); headings and details do not.
    m_bands.append({BandKind::Row, cells, bold, 0});
    ++m_rowCount;
}

void ListReport::addDetail(const QString &text, int indentColumns)
{
    // A negative indent is clamped to the first column.
    m_bands.append({BandKind::Detail, {text}, false, std::max(0, indentColumns)});
}

bool ListReport::render(QPagedPaintDevice &device, QString &error) const
{
    // Letter is 612 points wide, so with 36-point margins the paint area is 540 points across.
    const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                             QMarginsF(MarginPoints, MarginPoints, MarginPoints, MarginPoints),
                             QPageLayout::Point);
    // The layout is set before the painter begins, so the paint rect read below reflects it.
    if (!device.setPageLayout(layout)) {
        error = QStringLiteral("Cannot print the list %1: the printer refuses letter paper").arg(m_title);
        return false;
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        error = QStringLiteral("Cannot print the list %1: the printer cannot be started").arg(m_title);
        return false;
    }
    // Scaling by dpi/72 lets all later coordinates be in points: at 300 dpi one unit becomes about
    // 4.17 device pixels.
    painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
    const QRectF paintRect = device.pageLayout().paintRect(QPageLayout::Point);
    Sheet sheet{painter, paintRect.size()};

    const QFont headerFont = reportFont(13, true, true);
    const QFont titleFont = reportFont(16, true);
    const QFont bodyFont = reportFont(10, false);
    const QFont boldFont = reportFont(10, true);
    const QFont headingFont = reportFont(12, true);
    // The body font's line spacing is the unit for every row line, the gap under the header and
    // the heading's top gap.
    const double line = QFontMetricsF(bodyFont).lineSpacing();

    // Column edges from the shares; without columns, equal columns for the widest row.
    QList<Column> columns = m_columns;
    // Without set columns there is one equal column per cell of the widest row, at least one.
    // m_columns stays empty, so startPage() prints no column titles in this case.
    if (columns.isEmpty()) {
        qsizetype widest = 1;
        for (const Band &band : m_bands) {
            if (band.kind == BandKind::Row)
                widest = std::max(widest, band.cells.size());
        }
        columns = QList<Column>(widest, Column{});
    }
    // Negative shares count as zero; if every share is zero the columns split the width equally.
    double shares = 0;
    for (const Column &column : columns)
        shares += std::max(0.0, column.widthShare);
    QList<double> lefts, widths;
    double x = 0;
    for (const Column &column : columns) {
        // Shares 2, 1, 1 on 540 points give widths 270, 135 and 135, with lefts 0, 270 and 405.
        const double width = shares > 0 ? sheet.area.width() * std::max(0.0, column.widthShare) / shares
                                        : sheet.area.width() / columns.size();
        lefts << x;
        widths << width;
        x += width;
    }

    // The gap is taken from the right of each column, so text never touches the next column's
    // edge.
    auto cellWidth = [&](int column) { return std::max(0.0, widths[column] - CellGap); };
    // The cells of a row run side by side in parallel lines: the k-th line of every cell (its
    // own line breaks) starts at the same height, so a label ("URL", then "Notes") stands
    // beside its own value however far the value before it wraps. Each such line is as tall
    // as its most wrapped part.
    auto partHeights = [&](const QStringList &cells, const QFont &font) {
        // Cells beyond the last column are ignored here and in drawCells(), so they are neither
        // measured nor drawn.
        QList<int> heights;
        for (int c = 0; c < columns.size() && c < cells.size(); ++c) {
            const QStringList parts = cells[c].split(QLatin1Char('\n'));
            for (int k = 0; k < parts.size(); ++k) {
                const int lines = int(wrapped(parts[k], font, cellWidth(c)).size());
                if (heights.size() <= k)
                    heights << 1;
                // Cells "URL\nNotes" beside "a URL wrapping to 3 lines\nshort" give heights [3,
                // 1]: "Notes" starts on the fourth line, level with "short".
                heights[k] = std::max(heights[k], lines);
            }
        }
        // A row with no cells still takes one line.
        if (heights.isEmpty())
            heights << 1;
        return heights;
    };
    // Each line is drawn in its own rect one line tall; the column's alignment sets the horizontal
    // placement and is combined with vertical centring.
    auto drawCells = [&](const QStringList &cells, const QFont &font, double top) {
        painter.setFont(font);
        const QList<int> heights = partHeights(cells, font);
        for (int c = 0; c < columns.size() && c < cells.size(); ++c) {
            const QStringList parts = cells[c].split(QLatin1Char('\n'));
            double y = top;
            for (int k = 0; k < parts.size(); ++k) {
                const QStringList lines = wrapped(parts[k], font, cellWidth(c));
                for (int l = 0; l < lines.size(); ++l)
                    painter.drawText(QRectF(lefts[c], y + l * line, cellWidth(c), line),
                                     int(columns[c].alignment | Qt::AlignVCenter), lines[l]);
                // Advancing by the shared height of part k, not by this cell's own lines, keeps
                // every cell's parts level.
                y += heights[k] * line;
            }
        }
    };
    // The row's height in lines is the sum of the heights of its parts; bandHeight() multiplies it
    // by the line spacing.
    auto cellLines = [&](const QStringList &cells, const QFont &font) {
        const QList<int> heights = partHeights(cells, font);
        return std::accumulate(heights.cbegin(), heights.cend(), 0);
    };
    auto startPage = [&] {
        // The device is already on the first page when painting begins, so newPage() is only
        // called from the second page on; its failure ends the render.
        if (sheet.page > 0 && !device.newPage())
            return false;
        ++sheet.page;
        painter.setFont(headerFont);
        // The header band is one title-font line tall; the three texts share one rect, aligned
        // left, centred and right.
        const double headerHeight = QFontMetricsF(titleFont).lineSpacing();
        const QRectF header(0, 0, sheet.area.width(), headerHeight);
        painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvo Office"));
        painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Page %1").arg(sheet.page));
        painter.setFont(titleFont);
        painter.drawText(header, Qt::AlignHCenter | Qt::AlignVCenter, m_title);
        // Bands start one blank body line below the header.
        sheet.y = headerHeight + line;
        bool titled = false;
        QStringList titles;
        // Titles come from m_columns, not the derived columns, and print only if at least one is
        // non-empty.
        for (const Column &column : m_columns) {
            titles << column.title;
            titled = titled || !column.title.isEmpty();
        }
        if (titled) {
            drawCells(titles, boldFont, sheet.y);
            sheet.y += line;
            // The rule sits one point under the titles, and the extra two points of the following
            // step clear it.
            painter.drawLine(QPointF(0, sheet.y + 1), QPointF(sheet.area.width(), sheet.y + 1));
            sheet.y += BandGap + 2;
        } else if (m_headerRule) {
            painter.setFont(bodyFont);
            const double underscore = QFontMetricsF(bodyFont).horizontalAdvance(QLatin1Char('_'));
            // As many underscores as fit across the paint area; a zero advance draws none rather
            // than dividing by zero.
            const int count = underscore > 0 ? int(sheet.area.width() / underscore) : 0;
            painter.drawText(QRectF(0, sheet.y - line, sheet.area.width(), line),
                             Qt::AlignLeft | Qt::AlignVCenter, QString(count, QLatin1Char('_')));
            sheet.y += BandGap;
        }
        return true;
    };
    // The height a band takes, the same value used both to decide on a new page and to advance
    // sheet.y.
    auto bandHeight = [&](const Band &band) -> double {
        switch (band.kind) {
        case BandKind::Heading:
            // A heading is one heading-font line plus half a body line of space above it.
            return QFontMetricsF(headingFont).lineSpacing() + line / 2;
        case BandKind::Row:
            return cellLines(band.cells, band.bold ? boldFont : bodyFont) * line + BandGap;
        case BandKind::Detail: {
            // An indent beyond the last column starts the detail at the left edge.
            const double left = band.indent < lefts.size() ? lefts[band.indent] : 0;
            // The room is as wide as from the indent column to the right edge and tall enough
            // never to limit the wrap; only the measured height is used.
            const QRectF room(0, 0, sheet.area.width() - left, 1e6);
            return QFontMetricsF(bodyFont).boundingRect(room, Qt::TextWordWrap, band.cells.value(0)).height();
        }
        }
        // Reached only if a band kind falls outside the switch.
        return line;
    };

    bool ok = startPage();
    // startPage() leaves the same y on every page, so this marks the top of the bands on each
    // page.
    const double bodyTop = sheet.y;
    for (int i = 0; ok && i < m_bands.size(); ++i) {
        const Band &band = m_bands[i];
        double needed = bandHeight(band);
        // A heading stays with the band that follows it.
        if (band.kind == BandKind::Heading && i + 1 < m_bands.size())
            needed += bandHeight(m_bands[i + 1]);
        // A new page only when this page already holds a band; a band taller than a page is drawn
        // on a fresh page rather than starting pages endlessly.
        if (sheet.y + needed > sheet.area.height() && sheet.y > bodyTop + 0.5)
            ok = startPage();
        if (!ok)
            break;
        // The height is taken again without the following band, since only this band is drawn and
        // advanced over now.
        const double height = bandHeight(band);
        switch (band.kind) {
        case BandKind::Heading:
            painter.setFont(headingFont);
            // The heading is drawn below its half-line gap, in the rest of its band.
            painter.drawText(QRectF(0, sheet.y + line / 2, sheet.area.width(), height - line / 2),
                             Qt::AlignLeft | Qt::AlignVCenter, band.cells.value(0));
            break;
        case BandKind::Row:
            drawCells(band.cells, band.bold ? boldFont : bodyFont, sheet.y);
            break;
        case BandKind::Detail: {
            const double left = band.indent < lefts.size() ? lefts[band.indent] : 0;
            const QRectF room(left, sheet.y, sheet.area.width() - left, height);
            painter.save();
            // Clipping keeps the detail text inside the room measured for it; save() and restore()
            // keep the clip from reaching later bands.
            painter.setClipRect(room);
            painter.setFont(bodyFont);
            painter.drawText(room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, band.cells.value(0));
            painter.restore();
            break;
        }
        }
        sheet.y += height;
    }
    // The painter is ended on failure too, so the device is left closed before the error is
    // reported.
    painter.end();
    if (!ok)
        error = QStringLiteral("Cannot print the list %1: the printer refused a new page").arg(m_title);
    return ok;
}

bool ListReport::writePdf(const QString &path, QString &error) const
{
    // QSaveFile writes to a temporary file and only replaces the path on commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Cannot write the list %1 to %2: %3").arg(m_title, path, file.errorString());
        return false;
    }
    {
        // The writer lives in its own scope so it is gone before commit() renames the file.
        QPdfWriter writer(&file);
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("Orvo Office"));
        if (!render(writer, error)) {
            // cancelWriting() makes the temporary file be thrown away; render() has already set
            // the error.
            file.cancelWriting();
            return false;
        }
    }
    // A failed commit leaves the old file at the path and reports the file's own error.
    if (!file.commit()) {
        error = QStringLiteral("Cannot write the list %1 to %2: %3").arg(m_title, path, file.errorString());
        return false;
    }
    return true;
}

} // namespace Orvo::Organizer

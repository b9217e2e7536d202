/*
 * Lays a document out into printed pages and shows or prints them. layout() fixes the sheet size,
 * the text rectangle and the recording resolution, then paginates a clone of the document to that
 * rectangle and records each page as a picture through renderPage(). renderPage() draws the
 * header, footer and page-number lines in sheet pixels, then one page-high slice of the clone
 * shifted into the body rectangle. drawPage() scales a recorded picture into a preview rectangle,
 * while print() renders the pages again through a painter scaled from recorded pixels to the
 * device's. Both rely on the sheet, body, resolution and clone that the last layout() left behind.
 */
#include "core/words/TPreviewPrinter.h"

#include "core/words/PageSetup.h"
#include "core/words/TMargin.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <cmath>
#include <memory>

namespace Orvo::Words {

namespace {

QFont namedFont(const QString &family, int points, bool bold, bool italic)
{
    QFont font(family, points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Rounds half to even, as the page arithmetic is specified.
int roundEven(double value) { return int(std::nearbyint(value)); }

} // namespace

TTextOptions::TTextOptions()
    : HeaderFont(namedFont(QStringLiteral("Times New Roman"), 18, true, false)),
      FooterFont(namedFont(QStringLiteral("Times New Roman"), 10, false, true)), PageNumFont(FooterFont)
{
}

double TTextOptions::inches(double margin) const
{
    return Units == TUnits::unCentimeters ? margin / 2.54 : margin;
}

QString TTextOptions::pageNumberText(int page) const
{
    QString text = PageNumText;
    const qsizetype at = text.indexOf(QLatin1String("%d"));
    if (at >= 0)
        text.replace(at, 2, QString::number(page));
    return text;
}

QSize TPreviewPrinter::sheetPixels() const
{
    return QSize(roundEven(m_sheetInches.width() * m_dpi), roundEven(m_sheetInches.height() * m_dpi));
}

void TPreviewPrinter::layout(const QTextDocument &document, const TMargin &editorMargins)
{
    m_pages.clear();
    // Pages are recorded at the resolution text is laid out at without a device: the screen's.
    QPicture probe;
    m_dpi = probe.logicalDpiY();

    const std::optional<PageSetup> own = PageSetup::of(document);
    TMargin margins = editorMargins;
    if (own) {
        // The document's paper is in twips, so dividing by 1440 gives inches: 12240 x 15840 twips
        // is 8.5 x 11 inches. The longer side becomes the width when the setup says landscape or
        // the paper is already wider than tall.
        const double wide = std::max(own->paperWidth, own->paperHeight) / 1440.0;
        const double narrow = std::min(own->paperWidth, own->paperHeight) / 1440.0;
        const bool landscape = own->landscape || own->paperWidth > own->paperHeight;
        m_sheetInches = landscape ? QSizeF(wide, narrow) : QSizeF(narrow, wide);
        // The document's margins replace the editor's. The defaults pair 1000 with 1440 twips, so
        // each side is scaled by 1000/1440 in integer arithmetic: 1440 twips gives 1000, and 1000
        // twips truncates to 694.
        margins = TMargin();
        margins.setTop(own->marginTop * 1000 / 1440);
        margins.setBottom(own->marginBottom * 1000 / 1440);
        margins.setLeft(own->marginLeft * 1000 / 1440);
        margins.setRight(own->marginRight * 1000 / 1440);
    } else {
        m_sheetInches = m_options.Landscape ? QSizeF(11, 8.5) : QSizeF(8.5, 11);
    }

    // The text rectangle in twips from the sheet's corner, narrowed by the print margins.
    const QRect sheetTwips(0, 0, roundEven(m_sheetInches.width() * 1440),
                           roundEven(m_sheetInches.height() * 1440));
    // QRect::right() is left + width - 1, so on Letter with one-inch page-setup margins the sheet
    // spans 0..12239 twips and the text spans 1440..10799 across.
    const QRect textTwips(
        QPoint(roundEven(m_options.inches(m_options.MarginLeft) * 1440),
               roundEven(m_options.inches(m_options.MarginTop) * 1440)),
        QPoint(sheetTwips.right() - roundEven(m_options.inches(m_options.MarginRight) * 1440),
               sheetTwips.bottom() - roundEven(m_options.inches(m_options.MarginBottom) * 1440)));
    // The text rectangle is clamped inside itself inset by the print margins, so the print margins
    // are added on top of the page-setup margins. With zero page-setup margins and one-inch print
    // margins, 0..12239 becomes 1440..10799.
    const QRect target = margins.clampTarget(textTwips, textTwips);
    // This converts twips to recorded pixels: at 96 dpi, 1440 twips is 96 pixels. Each side is
    // kept at least one pixel so the clone still gets a usable page size when the margins meet or
    // cross.
    const double perTwip = m_dpi / 1440.0;
    const QRectF body(target.left() * perTwip, target.top() * perTwip,
                      std::max(1.0, target.width() * perTwip), std::max(1.0, target.height() * perTwip));

    // A copy is laid out for the pages, so the editor's own layout stays untouched; it is
    // kept to print from.
    m_document.reset(document.clone());
    m_body = body;
    QTextDocument *copy = m_document.get();
    // The root frame's default margin and padding are cleared so the text starts exactly at the
    // body rectangle's corner. Otherwise each page's text would be shifted inward from the
    // rectangle computed above.
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setMargin(0);
    frame.setPadding(0);
    copy->rootFrame()->setFrameFormat(frame);
    // With a page size set, the clone paginates at the body's height, and pageCount() then gives
    // the number of slices renderPage() will draw.
    copy->setPageSize(body.size());
    // An empty document still gets one sheet, so its header and footer can be previewed and
    // printed.
    const int pages = std::max(1, copy->pageCount());
    for (int index = 0; index < pages; ++index) {
        QPicture picture;
        QPainter painter(&picture);
        renderPage(painter, index);
        painter.end();
        m_pages.append(picture);
    }
}

// The header and footer are drawn before the translation, in sheet pixels. The translation then
// moves slice `index` of the clone to the body's top. For example, with a body top of 96 and a
// height of 900, page 2 is shifted up by 96 - 1800.
void TPreviewPrinter::renderPage(QPainter &painter, int index) const
{
    drawHeaderAndFooter(painter, index + 1);
    painter.save();
    painter.translate(m_body.left(), m_body.top() - index * m_body.height());
    // Lines of the next page start on this page's last pixel row: they stay out of it.
    m_document->drawContents(&painter,
                             QRectF(0, index * m_body.height(), m_body.width(), m_body.height() - 1));
    painter.restore();
}

void TPreviewPrinter::drawLine(QPainter &painter, const QString &text, const QFont &font, TLineAlign align,
                               double top) const
{
    // An empty line draws nothing, so an unset header, footer or page-number text leaves no trace.
    if (text.isEmpty())
        return;
    // Sized in the pages' own pixels, so the line scales with the page on any device.
    QFont sized = font;
    // Points become pixels at the recording resolution: 10 pt at 96 dpi is 13.33, which rounds to
    // 13. At least one pixel is used so that tiny or non-point fonts still draw.
    sized.setPixelSize(std::max(1, roundEven(font.pointSizeF() * m_dpi / 72.0)));
    painter.save();
    painter.setFont(sized);
    const QFontMetricsF metrics(sized);
    const double width = metrics.horizontalAdvance(text);
    const int sheetWidth = sheetPixels().width();
    double x = 0;
    switch (align) {
    case TLineAlign::Left:
        // Left and right lines line up with the page-setup margins, converted to inches first. The
        // print margins play no part here.
        x = roundEven(m_options.inches(m_options.MarginLeft) * m_dpi);
        break;
    case TLineAlign::Right:
        x = sheetWidth - roundEven(m_options.inches(m_options.MarginRight) * m_dpi) - width;
        break;
    case TLineAlign::Center:
        x = sheetWidth / 2 - int(width) / 2;
        break;
    }
    painter.setPen(Qt::black);
    // `top` is the top of the line, so the baseline is placed one ascent below it.
    painter.drawText(QPointF(x, top + metrics.ascent()), text);
    painter.restore();
}

void TPreviewPrinter::drawHeaderAndFooter(QPainter &painter, int pageNumber) const
{
    // HeaderMargin and FooterMargin are always inches, whatever Units says. On Letter at 96 dpi
    // the header's top is at 0.5 * 96 = 48 and the footer's top at 1056 - 72 = 984.
    const int headerTop = roundEven(m_options.HeaderMargin * m_dpi);
    const int footerTop = sheetPixels().height() - roundEven(m_options.FooterMargin * m_dpi);
    drawLine(painter, m_options.Header, m_options.HeaderFont, m_options.HeaderAlign, headerTop);
    drawLine(painter, m_options.Footer, m_options.FooterFont, m_options.FooterAlign, footerTop);
    // The page number goes on the header's or the footer's line, at that line's top and with its
    // own font and alignment.
    if (m_options.PrintPageNumber == TPrintPageNumber::pnNone)
        return;
    drawLine(painter, m_options.pageNumberText(pageNumber), m_options.PageNumFont, m_options.PageNumAlign,
             m_options.PrintPageNumber == TPrintPageNumber::pnTop ? headerTop : footerTop);
}

void TPreviewPrinter::drawPage(QPainter &painter, int index, const QRectF &target) const
{
    // An index outside the recorded pages draws nothing.
    if (index < 0 || index >= pageCount())
        return;
    const QSize sheet = sheetPixels();
    painter.save();
    painter.translate(target.topLeft());
    // The recorded sheet is scaled into the target on each axis separately and clipped to the
    // sheet, so anything drawn past the sheet's edge stays out of the preview.
    painter.scale(target.width() / sheet.width(), target.height() / sheet.height());
    painter.setClipRect(QRect(QPoint(0, 0), sheet));
    painter.drawPicture(0, 0, m_pages.at(index));
    painter.restore();
}

bool TPreviewPrinter::print(QPagedPaintDevice &device, int first, int last, QString &error) const
{
    // The pictures' origin is the sheet's corner: the device draws on the whole sheet.
    device.setPageSize(
        QPageSize(m_sheetInches.width() > m_sheetInches.height() ? m_sheetInches.transposed() : m_sheetInches,
                  QPageSize::Inch, QString(), QPageSize::FuzzyMatch));
    // The page size is given in portrait order (transposed when wider than tall), and the
    // orientation then turns it. This way a FuzzyMatch can find the standard size by name.
    device.setPageOrientation(m_sheetInches.width() > m_sheetInches.height() ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    QPageLayout pageLayout = device.pageLayout();
    // Full-page mode puts the painter's origin at the sheet's corner rather than at the printable
    // area's corner, which matches how the pages were recorded.
    pageLayout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(pageLayout);
    QPainter painter;
    if (!painter.begin(&device)) {
        // When the painter cannot start on the device, the call fails with this message and no
        // page is printed.
        error = QStringLiteral("Cannot print: the printer could not be started.");
        return false;
    }
    const QRectF sheet(0, 0, m_sheetInches.width() * device.logicalDpiX(),
                       m_sheetInches.height() * device.logicalDpiY());
    // The pages are drawn anew rather than played back: a picture played on a device of
    // another resolution does not keep its fonts and clipping.
    painter.scale(sheet.width() / sheetPixels().width(), sheet.height() / sheetPixels().height());
    // Page numbers count from 1 and stop at `last` or at the last recorded page, whichever comes
    // first. A new sheet is started only between pages, so no blank sheet trails the job. At 600
    // dpi against 96 recorded, the scale is 6.25.
    for (int number = first; number <= last && number <= pageCount(); ++number) {
        if (number > first)
            device.newPage();
        painter.save();
        painter.setClipRect(QRect(QPoint(0, 0), sheetPixels()));
        renderPage(painter, number - 1);
        painter.restore();
    }
    painter.end();
    return true;
}

} // namespace Orvo::Words

#include "core/words/DocumentPrinter.h"

#include "core/words/PageSetup.h"
#include "core/words/TMargin.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <memory>

namespace Orvo::Words {

namespace {

QRect toTwips(const QRectF &points)
{
    return QRectF(points.x() * 20, points.y() * 20, points.width() * 20, points.height() * 20).toRect();
}

} // namespace

bool DocumentPrinter::print(const QTextDocument &document, QPagedPaintDevice &device,
                            const TMargin &editorMargins, QString &error)
{
    // A document that names its paper and margins is printed on that paper with those
    // margins; one that does not, on the device's paper with the editor's margins.
    const std::optional<PageSetup> setup = PageSetup::of(document);
    TMargin documentMargins;
    if (setup) {
        const QPageLayout wanted = setup->pageLayout();
        device.setPageSize(wanted.pageSize());
        device.setPageOrientation(wanted.orientation());
        documentMargins.setUnits(TMeasurementUnits::muInches);
        documentMargins.setTop(setup->marginTop * 1000 / 1440);
        documentMargins.setBottom(setup->marginBottom * 1000 / 1440);
        documentMargins.setLeft(setup->marginLeft * 1000 / 1440);
        documentMargins.setRight(setup->marginRight * 1000 / 1440);
    }
    const TMargin &margins = setup ? documentMargins : editorMargins;

    // The printable area is the paper less the device's own unprintable edges; the margins
    // narrow it further, never widen it.
    QPageLayout layout = device.pageLayout();
    const QRectF paperPoints = layout.fullRect(QPageLayout::Point);
    const QMarginsF hardware = layout.minimumMargins();
    const QRect page = toTwips(paperPoints);
    const QRect printable = toTwips(paperPoints.marginsRemoved(hardware));
    const QRect target = margins.clampTarget(printable, page);
    const QMarginsF inset((target.left() - page.left()) / 20.0, (target.top() - page.top()) / 20.0,
                          (page.left() + page.width() - target.left() - target.width()) / 20.0,
                          (page.top() + page.height() - target.top() - target.height()) / 20.0);
    layout.setMode(QPageLayout::StandardMode);
    layout.setMargins(inset);
    device.setPageLayout(layout);

    // A copy is laid out for the device, so the editor's own layout stays untouched.
    std::unique_ptr<QTextDocument> copy(document.clone());
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setMargin(0);
    frame.setPadding(0);
    copy->rootFrame()->setFrameFormat(frame);
    copy->documentLayout()->setPaintDevice(&device);

    QPainter painter;
    if (!painter.begin(&device)) {
        error = QStringLiteral("Cannot print: the printer could not be started.");
        return false;
    }
    const QSizeF body = device.pageLayout().paintRectPixels(device.logicalDpiX()).size();
    copy->setPageSize(body);
    const int pages = copy->pageCount();
    for (int index = 0; index < pages; ++index) {
        if (index > 0)
            device.newPage();
        painter.save();
        const QRectF view(0, index * body.height(), body.width(), body.height());
        painter.translate(0, -view.top());
        copy->drawContents(&painter, view);
        painter.restore();
    }
    painter.end();
    return true;
}

} // namespace Orvo::Words

#include "core/fax/FaxPrintout.h"

#include "core/fax/FaxImage.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

namespace Orvo::Fax {

bool FaxPrintout::print(const QString &path, QPagedPaintDevice &device, QString *error)
{
    // Every page is read before the first sheet, so a damaged file prints nothing at all.
    const QList<QImage> pages = FaxImage::readAll(path, error);
    if (pages.isEmpty())
        return false;
    QPainter painter(&device);
    if (!painter.isActive())
        return false;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font, &device);
    const QString name = QFileInfo(path).fileName();
    const int count = int(pages.size());
    for (int index = 0; index < count; ++index) {
        if (index > 0)
            device.newPage();
        const QRect sheet(0, 0, device.width(), device.height());
        const int band = metrics.height() * 2;
        painter.drawText(QRect(sheet.left(), sheet.top(), sheet.width(), band),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("FILE: ") + name);
        painter.drawText(QRect(sheet.left(), sheet.bottom() - band, sheet.width(), band),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("PAGE: %1 of %2").arg(index + 1).arg(count));
        // The page keeps its proportions: fine and standard pages differ in height per pixel.
        const QImage &page = pages.at(index);
        const double xDpi = FaxImage::DotsPerInchX;
        const double yDpi =
            page.dotsPerMeterY() > 0 ? page.dotsPerMeterY() * 0.0254 : FaxImage::FineDotsPerInchY;
        QSizeF size(page.width() / xDpi, page.height() / yDpi);
        const QRect area = sheet.adjusted(0, band, 0, -band);
        size.scale(area.size(), Qt::KeepAspectRatio);
        const QRectF target(area.left() + (area.width() - size.width()) / 2, area.top(), size.width(),
                            size.height());
        painter.drawImage(target, forPrinting(pages.at(index)));
    }
    return true;
}

QImage FaxPrintout::forPrinting(const QImage &page)
{
    // The PDF writer under the printers keeps a one-bit image as one bit a pixel, losslessly
    // packed, only when colour 0 is black and colour 1 white; any other image it turns into a
    // colour photograph, a JPEG ten times the size with blurred strokes. Fax pages have colour
    // 0 white, so their bits are flipped and the colours swapped: the page looks the same.
    QImage printable = page.convertToFormat(QImage::Format_Mono);
    printable.invertPixels();
    const QList<QRgb> flipped{printable.color(1), printable.color(0)};
    printable.setColorTable(flipped);
    if (printable.colorTable() != QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)})
        printable = printable.convertToFormat(QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return printable;
}

} // namespace Orvo::Fax

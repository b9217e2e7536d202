/*
 * Paints one page of the preview printer over white, scaled to the box, with an optional silver
 * one-inch grid. The printer is held by reference, so it must outlive the box.
 */
#include "ui/words/PreviewPageBox.h"

#include "core/words/TPreviewPrinter.h"

#include <QPainter>

namespace Orvo::Ui {

PreviewPageBox::PreviewPageBox(const Words::TPreviewPrinter &pages, const QString &objectName,
                               QWidget *parent)
    : QWidget(parent), m_pages(pages)
{
    setObjectName(objectName);
    // The paint event fills the whole rect, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPageBox::setPage(int index)
{
    // Any index outside 0 to pageCount() - 1 becomes -1, which paints only white.
    m_page = index >= 0 && index < m_pages.pageCount() ? index : -1;
    update();
}

void PreviewPageBox::setGrid(bool on)
{
    m_grid = on;
    update();
}

void PreviewPageBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_page < 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_pages.drawPage(painter, m_page, QRectF(rect()));
    if (!m_grid)
        return;
    // Silver lines at every whole inch of the sheet.
    const QSizeF inches = m_pages.sheetInches();
    painter.setPen(QColor(192, 192, 192));
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int x = 1; x <= int(inches.width()); ++x) {
        // A sheet 8.5 inches wide in a 425 px box gives lines at 50, 100, up to 400 px; the last
        // half inch gets no line, since int(8.5) is 8.
        const int at = int(x * width() / inches.width());
        painter.drawLine(at, 0, at, height());
    }
    for (int y = 1; y <= int(inches.height()); ++y) {
        const int at = int(y * height() / inches.height());
        painter.drawLine(0, at, width(), at);
    }
}

} // namespace Orvo::Ui

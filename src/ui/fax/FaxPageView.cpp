/*
 * A scroll area shows one page of a fax image as a pixmap on a centred label. Loading a file reads
 * only its first page; later pages are decoded when selected. Rotation and scale changes redraw at
 * once, unless beginUpdate/endUpdate calls are open, in which case the redraw waits for the last
 * endUpdate.
 */
#include "ui/fax/FaxPageView.h"

#include "core/fax/FaxImage.h"

#include <QApplication>
#include <QLabel>
#include <QTransform>

namespace Orvo::Ui {

namespace {
// Error code for a page that was listed in the file but does not decode.
constexpr int PageUnreadable = 1;
} // namespace

FaxPageView::FaxPageView(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("FaxViewer"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("FaxPage"));
    m_label->setAlignment(Qt::AlignCenter);
    setWidget(m_label);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
}

bool FaxPageView::setFileName(const QString &path)
{
    // The state is cleared first, so a failed load leaves an empty view.
    m_fileName.clear();
    m_pageCount = 0;
    m_activePage = 0;
    m_page = QImage();
    if (path.isEmpty()) {
        redraw();
        return true;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int count = Fax::FaxImage::pageCount(path);
    QImage first = count > 0 ? Fax::FaxImage::readPage(path, 0) : QImage();
    QApplication::restoreOverrideCursor();
    if (first.isNull()) {
        redraw();
        return false;
    }
    m_fileName = path;
    m_pageCount = count;
    m_activePage = 1;
    m_page = first;
    redraw();
    // pageChanged is emitted only after a successful load, never when the view is cleared.
    emit pageChanged(1);
    return true;
}

void FaxPageView::setActivePage(int page)
{
    // Pages count from 1 here, while readPage counts from 0. Out-of-range requests, the current
    // page and an empty view are ignored.
    if (m_fileName.isEmpty() || page < 1 || page > m_pageCount || page == m_activePage)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QImage image = Fax::FaxImage::readPage(m_fileName, page - 1);
    QApplication::restoreOverrideCursor();
    if (image.isNull()) {
        // On a decode failure the current page stays shown.
        emit viewerError(PageUnreadable);
        return;
    }
    m_activePage = page;
    m_page = image;
    redraw();
    emit pageChanged(page);
}

void FaxPageView::setRotation(int degrees)
{
    m_rotation = degrees;
    redraw();
}

void FaxPageView::setScale(int horizontalMul, int horizontalDiv, int verticalMul, int verticalDiv)
{
    m_hMul = horizontalMul;
    // Divisors are clamped to at least 1 so that redraw never divides by zero.
    m_hDiv = qMax(1, horizontalDiv);
    m_vMul = verticalMul;
    m_vDiv = qMax(1, verticalDiv);
    redraw();
}

void FaxPageView::endUpdate()
{
    // Nested updates redraw only when the outermost ends; an extra endUpdate at 0 does nothing.
    if (m_updating > 0 && --m_updating == 0)
        redraw();
}

QSize FaxPageView::pageSize() const { return m_label->pixmap().size(); }

void FaxPageView::redraw()
{
    if (m_updating > 0)
        return;
    if (m_page.isNull()) {
        m_label->setPixmap(QPixmap());
        // An empty view shrinks the label to nothing so no scroll range is left.
        m_label->resize(0, 0);
        return;
    }
    // Half width is about the paper size on screen; a standard-resolution page has pixels
    // twice as tall as wide.
    const bool standard = m_page.dotsPerMeterY() > 0
        && m_page.dotsPerMeterY() * 0.0254
            < (Fax::FaxImage::StandardDotsPerInchY + Fax::FaxImage::FineDotsPerInchY) / 2.0;
    // For example, a standard page 1728 by 1100 pixels shows at 864 by 1100. With a horizontal and
    // vertical scale of 3/2 it shows at 1296 by 1650.
    double width = m_page.width() / 2.0;
    double height = (standard ? m_page.height() * 2.0 : m_page.height() * 1.0) / 2.0;
    if (m_scaling) {
        width = width * m_hMul / m_hDiv;
        height = height * m_vMul / m_vDiv;
    }
    // The aspect ratio is ignored so the height correction holds, and each side is at least 1
    // pixel.
    QImage shown = m_page.convertToFormat(QImage::Format_Grayscale8)
                       .scaled(qMax(1, qRound(width)), qMax(1, qRound(height)), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    if (m_rotation != 0)
        shown = shown.transformed(QTransform().rotate(m_rotation));
    m_label->setPixmap(QPixmap::fromImage(shown));
    m_label->resize(shown.size());
}

} // namespace Orvo::Ui

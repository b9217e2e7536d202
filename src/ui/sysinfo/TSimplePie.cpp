/*
 * Paints a percentage as a tilted disc with a visible rim. setPosition clamps and stores a value
 * from 0 to 100, and the colour setters store the colours. Each change schedules a repaint, and
 * paintEvent stacks half-brightness rim layers below the full-colour top disc.
 */
#include "ui/sysinfo/TSimplePie.h"

#include <QPainter>

namespace Orvo::Ui {

TSimplePie::TSimplePie(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(60, 42);
    setAccessibleName(QStringLiteral("Pie chart"));
}

void TSimplePie::setPosition(int position)
{
    // 130 becomes 100 and -5 becomes 0. An unchanged value skips both the accessible text and the
    // repaint.
    position = qBound(0, position, 100);
    if (position == m_position)
        return;
    m_position = position;
    setAccessibleDescription(QStringLiteral("%1 % used").arg(position));
    update();
}

void TSimplePie::setBasecolor(const QColor &color)
{
    m_base = color;
    update();
}

void TSimplePie::setUsedcolor(const QColor &color)
{
    m_used = color;
    update();
}

void TSimplePie::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    // The disc seen from above at a slant: its height a little over half its width, and a
    // rim a seventh of the width deep.
    const qreal depth = qMax<qreal>(3.0, area.width() / 7.0);
    // At the 90x64 size hint: area is 86x60, depth is 86/7 ≈ 12.29, height is min(47.71, 47.3) =
    // 47.3, and the disc's top lands at y ≈ 2.21, centring disc and rim vertically.
    const qreal height = qMin(area.height() - depth, area.width() * 0.55);
    const QRectF top(area.left(), area.top() + (area.height() - depth - height) / 2, area.width(), height);

    const int full = 360 * 16;
    // Qt angles are sixteenths of a degree and negative spans run clockwise; at 25 % usedSpan is
    // -1440, a quarter turn from start.
    const int usedSpan = -full * m_position / 100; // clockwise from twelve o'clock
    const int start = 90 * 16;
    auto drawDisc = [&](const QRectF &disc, const QColor &used, const QColor &base) {
        painter.setPen(Qt::NoPen);
        // Each slice is skipped when it would be empty, so 0 % and 100 % draw a single whole disc.
        if (m_position < 100) {
            painter.setBrush(base);
            // The base slice begins where the used one ends. At 25 % it starts at 0 (three
            // o'clock) with span -4320, three quarters clockwise back to twelve.
            painter.drawPie(disc, start + usedSpan, -(full + usedSpan));
        }
        if (m_position > 0) {
            painter.setBrush(used);
            painter.drawPie(disc, start, usedSpan);
        }
    };
    const QColor usedRim = QColor(m_used.red() / 2, m_used.green() / 2, m_used.blue() / 2);
    const QColor baseRim = QColor(m_base.red() / 2, m_base.green() / 2, m_base.blue() / 2);
    // Layers are drawn from the deepest up, one pixel apart, so each covers the one below and only
    // the rim's edge stays visible; int() truncates 12.29 to 12 layers.
    for (int step = int(depth); step > 0; --step)
        drawDisc(top.translated(0, step), usedRim, baseRim);
    drawDisc(top, m_used, m_base);
    // A translucent black outline around the top disc separates it from the rim.
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(top);
}

} // namespace Orvo::Ui

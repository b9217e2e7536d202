/*
 * Keeps four margins in the chosen units, with twip copies that recompute refreshes after every
 * setter and unit change. It also clamps a target rectangle to the page inside those twip margins.
 */
#include "core/words/TMargin.h"

namespace Orvo::Words {

// Examples: 1000 in inches gives 1440 twips, and 1000 in millimetres gives 570.
qint32 TMargin::toTwips(qint32 value, TMeasurementUnits units)
{
    // 64-bit intermediates: a large margin must not wrap before the division.
    if (units == TMeasurementUnits::muInches)
        return qint32(qint64(value) * 1440 / 1000);
    return qint32(qint64(value) * 57 / 100);
}

void TMargin::recompute()
{
    m_twipsTop = toTwips(m_top, m_units);
    m_twipsBottom = toTwips(m_bottom, m_units);
    m_twipsLeft = toTwips(m_left, m_units);
    m_twipsRight = toTwips(m_right, m_units);
}

void TMargin::setTop(qint32 value)
{
    m_top = value;
    recompute();
}
void TMargin::setBottom(qint32 value)
{
    m_bottom = value;
    recompute();
}
void TMargin::setLeft(qint32 value)
{
    m_left = value;
    recompute();
}
void TMargin::setRight(qint32 value)
{
    m_right = value;
    recompute();
}

void TMargin::setUnits(TMeasurementUnits units)
{
    if (units == m_units)
        return;
    // Integer division truncates, so a round trip can lose value: 1000 becomes 2540 and back 1000,
    // but 1 becomes 2 and back 0.
    auto convert = [units](qint32 value) {
        return units == TMeasurementUnits::muMillimeters ? qint32(qint64(value) * 254 / 100)
                                                         : qint32(qint64(value) * 100 / 254);
    };
    m_top = convert(m_top);
    m_bottom = convert(m_bottom);
    m_left = convert(m_left);
    m_right = convert(m_right);
    m_units = units;
    recompute();
}

QRect TMargin::clampTarget(const QRect &target, const QRect &page) const
{
    // Edges as coordinates (right/bottom exclusive), as the page formatter gives them.
    const int left = qMax(target.left(), page.left() + m_twipsLeft);
    const int top = qMax(target.top(), page.top() + m_twipsTop);
    const int right = qMin(target.left() + target.width(), page.left() + page.width() - m_twipsRight);
    const int bottom = qMin(target.top() + target.height(), page.top() + page.height() - m_twipsBottom);
    // The result is the target's overlap with the page less its margins; when they do not overlap,
    // the width or height comes out zero or negative.
    return QRect(left, top, right - left, bottom - top);
}

} // namespace Orvo::Words

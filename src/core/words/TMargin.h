#pragma once

#include <QRect>

namespace Orvo::Words {

enum class TMeasurementUnits { muInches, muMillimeters };

/// The print margins of an editor: four sides in the chosen unit, kept also in twips
/// (1/1440 inch), which is what the page formatter works in.
class TMargin final {
public:
    qint32 Top() const { return m_top; }
    qint32 Bottom() const { return m_bottom; }
    qint32 Left() const { return m_left; }
    qint32 Right() const { return m_right; }
    TMeasurementUnits Units() const { return m_units; }

    void setTop(qint32 value);
    void setBottom(qint32 value);
    void setLeft(qint32 value);
    void setRight(qint32 value);
    /// Switching to another unit converts the four stored values first; the same unit
    /// again changes nothing.
    void setUnits(TMeasurementUnits units);

    qint32 topTwips() const { return m_twipsTop; }
    qint32 bottomTwips() const { return m_twipsBottom; }
    qint32 leftTwips() const { return m_twipsLeft; }
    qint32 rightTwips() const { return m_twipsRight; }

    /// One side in twips under a unit: integer arithmetic, truncating, as stored margins are.
    static qint32 toTwips(qint32 value, TMeasurementUnits units);

    /// The page formatter's request narrowed by the margins: the target rectangle (twips)
    /// is clamped inside the page rectangle inset by the four sides; an edge already inside
    /// is left alone.
    QRect clampTarget(const QRect &target, const QRect &page) const;

private:
    void recompute();

    qint32 m_top = 1000;
    qint32 m_bottom = 1000;
    qint32 m_left = 1000;
    qint32 m_right = 1000;
    TMeasurementUnits m_units = TMeasurementUnits::muInches;
    qint32 m_twipsTop = 1440;
    qint32 m_twipsBottom = 1440;
    qint32 m_twipsLeft = 1440;
    qint32 m_twipsRight = 1440;
};

} // namespace Orvo::Words

#pragma once

#include <QColor>
#include <QWidget>

namespace Orvo::Ui {

/// A pie chart drawn as a tilted disc: `Position` per cent of it in the used colour, the
/// rest in the base colour, the rim below in half-brightness shades of both.
class TSimplePie final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Position READ Position WRITE setPosition)
    Q_PROPERTY(QColor Basecolor READ Basecolor WRITE setBasecolor)
    Q_PROPERTY(QColor Usedcolor READ Usedcolor WRITE setUsedcolor)
public:
    explicit TSimplePie(QWidget *parent = nullptr);

    int Position() const { return m_position; }
    /// Clamped to 0 to 100.
    void setPosition(int position);
    QColor Basecolor() const { return m_base; }
    void setBasecolor(const QColor &color);
    QColor Usedcolor() const { return m_used; }
    void setUsedcolor(const QColor &color);

    QSize sizeHint() const override { return {90, 64}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_position = 0;
    QColor m_base = Qt::green;
    QColor m_used = QColor(128, 128, 255);
};

} // namespace Orvo::Ui

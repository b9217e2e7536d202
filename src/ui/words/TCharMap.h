#pragma once

#include <QPoint>
#include <QWidget>

namespace Orvo::Ui {

/// The character grid: 25 by 9 cells of one-byte codes drawn in the control's font and
/// character set, one cell highlighted as selected. Pressing the mouse selects the cell under
/// it and dragging with the button held follows the pointer cell by cell.
class TCharMap final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int SelectedChar READ SelectedChar WRITE setSelectedChar)
public:
    explicit TCharMap(QWidget *parent = nullptr);

    /// 32 + column + 25 * row (256 for the last cell).
    int SelectedChar() const;
    /// Takes 32 to 241 only; other values are ignored.
    void setSelectedChar(int value);
    QPoint selectedCell() const { return m_selected; }

    /// The Windows character set whose characters the codes stand for.
    int charset() const { return m_charset; }
    void setCharset(int charset);
    /// The character the selected cell stands for; empty when it shows none.
    QString selectedCharacter() const;

    /// The area of a cell on the control as it is now.
    QRect cellRect(int column, int row) const;

    QSize sizeHint() const override { return QSize(350, 200); }

signals:
    /// Another cell became the selected one.
    void OnCharChange();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void selectAt(QPoint point);
    void selectCell(QPoint cell);
    void drawCell(QPainter &painter, QPoint cell, bool highlighted) const;

    QPoint m_selected{0, 0};
    bool m_tracking = false;
    int m_charset = 1;
};

} // namespace Orvo::Ui

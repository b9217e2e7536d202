/*
 * Draws a grid of character cells in the control's font and chosen character set, with one cell
 * kept selected. CharMapGrid supplies the cell geometry, the hit test and the mapping from cell to
 * code and character. This widget paints the cells and turns presses, drags and arrow keys into
 * calls to selectCell, which emits OnCharChange when the selection moves.
 */
#include "ui/words/TCharMap.h"

#include "core/words/CharMapGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace Orvo::Ui {

using Words::CharMapGrid;

TCharMap::TCharMap(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CharMap"));
    // StrongFocus lets the grid take the focus by click and by Tab, so the arrow keys reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(254, 254, 218));
    setPalette(colours);
    setAccessibleName(QStringLiteral("Characters"));
    // Starts at the same 350 by 200 as sizeHint.
    resize(350, 200);
}

int TCharMap::SelectedChar() const { return CharMapGrid::selectedCharOf(m_selected.x(), m_selected.y()); }

void TCharMap::setSelectedChar(int value)
{
    // Values with no cell in the grid leave the selection as it was.
    if (const auto cell = CharMapGrid::cellOfSelectedChar(value)) {
        m_selected = *cell;
        update();
    }
}

void TCharMap::setCharset(int charset)
{
    m_charset = charset;
    update();
}

QString TCharMap::selectedCharacter() const
{
    return CharMapGrid::characterOf(CharMapGrid::codeOf(m_selected.x(), m_selected.y()), m_charset);
}

QRect TCharMap::cellRect(int column, int row) const { return CharMapGrid::cellRect(column, row, size()); }

void TCharMap::drawCell(QPainter &painter, QPoint cell, bool highlighted) const
{
    const QRect area = cellRect(cell.x(), cell.y());
    painter.setPen(palette().color(QPalette::Dark));
    // Using the Active group's highlight keeps the selected cell's colours the same while the
    // window is inactive.
    painter.setBrush(highlighted ? palette().color(QPalette::Active, QPalette::Highlight)
                                 : palette().color(QPalette::Window));
    // The rectangle's outline runs on the cell's first and last pixels, shared with the
    // neighbours.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    const QString character = CharMapGrid::characterOf(CharMapGrid::codeOf(cell.x(), cell.y()), m_charset);
    // A code with no character in the set still gets its empty box.
    if (character.isEmpty())
        return;
    painter.setPen(highlighted ? palette().color(QPalette::Active, QPalette::HighlightedText)
                               : palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignCenter, character);
}

void TCharMap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    for (int row = 0; row < CharMapGrid::Rows; ++row)
        for (int column = 0; column < CharMapGrid::Columns; ++column)
            drawCell(painter, QPoint(column, row), false);
    // The selected cell is drawn last, over its plain version.
    drawCell(painter, m_selected, true);
}

void TCharMap::selectAt(QPoint point)
{
    if (const auto cell = CharMapGrid::hitTest(point, size()))
        selectCell(*cell);
}

void TCharMap::selectCell(QPoint cell)
{
    const QPoint previous = m_selected;
    m_selected = cell;
    // Only the old and new cells are repainted, and choosing the same cell again emits nothing.
    if (cell != previous) {
        update(cellRect(previous.x(), previous.y()));
        update(cellRect(cell.x(), cell.y()));
        emit OnCharChange();
    }
}

void TCharMap::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    selectAt(event->position().toPoint());
    // Tracking starts after the press has selected a cell, so moves follow the pointer only while
    // the button is held; release ends it.
    m_tracking = true;
}

void TCharMap::mouseMoveEvent(QMouseEvent *event)
{
    if (m_tracking)
        selectAt(event->position().toPoint());
}

void TCharMap::mouseReleaseEvent(QMouseEvent *) { m_tracking = false; }

void TCharMap::mouseDoubleClickEvent(QMouseEvent *event)
{
    selectAt(event->position().toPoint());
    // doubleClicked is emitted even when the point lies on no cell, in which case the selection
    // stays as it was.
    emit doubleClicked();
}

void TCharMap::keyPressEvent(QKeyEvent *event)
{
    // The arrow keys move the selection too, so the grid works without a mouse.
    QPoint cell = m_selected;
    switch (event->key()) {
    case Qt::Key_Left:
        // Moves stop at the edges: Left in column 0 keeps column 0, and selectCell then emits
        // nothing.
        cell.rx() = std::max(0, cell.x() - 1);
        break;
    case Qt::Key_Right:
        cell.rx() = std::min(CharMapGrid::Columns - 1, cell.x() + 1);
        break;
    case Qt::Key_Up:
        cell.ry() = std::max(0, cell.y() - 1);
        break;
    case Qt::Key_Down:
        cell.ry() = std::min(CharMapGrid::Rows - 1, cell.y() + 1);
        break;
    default:
        // Other keys go to the base class, which passes them on, so the dialog still gets Enter
        // and Escape.
        QWidget::keyPressEvent(event);
        return;
    }
    selectCell(cell);
}

} // namespace Orvo::Ui

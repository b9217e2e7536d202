/*
 * Drops a grid of colour swatches from the palette, plus an Other button, from a tool button whose
 * own icon is a swatch of the current colour. Both the cells and Other close the menu before
 * changing the colour. Every change goes through setColor, which repaints the icon and tooltip and
 * emits colorChanged only when the colour really differs.
 */
#include "ui/words/ColorPickerButton.h"

#include "core/words/FontStyles.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QWidgetAction>

namespace Orvo::Ui {

namespace {

// Fills a pixmap of the given size with the colour and outlines it in gray on its outermost
// pixels, hence width - 1 and height - 1.
QIcon swatch(const QColor &color, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return QIcon(pixmap);
}

} // namespace

ColorPickerButton::ColorPickerButton(const QString &objectName, QWidget *parent) : QToolButton(parent)
{
    setObjectName(objectName);
    // InstantPopup opens the palette on the press itself.
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(48, 14));
    setMinimumWidth(76);

    m_menu = new QMenu(this);
    m_menu->setObjectName(objectName + QStringLiteral("Palette"));
    auto *grid = new QWidget(m_menu);
    auto *cells = new QGridLayout(grid);
    cells->setContentsMargins(4, 4, 4, 4);
    cells->setSpacing(3);
    const QList<QColor> &colours = Words::FontStyles::palette();
    for (int i = 0; i < colours.size(); ++i) {
        auto *cell = new QToolButton(grid);
        cell->setObjectName(QStringLiteral("PaletteColor%1").arg(i));
        cell->setAutoRaise(true);
        cell->setIcon(swatch(colours[i], QSize(18, 18)));
        cell->setIconSize(QSize(18, 18));
        cell->setAccessibleName(QStringLiteral("Colour %1, %2, %3")
                                    .arg(colours[i].red())
                                    .arg(colours[i].green())
                                    .arg(colours[i].blue()));
        // Cells fill row by row: index i sits at row i / PaletteColumns and column i %
        // PaletteColumns.
        cells->addWidget(cell, i / Words::FontStyles::PaletteColumns, i % Words::FontStyles::PaletteColumns);
        connect(cell, &QToolButton::clicked, this, [this, colour = colours[i]] {
            m_menu->close();
            setColor(colour);
        });
    }
    auto *other = new QPushButton(QStringLiteral("&Other"), grid);
    other->setObjectName(QStringLiteral("PaletteOther"));
    // Other takes row 5 and spans every palette column.
    cells->addWidget(other, 5, 0, 1, Words::FontStyles::PaletteColumns);
    connect(other, &QPushButton::clicked, this, [this] {
        m_menu->close();
        chooseOther();
    });
    // The QWidgetAction puts the whole grid into the menu as a single item.
    auto *action = new QWidgetAction(m_menu);
    action->setDefaultWidget(grid);
    m_menu->addAction(action);
    setMenu(m_menu);
    // Shows the initial black before any colour is set.
    showColor();
}

void ColorPickerButton::setColor(const QColor &color)
{
    // Invalid or unchanged colours return early, so picking the current colour again emits
    // nothing.
    if (!color.isValid() || color == m_color)
        return;
    m_color = color;
    showColor();
    emit colorChanged(m_color);
}

void ColorPickerButton::showColor()
{
    setIcon(swatch(m_color, iconSize()));
    setToolTip(m_color.name());
}

void ColorPickerButton::chooseOther()
{
    QColorDialog chooser(m_color, window());
    chooser.setObjectName(QStringLiteral("ColorDialog"));
    // The colour dialog's custom colours are shared by the whole application, and each opening of
    // the chooser sets them all to white first.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    if (chooser.exec() == QDialog::Accepted)
        setColor(chooser.selectedColor());
}

} // namespace Orvo::Ui

/*
 * Helpers that give the information windows one look: a sunken, selectable value label, an exit
 * button with a glyph, and the pie colours.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/sysinfo/InfoControls.h"

#include "ui/widgets/Controls.h"
#include "ui/sysinfo/TSimplePie.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace Orvo::Ui {

QLabel *infoValue(const QString &objectName, QWidget *parent, int minimumWidth)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(minimumWidth);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    // The background takes the palette's highlighted-text colour, and it only paints because
    // auto-fill is on.
    palette.setColor(QPalette::Window, palette.color(QPalette::HighlightedText));
    label->setPalette(palette);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton *infoExitButton(QWidget *parent)
{
    QPushButton *exit = textButton(QStringLiteral("BtnExit"), QStringLiteral("&Exit"), parent);
    exit->setIcon(glyph(Glyph::Exit));
    return exit;
}

void stylePie(QWidget *pie)
{
    // qobject_cast yields null for any widget that is not a TSimplePie, so other widgets are left
    // as they are.
    if (auto *simplePie = qobject_cast<TSimplePie *>(pie)) {
        simplePie->setBasecolor(QColor(0, 255, 0));
        simplePie->setUsedcolor(QColor(128, 128, 255));
    }
}

} // namespace Orvo::Ui

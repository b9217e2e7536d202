#include "ui/widgets/EnterMovesFocus.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace Orvo::Ui {

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A Tab sent to the window moves the focus on from whichever field holds it.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(static_cast<QWidget *>(watched)->window(), &tab);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Orvo::Ui

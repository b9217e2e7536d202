/*
 * When ORVO_A11Y_IDS is exactly "1", an application-wide event filter copies each widget's
 * objectName into its accessibleDescription whenever a top-level window is shown. The filter sees
 * the Show event of every object, but acts only on windows, and then walks the window's whole
 * widget tree.
 */
#include "ui/desktop/A11yIds.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace Orvo::Ui {

bool A11yIds::enabled() { return qEnvironmentVariable("ORVO_A11Y_IDS") == QLatin1String("1"); }

void A11yIds::install()
{
    if (enabled())
        qApp->installEventFilter(new A11yIds(qApp));
}

void A11yIds::apply(QWidget *root)
{
    auto name = [](QWidget *widget) {
        const QString id = widget->objectName();
        // Empty names and Qt's internal "qt_" names are left alone. A description that already
        // equals the name is not set again.
        if (!id.isEmpty() && !id.startsWith(QLatin1String("qt_")) && widget->accessibleDescription() != id)
            widget->setAccessibleDescription(id);
    };
    name(root);
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *child : children)
        name(child);
}

bool A11yIds::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow())
            apply(widget);
    }
    // The event is never consumed, so the window still shows normally.
    return QObject::eventFilter(watched, event);
}

} // namespace Orvo::Ui

#pragma once

#include <QObject>

class QWidget;

namespace Orvo::Ui {

/// Lets the suite be driven from outside through AT-SPI. Qt does not pass objectName on,
/// so with ORVO_A11Y_IDS=1 every named widget of a window that is shown gets its name as
/// accessibleDescription. Installed once on the application, it covers every later window.
class A11yIds final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static bool enabled();
    /// Installs the filter on the application when ORVO_A11Y_IDS=1.
    static void install();
    /// Copies the names of `root` and its children now.
    static void apply(QWidget *root);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Orvo::Ui

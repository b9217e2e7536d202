#pragma once

#include <QObject>

namespace Orvo::Ui {

/// In entry dialogs Enter moves on to the next field, as Tab does, instead of pressing a
/// button: records are typed field after field. Install one on each field of a dialog.
class EnterMovesFocus final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Orvo::Ui

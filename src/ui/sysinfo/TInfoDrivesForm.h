#pragma once

#include "core/sysinfo/DriveFacts.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QButtonGroup;
class QLabel;
class QToolButton;

namespace Orvo::Ui {

class TSimplePie;

/// "Drives Information": one button per mounted volume; pressing one shows its type,
/// volume name, serial, geometry and space.
class TInfoDrivesForm final : public QDialog {
    Q_OBJECT
public:
    using Reader = std::function<SysInfo::DriveFacts(const QString &rootPath)>;
    TInfoDrivesForm(const QList<SysInfo::DriveFacts> &volumes, Reader read, QWidget *parent = nullptr);

    QList<QToolButton *> driveButtons() const { return m_buttons; }

public slots:
    void DriveButtonClick(QToolButton *button);

private:
    QLabel *value(const char *name) const { return m_values.value(QString::fromLatin1(name)); }

    Reader m_read;
    QList<QToolButton *> m_buttons;
    QHash<QString, QLabel *> m_values;
    TSimplePie *m_pie;
};

} // namespace Orvo::Ui

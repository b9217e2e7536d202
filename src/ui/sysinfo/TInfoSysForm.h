#pragma once

#include "core/sysinfo/SystemFacts.h"

#include <QDialog>

class QCheckBox;

namespace Orvo::Ui {

/// "System Information": user, computer, operating system, folders and processor.
class TInfoSysForm final : public QDialog {
    Q_OBJECT
public:
    explicit TInfoSysForm(const SysInfo::SystemFacts &facts, QWidget *parent = nullptr);

public slots:
    // The boxes only display: a change by the user is put back.
    void CkBxMMXClick();
    void CkBxOverDriveClick();

private:
    SysInfo::SystemFacts m_facts;
    QCheckBox *m_mmx;
    QCheckBox *m_overDrive;
};

} // namespace Orvo::Ui

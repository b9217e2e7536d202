/*
 * Shows a fixed snapshot of SystemFacts: a form of user, computer, operating system and folder
 * values, then a CPU group with count, model, vendor, speed and two check boxes. The facts are
 * copied into m_facts at construction and never read again from the system. The two check-box
 * slots reset each box from that copy whenever it toggles, so the boxes keep showing the facts
 * whatever the user presses.
 */
#include "ui/sysinfo/TInfoSysForm.h"

#include "ui/sysinfo/InfoControls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Orvo::Ui {

TInfoSysForm::TInfoSysForm(const SysInfo::SystemFacts &facts, QWidget *parent)
    : QDialog(parent), m_facts(facts)
{
    setObjectName(QStringLiteral("TInfoSysForm"));
    setWindowTitle(QStringLiteral("System Information"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *system = new QFormLayout;
    system->setLabelAlignment(Qt::AlignRight);
    // Each value label is made 260 wide by infoValue and gets its text once; the labels are not
    // stored, since nothing changes them afterwards.
    auto addValue = [this](QFormLayout *form, const char *name, const char *caption, const QString &text) {
        QLabel *value = infoValue(QString::fromLatin1(name), this, 260);
        value->setText(text);
        form->addRow(new QLabel(QString::fromLatin1(caption), this), value);
    };
    addValue(system, "LblUserName", "User Name:", facts.userName);
    addValue(system, "LblComputerName", "Computer Name:", facts.computerName);
    addValue(system, "LblSystem", "System:", facts.os.name);
    addValue(system, "LblVersion", "Version:", facts.os.version);
    addValue(system, "LblBuild", "Build:", facts.os.build);
    addValue(system, "LblSystemDir", "System Dir:", facts.systemFolder);
    addValue(system, "LblTempDir", "Temp Dir:", facts.tempFolder);

    auto *cpuGroup = new QGroupBox(QStringLiteral("CPU Information"), this);
    cpuGroup->setObjectName(QStringLiteral("GpBxCPU"));
    auto *cpu = new QFormLayout;
    cpu->setLabelAlignment(Qt::AlignRight);
    addValue(cpu, "LblCPUCount", "No. of CPU's:", QString::number(facts.cpu.count));
    addValue(cpu, "LblCPUType", "Type:", facts.cpu.model);
    addValue(cpu, "LblCPUVendor", "Vendor:", facts.cpu.vendor);
    // A speed of zero or less shows an empty value instead of "0 MHz"; a speed of 2400 shows "2400
    // MHz".
    addValue(cpu, "LblCPUSpeed", "Speed:",
             facts.cpu.mhz > 0 ? QString::number(facts.cpu.mhz) + QStringLiteral(" MHz") : QString());
    m_mmx = new QCheckBox(QStringLiteral("&MMX"), cpuGroup);
    m_mmx->setObjectName(QStringLiteral("CkBxMMX"));
    m_mmx->setChecked(facts.cpu.mmx);
    m_overDrive = new QCheckBox(QStringLiteral("&OverDrive"), cpuGroup);
    m_overDrive->setObjectName(QStringLiteral("CkBxOverDrive"));
    m_overDrive->setChecked(facts.cpu.overDrive);
    // toggled fires for a click, a key press or a mnemonic alike, so every way of changing a box
    // reaches the slot that puts it back.
    connect(m_mmx, &QCheckBox::toggled, this, &TInfoSysForm::CkBxMMXClick);
    connect(m_overDrive, &QCheckBox::toggled, this, &TInfoSysForm::CkBxOverDriveClick);
    auto *boxes = new QHBoxLayout;
    boxes->addStretch();
    boxes->addWidget(m_mmx);
    boxes->addSpacing(24);
    boxes->addWidget(m_overDrive);
    boxes->addStretch();
    auto *cpuLayout = new QVBoxLayout(cpuGroup);
    cpuLayout->addLayout(cpu);
    cpuLayout->addLayout(boxes);

    QPushButton *exit = infoExitButton(this);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(system);
    layout->addWidget(cpuGroup);
    layout->addLayout(buttons);
    // The size is fixed only after every row and the CPU group exist, so the size hint covers them
    // all.
    setFixedSize(sizeHint());
}

void TInfoSysForm::CkBxMMXClick()
{
    // Without the blocker, setChecked would emit toggled again and run this slot a second time
    // while it is still resetting the box.
    const QSignalBlocker block(m_mmx);
    m_mmx->setChecked(m_facts.cpu.mmx);
}

void TInfoSysForm::CkBxOverDriveClick()
{
    const QSignalBlocker block(m_overDrive);
    // Same reset as CkBxMMXClick, from the copied overDrive flag.
    m_overDrive->setChecked(m_facts.cpu.overDrive);
}

} // namespace Orvo::Ui

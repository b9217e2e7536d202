#pragma once

#include "core/sysinfo/MemoryFacts.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QLabel;

namespace Orvo::Ui {

class TSimplePie;

/// "Memory Information": physical memory, swap and address space, each with its pie.
class TInfoMemForm final : public QDialog {
    Q_OBJECT
public:
    using Reader = std::function<SysInfo::MemoryFacts()>;
    explicit TInfoMemForm(Reader read, QWidget *parent = nullptr);

public slots:
    /// Reads the memory status again and shows it.
    void BtnRefreshClick();

private:
    QLabel *value(const char *name) const { return m_values.value(QString::fromLatin1(name)); }

    Reader m_read;
    QHash<QString, QLabel *> m_values;
    TSimplePie *m_loadPie;
    TSimplePie *m_swapPie;
    TSimplePie *m_virtualPie;
};

} // namespace Orvo::Ui

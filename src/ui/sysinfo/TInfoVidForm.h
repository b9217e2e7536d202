#pragma once

#include "core/sysinfo/VideoFacts.h"

#include <QDialog>
#include <QHash>

class QLabel;

namespace Orvo::Ui {

/// "Video Information": resolution, font size class, and the mode's timing where the
/// display reports it. The timing arrives a moment after the window opens.
class TInfoVidForm final : public QDialog {
    Q_OBJECT
public:
    explicit TInfoVidForm(const SysInfo::VideoFacts &facts, QWidget *parent = nullptr);

    /// Starts asking the display for its timing (FormCreate's measurement).
    void measureTiming();
    /// Shows the timing from `xrandr --verbose` output (empty: nothing reported).
    void showTiming(const QString &xrandrVerbose);

signals:
    void timingShown();

private:
    void showFacts();

    SysInfo::VideoFacts m_facts;
    QHash<QString, QLabel *> m_values;
};

} // namespace Orvo::Ui

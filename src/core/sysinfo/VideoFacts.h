#pragma once

#include <QObject>
#include <QSize>
#include <optional>

class QProcess;
class QScreen;

namespace Orvo::SysInfo {

/// The display's current mode: size and logical DPI from the screen, and the timing the X
/// server reports for the mode (dot clock, totals and flags), which a display may not give.
struct VideoFacts {
    QSize resolution;
    int logicalDpi = 0;
    std::optional<double> screenRefreshHz; // what the windowing system says, when it says
    std::optional<bool> interlaced;
    std::optional<double> refreshHz;
    std::optional<double> horizontalKHz;
    std::optional<double> verticalHz;
    // The X server named the current mode but gave it no timing (a virtual display): the
    // windowing system's rate is then a default, not a measurement.
    bool modeWithoutTiming = false;

    /// The screen's size in device pixels and the DPI the desktop asks for.
    static VideoFacts fromScreen(const QScreen &screen);
    /// The desktop's DPI from the screen's logical DPI and the scale Qt draws it at.
    static int desktopDpi(double logicalDpi, double devicePixelRatio);
    /// Adds the current mode's timing from `xrandr --verbose` output; a clock of 0 (a
    /// virtual display) is no report.
    void takeModeTiming(const QString &xrandrVerbose);
};

/// Asks the X server for the current mode's timing without holding up the window: runs
/// `xrandr --verbose` and reports its output once, empty when there is no X display or
/// no xrandr. Deleting the probe stops the process.
class VideoTimingProbe final : public QObject {
    Q_OBJECT
public:
    explicit VideoTimingProbe(QObject *parent = nullptr);
    ~VideoTimingProbe() override;
    void start();

signals:
    void finished(const QString &xrandrVerbose);

private:
    QProcess *m_process = nullptr;
    bool m_reported = false;
};

} // namespace Orvo::SysInfo

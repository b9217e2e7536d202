#include "core/sysinfo/VideoFacts.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <cmath>

namespace Orvo::SysInfo {

VideoFacts VideoFacts::fromScreen(const QScreen &screen)
{
    VideoFacts facts;
    facts.resolution = (QSizeF(screen.size()) * screen.devicePixelRatio()).toSize();
    facts.logicalDpi = desktopDpi(screen.logicalDotsPerInch(), screen.devicePixelRatio());
    // Only a real display server knows its rate; the virtual platforms make one up.
    const QString platform = QGuiApplication::platformName();
    if (screen.refreshRate() > 0 && platform != QLatin1String("offscreen")
        && platform != QLatin1String("minimal"))
        facts.screenRefreshHz = screen.refreshRate();
    return facts;
}

int VideoFacts::desktopDpi(double logicalDpi, double devicePixelRatio)
{
    // A desktop at 120 dpi (Xft.dpi) has Qt draw at a device pixel ratio of 1.25 over a
    // logical 96 dpi: the dpi the desktop asks for is their product.
    return int(std::lround(logicalDpi * (devicePixelRatio > 0 ? devicePixelRatio : 1.0)));
}

void VideoFacts::takeModeTiming(const QString &xrandrVerbose)
{
    // A mode line, then its "h:" and "v:" lines:
    //   1920x1080 (0x48) 148.500MHz +HSync +VSync *current +preferred
    //         h: width  1920 start 2008 end 2052 total 2200 skew    0 clock  67.50KHz
    //         v: height 1080 start 1084 end 1089 total 1125           clock  60.00Hz
    static const QRegularExpression clock(QStringLiteral("clock\\s+([0-9.]+)\\s*(K?Hz)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = xrandrVerbose.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(QLatin1String("*current")))
            continue;
        const QString mode = lines[i];
        std::optional<double> horizontal, vertical;
        for (qsizetype j = i + 1; j < lines.size() && j <= i + 2; ++j) {
            const QString line = lines[j].trimmed();
            const QRegularExpressionMatch match = clock.match(line);
            if (!match.hasMatch())
                continue;
            double value = match.captured(1).toDouble();
            if (match.captured(2).compare(QLatin1String("KHz"), Qt::CaseInsensitive) != 0
                && line.startsWith(QLatin1String("h:")))
                value /= 1000.0;
            if (value <= 0)
                continue;
            if (line.startsWith(QLatin1String("h:")))
                horizontal = value;
            else if (line.startsWith(QLatin1String("v:")))
                vertical = value;
        }
        if (horizontal || vertical) {
            horizontalKHz = horizontal;
            verticalHz = vertical;
            refreshHz = vertical;
            interlaced = mode.contains(QLatin1String("Interlace"), Qt::CaseInsensitive);
        } else {
            modeWithoutTiming = true;
        }
        return;
    }
}

VideoTimingProbe::VideoTimingProbe(QObject *parent) : QObject(parent) {}

VideoTimingProbe::~VideoTimingProbe()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void VideoTimingProbe::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
    if (QGuiApplication::platformName() != QLatin1String("xcb") || program.isEmpty()) {
        // Reported from the event loop, as a finished process would be.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(QString()); }, Qt::QueuedConnection);
        return;
    }
    m_process = new QProcess(this);
    connect(m_process, &QProcess::finished, this, [this](int, QProcess::ExitStatus) {
        if (m_reported)
            return;
        m_reported = true;
        emit finished(QString::fromLocal8Bit(m_process->readAllStandardOutput()));
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || m_reported)
            return;
        m_reported = true;
        emit finished(QString());
    });
    m_process->start(program, {QStringLiteral("--verbose")});
}

} // namespace Orvo::SysInfo

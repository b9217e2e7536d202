/*
 * Times a window's first paint. watch installs a probe parented to the window, so the probe lives
 * and dies with it. On the first paint event it prints the time elapsed since start-up, only once,
 * and then quits the application when asked to.
 */
#include "ui/shell/FirstPaintProbe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace Orvo::Ui {

FirstPaintProbe::FirstPaintProbe(QElapsedTimer sinceStart, bool quitAfter, QObject *parent)
    : QObject(parent), m_sinceStart(sinceStart), m_quitAfter(quitAfter)
{
}

void FirstPaintProbe::watch(QWidget *window, QElapsedTimer sinceStart, bool quitAfter)
{
    window->installEventFilter(new FirstPaintProbe(sinceStart, quitAfter, window));
}

bool FirstPaintProbe::eventFilter(QObject *watched, QEvent *event)
{
    // m_reported keeps later paints from printing again.
    if (event->type() == QEvent::Paint && !m_reported) {
        m_reported = true;
        // The paint event is delivered before the frame is flushed; report once it is.
        QTimer::singleShot(0, this, [this] {
            std::printf("first-window-ms %lld\n", static_cast<long long>(m_sinceStart.elapsed()));
            std::fflush(stdout);
            if (m_quitAfter)
                QApplication::exit(0);
        });
    }
    // The paint event is never consumed here, so the window still draws normally.
    return QObject::eventFilter(watched, event);
}

} // namespace Orvo::Ui

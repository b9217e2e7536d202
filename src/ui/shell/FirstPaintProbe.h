#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

namespace Orvo::Ui {

/// Prints "first-window-ms N" once a window has painted its first frame, for the start-up
/// benchmark; optionally quits right after.
class FirstPaintProbe final : public QObject {
    Q_OBJECT
public:
    static void watch(QWidget *window, QElapsedTimer sinceStart, bool quitAfter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstPaintProbe(QElapsedTimer sinceStart, bool quitAfter, QObject *parent);
    QElapsedTimer m_sinceStart;
    bool m_quitAfter;
    bool m_reported = false;
};

} // namespace Orvo::Ui

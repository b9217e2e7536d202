#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>

class QThread;

namespace Orvo::Platform {

/// What a piece of long work sees of the job it runs in.
class JobControl {
public:
    virtual ~JobControl() = default;
    /// True once the user cancelled: the work stops at its next step and leaves nothing half.
    virtual bool cancelled() const = 0;
    /// How far the work is. Cheap enough to call for every item: the window hears only the
    /// newest value, once it is ready to show it.
    virtual void progress(qint64 done, qint64 total, const QString &what = {}) = 0;
    /// Runs `ask` on the window's thread and waits for it: the way a worker asks the user.
    virtual void onWindowThread(const std::function<void()> &ask) = 0;
};

/// Runs one piece of long work on a worker thread: the suite's one pattern for work the window
/// must not wait for. The work gets a JobControl for progress, cancel and questions; its result
/// is whatever the work stores where the caller can read it once finished() has been emitted
/// (the worker has ended by then, so the caller reads it without locks).
class BackgroundJob final : public QObject, private JobControl {
    Q_OBJECT
public:
    using Work = std::function<void(JobControl &)>;

    explicit BackgroundJob(QObject *parent = nullptr);
    /// Cancels running work and waits for it to stop.
    ~BackgroundJob() override;

    void start(Work work);
    /// Safe from any thread.
    void cancel() { m_cancel = true; }
    bool isRunning() const { return m_thread != nullptr; }
    /// Whether the last run was cancelled; valid once finished() was emitted.
    bool wasCancelled() const { return m_cancel; }

signals:
    void progressed(qint64 done, qint64 total, const QString &what);
    void finished();

private:
    bool cancelled() const override { return m_cancel; }
    void progress(qint64 done, qint64 total, const QString &what) override;
    void onWindowThread(const std::function<void()> &ask) override;
    void showProgress();

    QThread *m_thread = nullptr;
    std::atomic_bool m_cancel = false;
    std::atomic_bool m_progressPending = false;
    std::mutex m_progressLock;
    qint64 m_done = 0;
    qint64 m_total = 0;
    QString m_what;
};

} // namespace Orvo::Platform

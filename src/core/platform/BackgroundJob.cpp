/*
 * Runs one std::function on a QThread created per start() and reports back on this object's own
 * thread. The worker stores progress under a mutex and posts a queued showProgress. When the
 * thread finishes, the handler first delivers any unshown progress and then emits finished(), so
 * the last value arrives before finished().
 */
#include "core/platform/BackgroundJob.h"

#include <QThread>

namespace Orvo::Platform {

BackgroundJob::BackgroundJob(QObject *parent) : QObject(parent) {}

BackgroundJob::~BackgroundJob()
{
    if (m_thread) {
        // Setting the flag before wait() lets work that polls cancelled() return early; wait()
        // then blocks until the worker ends, because its lambda still uses this.
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void BackgroundJob::start(Work work)
{
    // m_thread is cleared only in the finished handler, so start() cannot run again until the
    // previous run has been reported.
    Q_ASSERT(!m_thread);
    m_cancel = false;
    {
        std::lock_guard lock(m_progressLock);
        m_done = m_total = 0;
        m_what.clear();
    }
    // The lambda captures this, so the job must outlive the thread; the destructor ensures that by
    // waiting.
    m_thread = QThread::create([this, work = std::move(work)] { work(*this); });
    connect(m_thread, &QThread::finished, this, [this] {
        // deleteLater rather than delete, because this slot runs in response to the thread's own
        // finished signal.
        m_thread->deleteLater();
        m_thread = nullptr;
        // The last value the work reported, even if the window had not shown it yet.
        if (m_progressPending.exchange(false))
            showProgress();
        emit finished();
    });
    m_thread->start();
}

void BackgroundJob::progress(qint64 done, qint64 total, const QString &what)
{
    {
        std::lock_guard lock(m_progressLock);
        m_done = done;
        m_total = total;
        if (!what.isNull())
            m_what = what;
    }
    // One queued call at a time: a worker reporting every item never floods the window's queue.
    if (!m_progressPending.exchange(true))
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_progressPending.exchange(false))
                    showProgress();
            },
            Qt::QueuedConnection);
}

void BackgroundJob::showProgress()
{
    qint64 done, total;
    QString what;
    {
        std::lock_guard lock(m_progressLock);
        done = m_done;
        total = m_total;
        what = m_what;
    }
    emit progressed(done, total, what);
}

void BackgroundJob::onWindowThread(const std::function<void()> &ask)
{
    if (QThread::currentThread() == thread())
        ask();
    else
        QMetaObject::invokeMethod(this, ask, Qt::BlockingQueuedConnection);
}

} // namespace Orvo::Platform

/*
 * Tests the background job: start runs a callback on another thread and hands it a JobControl.
 * Through that control the callback reports progress, polls for cancellation and runs code on the
 * window thread, blocking until that code returns. Each test waits on the finished signal with
 * QSignalSpy::wait, which spins the test thread's event loop. Queued progress reports, finished
 * and window-thread calls are delivered only while that loop runs.
 */
#include "core/platform/BackgroundJob.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

using Orvo::Platform::BackgroundJob;
using Orvo::Platform::JobControl;

class TestBackgroundJob : public QObject {
    Q_OBJECT
private slots:
    void workRunsOffTheWindowThreadAndReportsItsLastProgress()
    {
        BackgroundJob job;
        QSignalSpy progressed(&job, &BackgroundJob::progressed);
        QSignalSpy finished(&job, &BackgroundJob::finished);
        QThread *worker = nullptr;
        int result = 0;
        // start returns at once, so the job still counts as running on the next line until
        // finished arrives.
        job.start([&](JobControl &control) {
            worker = QThread::currentThread();
            for (int i = 1; i <= 100000; ++i)
                control.progress(i, 100000, QStringLiteral("Item %1").arg(i));
            result = 42;
        });
        QVERIFY(job.isRunning());
        QVERIFY(finished.wait(10000));
        QVERIFY(!job.isRunning());
        QVERIFY(worker != QThread::currentThread());
        QCOMPARE(result, 42);
        QVERIFY(!job.wasCancelled());
        // Every item reported, but the window's queue held one report at a time.
        QVERIFY(progressed.size() >= 1);
        // A hundred thousand reports arriving as far fewer signals shows they were merged. The
        // last signal must still carry the final count, 100000, and its text.
        QVERIFY(progressed.size() < 100000);
        QCOMPARE(progressed.last().at(0).toLongLong(), 100000);
        QCOMPARE(progressed.last().at(2).toString(), QStringLiteral("Item 100000"));
    }

    void cancelStopsTheWork()
    {
        BackgroundJob job;
        QSignalSpy finished(&job, &BackgroundJob::finished);
        // Atomic because the worker writes it while QTRY_VERIFY polls it from the test thread.
        std::atomic_bool started = false;
        bool stoppedByCancel = false;
        job.start([&](JobControl &control) {
            started = true;
            while (!control.cancelled())
                QThread::msleep(1);
            stoppedByCancel = true;
        });
        QTRY_VERIFY(started);
        // Cancelling only after the loop has started proves that cancelled() is seen by running
        // work, not just that work was never begun.
        job.cancel();
        QVERIFY(finished.wait(10000));
        QVERIFY(stoppedByCancel);
        QVERIFY(job.wasCancelled());
    }

    void aQuestionIsAskedOnTheWindowThreadWhileTheWorkWaits()
    {
        BackgroundJob job;
        QSignalSpy finished(&job, &BackgroundJob::finished);
        QThread *askedOn = nullptr;
        QString answer;
        job.start([&](JobControl &control) {
            // This can only finish because the test thread is spinning its event loop inside
            // finished.wait below.
            control.onWindowThread([&] {
                askedOn = QThread::currentThread();
                answer = QStringLiteral("Keep both");
            });
            // The answer is there as soon as the call returns.
            QCOMPARE(answer, QStringLiteral("Keep both"));
        });
        QVERIFY(finished.wait(10000));
        QCOMPARE(askedOn, QThread::currentThread());
    }

    void destroyingARunningJobCancelsAndWaits()
    {
        std::atomic_bool ended = false;
        {
            // The job leaves scope with its loop still spinning. ended being true afterwards shows
            // the destructor cancelled the work and joined the thread before returning.
            BackgroundJob job;
            job.start([&](JobControl &control) {
                while (!control.cancelled())
                    QThread::msleep(1);
                ended = true;
            });
        }
        QVERIFY(ended);
    }
};

// No widgets or painting are used, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestBackgroundJob)
#include "tst_backgroundjob.moc"

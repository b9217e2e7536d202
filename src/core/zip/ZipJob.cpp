/*
 * Runs a work function on a background runner and carries its traffic back to this object's
 * thread. The job hands itself to the work twice: once as the progress sink, whose calls become
 * signals, and once as the question source. Each question blocks the worker until the wrapped
 * questions object answers it on this object's thread. The worker writes m_outcome, and both sides
 * share m_cancel. A new job must not start while one runs.
 */
#include "core/zip/ZipJob.h"

#include "core/zip/ZipExtractor.h"

#include "core/platform/BackgroundJob.h"

#include <QThread>

namespace Orvo::Zip {

ZipJob::ZipJob(ZipQuestions &questions, QObject *parent)
    : QObject(parent), m_questions(questions), m_runner(new Platform::BackgroundJob(this))
{
    // The runner's finished signal is re-emitted as this job's own, after which outcome() holds
    // the result.
    connect(m_runner, &Platform::BackgroundJob::finished, this, &ZipJob::finished);
}

ZipJob::~ZipJob()
{
    // The work reports to this object: it stops and ends before any member goes.
    m_cancel = true;
    delete m_runner;
}

bool ZipJob::isRunning() const { return m_runner->isRunning(); }

void ZipJob::start(Work work)
{
    Q_ASSERT(!isRunning());
    // Both are reset so a second job neither starts already cancelled nor shows the previous job's
    // outcome.
    m_cancel = false;
    m_outcome = {};
    // Runs on the worker thread, so m_outcome is assigned there; the runner's JobControl is not
    // used, and cancel is seen only through m_cancel.
    m_runner->start([this, work](Platform::JobControl &) { m_outcome = work(*this, *this, m_cancel); });
}

void ZipJob::startExtract(const ExtractRequest &request)
{
    start([request](ZipProgress &progress, ZipQuestions &questions, const std::atomic_bool &cancel) {
        // The request was copied into the lambda, so the extractor works on its own copy on the
        // worker thread.
        return ZipExtractor(progress, questions, cancel).extract(request);
    });
}

template <typename Ask>
void ZipJob::onWindowThread(Ask &&ask)
{
    // The worker waits while the window's thread asks; the dialogs belong to that thread.
    if (QThread::currentThread() == thread())
        ask();
    else
        QMetaObject::invokeMethod(this, std::forward<Ask>(ask), Qt::BlockingQueuedConnection);
}

OverwriteAnswer ZipJob::overwrite(const QString &target)
{
    OverwriteAnswer answer;
    // Capturing locals by reference holds because the blocking call returns only after the lambda
    // has run; on this object's own thread a blocking queued call would deadlock, hence the direct
    // path above.
    onWindowThread([&] { answer = m_questions.overwrite(target); });
    return answer;
}

std::optional<QString> ZipJob::newPassword(const QString &fileName, const QString &tried)
{
    std::optional<QString> password;
    onWindowThread([&] { password = m_questions.newPassword(fileName, tried); });
    return password;
}

void ZipJob::badCrc(const QString &fileName)
{
    onWindowThread([&] { m_questions.badCrc(fileName); });
}

std::optional<QString> ZipJob::locateDisk(int diskNumber, const QString &expected)
{
    std::optional<QString> path;
    onWindowThread([&] { path = m_questions.locateDisk(diskNumber, expected); });
    return path;
}

bool ZipJob::readDamaged()
{
    bool read = false;
    onWindowThread([&] { read = m_questions.readDamaged(); });
    return read;
}

} // namespace Orvo::Zip

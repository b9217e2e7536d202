#include "core/zip/ZipJob.h"

#include "core/zip/ZipExtractor.h"

#include <QThread>

namespace Orvo::Zip {

ZipJob::ZipJob(ZipQuestions &questions, QObject *parent) : QObject(parent), m_questions(questions) {}

ZipJob::~ZipJob()
{
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void ZipJob::start(Work work)
{
    Q_ASSERT(!m_thread);
    m_cancel = false;
    m_outcome = {};
    m_thread = QThread::create([this, work] { m_outcome = work(*this, *this, m_cancel); });
    connect(m_thread, &QThread::finished, this, [this] {
        m_thread->deleteLater();
        m_thread = nullptr;
        emit finished();
    });
    m_thread->start();
}

void ZipJob::startExtract(const ExtractRequest &request)
{
    start([request](ZipProgress &progress, ZipQuestions &questions, const std::atomic_bool &cancel) {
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

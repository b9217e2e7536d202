#include "core/mail/MailFileSweeper.h"

#include "core/platform/BackgroundJob.h"

#include <QFile>

namespace Orvo::Mail {

MailFileSweeper::MailFileSweeper(QObject *parent) : QObject(parent) {}

MailFileSweeper::~MailFileSweeper() { waitForDone(); }

void MailFileSweeper::remove(QStringList paths)
{
    if (paths.isEmpty())
        return;
    auto *job = new Platform::BackgroundJob(this);
    m_jobs << job;
    connect(job, &Platform::BackgroundJob::finished, this, [this, job] {
        if (!m_jobs.removeOne(job))
            return; // waitForDone() has taken it already
        job->deleteLater();
        if (m_jobs.isEmpty())
            emit idle();
    });
    // The sweep never looks at Cancel: the rows are gone, and a file left would only be an orphan.
    job->start([paths = std::move(paths)](Platform::JobControl &) {
        for (const QString &path : paths)
            (void)QFile::remove(path); // a file already gone is what we want
    });
}

void MailFileSweeper::waitForDone()
{
    if (m_jobs.isEmpty())
        return;
    // Deleting a job waits for its work to end.
    qDeleteAll(std::exchange(m_jobs, {}));
    emit idle();
}

} // namespace Orvo::Mail

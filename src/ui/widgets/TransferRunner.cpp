#include "ui/widgets/TransferRunner.h"

#include "core/platform/BackgroundJob.h"
#include "core/platform/Prompter.h"
#include "ui/widgets/JobProgress.h"

#include <QWidget>
#include <memory>

namespace Orvo::Ui {

using Organizer::TransferResult;
using Platform::Prompter;

Platform::BackgroundJob *runTransfer(QWidget *parent, Prompter &prompter, const QString &title,
                                     const QString &cancelledText,
                                     std::function<TransferResult(Platform::JobControl &)> work,
                                     std::function<void()> done)
{
    auto *job = new Platform::BackgroundJob(parent);
    // Written by the worker, read once finished() has come: the worker has ended by then.
    auto result = std::make_shared<TransferResult>();
    QObject::connect(job, &Platform::BackgroundJob::finished, parent,
                     [job, result, &prompter, cancelledText, done = std::move(done)] {
                         job->deleteLater();
                         if (done)
                             done();
                         if (result->outcome == TransferResult::Outcome::Done)
                             prompter.show(Prompter::Kind::Information, result->message);
                         else if (result->outcome == TransferResult::Outcome::Failed)
                             prompter.show(Prompter::Kind::Error, result->message);
                         else
                             prompter.show(Prompter::Kind::Information, cancelledText);
                     });
    // The work's own outcome stands: a Cancel that comes after the rows were committed
    // changes nothing, and the summary says what was stored.
    job->start([result, work = std::move(work)](Platform::JobControl &control) { *result = work(control); });
    showJobProgress(parent, *job, title);
    return job;
}

} // namespace Orvo::Ui

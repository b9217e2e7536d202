#include "ui/widgets/JobProgress.h"

#include "core/platform/BackgroundJob.h"

#include <QProgressDialog>

namespace Orvo::Ui {

void showJobProgress(QWidget *parent, Platform::BackgroundJob &job, const QString &title)
{
    auto *window = new QProgressDialog(parent);
    window->setObjectName(QStringLiteral("JobProgress"));
    window->setWindowTitle(title);
    window->setWindowModality(Qt::WindowModal);
    window->setCancelButtonText(QStringLiteral("Cancel"));
    window->setAutoReset(false);
    window->setAutoClose(false);
    // Quick work finishes before the window would flash up.
    window->setMinimumDuration(400);
    // The bar counts in thousandths: totals past the int range (bytes of big files) still fit.
    window->setRange(0, 1000);
    window->setValue(0);
    QObject::connect(&job, &Platform::BackgroundJob::progressed, window,
                     [window](qint64 done, qint64 total, const QString &what) {
                         if (!what.isEmpty())
                             window->setLabelText(what);
                         if (total > 0)
                             window->setValue(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
                     });
    QObject::connect(window, &QProgressDialog::canceled, &job, &Platform::BackgroundJob::cancel);
    QObject::connect(&job, &Platform::BackgroundJob::finished, window, [window] {
        window->close();
        window->deleteLater();
    });
}

} // namespace Orvo::Ui

#pragma once

#include <QString>

class QWidget;

namespace Orvo::Platform {
class BackgroundJob;
}

namespace Orvo::Ui {

/// Shows the progress of `job` in a window-modal progress window with Cancel, once the work
/// has taken longer than a moment, and closes it when the job finishes. Cancel (or Escape)
/// cancels the job; the caller still hears finished() and says what was done.
void showJobProgress(QWidget *parent, Platform::BackgroundJob &job, const QString &title);

} // namespace Orvo::Ui

#pragma once

#include "core/organizer/TransferSummary.h"

#include <QString>
#include <functional>

class QWidget;

namespace Orvo::Platform {
class BackgroundJob;
class JobControl;
class Prompter;
} // namespace Orvo::Platform

namespace Orvo::Ui {

/// Runs an import or an export off the window's thread with the progress window and its
/// Cancel, then says what it did through the prompter (the summary, the fault, or that a
/// Cancel left everything as it was) and calls `done` on the window's thread, where the page
/// re-reads its table. The job belongs to `parent`; the returned pointer lets the page refuse
/// a second transfer while one runs.
Platform::BackgroundJob *runTransfer(QWidget *parent, Platform::Prompter &prompter, const QString &title,
                                     const QString &cancelledText,
                                     std::function<Organizer::TransferResult(Platform::JobControl &)> work,
                                     std::function<void()> done = {});

} // namespace Orvo::Ui

/*
 * Prints a paged printout in one of two ways. A target that has a printer and also implements
 * PagedPrinting goes through its paged dialog, and the chosen range is rendered once per copy,
 * each copy as its own job. Any other target gets all pages through its plain print().
 */
#include "core/platform/PagedPrinting.h"

#include "core/platform/PrintTarget.h"
#include "core/platform/Prompter.h"

#include <algorithm>

namespace Orvo::Platform {

bool PagedPrinting::printPages(PrintTarget &target, const QString &title, const QString &pdfName,
                               int pageCount, const PageRender &render, Prompter &prompter)
{
    if (pageCount < 1)
        return false;
    const auto everyPage = [&](QPagedPaintDevice &device, QString &error) {
        return render(device, 1, pageCount, error);
    };
    // The cross-cast checks whether the same object also implements PagedPrinting.
    auto *paged = dynamic_cast<PagedPrinting *>(&target);
    if (!target.hasPrinter() || !paged)
        return target.print(title, pdfName, PrintTarget::Dialog::Ask, everyPage, prompter);

    QString error;
    std::unique_ptr<PagedJobs> jobs = paged->printerPages(title, pageCount, error);
    if (!jobs) {
        if (!error.isEmpty())
            prompter.show(Prompter::Kind::Error, error);
        return false;
    }
    const PageChoice chosen = jobs->choice();
    // The dialog's range is clamped to 1..pageCount, with last never before first. For example, 0
    // to 9 with 5 pages prints pages 1 to 5.
    const int first = std::clamp(chosen.first, 1, pageCount);
    const int last = std::clamp(chosen.last, first, pageCount);
    // A copy count below 1 still prints once.
    for (int copy = 0; copy < std::max(1, chosen.copies); ++copy) {
        std::unique_ptr<PrintJob> job = jobs->nextJob(error);
        if (!job || !render(job->device(), first, last, error) || !job->finish(error)) {
            prompter.show(Prompter::Kind::Error, error);
            return false;
        }
    }
    return true;
}

} // namespace Orvo::Platform

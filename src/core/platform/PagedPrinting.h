#pragma once

#include <QString>
#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace Orvo::Platform {

class PrintJob;
class PrintTarget;
class Prompter;

/// What a print target offers beyond PrintTarget for printouts made of pages: the print
/// dialog with a page range and a number of copies, each copy printed as one job. A print
/// target without it prints every page once, after its usual dialog.
class PagedPrinting {
public:
    /// What the print dialog gave: pages `first` to `last` (from 1) and the copies.
    struct PageChoice {
        int first = 1;
        int last = 1;
        int copies = 1;
    };
    /// The jobs of one printout on the printer the user picked, one per copy.
    class PagedJobs {
    public:
        virtual ~PagedJobs() = default;
        virtual PageChoice choice() const = 0;
        /// The next copy's job; null with a message when it cannot be started.
        [[nodiscard]] virtual std::unique_ptr<PrintJob> nextJob(QString &error) = 0;
    };
    /// Paints pages `first` to `last` (from 1) on a device, a new sheet between them; false
    /// with a message when it cannot.
    using PageRender = std::function<bool(QPagedPaintDevice &device, int first, int last, QString &error)>;

    virtual ~PagedPrinting() = default;

    /// The print dialog with the page range enabled, pages 1 to `pageCount` preset to all, and
    /// copies. Null when the user cancelled (`error` stays empty) or the printer cannot be
    /// reached.
    [[nodiscard]] virtual std::unique_ptr<PagedJobs> printerPages(const QString &title, int pageCount,
                                                                  QString &error) = 0;

    /// Prints a printout of `pageCount` pages through `target`: with a printer, the pages chosen
    /// in the print dialog, each copy as one job; without one, every page into the target's PDF
    /// under `pdfName`, with the one message. Errors go to the prompter. True when something
    /// was printed or saved.
    static bool printPages(PrintTarget &target, const QString &title, const QString &pdfName, int pageCount,
                           const PageRender &render, Prompter &prompter);
};

} // namespace Orvo::Platform

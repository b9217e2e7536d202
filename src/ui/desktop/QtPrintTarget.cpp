/*
 * Jobs go to the default printer, or to the first installed one when there is no default. Each job
 * owns a high-resolution QPrinter. A single job goes through the print dialog only when asked.
 * Paged printing always shows the dialog, turns its page range and copy count into a PageChoice,
 * and then hands out one job per copy on the same printer through nextJob. After painting, finish
 * reports a failure only when the printer is left in its error state.
 */
#include "ui/desktop/QtPrintTarget.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace Orvo::Ui {

namespace {

// Returns true and fills `error` only in the Error state; otherwise `error` is left as it was.
bool printerFailed(const QPrinter &printer, QString &error)
{
    // The painter has ended the job by now; only a spooling failure is left to report.
    if (printer.printerState() != QPrinter::Error)
        return false;
    error = QStringLiteral("Cannot print: the printer %1 reported an error.").arg(printer.printerName());
    return true;
}

class PrinterJob final : public Platform::PrintJob {
public:
    explicit PrinterJob(const QPrinterInfo &info) : m_printer(info, QPrinter::HighResolution) {}

    QPrinter &printer() { return m_printer; }
    QPagedPaintDevice &device() override { return m_printer; }
    bool finish(QString &error) override { return !printerFailed(m_printer, error); }

private:
    QPrinter m_printer;
};

// One printer set up by the dialog; each copy is a job of its own on it, as a painter that
// ends and begins again on a printer starts a new job.
class PrinterPages final : public Platform::PagedPrinting::PagedJobs {
public:
    class Copy final : public Platform::PrintJob {
    public:
        // The copy holds a reference to its owner's printer, so it must not outlive the
        // PrinterPages that made it.
        explicit Copy(QPrinter &printer) : m_printer(printer) {}
        QPagedPaintDevice &device() override { return m_printer; }
        bool finish(QString &error) override { return !printerFailed(m_printer, error); }

    private:
        QPrinter &m_printer;
    };

    explicit PrinterPages(const QPrinterInfo &info) : m_printer(info, QPrinter::HighResolution) {}

    QPrinter &printer() { return m_printer; }
    void setChoice(const Platform::PagedPrinting::PageChoice &choice) { m_choice = choice; }
    Platform::PagedPrinting::PageChoice choice() const override { return m_choice; }
    // This never fails and never touches the error text. Every call returns a fresh Copy over the
    // same printer.
    std::unique_ptr<Platform::PrintJob> nextJob(QString &) override
    {
        return std::make_unique<Copy>(m_printer);
    }

private:
    QPrinter m_printer;
    Platform::PagedPrinting::PageChoice m_choice;
};

QPrinterInfo chosenPrinter()
{
    const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
    if (!standard.isNull())
        return standard;
    const QList<QPrinterInfo> installed = QPrinterInfo::availablePrinters();
    // A null QPrinterInfo means that nothing is installed; callers test for it with isNull.
    return installed.isEmpty() ? QPrinterInfo() : installed.first();
}

} // namespace

// The printers are looked up again on every call, so a printer installed later is found.
bool QtPrintTarget::hasPrinter() const { return !chosenPrinter().isNull(); }

std::unique_ptr<Platform::PrintJob> QtPrintTarget::printerJob(const QString &title, Dialog dialog,
                                                              QString &error)
{
    const QPrinterInfo info = chosenPrinter();
    if (info.isNull()) {
        error = QStringLiteral("Cannot print: no printer is installed.");
        return nullptr;
    }
    auto job = std::make_unique<PrinterJob>(info);
    job->printer().setDocName(title);
    // Only Dialog::Ask shows the dialog; any other value prints straight to the chosen printer.
    if (dialog == Dialog::Ask) {
        QPrintDialog chooser(&job->printer(), QApplication::activeWindow());
        // A cancelled dialog returns null and leaves `error` empty, which tells it apart from a
        // missing printer.
        if (chooser.exec() != QDialog::Accepted)
            return nullptr; // cancelled: nothing to report
    }
    return job;
}

std::unique_ptr<Platform::PagedPrinting::PagedJobs> QtPrintTarget::printerPages(const QString &title,
                                                                                int pageCount, QString &error)
{
    const QPrinterInfo info = chosenPrinter();
    if (info.isNull()) {
        error = QStringLiteral("Cannot print: no printer is installed.");
        return nullptr;
    }
    auto pages = std::make_unique<PrinterPages>(info);
    QPrinter &printer = pages->printer();
    printer.setDocName(title);
    // Unlike printerJob, this dialog is always shown, with its range limited to 1..pageCount and
    // preset to all pages.
    QPrintDialog chooser(&printer, QApplication::activeWindow());
    chooser.setOption(QAbstractPrintDialog::PrintPageRange, true);
    chooser.setMinMax(1, pageCount);
    chooser.setPrintRange(QAbstractPrintDialog::AllPages);
    if (chooser.exec() != QDialog::Accepted)
        return nullptr;
    // The default is every page, with the dialog's copy count floored at 1.
    PageChoice choice{1, pageCount, std::max(1, printer.copyCount())};
    // A fromPage of 0 means no range was given. If the range is reversed, last is raised to first:
    // a range of 5 to 3 gives first 5 and last 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        choice.first = printer.fromPage();
        choice.last = std::max(printer.fromPage(), printer.toPage());
    }
    // The copies are jobs of their own; the printer makes each one once.
    printer.setCopyCount(1);
    pages->setChoice(choice);
    return pages;
}

} // namespace Orvo::Ui

/*
 * Provides print jobs on a real printer. The printer is the system default, else the first
 * installed one. Each job wraps a high-resolution QPrinter that the caller paints on through
 * device() and then checks with finish().
 */
#include "ui/shell/QtPrintTarget.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace Orvo::Ui {

namespace {

class PrinterJob final : public Platform::PrintJob {
public:
    explicit PrinterJob(const QPrinterInfo &info) : m_printer(info, QPrinter::HighResolution) {}

    QPrinter &printer() { return m_printer; }
    QPagedPaintDevice &device() override { return m_printer; }
    bool finish(QString &error) override
    {
        // The painter has ended the job by now; only a spooling failure is left to report.
        if (m_printer.printerState() == QPrinter::Error) {
            error = QStringLiteral("Cannot print: the printer %1 reported an error.")
                        .arg(m_printer.printerName());
            return false;
        }
        return true;
    }

private:
    QPrinter m_printer;
};

QPrinterInfo chosenPrinter()
{
    // With no default printer the first installed printer is taken; with none at all, a null
    // QPrinterInfo stands for no printer.
    const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
    if (!standard.isNull())
        return standard;
    const QList<QPrinterInfo> installed = QPrinterInfo::availablePrinters();
    return installed.isEmpty() ? QPrinterInfo() : installed.first();
}

} // namespace

// Looks the printers up again on each call.
bool QtPrintTarget::hasPrinter() const { return !chosenPrinter().isNull(); }

std::unique_ptr<Platform::PrintJob> QtPrintTarget::printerJob(const QString &title, Dialog dialog,
                                                              QString &error)
{
    const QPrinterInfo info = chosenPrinter();
    if (info.isNull()) {
        error = QStringLiteral("Cannot print: no printer is installed.");
        // error is set only here; a cancelled dialog below leaves it untouched.
        return nullptr;
    }
    auto job = std::make_unique<PrinterJob>(info);
    job->printer().setDocName(title);
    if (dialog == Dialog::Ask) {
        // The dialog edits the job's own printer, so the user's choices travel with the returned
        // job.
        QPrintDialog chooser(&job->printer(), QApplication::activeWindow());
        if (chooser.exec() != QDialog::Accepted)
            return nullptr; // cancelled: nothing to report
    }
    return job;
}

} // namespace Orvo::Ui

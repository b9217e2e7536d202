/*
 * Creates the test printer's jobs. An Ask dialog is counted and may be cancelled, and a missing
 * printer fails with a message. Otherwise the title is recorded and the job is made by pdfJob into
 * printerOutput.
 */
#include "support/FakePrintTarget.h"

namespace Orvo::Test {

FakePrintTarget::FakePrintTarget(const QString &programFolder, bool present, QString output)
    : PrintTarget(programFolder), printerPresent(present), printerOutput(std::move(output))
{
}

std::unique_ptr<Platform::PrintJob> FakePrintTarget::printerJob(const QString &title, Dialog dialog,
                                                                QString &error)
{
    // The dialog is counted even when it is then cancelled; a cancel returns null with no error
    // text.
    if (dialog == Dialog::Ask) {
        ++dialogsShown;
        if (cancelDialog)
            return nullptr;
    }
    if (!printerPresent) {
        error = QStringLiteral("Cannot print: no printer is installed.");
        return nullptr;
    }
    jobTitles << title;
    return pdfJob(printerOutput, title, error);
}

} // namespace Orvo::Test

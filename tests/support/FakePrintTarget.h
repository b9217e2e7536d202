#pragma once

#include "core/platform/PrintTarget.h"

#include <QStringList>

namespace Orvo::Test {

/// A printer the test controls: present or absent, its jobs written to one PDF the test reads
/// back with pdfPages(); the print dialog can be answered with Cancel. Without a printer the
/// real PDF fallback into the program folder's "Docs" runs.
class FakePrintTarget final : public Platform::PrintTarget {
public:
    FakePrintTarget(const QString &programFolder, bool printerPresent, QString printerOutput = {});

    bool printerPresent;
    /// Where the printer's pages go (a PDF file).
    QString printerOutput;
    /// Answer the print dialog with Cancel.
    bool cancelDialog = false;
    /// The title of each job the printer was given, and whether its dialog was shown.
    QStringList jobTitles;
    int dialogsShown = 0;

    bool hasPrinter() const override { return printerPresent; }
    std::unique_ptr<Platform::PrintJob> printerJob(const QString &title, Dialog dialog,
                                                   QString &error) override;
};

} // namespace Orvo::Test

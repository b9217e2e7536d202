#pragma once

#include "core/AppContext.h"
#include "core/organizer/ListReport.h"

namespace Orvo::Ui {

/// Prints a report to the default printer; with no printer installed it writes a PDF into the
/// program folder's "Docs" folder and tells the user where, through the prompter. A report
/// without rows prints nothing.
class ReportPrinter final {
public:
    static void print(const Organizer::ListReport &report, AppContext &context);
    /// Where the PDF of a report goes when there is no printer.
    static QString pdfPath(const Organizer::ListReport &report, const AppContext &context);
};

} // namespace Orvo::Ui

#pragma once

#include "core/AppContext.h"
#include "core/organizer/ListReport.h"

namespace Orvo::Ui {

/// Prints a report to the default printer; with no printer installed it writes a PDF into the
/// program folder's "Docs" folder and tells the user where, through the prompter.
class ReportPrinter final {
public:
    /// The contact and webmark lists print nothing when empty; the calendar prints its
    /// headings even then, so the user sees that there is nothing to do.
    enum class WhenEmpty { Skip, PrintHeadings };

    static void print(const Organizer::ListReport &report, AppContext &context,
                      WhenEmpty whenEmpty = WhenEmpty::Skip);
    /// Where the PDF of a report goes when there is no printer.
    static QString pdfPath(const Organizer::ListReport &report, const AppContext &context);
};

} // namespace Orvo::Ui

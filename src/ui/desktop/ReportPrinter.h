#pragma once

#include "ui/shell/AppContext.h"
#include "core/organizer/ListReport.h"

namespace Orvo::Ui {

/// Prints a report straight to the default printer, without a dialog; with no printer the
/// context's print target saves it as a PDF named after the report and says where.
class ReportPrinter final {
public:
    /// The contact and webmark lists print nothing when empty; the calendar prints its
    /// headings even then, so the user sees that there is nothing to do.
    enum class WhenEmpty { Skip, PrintHeadings };

    static void print(const Organizer::ListReport &report, AppContext &context,
                      WhenEmpty whenEmpty = WhenEmpty::Skip);
    /// The name of the report's PDF when there is no printer.
    static QString pdfName(const Organizer::ListReport &report);
};

} // namespace Orvo::Ui

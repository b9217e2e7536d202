/*
 * Prints a list report through the context's print target without a dialog, optionally skipping
 * empty reports; the print result is discarded.
 */
#include "ui/desktop/ReportPrinter.h"

#include "core/platform/PrintTarget.h"

namespace Orvo::Ui {

QString ReportPrinter::pdfName(const Organizer::ListReport &report)
{
    const QString name = report.title();
    // An empty title, or one starting with a dot, gets a "List " prefix, so ".x" becomes "List
    // .x".
    return name.isEmpty() || name.startsWith(QLatin1Char('.')) ? QStringLiteral("List ") + name : name;
}

void ReportPrinter::print(const Organizer::ListReport &report, AppContext &context, WhenEmpty whenEmpty)
{
    if (report.rowCount() == 0 && whenEmpty == WhenEmpty::Skip)
        return;
    (void)context.printTarget.print(
        report.title(), pdfName(report), Platform::PrintTarget::Dialog::None,
        [&report](QPagedPaintDevice &device, QString &error) { return report.render(device, error); },
        context.prompter);
}

} // namespace Orvo::Ui

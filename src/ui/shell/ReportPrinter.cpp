/*
 * Sends a list report to the default printer. When no default printer exists, it writes the report
 * as a PDF under the program folder's Docs folder and reports the path, or the failure, through
 * the prompter.
 */
#include "ui/shell/ReportPrinter.h"

#include "core/platform/Prompter.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace Orvo::Ui {

using Platform::Prompter;

QString ReportPrinter::pdfPath(const Organizer::ListReport &report, const AppContext &context)
{
    QString name = report.title();
    // The title becomes a file name: keep it inside "Docs" whatever it holds.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    // An empty title, or one starting with a dot, gets a prefix. A title of "a/b" becomes
    // "a-b.pdf", and an empty one becomes "List .pdf".
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("List "));
    return context.path(QStringLiteral("Docs/")) + name + QStringLiteral(".pdf");
}

void ReportPrinter::print(const Organizer::ListReport &report, AppContext &context, WhenEmpty whenEmpty)
{
    // An empty report goes on only when headings are wanted.
    if (report.rowCount() == 0 && whenEmpty == WhenEmpty::Skip)
        return;
    QString error;
    // Only the default printer is looked up here, so installed printers with no default also lead
    // to the PDF path.
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (printerInfo.isNull()) {
        const QString path = pdfPath(report, context);
        // The Docs folder is made first, so the PDF has a folder to go into.
        QDir().mkpath(context.path(QStringLiteral("Docs")));
        if (!report.writePdf(path, error)) {
            context.prompter.show(Prompter::Kind::Error, error);
            return;
        }
        context.prompter.show(Prompter::Kind::Information,
                              QStringLiteral("No printer is installed, so the list was saved as\r\n") + path);
        return;
    }
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setDocName(report.title());
    if (!report.render(printer, error))
        context.prompter.show(Prompter::Kind::Error, error);
}

} // namespace Orvo::Ui

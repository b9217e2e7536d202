#pragma once

#include <QString>
#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace Orvo::Platform {

class Prompter;

/// One print job: the paged device to paint on, then finish() to send or write it.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    virtual QPagedPaintDevice &device() = 0;
    /// Ends the job (the PDF file is put in place, the printer spools); false with a message.
    [[nodiscard]] virtual bool finish(QString &error) = 0;
};

/// Where every printout goes: the default printer when one is installed, otherwise a PDF in
/// the program folder's "Docs" folder, after which the user is told where it went. The windows
/// reach it through the application context, so tests can put a fake printer in its place.
class PrintTarget {
public:
    /// Whether the platform's print dialog comes before the job (documents) or not (lists).
    enum class Dialog { None, Ask };
    /// Paints one printout on a device; false with a message when it cannot.
    using Render = std::function<bool(QPagedPaintDevice &device, QString &error)>;

    explicit PrintTarget(QString programFolder);
    virtual ~PrintTarget() = default;
    PrintTarget(const PrintTarget &) = delete;
    PrintTarget &operator=(const PrintTarget &) = delete;

    virtual bool hasPrinter() const = 0;
    /// A job on the printer titled `title`; null when the user cancelled the print dialog or
    /// the printer could not be reached (`error` then says why).
    [[nodiscard]] virtual std::unique_ptr<PrintJob> printerJob(const QString &title, Dialog dialog,
                                                               QString &error) = 0;

    /// Where the PDF of a printout named `name` goes without a printer: Docs/<name>.pdf, the
    /// name kept inside "Docs" whatever it holds.
    QString pdfPath(const QString &name) const;
    /// A job writing a PDF (A4, or letter where the locale measures in inches) through a
    /// temporary file renamed into place when the job finishes; null with a message when the
    /// file cannot be started.
    [[nodiscard]] static std::unique_ptr<PrintJob> pdfJob(const QString &path, const QString &title,
                                                          QString &error);
    /// The one message telling the user where the printout went without a printer.
    static QString savedAsPdfMessage(const QString &path);

    /// Prints through the printer or, without one, into pdfPath(pdfName) and says so; errors
    /// go to the prompter. True when something was printed or saved.
    bool print(const QString &title, const QString &pdfName, Dialog dialog, const Render &render,
               Prompter &prompter);

private:
    QString m_programFolder;
};

} // namespace Orvo::Platform

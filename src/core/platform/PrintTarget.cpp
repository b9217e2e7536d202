/*
 * Sends a printout to a printer job when a printer exists; otherwise it writes a PDF under the
 * program folder's Docs. PdfJob writes through QSaveFile, so the file appears only once finish()
 * commits it. print() reports errors, and the saved location, through the Prompter.
 */
#include "core/platform/PrintTarget.h"

#include "core/platform/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

namespace Orvo::Platform {

namespace {

class PdfJob final : public PrintJob {
public:
    PdfJob(const QString &path, const QString &title) : m_file(path)
    {
        // If the file cannot be opened, the writer stays null; isOpen reports that, and pdfJob
        // refuses the job.
        if (!m_file.open(QIODevice::WriteOnly))
            return;
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        m_writer->setTitle(title);
        m_writer->setCreator(QStringLiteral("Orvo Office"));
        m_writer->setResolution(300);
        m_writer->setPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                                  ? QPageSize(QPageSize::Letter)
                                  : QPageSize(QPageSize::A4));
    }
    ~PdfJob() override
    {
        // The writer is destroyed first because it writes into m_file.
        m_writer.reset();
        if (m_file.isOpen())
            m_file.cancelWriting(); // a job that never finished leaves no file behind
    }

    bool isOpen() const { return m_writer != nullptr; }
    QString errorString() const { return m_file.errorString(); }
    QPagedPaintDevice &device() override { return *m_writer; }
    bool finish(QString &error) override
    {
        m_writer.reset(); // the writer completes the file when it goes
        // Only after the writer is gone can commit() rename the temporary file into place.
        if (!m_file.commit()) {
            error = QStringLiteral("Cannot print to %1: %2").arg(m_file.fileName(), m_file.errorString());
            return false;
        }
        return true;
    }

private:
    QSaveFile m_file;
    std::unique_ptr<QPdfWriter> m_writer;
};

} // namespace

PrintTarget::PrintTarget(QString programFolder) : m_programFolder(std::move(programFolder)) {}

QString PrintTarget::pdfPath(const QString &name) const
{
    QString file = name;
    // Slashes become dashes, so "a/b" gives Docs/a-b.pdf. An empty name or one starting with a dot
    // gets "Printout " in front, so ".." gives Docs/Printout ...pdf. The folder is joined with no
    // separator, so it must end in a slash.
    file.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (file.isEmpty() || file.startsWith(QLatin1Char('.')))
        file.prepend(QStringLiteral("Printout "));
    return m_programFolder + QStringLiteral("Docs/") + file + QStringLiteral(".pdf");
}

std::unique_ptr<PrintJob> PrintTarget::pdfJob(const QString &path, const QString &title, QString &error)
{
    auto job = std::make_unique<PdfJob>(path, title);
    if (!job->isOpen()) {
        error = QStringLiteral("Cannot print to %1: %2").arg(path, job->errorString());
        return nullptr;
    }
    return job;
}

QString PrintTarget::savedAsPdfMessage(const QString &path)
{
    return QStringLiteral("No printer is installed, so the printout was saved as\r\n") + path;
}

bool PrintTarget::print(const QString &title, const QString &pdfName, Dialog dialog, const Render &render,
                        Prompter &prompter)
{
    QString error;
    if (hasPrinter()) {
        std::unique_ptr<PrintJob> job = printerJob(title, dialog, error);
        if (job && render(job->device(), error) && job->finish(error))
            return true;
        // An empty error means the user cancelled the dialog, so nothing is shown.
        if (!error.isEmpty())
            prompter.show(Prompter::Kind::Error, error);
        return false;
    }
    const QString path = pdfPath(pdfName);
    // The return value is ignored; if Docs cannot be made, opening the PDF fails and that error is
    // reported.
    QDir().mkpath(QFileInfo(path).path());
    std::unique_ptr<PrintJob> job = pdfJob(path, title, error);
    if (!job || !render(job->device(), error) || !job->finish(error)) {
        prompter.show(Prompter::Kind::Error, error);
        return false;
    }
    prompter.show(Prompter::Kind::Information, savedAsPdfMessage(path));
    return true;
}

} // namespace Orvo::Platform

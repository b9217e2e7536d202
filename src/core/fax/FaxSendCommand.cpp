/*
 * Turns a document into a fax request in three steps. chooseFaxName finds an unused name in the
 * sent folder, and displayLines re-wraps the document into plain lines. prepare writes those lines
 * to a temporary text file, renders it as a fax image, puts an optional cover page first and
 * builds the header with the total page count. A scope guard removes the temporary text, while any
 * rendered cover is handed back through `temporaries` for the caller to delete.
 */
#include "core/fax/FaxSendCommand.h"

#include "core/fax/FaxFolder.h"
#include "core/fax/FaxImage.h"
#include "core/fax/TextFaxRenderer.h"
#include "core/platform/Clock.h"
#include "core/platform/Prompter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

namespace Orvo::Fax {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("Fax", text); }

// Keeps the first MaxText characters; a 300-character sender keeps its first 255.
QString shortText(const QString &text) { return text.left(FaxSendCommand::MaxText); }

// efax fills the header with printf: a percent sign of the user's must stay a percent sign.
QString printfSafe(const QString &text)
{
    QString safe = text;
    // "50% off" becomes "50%% off", which printf prints back as "50% off".
    return safe.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

FaxSendCommand::FaxSendCommand(const QString &programFolder, Platform::Prompter &prompter,
                               const Platform::Clock &clock)
    : m_folder(programFolder), m_prompter(prompter), m_clock(clock)
{
}

std::optional<QString> FaxSendCommand::chooseFaxName(const QString &caption) const
{
    const QString folder = m_folder + QLatin1String(FaxFolder::SentFolder);
    // Only a plain file name: typed folders ("../x") would put the fax outside "Fax-Sent".
    QString name = FaxFolder::faxNameFor(QFileInfo(caption).fileName());
    // A name already on disk is refused, and so is a name equal to the bare extension; each typed
    // answer is checked again.
    while (QFileInfo::exists(folder + name) || name == QLatin1String(FaxFolder::Extension)) {
        m_prompter.show(Platform::Prompter::Kind::Plain,
                        QStringLiteral("A file by this name already exists in the Fax-Sent folder.\r\n"
                                       "Please choose another name for this fax file"));
        const std::optional<QString> typed =
            m_prompter.input(QStringLiteral("Fax file name"), QStringLiteral("Enter file name"), QString());
        // A cancelled prompt returns no name rather than keeping the taken one.
        if (!typed)
            return std::nullopt;
        name = FaxFolder::faxNameFor(QFileInfo(*typed).fileName());
    }
    return name;
}

QStringList FaxSendCommand::displayLines(const QTextDocument &document, int width)
{
    // An empty document has no lines at all, not one empty line.
    if (document.isEmpty())
        return {};
    // Wrapping is done on a clone so the caller's document keeps its own margin and width.
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setDocumentMargin(0);
    copy->setTextWidth(width);
    QStringList lines;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        // Asking for the block's place lays it out at the new width.
        (void)copy->documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        const QString text = block.text();
        if (!layout || layout->lineCount() == 0) {
            // A block without laid-out lines still counts as one empty line, so blank paragraphs
            // survive.
            lines << QString();
            continue;
        }
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            QString shown = text.mid(line.textStart(), line.textLength());
            // Pictures and line-separator marks are not characters of the text.
            shown.remove(QChar::ObjectReplacementCharacter);
            shown.replace(QChar::LineSeparator, QLatin1Char(' '));
            // Trailing spaces left at a wrap point are dropped.
            while (shown.endsWith(QLatin1Char(' ')))
                shown.chop(1);
            lines << shown;
        }
    }
    return lines;
}

QString FaxSendCommand::header(const QString &sender, const QString &stationId, int pageCount) const
{
    const QDateTime now = m_clock.now();
    const QLocale c = QLocale::c();
    // With sender "A", station "B" and 3 pages this gives "MM/dd/yyyy  hh:mm  A  B  %d of 3" with
    // the date and time filled in.
    return c.toString(now, QStringLiteral("MM/dd/yyyy")) + QStringLiteral("  ")
        + c.toString(now, QStringLiteral("hh:mm")) + QStringLiteral("  ") + printfSafe(shortText(sender))
        + QStringLiteral("  ") + printfSafe(shortText(stationId)) + QStringLiteral("  %d of ")
        + QString::number(pageCount);
}

std::optional<SendRequest> FaxSendCommand::prepare(const QStringList &lines, const QString &faxName,
                                                   const QString &number, const Settings &settings,
                                                   const QString &device, QStringList &temporaries,
                                                   QString *error) const
{
    const QString textPath = m_folder + QLatin1String(TemporaryText);
    // The guard deletes the temporary text on every return path, the error returns below included.
    const auto removeText = qScopeGuard([&textPath] { QFile::remove(textPath); });

    QFile text(textPath);
    if (!text.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        setError(error, tr("Cannot write %1: %2").arg(textPath, text.errorString()));
        return std::nullopt;
    }
    // Lines {"a","b"} give "\r\n\r\na\r\nb\r\n", and no lines give just the two leading empty
    // lines.
    const QString body = QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n"))
        + (lines.isEmpty() ? QString() : QStringLiteral("\r\n"));
    if (text.write(body.toUtf8()) < 0 || !text.flush()) {
        setError(error, tr("Cannot write %1: %2").arg(textPath, text.errorString()));
        return std::nullopt;
    }
    text.close();

    QStringList textLines;
    if (!TextFaxRenderer::readTextFile(textPath, textLines, error))
        return std::nullopt;
    const TextFaxRenderer renderer;
    const QString faxPath = m_folder + QLatin1String(FaxFolder::SentFolder) + faxName;
    if (!renderer.write(textLines, faxPath, error))
        return std::nullopt;

    SendRequest request;
    request.device = device;
    // The dial string is P for pulse or T for tone, then the number; the number is cut before the
    // prefix is added.
    request.dial = (settings.pulse ? QStringLiteral("P") : QStringLiteral("T")) + shortText(number);
    request.stationId = shortText(settings.stationId);

    // The cover page goes first: a fax image as it is, any other file as text.
    const QString cover = shortText(settings.coverPage);
    // A cover path that is empty, missing or not a regular file is skipped without an error.
    if (!cover.isEmpty() && QFileInfo(cover).isFile()) {
        if (FaxImage::pageCount(cover) > 0) {
            request.files << cover;
        } else {
            QStringList coverLines;
            QTemporaryFile coverFax(m_folder + QLatin1String(FaxFolder::SentFolder)
                                    + QStringLiteral(".cover-XXXXXX"));
            // Auto-removal is off so the rendered cover outlives this object; it is listed in
            // `temporaries`, or removed here if rendering fails.
            coverFax.setAutoRemove(false);
            // A cover that cannot be read as text, or whose temporary file cannot be created, is
            // left out silently.
            if (TextFaxRenderer::readTextFile(cover, coverLines) && coverFax.open()) {
                // The file is closed before rendering, which writes to it by name.
                coverFax.close();
                if (renderer.write(coverLines, coverFax.fileName())) {
                    request.files << coverFax.fileName();
                    temporaries << coverFax.fileName();
                } else {
                    QFile::remove(coverFax.fileName());
                }
            }
        }
    }
    request.files << faxPath;
    int pageCount = 0;
    for (const QString &file : std::as_const(request.files))
        pageCount += qMax(0, FaxImage::pageCount(file));
    request.header = header(settings.sender, settings.stationId, pageCount);
    return request;
}

} // namespace Orvo::Fax

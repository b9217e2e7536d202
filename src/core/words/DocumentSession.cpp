#include "core/words/DocumentSession.h"

#include "core/platform/BackgroundJob.h"

#include "core/platform/PrintTarget.h"
#include "core/platform/Prompter.h"
#include "core/words/DocumentFile.h"
#include "core/words/DocumentPrinter.h"
#include "core/words/WordsTexts.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QThread>
#include <memory>

namespace Orvo::Words {

using Platform::Prompter;

namespace {

// Reads a file on the worker thread; the document built there is handed to `home`, the
// thread that will show it, before the worker lets go of it.
std::unique_ptr<QTextDocument> readFor(QThread *home, const QString &path, bool plainText, QString &error)
{
    std::unique_ptr<QTextDocument> document = DocumentFile::read(path, plainText, error);
    if (document)
        document->moveToThread(home);
    return document;
}

/// Marks a document as the subject of the question on screen for as long as it is asked.
class AskingAbout final {
public:
    AskingAbout(QTextDocument *&slot, QTextDocument *document) : m_slot(slot), m_previous(slot)
    {
        slot = document;
    }
    ~AskingAbout() { m_slot = m_previous; }
    AskingAbout(const AskingAbout &) = delete;
    AskingAbout &operator=(const AskingAbout &) = delete;

private:
    QTextDocument *&m_slot;
    QTextDocument *m_previous;
};

} // namespace

DocumentSession::DocumentSession(Platform::Prompter &prompter, Platform::PrintTarget &printTarget,
                                 QString docsFolder, QObject *parent)
    : QObject(parent), m_prompter(prompter), m_printTarget(printTarget), m_docsFolder(std::move(docsFolder))
{
    addDocument();
    m_current = 0;
}

DocumentSession::~DocumentSession() = default;

QTextDocument *DocumentSession::document(int index) const
{
    return index >= 0 && index < count() ? m_documents[index].document : nullptr;
}

QString DocumentSession::caption(int index) const
{
    return index >= 0 && index < count() ? m_documents[index].caption : QString();
}

QString DocumentSession::fileName(int index) const
{
    return index >= 0 && index < count() ? m_documents[index].fileName : QString();
}

bool DocumentSession::isPlainText(int index) const
{
    return index >= 0 && index < count() && m_documents[index].plainText;
}

QString DocumentSession::text() const { return current()->toPlainText(); }

qint64 DocumentSession::currentLength() const { return DocumentFile::lengthOf(*current()); }

void DocumentSession::setCurrent(int index)
{
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    emit currentChanged(index);
}

void DocumentSession::setPlainText(bool plainText)
{
    if (currentEntry().plainText == plainText)
        return;
    currentEntry().plainText = plainText;
    emit documentChanged(m_current);
}

int DocumentSession::addDocument()
{
    Entry entry;
    entry.document = new QTextDocument(this);
    entry.caption = WordsTexts::Untitled;
    m_documents.append(entry);
    const int index = count() - 1;
    emit documentAdded(index);
    return index;
}

int DocumentSession::indexOf(const QTextDocument *document) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_documents[i].document == document)
            return i;
    }
    return -1;
}

bool DocumentSession::refusedWhileAsking()
{
    if (!m_askingAbout)
        return false;
    m_prompter.show(Prompter::Kind::Information, WordsTexts::questionOpen(caption(indexOf(m_askingAbout))));
    return true;
}

void DocumentSession::removeAt(int index)
{
    QTextDocument *gone = m_documents.takeAt(index).document;
    emit documentClosed(index);
    // Editors may still point at it until they have followed the signal.
    gone->deleteLater();
    // The first document becomes current, as a user expects after closing a tab.
    m_current = -1;
    setCurrent(0);
}

void DocumentSession::newDocument()
{
    if (m_busy)
        return;
    if (!current()->isModified() && currentLength() == 0)
        return; // the empty current document is reused
    setCurrent(addDocument());
}

void DocumentSession::discardCurrent()
{
    if (count() > 1 && !m_busy && !refusedWhileAsking())
        removeAt(m_current);
}

bool DocumentSession::open()
{
    if (m_busy || refusedWhileAsking())
        return false;
    newDocument();
    const std::optional<QString> chosen = m_prompter.openFile(QStringLiteral("Open"), m_docsFolder);
    if (!chosen) {
        discardCurrent();
        return false;
    }
    return openFile(*chosen);
}

bool DocumentSession::openFile(const QString &path)
{
    if (m_busy || refusedWhileAsking())
        return false;
    const int index = m_current;
    Entry &entry = m_documents[index];
    entry.plainText = DocumentFile::isPlainTextName(path);
    entry.caption = DocumentFile::captionOf(path);
    emit documentChanged(index);

    const bool plainText = entry.plainText;
    QThread *home = thread();
    std::unique_ptr<QTextDocument> loaded;
    QString error;
    runOffThread(QStringLiteral("Opening %1").arg(entry.caption),
                 [&] { loaded = readFor(home, path, plainText, error); });
    if (!loaded) {
        m_prompter.show(Prompter::Kind::Error, error);
        return false;
    }
    loaded->setParent(this);
    QTextDocument *replaced = m_documents[index].document;
    m_documents[index].document = loaded.release();
    m_documents[index].document->setModified(false);
    m_documents[index].fileName = path;
    emit documentChanged(index);
    replaced->deleteLater();
    return true;
}

DocumentSession::SaveResult DocumentSession::save()
{
    if (m_busy || refusedWhileAsking())
        return SaveResult::Cancelled;
    return saveCurrent();
}

DocumentSession::SaveResult DocumentSession::saveCurrent()
{
    QTextDocument *document = current();
    const QString caption = currentCaption();
    if (!document->isModified()) {
        m_prompter.show(Prompter::Kind::Information, WordsTexts::notChanged(caption));
        return SaveResult::Unchanged;
    }
    // What is saved is what the user had when they asked to save, taken before the file
    // dialog: whatever arrives while it is open (its replace question included) cannot change
    // or empty it. The document is encoded here, so it is never read from two threads, and the
    // worker writes the bytes: encoding is several times quicker than copying the document for
    // a worker to read (0.3 s against 2 s for five million characters), and the disk, which can
    // take any time, is waited for off this thread. Changes typed later leave it modified.
    const int revision = document->revision();
    const QByteArray bytes = DocumentFile::encode(*document, currentEntry().plainText);
    std::optional<QString> chosen;
    {
        const AskingAbout asking(m_askingAbout, document);
        chosen = m_prompter.saveFile(QStringLiteral("Save As"), m_docsFolder + QLatin1Char('/') + caption,
                                     WordsTexts::SaveFilter, WordsTexts::DefaultExtension);
    }
    if (!chosen)
        return SaveResult::Cancelled;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + WordsTexts::DefaultExtension;

    bool written = false;
    QString error;
    runOffThread(QStringLiteral("Saving %1").arg(DocumentFile::captionOf(path)),
                 [&] { written = DocumentFile::writeBytes(path, bytes, error); });
    if (!written) {
        m_prompter.show(Prompter::Kind::Error, error);
        return SaveResult::Failed;
    }
    const int index = indexOf(document);
    if (index < 0)
        return SaveResult::Saved;
    Entry &entry = m_documents[index];
    entry.caption = DocumentFile::captionOf(path);
    entry.fileName = path;
    if (entry.document->revision() == revision)
        entry.document->setModified(false);
    emit documentChanged(index);
    return SaveResult::Saved;
}

bool DocumentSession::isModified(int index) const
{
    return index >= 0 && index < count() && m_documents[index].document->isModified();
}

int DocumentSession::changedCount() const
{
    int changed = 0;
    for (int i = 0; i < count(); ++i)
        changed += isModified(i) ? 1 : 0;
    return changed;
}

bool DocumentSession::closeCurrent()
{
    Prompter::Button none = Prompter::Button::None;
    return closeCurrent(none, false);
}

bool DocumentSession::closeCurrent(Prompter::Button &toAll, bool offerToAll)
{
    if (m_busy || refusedWhileAsking())
        return false;
    QTextDocument *document = current();
    if (document->isModified()) {
        Prompter::Button answer = toAll;
        if (answer == Prompter::Button::None) {
            Prompter::Buttons offered =
                Prompter::Button::Yes | Prompter::Button::No | Prompter::Button::Cancel;
            if (offerToAll)
                offered |= Prompter::Button::YesToAll | Prompter::Button::NoToAll;
            const AskingAbout asking(m_askingAbout, document);
            answer = m_prompter.ask(Prompter::Kind::Confirmation, WordsTexts::closeQuestion(currentCaption()),
                                    offered);
            if (answer == Prompter::Button::YesToAll || answer == Prompter::Button::NoToAll)
                toAll = answer;
        }
        if (answer == Prompter::Button::Cancel)
            return false;
        // Whatever came meanwhile may have moved to another tab; the answer is about this one.
        setCurrent(indexOf(document));
        // A cancelled save dialog still closes the document; a write that failed does
        // not, so a document is never dropped after the user asked to keep it.
        const bool saving = answer == Prompter::Button::Yes || answer == Prompter::Button::YesToAll;
        if (saving && saveCurrent() == SaveResult::Failed)
            return false;
    }
    if (count() == 1) {
        Entry &entry = currentEntry();
        entry.document->clear();
        entry.document->clearUndoRedoStacks();
        entry.document->setModified(false);
        entry.plainText = false;
        entry.caption = WordsTexts::Untitled;
        entry.fileName.clear();
        emit documentChanged(m_current);
    } else {
        removeAt(m_current);
    }
    return true;
}

bool DocumentSession::closeAll()
{
    const int documents = count();
    Prompter::Button toAll = Prompter::Button::None;
    for (int i = 0; i < documents; ++i) {
        setCurrent(0);
        // Answering once for all only makes sense while another changed document follows.
        if (!closeCurrent(toAll, changedCount() > 1))
            return false;
    }
    return true;
}

bool DocumentSession::insertFile(QTextCursor &cursor)
{
    if (m_busy)
        return false;
    const std::optional<QString> chosen = m_prompter.openFile(QStringLiteral("Open"), m_docsFolder);
    if (!chosen)
        return false;
    const QString path = *chosen;
    QThread *home = thread();
    std::unique_ptr<QTextDocument> loaded;
    QString error;
    runOffThread(QStringLiteral("Opening %1").arg(DocumentFile::captionOf(path)),
                 [&] { loaded = readFor(home, path, false, error); });
    if (loaded
        && currentLength() - (cursor.selectionEnd() - cursor.selectionStart())
                + DocumentFile::lengthOf(*loaded)
            > DocumentFile::MaxLength) {
        error = QStringLiteral("Cannot insert %1: the document would hold more than 5,000,000 characters.")
                    .arg(DocumentFile::captionOf(path));
        loaded.reset();
    }
    if (!loaded) {
        m_prompter.show(Prompter::Kind::Error, error);
        return false;
    }
    // Inserted straight at the caret: the user's clipboard is left as it was.
    cursor.insertFragment(QTextDocumentFragment(loaded.get()));
    return true;
}

QString DocumentSession::pdfName() const
{
    const QString caption = currentCaption();
    return caption == WordsTexts::Untitled ? QStringLiteral("Untitled")
                                           : QFileInfo(caption).completeBaseName();
}

bool DocumentSession::print(const TMargin &margins)
{
    if (m_busy)
        return false;
    const QTextDocument &document = *current();
    return m_printTarget.print(
        currentCaption(), pdfName(), Platform::PrintTarget::Dialog::Ask,
        [&](QPagedPaintDevice &device, QString &error) {
            return DocumentPrinter::print(document, device, margins, error);
        },
        m_prompter);
}

void DocumentSession::runOffThread(const QString &status, const std::function<void()> &work)
{
    m_busy = true;
    emit busyChanged(true, status);
    Platform::BackgroundJob job;
    QEventLoop waiting;
    connect(&job, &Platform::BackgroundJob::finished, &waiting, &QEventLoop::quit);
    job.start([&work](Platform::JobControl &) { work(); });
    // The command that asked (Open, Save, a Save before Exit) goes on with the result, so it
    // waits here; painting, timers and other events go on meanwhile, and the user's input
    // waits, so no second command can start on a document that is being read or written.
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    m_busy = false;
    emit busyChanged(false, QString());
}

} // namespace Orvo::Words

#pragma once

#include "core/platform/Prompter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QTextCursor;
class QTextDocument;

namespace Orvo::Platform {
class PrintTarget;
} // namespace Orvo::Platform

namespace Orvo::Words {

class TMargin;

/// The open documents of the word processor, one QTextDocument per tab, and the file
/// commands on them: new (reusing an empty, unchanged current document), open, save, close,
/// insert a file and print. Each document has a caption (its file name, or "[Untitled]"),
/// the file it came from or went to, and a plain-text flag that decides how it is saved.
/// Reading and writing files run on a worker thread while the caller's event loop goes on;
/// busyChanged() tells the window to show progress and hold further commands meanwhile.
/// The session owns the documents; windows show them and follow its signals.
class DocumentSession final : public QObject {
    Q_OBJECT
public:
    /// How a save ended: the Close command goes on after all but a failed write.
    enum class SaveResult { Saved, Unchanged, Cancelled, Failed };

    DocumentSession(Platform::Prompter &prompter, Platform::PrintTarget &printTarget, QString docsFolder,
                    QObject *parent = nullptr);
    ~DocumentSession() override;

    int count() const { return int(m_documents.size()); }
    int currentIndex() const { return m_current; }
    QTextDocument *document(int index) const;
    QTextDocument *current() const { return document(m_current); }
    QString caption(int index) const;
    QString currentCaption() const { return caption(m_current); }
    /// The file the document was opened from or last saved to; empty for a new document.
    QString fileName(int index) const;
    QString currentFileName() const { return fileName(m_current); }
    bool isPlainText(int index) const;
    /// The current document as plain text.
    QString text() const;
    /// Characters in the current document, paragraph breaks included.
    qint64 currentLength() const;
    /// True while a file is read or written; commands are refused meanwhile.
    bool isBusy() const { return m_busy; }
    QString docsFolder() const { return m_docsFolder; }

    void setCurrent(int index);
    void setPlainText(bool plainText);

    /// A new document becomes current, unless the current one is empty and unchanged.
    void newDocument();
    /// Opens a file the user picks into a new (or the reused empty) document; a cancelled
    /// choice drops that document again when others remain. False when nothing was opened.
    bool open();
    /// Opens a known file the same way, without asking for it.
    bool openFile(const QString &path);
    /// Asks for a file name and saves the current document there: what it held when asked,
    /// whatever happens while the file name is chosen.
    SaveResult save();
    /// Closes the current document, asking to save it when changed; the last document is
    /// emptied instead. False when the user cancelled or the save failed.
    bool closeCurrent();
    /// Closes every document in turn; false when one of them was kept. While more than one
    /// changed document is left, each question also offers to save or discard all of them.
    /// Closing, opening into and discarding are refused, with a message, while a question about a
    /// document (its save dialog, its save-changes question) is open: an exit arriving through the
    /// tray meanwhile must not empty the document under that question.
    bool closeAll();
    /// True when the document has changes not yet saved.
    bool isModified(int index) const;
    /// Drops the current document without asking, when others remain.
    void discardCurrent();
    /// Inserts a file the user picks at `cursor` (on the current document), replacing its
    /// selection, unless the document would pass the length limit.
    bool insertFile(QTextCursor &cursor);
    /// Prints the current document through the print dialog, or without a printer into a PDF
    /// in "Docs", inside the page narrowed by `margins`.
    bool print(const TMargin &margins);
    /// The name the current document's PDF gets without a printer.
    QString pdfName() const;

signals:
    void documentAdded(int index);
    void documentClosed(int index);
    void currentChanged(int index);
    /// The document at `index` was replaced (a file was opened into it) or its caption or
    /// plain-text flag changed.
    void documentChanged(int index);
    /// File work started (with a status text such as "Opening report.rtf") or ended.
    void busyChanged(bool busy, const QString &status);

private:
    struct Entry {
        QTextDocument *document = nullptr;
        QString fileName;
        QString caption;
        bool plainText = false;
    };

    int addDocument();
    int indexOf(const QTextDocument *document) const;
    /// True, after saying so, while a question about a document is open.
    bool refusedWhileAsking();
    SaveResult saveCurrent();
    /// Closes the current document; `toAll` carries a Yes to All or No to All from one
    /// document to the next, and `offerToAll` adds those answers to the question.
    bool closeCurrent(Platform::Prompter::Button &toAll, bool offerToAll);
    int changedCount() const;
    void removeAt(int index);
    /// Runs `work` on a worker thread, keeping this thread's events going until it ends.
    void runOffThread(const QString &status, const std::function<void()> &work);
    Entry &currentEntry() { return m_documents[m_current]; }

    Platform::Prompter &m_prompter;
    Platform::PrintTarget &m_printTarget;
    QString m_docsFolder;
    QList<Entry> m_documents;
    int m_current = -1;
    bool m_busy = false;
    QTextDocument *m_askingAbout = nullptr; // the document whose question is on screen
};

} // namespace Orvo::Words

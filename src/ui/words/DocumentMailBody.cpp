/*
 * Lends the word processor's current editor to mail as a message body. The editor is fetched
 * through the callback anew on each call, so the body follows whichever document is current. With
 * no editor the body is empty and signing changes nothing.
 */
#include "ui/words/DocumentMailBody.h"

#include "core/words/DocumentFile.h"

#include <QTextDocument>
#include <QTextEdit>

namespace Orvo::Ui {

DocumentMailBody::DocumentMailBody(std::function<QTextEdit *()> currentEditor)
    : m_currentEditor(std::move(currentEditor))
{
}

bool DocumentMailBody::appendSignature(const QString &signatureFile, QString &error)
{
    QTextEdit *editor = m_currentEditor();
    if (!editor)
        return true;
    // Read as the editor reads a file: RTF when it is RTF, text otherwise.
    const std::unique_ptr<QTextDocument> signature = Words::DocumentFile::read(signatureFile, false, error);
    // A signature file that cannot be read leaves the document untouched and returns false with
    // the reader's error.
    if (!signature)
        return false;
    editor->setPlainText(editor->toPlainText() + QStringLiteral("\n\n") + signature->toPlainText());
    return true;
}

QString DocumentMailBody::text() const
{
    const QTextEdit *editor = m_currentEditor();
    return editor ? editor->toPlainText() : QString();
}

} // namespace Orvo::Ui

#pragma once

#include <QDialog>
#include <QTextDocumentFragment>

class QLabel;
class QTextEdit;

namespace Orvo::Organizer {
class ReferenceDocuments;
}

namespace Orvo::Ui {

/// "    Display Reference Documents": the document the table is put on, read-only, with Copy
/// into a new word-processor document.
class TRefDocForm final : public QDialog {
    Q_OBJECT
public:
    TRefDocForm(Organizer::ReferenceDocuments &documents, QWidget *parent = nullptr);

public slots:
    void BtnCopyClick();
    void BtnExitClick();

signals:
    /// The whole document with its formatting, for a new document of the word processor.
    void copyRequested(const QTextDocumentFragment &content);

private:
    Organizer::ReferenceDocuments &m_documents;
    QLabel *m_name;
    QLabel *m_note; // says why a damaged document is shown without its formatting
    QTextEdit *m_text;
};

} // namespace Orvo::Ui

/*
 * Shows one reference document, read-only, in a dialog. The constructor reads the current row's
 * name and memo from the table that ReferenceDocuments holds. It turns the memo into a rich-text
 * document and reveals a note when the memo comes back damaged. Copy captures the shown content,
 * calls rest() on the documents, emits copyRequested and closes the dialog. Exit only closes it.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/organizer/TRefDocForm.h"

#include "core/organizer/ReferenceDocuments.h"
#include "core/store/Table.h"
#include "core/words/RichMemo.h"
#include "ui/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Orvo::Ui {

TRefDocForm::TRefDocForm(Organizer::ReferenceDocuments &documents, QWidget *parent)
    : QDialog(parent), m_documents(documents)
{
    setObjectName(QStringLiteral("TRefDocForm"));
    setWindowTitle(QStringLiteral("    Display Reference Documents"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(575, 381);

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("DBText1"));
    m_name->setAlignment(Qt::AlignCenter);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);

    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("DBRicheditRefDoc"));
    m_text->setAccessibleName(QStringLiteral("Reference document"));
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LblDamaged"));
    m_note->setWordWrap(true);
    m_note->hide();

    // The view holds its own copy of the row, so it no longer follows the table once shown.
    const Store::Table &table = documents.table();
    // With an empty table the name, note and text stay blank, and Copy is disabled below, so
    // BtnCopyClick can only run on a view that got a row.
    if (!table.isEmpty()) {
        m_name->setText(table.text(QStringLiteral("RecordName")));
        QString damage;
        std::unique_ptr<QTextDocument> document =
            Words::RichMemo::toDocument(table.text(QStringLiteral("Memo1")), &damage);
        m_note->setText(damage);
        m_note->setVisible(!damage.isEmpty());
        // Only the point size changes, to 10, and the family and style come from the converted
        // document.
        QFont font = document->defaultFont();
        font.setPointSize(10);
        document->setDefaultFont(font);
        // QTextEdit owns a set document only when it is the document's parent. Reparenting before
        // release() makes the view delete it, so nothing leaks once the unique_ptr lets go.
        document->setParent(m_text);
        m_text->setDocument(document.release());
    }

    QPushButton *copy = textButton(QStringLiteral("BtnCopy"), QStringLiteral("&Copy"), this,
                                   QStringLiteral("Copy this document into a new document"));
    copy->setIcon(glyph(Glyph::Copy));
    QPushButton *exit = textButton(QStringLiteral("BtnExit"), QStringLiteral("&Exit"), this);
    exit->setIcon(glyph(Glyph::Exit));
    // Uses the same emptiness test as the block above, so Copy is enabled exactly when a document
    // was loaded.
    copy->setEnabled(!table.isEmpty());
    connect(copy, &QPushButton::clicked, this, &TRefDocForm::BtnCopyClick);
    connect(exit, &QPushButton::clicked, this, &TRefDocForm::BtnExitClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addWidget(m_note);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
}

void TRefDocForm::BtnCopyClick()
{
    // The content goes straight to the new document, not through the clipboard, so what
    // the user had copied before is still there afterwards.
    const QTextDocumentFragment content(m_text->document());
    m_documents.rest();
    emit copyRequested(content);
    // Closing ends the caller's modal exec(), after the signal has already been delivered.
    close();
}

void TRefDocForm::BtnExitClick() { close(); }

} // namespace Orvo::Ui

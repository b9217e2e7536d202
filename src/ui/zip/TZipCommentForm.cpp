/*
 * A dialog that shows a text in an editable or read-only box, with OK to accept and, when
 * editable, Cancel to reject; text() returns the box's contents. Each time the dialog is shown,
 * the box takes focus and, if the text is not empty, the caret moves to the end and the text
 * scrolls so the last lines are in view.
 */
#include "ui/zip/TZipCommentForm.h"

#include "ui/widgets/Controls.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace Orvo::Ui {

TZipCommentForm::TZipCommentForm(const QString &caption, const QString &text, bool readOnly, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TZipCommentForm"));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(392, 214);

    m_memo = new QPlainTextEdit(text, this);
    m_memo->setObjectName(QStringLiteral("CommentMemo"));
    m_memo->setAccessibleName(caption);
    m_memo->setFrameShape(QFrame::Box);
    m_memo->setTabChangesFocus(false); // tabs belong to the text
    m_memo->setReadOnly(readOnly);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_ok = textButton(QStringLiteral("BtnOK"), QStringLiteral("OK"), this);
    m_cancel = textButton(QStringLiteral("BtnCancel"), QStringLiteral("Cancel"), this);
    // Enter accepts only when the text can be edited, and autoDefault is off on both buttons, so a
    // focused button never takes over Enter from the box.
    m_ok->setDefault(!readOnly);
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    // Read-only, OK alone closes the dialog, and it does so through accept().
    m_cancel->setVisible(!readOnly);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TZipCommentForm::text() const { return m_memo->toPlainText(); }

void TZipCommentForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TZipCommentForm::FormShow()
{
    // The end of the text in view, with the caret after its last character.
    m_memo->setFocus();
    // An empty text needs no caret move or scroll, so the box only takes focus.
    if (m_memo->document()->isEmpty())
        return;
    m_memo->moveCursor(QTextCursor::End);
    m_memo->ensureCursorVisible();
    // The scroll bar is also pushed to its maximum, so the view is at the bottom even where
    // ensureCursorVisible stops as soon as the caret is in view.
    m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
}

} // namespace Orvo::Ui

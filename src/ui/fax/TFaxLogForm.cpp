/*
 * A dialog shows a fax log read-only, without wrapping, with an OK button. Each time it appears,
 * it focuses the text and scrolls to the end, where the newest entries are.
 */
#include "ui/fax/TFaxLogForm.h"

#include "ui/widgets/Controls.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace Orvo::Ui {

TFaxLogForm::TFaxLogForm(const QString &title, const QString &text, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TZipCommentForm"));
    setWindowTitle(title);
    resize(550, 300);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("CommentMemo"));
    // The memo's accessible name is the dialog title.
    m_memo->setAccessibleName(title);
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setPlainText(text);
    QPushButton *ok = textButton(QStringLiteral("BtnOK"), QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFaxLogForm::showEvent(QShowEvent *event)
{
    // The base handler runs first, so the text is laid out before it scrolls.
    QDialog::showEvent(event);
    // The newest entries are at the end.
    m_memo->setFocus();
    m_memo->moveCursor(QTextCursor::End);
    // The scroll bar is set to its maximum as well as the cursor moved, so the last line is
    // visible.
    m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
}

} // namespace Orvo::Ui

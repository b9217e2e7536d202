/*
 * A modeless, always-on-top find and replace dialog that searches whichever editor is current when
 * a button is pressed. Each action packs the fields and boxes into a FindRequest and hands it to
 * the find tool with a copy of the editor's cursor. While that call runs, the form keeps the
 * editor, so the tool's reveal callback can move its cursor and scroll to it. For a match or an
 * upward search, reveal also gives the editor the focus. The action buttons are enabled only while
 * the Find field holds text.
 */
#include "ui/words/TFindReplaceForm.h"

#include "ui/widgets/Controls.h"
#include "ui/words/TorvoRichEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace Orvo::Ui {

namespace {

// Makes a check box with the given object name and caption.
QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

TFindReplaceForm::TFindReplaceForm(Platform::Prompter &prompter,
                                   std::function<TorvoRichEdit *()> currentEditor, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_tool(prompter),
      m_currentEditor(std::move(currentEditor))
{
    setObjectName(QStringLiteral("TFindReplaceForm"));
    setWindowTitle(QStringLiteral("Find / Replace"));
    // Being modeless, the dialog lets the user go on editing the document while it stays open.
    setModal(false);

    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("FEdit"));
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("REdit"));
    m_wholeWord = checkBox(QStringLiteral("wword"), QStringLiteral("&Whole Word"), this);
    m_matchCase = checkBox(QStringLiteral("mcase"), QStringLiteral("&Match Case "), this);
    m_startAtTop = checkBox(QStringLiteral("starttop"), QStringLiteral("&Start at Top"), this);
    m_searchUp = checkBox(QStringLiteral("searchup"), QStringLiteral("Search &Up"), this);
    m_findNext = textButton(QStringLiteral("BtnFindNext"), QStringLiteral("Find &Next"), this);
    m_replaceOne = textButton(QStringLiteral("BtnReplace"), QStringLiteral("&Replace"), this);
    m_replaceAll = textButton(QStringLiteral("BtnReplaceAll"), QStringLiteral("Replace &All"), this);
    QPushButton *cancel = textButton(QStringLiteral("BtnCancel"), QStringLiteral("Cancel"), this);
    for (QPushButton *action : {m_findNext, m_replaceOne, m_replaceAll})
        action->setEnabled(false);
    // Enter in either field runs Find Next.
    m_findNext->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(buddyLabel(QStringLiteral("&Find:"), m_find, this), 0, 0);
    grid->addWidget(m_find, 0, 1, 1, 2);
    grid->addWidget(buddyLabel(QStringLiteral("Re&place with:"), m_replace, this), 1, 0);
    grid->addWidget(m_replace, 1, 1, 1, 2);
    grid->addWidget(m_wholeWord, 2, 1);
    grid->addWidget(m_startAtTop, 2, 2);
    grid->addWidget(m_matchCase, 3, 1);
    grid->addWidget(m_searchUp, 3, 2);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_findNext, m_replaceOne, m_replaceAll, cancel})
        buttons->addWidget(button);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 3, 4, 1);
    grid->setColumnMinimumWidth(1, 110);
    grid->setColumnMinimumWidth(2, 110);
    // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Each search shows its match in the editor before any message about it.
    m_tool.setReveal([this](const QTextCursor &cursor) { reveal(cursor); });
    connect(m_find, &QLineEdit::textChanged, this, &TFindReplaceForm::FEditChange);
    connect(m_findNext, &QPushButton::clicked, this, &TFindReplaceForm::BtnFindNextClick);
    connect(m_replaceOne, &QPushButton::clicked, this, &TFindReplaceForm::BtnReplaceClick);
    connect(m_replaceAll, &QPushButton::clicked, this, &TFindReplaceForm::BtnReplaceAllClick);
    connect(cancel, &QPushButton::clicked, this, &TFindReplaceForm::BtnCancelClick);
}

void TFindReplaceForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus returns to the Find field each time the dialog is shown, not only the first.
    FormShow();
}

void TFindReplaceForm::FormShow() { m_find->setFocus(); }

void TFindReplaceForm::FEditChange(const QString &text)
{
    for (QPushButton *action : {m_findNext, m_replaceOne, m_replaceAll})
        action->setEnabled(!text.isEmpty());
}

void TFindReplaceForm::BtnFindNextClick() { run(Action::FindNext); }
void TFindReplaceForm::BtnReplaceClick() { run(Action::Replace); }
void TFindReplaceForm::BtnReplaceAllClick() { run(Action::ReplaceAll); }
// Cancel only hides the dialog, so its texts and boxes are kept for the next time it is shown.
void TFindReplaceForm::BtnCancelClick() { hide(); }

void TFindReplaceForm::run(Action action)
{
    // An empty callback counts as no editor.
    TorvoRichEdit *editor = m_currentEditor ? m_currentEditor() : nullptr;
    if (!editor || m_find->text().isEmpty())
        return;
    Words::FindRequest request{m_find->text(),           m_replace->text(),         m_wholeWord->isChecked(),
                               m_matchCase->isChecked(), m_startAtTop->isChecked(), m_searchUp->isChecked()};
    // m_editor is set only for the length of the tool call and cleared afterwards, so reveal acts
    // only on searches started here.
    m_editor = editor;
    m_upward = request.searchUp;
    QTextCursor cursor = editor->textCursor();
    if (action == Action::FindNext)
        (void)m_tool.findNext(cursor, request);
    else if (action == Action::Replace)
        (void)m_tool.replace(cursor, request);
    else
        (void)m_tool.replaceAll(cursor, request);
    // The box takes back whatever startAtTop the request holds after the call, so any change the
    // tool makes to it shows in the dialog.
    m_startAtTop->setChecked(request.startAtTop);
    m_editor = nullptr;
}

void TFindReplaceForm::reveal(const QTextCursor &cursor)
{
    // Outside a run there is no editor to reveal in, so the call does nothing.
    if (!m_editor)
        return;
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();
    // A match takes the focus into the editor; so does the end of an upward search.
    if (cursor.hasSelection() || m_upward) {
        // activateWindow brings the editor's window forward before the editor takes the focus.
        m_editor->window()->activateWindow();
        m_editor->setFocus();
    }
}

} // namespace Orvo::Ui

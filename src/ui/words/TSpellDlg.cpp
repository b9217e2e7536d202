/*
 * Builds the spelling dialog and relays between the user and a Words::SpellCheck. When the check
 * emits wordFound, the dialog selects that word in the editor, shows it in its sentence with
 * suggestions and enables the answer controls. Each answer disables them again through
 * setReading(true) and calls the matching check method. The check reads on until its next
 * wordFound, finished or failed. The check starts only on the first showEvent. On finished the
 * dialog sets m_completed and accepts; on failed it shows the error and closes. Cancel and Escape
 * both go through the overridden reject, which cancels the check first.
 */
#include "ui/words/TSpellDlg.h"

#include "core/platform/Prompter.h"
#include "core/words/SpellCheck.h"
#include "core/words/SpellLanguage.h"
#include "ui/widgets/Controls.h"
#include "ui/words/TorvoRichEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

namespace {

// How much of the sentence around the word the dialog shows on each side.
constexpr int ContextReach = 60;

} // namespace

TSpellDlg::TSpellDlg(Words::SpellCheck &check, const Words::SpellLanguage &language,
                     Platform::Prompter &prompter, TorvoRichEdit &editor, QWidget *parent)
    : QDialog(parent), m_check(check), m_language(language), m_prompter(prompter), m_editor(editor)
{
    setObjectName(QStringLiteral("SpellDlg1"));
    setWindowTitle(language.caption);

    m_context = new QLabel(this);
    m_context->setObjectName(QStringLiteral("SpContext"));
    m_context->setTextFormat(Qt::RichText);
    m_context->setWordWrap(true);
    m_context->setFrameShape(QFrame::StyledPanel);
    m_context->setAutoFillBackground(true);
    m_context->setBackgroundRole(QPalette::Base);
    // Leaves room for three lines of context; the extra 8 pixels cover the 4-pixel margin set
    // below, on top and bottom.
    m_context->setMinimumHeight(3 * fontMetrics().height() + 8);
    m_context->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_context->setMargin(4);
    m_word = new QLabel(this);
    m_word->setObjectName(QStringLiteral("SpWord"));
    QFont bold = m_word->font();
    bold.setBold(true);
    m_word->setFont(bold);
    m_changeTo = new QLineEdit(this);
    m_changeTo->setObjectName(QStringLiteral("SpEditChangeTo"));
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("SpListSuggest"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("SpLblStatus"));

    auto *fields = new QGridLayout;
    fields->addWidget(m_context, 0, 0, 1, 2);
    auto *notFound = new QLabel(language.notInDictionary, this);
    fields->addWidget(notFound, 1, 0);
    fields->addWidget(m_word, 1, 1);
    fields->addWidget(buddyLabel(language.changeTo, m_changeTo, this), 2, 0);
    fields->addWidget(m_changeTo, 2, 1);
    auto *suggestionsLabel = buddyLabel(language.suggestions, m_suggestions, this);
    fields->addWidget(suggestionsLabel, 3, 0, Qt::AlignTop);
    fields->addWidget(m_suggestions, 3, 1);
    // The accent row exists only when the language lists accents; each button types its character
    // at the caret of Change to.
    if (!language.accents.isEmpty()) {
        auto *accents = new QHBoxLayout;
        accents->setSpacing(2);
        for (int i = 0; i < language.accents.size(); ++i) {
            const QChar accent = language.accents.at(i);
            auto *button = new QToolButton(this);
            button->setObjectName(QStringLiteral("SpBtnAccent%1").arg(i));
            button->setText(accent);
            button->setAccessibleName(accent);
            button->setFocusPolicy(Qt::NoFocus); // the accent goes where the caret of "Change to" is
            button->setMinimumWidth(24);
            accents->addWidget(button);
            connect(button, &QToolButton::clicked, this, [this, accent] { m_changeTo->insert(accent); });
            // Accent buttons join m_answers, so they are disabled together with the answers while
            // the check reads.
            m_answers << button;
        }
        accents->addStretch(1);
        fields->addLayout(accents, 4, 1);
    }
    fields->addWidget(m_status, 5, 0, 1, 2);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QVBoxLayout;
    // The answer buttons: object name, caption from the language and slot. The captions are
    // references into the language's strings, and the table is used only inside this constructor.
    const struct {
        const char *name;
        const QString &caption;
        void (TSpellDlg::*slot)();
    } actions[] = {
        {"SpBtnReplace", language.replace, &TSpellDlg::SpBtnReplaceClick},
        {"SpBtnReplaceAll", language.replaceAll, &TSpellDlg::SpBtnReplaceAllClick},
        {"SpBtnSkip", language.skip, &TSpellDlg::SpBtnSkipClick},
        {"SpBtnSkipAll", language.skipAll, &TSpellDlg::SpBtnSkipAllClick},
        {"SpBtnAdd", language.add, &TSpellDlg::SpBtnAddClick},
        {"SpBtnCancel", language.cancel, &TSpellDlg::SpBtnCancelClick},
    };
    for (const auto &action : actions) {
        QPushButton *button = textButton(QString::fromLatin1(action.name), action.caption, this);
        // No answer button becomes the dialog's default, so Enter typed into Change to does not
        // press one.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, action.slot);
        // Cancel stays out of m_answers, so it is the one button still enabled while the check
        // reads.
        if (action.slot != &TSpellDlg::SpBtnCancelClick)
            m_answers << button;
    }
    buttons->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    resize(520, 330);

    // The "no suggestions" placeholder carries only ItemIsEnabled, so selecting or activating it
    // neither copies its text into Change to nor replaces the word.
    connect(m_suggestions, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        if (!text.isEmpty() && m_suggestions->currentItem()->flags().testFlag(Qt::ItemIsSelectable))
            m_changeTo->setText(text);
    });
    connect(m_suggestions, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (item->flags().testFlag(Qt::ItemIsSelectable))
            SpBtnReplaceClick();
    });
    connect(&m_check, &Words::SpellCheck::wordFound, this, &TSpellDlg::showWord);
    connect(&m_check, &Words::SpellCheck::progress, this, [this](int percent) {
        m_status->setText(m_language.checking + QStringLiteral(" %1%").arg(percent));
    });
    connect(&m_check, &Words::SpellCheck::finished, this, [this] {
        m_completed = true;
        accept();
    });
    // Closes through QDialog::reject directly, not this class's reject, so a check that has
    // already failed is not also cancelled.
    connect(&m_check, &Words::SpellCheck::failed, this, [this](const QString &error) {
        m_prompter.show(Platform::Prompter::Kind::Error, error);
        QDialog::reject();
    });
    // The dialog opens in the reading state, with the answers disabled, until the first wordFound
    // arrives.
    setReading(true);
}

void TSpellDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_started makes a later re-show leave the running check alone instead of starting it again.
    if (!m_started) {
        m_started = true;
        m_check.start();
    }
}

void TSpellDlg::setReading(bool reading)
{
    for (QWidget *answer : std::as_const(m_answers))
        answer->setEnabled(!reading);
    m_changeTo->setEnabled(!reading);
    m_suggestions->setEnabled(!reading);
    if (reading) {
        m_status->setText(m_language.checking);
        m_word->clear();
    } else {
        m_status->clear();
    }
}

// Takes the word's block and up to ContextReach characters on each side, all HTML-escaped, because
// the label shows rich text. Example: a 200-character block with the word at offset 100 and 5
// characters long gives from 40 and to 165. That shows "...", text 40–99, the red bold word, text
// 105–164 and a closing "...", since 165 is less than 200.
QString TSpellDlg::context(const QString &word) const
{
    const QTextDocument &document = *m_editor.document();
    const int at = int(m_check.position());
    const QTextBlock block = document.findBlock(at);
    const QString text = block.text();
    const int offset = at - block.position();
    const int from = qMax(0, offset - ContextReach);
    const int to = qMin(int(text.size()), offset + int(word.size()) + ContextReach);
    return (from > 0 ? QStringLiteral("...") : QString()) + text.mid(from, offset - from).toHtmlEscaped()
        + QStringLiteral("<b><font color=\"#c00000\">") + word.toHtmlEscaped() + QStringLiteral("</font></b>")
        + text.mid(offset + word.size(), to - offset - word.size()).toHtmlEscaped()
        + (to < text.size() ? QStringLiteral("...") : QString());
}

// Selects the word in the editor at the check's position and scrolls to it, so the user sees it in
// place as well as in the context label.
void TSpellDlg::showWord(const QString &word, const QStringList &suggestions)
{
    QTextCursor cursor = m_editor.textCursor();
    cursor.setPosition(int(m_check.position()));
    cursor.setPosition(int(m_check.position() + word.size()), QTextCursor::KeepAnchor);
    m_editor.setTextCursor(cursor);
    m_editor.ensureCursorVisible();

    m_context->setText(context(word));
    m_suggestions->clear();
    // With no suggestions, Change to holds the word itself, so Replace with no edit writes back
    // the same text.
    if (suggestions.isEmpty()) {
        auto *none = new QListWidgetItem(m_language.noSuggestions, m_suggestions);
        none->setFlags(Qt::ItemIsEnabled);
        m_changeTo->setText(word);
    } else {
        m_suggestions->addItems(suggestions);
        m_suggestions->setCurrentRow(0);
        m_changeTo->setText(suggestions.first());
    }
    // Enabling comes before setFocus below, because a disabled line edit would not take the focus.
    setReading(false);
    m_word->setText(word);
    m_changeTo->setFocus();
    m_changeTo->selectAll();
    emit wordShown(word);
}

// Each answer disables the controls first; the check's next wordFound enables them again.
void TSpellDlg::SpBtnReplaceClick()
{
    setReading(true);
    m_check.replace(m_changeTo->text());
}

void TSpellDlg::SpBtnReplaceAllClick()
{
    setReading(true);
    m_check.replaceAll(m_changeTo->text());
}

void TSpellDlg::SpBtnSkipClick()
{
    setReading(true);
    m_check.skip();
}

void TSpellDlg::SpBtnSkipAllClick()
{
    setReading(true);
    m_check.skipAll();
}

void TSpellDlg::SpBtnAddClick()
{
    using Prompter = Platform::Prompter;
    // Asks before adding. A No, or a failed add, returns with the same word still shown and the
    // answers enabled. setReading comes only after add succeeded.
    const QString word = m_check.word();
    if (m_prompter.ask(Prompter::Kind::Confirmation, m_language.addQuestion.arg(word),
                       Prompter::Button::Yes | Prompter::Button::No)
        != Prompter::Button::Yes)
        return;
    QString error;
    if (!m_check.add(error)) {
        m_prompter.show(Prompter::Kind::Error, error);
        return;
    }
    setReading(true);
}

void TSpellDlg::SpBtnCancelClick() { reject(); }

// Cancels the check before closing, so m_completed stays false.
void TSpellDlg::reject()
{
    m_check.cancel();
    QDialog::reject();
}

} // namespace Orvo::Ui

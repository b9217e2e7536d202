/*
 * Builds the modal dialog that adds one dated note to the contact book's selected contact and
 * hands its text to the book. The constructor caps the note edit at the notes table's field width,
 * escapes the contact's name into the caption, and lays out a read-only date box. showEvent fills
 * that box from the clock each time the dialog appears. OK passes the text and today's date to
 * ContactBook::saveNote and closes only on Saved; Cancel rejects, and the caller then discards the
 * note row.
 */
#include "ui/organizer/TCbNotesForm.h"

#include "core/organizer/ContactBook.h"
#include "core/platform/Clock.h"
#include "core/store/Table.h"
#include "ui/widgets/Controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

TCbNotesForm::TCbNotesForm(Organizer::ContactBook &book, Platform::Clock &clock, QWidget *parent)
    : QDialog(parent), m_book(book), m_clock(clock)
{
    setObjectName(QStringLiteral("TCbNotesForm"));
    setWindowTitle(QStringLiteral("Contact Notes"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("CbNotesEditNote"));
    // A missing Notes field (index -1) or a width of zero or less leaves QLineEdit's default
    // limit; otherwise typing stops at the stored width.
    const Store::Table &notes = book.notes();
    const int index = notes.info().fieldIndex(QStringLiteral("Notes"));
    if (index >= 0 && notes.info().fields[index].width > 0)
        m_note->setMaxLength(notes.info().fields[index].width);
    m_note->setMinimumWidth(380);
    // The prompt holds the contact's name: an "&" in it is a character, not a letter mark.
    QString prompt = book.notePrompt();
    // "Smith & Co" becomes "Smith && Co", which the label shows as a single "&"; the "&" added in
    // front next makes the first letter the Alt key for the note edit.
    prompt.replace(QLatin1Char('&'), QStringLiteral("&&"));
    m_prompt = buddyLabel(QLatin1Char('&') + prompt, m_note, this);
    m_prompt->setObjectName(QStringLiteral("CbNotesLabelName"));

    m_date = new QLineEdit(this);
    m_date->setObjectName(QStringLiteral("CbNotesEditDate"));
    m_date->setReadOnly(true);
    m_date->setFocusPolicy(Qt::ClickFocus); // Tab passes it by
    m_date->setMaximumWidth(110);
    m_date->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(254,254,218); }"));

    QPushButton *ok = textButton(QStringLiteral("CbNoteBtnOk"), QStringLiteral("OK"), this);
    // OK is the default button, so Enter in the note edit saves.
    ok->setDefault(true);
    QPushButton *cancel = textButton(QStringLiteral("CbNoteBtnCancel"), QStringLiteral("Cancel"), this);
    // Cancel is not auto-default, so tabbing onto it does not make Enter cancel.
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TCbNotesForm::CbNoteBtnOkClick);
    connect(cancel, &QPushButton::clicked, this, &TCbNotesForm::CbNoteBtnCancelClick);

    auto *grid = new QGridLayout;
    grid->addWidget(m_prompt, 0, 0);
    grid->addWidget(buddyLabel(QStringLiteral("Da&te"), m_date, this), 0, 1);
    grid->addWidget(m_note, 1, 0);
    grid->addWidget(m_date, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Fixing the size to the layout's hint makes the dialog non-resizable.
    setFixedSize(sizeHint());
    m_note->setFocus();
}

void TCbNotesForm::showEvent(QShowEvent *event)
{
    // The box is filled at show time, not in the constructor. OK reads the clock again rather than
    // parsing this text.
    m_date->setText(Organizer::ContactBook::noteDateText(m_clock.today()));
    QDialog::showEvent(event);
}

void TCbNotesForm::CbNoteBtnOkClick()
{
    // Saved closes with Accepted. Refused puts focus back on the note so it can be corrected.
    // Failed leaves the dialog open unchanged.
    switch (m_book.saveNote(m_note->text(), m_clock.today())) {
    case Organizer::ContactBook::Outcome::Saved:
        accept();
        break;
    case Organizer::ContactBook::Outcome::Refused:
        m_note->setFocus();
        break;
    case Organizer::ContactBook::Outcome::Failed:
        break;
    }
}

// A rejected dialog makes TContactsPage call cancelNote.
void TCbNotesForm::CbNoteBtnCancelClick() { reject(); }

} // namespace Orvo::Ui

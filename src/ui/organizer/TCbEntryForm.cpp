/*
 * Builds a fixed-size contact entry dialog with one labelled line edit per contact field, placed
 * on a four-column grid. Each edit is filled from the contacts table's text for its field and
 * limited to the field's width. Enter moves between fields through one shared event filter instead
 * of pressing a button. OK passes every field's text, keyed by field name, to the book's
 * saveContact and acts on the outcome it returns.
 */
#include "ui/organizer/TCbEntryForm.h"

#include "ui/widgets/EnterMovesFocus.h"

#include "core/organizer/ContactBook.h"
#include "core/store/Table.h"
#include "ui/widgets/Controls.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

TCbEntryForm::TCbEntryForm(Organizer::ContactBook &book, QWidget *parent) : QDialog(parent), m_book(book)
{
    setObjectName(QStringLiteral("TCbEntryForm"));
    setWindowTitle(QStringLiteral("Contacts Book"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Where each field goes: its grid row and column, and how many of the four columns it spans.
    // Notes, for example, spans all four on row 4.
    struct Place {
        const char *field;
        const char *label;
        int row;
        int column;
        int span;
    };
    static const Place places[] = {
        {"Greeting", "&Greeting", 0, 0, 1},
        {"FirstName", "&First Name", 0, 1, 1},
        {"LastName", "&Last Name", 0, 2, 1},
        {"CompanyName", "&Company Name", 0, 3, 1},
        {"Address1", "Address &1", 1, 0, 1},
        {"Address2", "Address &2", 1, 1, 1},
        {"Address3", "Address &3", 1, 2, 1},
        {"PhoneNumber", "&Phone Number", 2, 0, 1},
        {"FaxNumber", "Fa&x Number", 2, 1, 1},
        {"Category", "Ca&tegory", 2, 2, 1},
        {"EMailAddress", "&EMail Address", 3, 0, 2},
        {"PGPIdentity", "PGP &User ID", 3, 2, 2},
        {"Notes", "&Notes", 4, 0, 4},
    };
    auto *grid = new QGridLayout;
    const Store::Table &table = book.contacts();
    auto *enterMovesOn = new EnterMovesFocus(this);
    for (const Place &place : places) {
        const QString field = QString::fromLatin1(place.field);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("DBEdit") + field);
        // A field the table lacks, or one whose width is not positive, gets no length limit.
        const int index = table.info().fieldIndex(field);
        if (index >= 0 && table.info().fields[index].width > 0)
            edit->setMaxLength(table.info().fields[index].width);
        edit->setText(table.text(field));
        // Every edit shares this one filter object.
        edit->installEventFilter(enterMovesOn);
        // The edits are keyed by field name, and values() returns their texts under the same keys
        // that saveContact receives.
        m_edits.insert(field, edit);
        auto *cell = new QVBoxLayout;
        cell->setSpacing(1);
        cell->addWidget(buddyLabel(QString::fromLatin1(place.label), edit, this));
        cell->addWidget(edit);
        grid->addLayout(cell, place.row, place.column, 1, place.span);
    }
    // Every column is at least 130 pixels wide, so a cell spanning two columns, such as the e-mail
    // address, gets at least 260.
    for (int column = 0; column < 4; ++column)
        grid->setColumnMinimumWidth(column, 130);

    QPushButton *ok = textButton(QStringLiteral("CbEntBtnOk"), QStringLiteral("&OK"), this);
    QPushButton *cancel = textButton(QStringLiteral("CbEntBtnCancel"), QStringLiteral("Cancel"), this);
    // Enter belongs to the fields, so neither button is pressed by it.
    for (QPushButton *button : {ok, cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(ok, &QPushButton::clicked, this, &TCbEntryForm::CbEntBtnOkClick);
    connect(cancel, &QPushButton::clicked, this, &TCbEntryForm::CbEntBtnCancelClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Fixing the size at the layout's size hint means the dialog cannot be resized.
    setFixedSize(sizeHint());
    // Focus starts on Greeting, the first field in the grid's reading order.
    m_edits.value(QStringLiteral("Greeting"))->setFocus();
}

QMap<QString, QString> TCbEntryForm::values() const { return textsOf(m_edits); }

void TCbEntryForm::CbEntBtnOkClick()
{
    // Saved closes the dialog. Refused beeps and puts focus on the last name. Failed leaves the
    // dialog open with every entry kept.
    switch (m_book.saveContact(values())) {
    case Organizer::ContactBook::Outcome::Saved:
        accept();
        break;
    case Organizer::ContactBook::Outcome::Refused:
        QApplication::beep();
        m_edits.value(QStringLiteral("LastName"))->setFocus();
        break;
    case Organizer::ContactBook::Outcome::Failed:
        break;
    }
}

// Cancel only rejects, so nothing typed is passed to the book.
void TCbEntryForm::CbEntBtnCancelClick() { reject(); }

} // namespace Orvo::Ui

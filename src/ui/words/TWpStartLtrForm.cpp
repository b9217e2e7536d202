/*
 * A modal dialog that shows the contact table through a contact picker, re-sorts it from the combo
 * box, and on OK or a row double-click builds a letter address from the picker's contacts and
 * accepts. It also records how it was dismissed: closeEvent raises m_closeBox around the base
 * handler, whose reject call then leaves m_cancelButton false, while Cancel and Escape reach
 * reject directly and set it true.
 */
#include "ui/words/TWpStartLtrForm.h"

#include "core/store/Table.h"
#include "ui/widgets/ContactChooserLayout.h"
#include "ui/widgets/DbGrid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>

namespace Orvo::Ui {

TWpStartLtrForm::TWpStartLtrForm(Store::Table &contacts, QWidget *parent)
    : QDialog(parent), m_picker(contacts)
{
    setObjectName(QStringLiteral("TWpStartLtrForm"));
    setWindowTitle(QStringLiteral("Start A Letter"));
    resize(420, 360);

    const ContactChooserControls controls = layOutContactChooser(
        this, contacts,
        {{"Greeting", "Greeting"},
         {"FirstName", "First Name"},
         {"LastName", "Last Name"},
         {"CompanyName", "Company Name"},
         {"Category", "Category"},
         {"Address1", "Address 1"},
         {"Address2", "Address 2"},
         {"Address3", "Address 3"}},
        {"WpStartLtrGrid", "Contacts", "CmBxSort", "&Sort by", "WpStartLtrBtnOK", "WpStartLtrBtnCancel"});
    m_grid = controls.grid;
    m_sort = controls.sort;
    m_grid->resizeColumnsToContents();

    connect(m_sort, &QComboBox::currentIndexChanged, this, &TWpStartLtrForm::CmBxSortChange);
    connect(controls.ok, &QPushButton::clicked, this, &TWpStartLtrForm::WpStartLtrBtnOKClick);
    connect(controls.cancel, &QPushButton::clicked, this, &TWpStartLtrForm::WpStartLtrBtnCancelClick);
    connect(m_grid, &DbGrid::rowDoubleClicked, this, &TWpStartLtrForm::WpStartLtrBtnOKClick);
}

void TWpStartLtrForm::CmBxSortChange(int index) { m_picker.sortBy(index); }

void TWpStartLtrForm::WpStartLtrBtnOKClick()
{
    if (m_picker.contacts().isEmpty())
        return; // nobody to address the letter to
    // address() is filled only here, so after a rejection it keeps whatever it held before.
    m_address = Words::LetterAddress::fromContact(m_picker.contacts());
    accept();
}

void TWpStartLtrForm::WpStartLtrBtnCancelClick() { reject(); }

void TWpStartLtrForm::closeEvent(QCloseEvent *event)
{
    // The close box leaves the prepared tab in place; Cancel and Escape do not.
    m_closeBox = true;
    QDialog::closeEvent(event);
    // Cleared again so that a later Cancel or Escape counts as a button.
    m_closeBox = false;
}

void TWpStartLtrForm::reject()
{
    m_cancelButton = !m_closeBox;
    QDialog::reject();
}

} // namespace Orvo::Ui

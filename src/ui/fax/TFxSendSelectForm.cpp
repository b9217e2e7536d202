/*
 * Builds the dialog that picks a fax recipient from a contacts table. The ContactPicker is bound
 * to the table and its FaxNumber field and holds the current row and the sort order.
 * layOutContactChooser builds the grid, the sort combo and the two buttons, and their signals feed
 * sortBy and the OK handler. After accept(), faxNumber() returns the chosen contact's number;
 * Cancel leaves it unset.
 */
#include "ui/fax/TFxSendSelectForm.h"

#include "ui/widgets/ContactChooserLayout.h"
#include "ui/widgets/DbGrid.h"

#include <QComboBox>
#include <QPushButton>

namespace Orvo::Ui {

TFxSendSelectForm::TFxSendSelectForm(Store::Table &contacts, QWidget *parent)
    : QDialog(parent), m_picker(contacts, QStringLiteral("FaxNumber"))
{
    setObjectName(QStringLiteral("TFxSendSelectForm"));
    setWindowTitle(QStringLiteral("Select Fax Recipient"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(470, 330);

    const ContactChooserControls controls =
        layOutContactChooser(this, contacts,
                             {{"FirstName", "First Name"},
                              {"LastName", "Last Name"},
                              {"CompanyName", "Company Name"},
                              {"FaxNumber", "Fax Number"},
                              {"Category", "Category"}},
                             {"MlSendSelectDBGrid", "Contacts with a fax number", "CmBxSortBy",
                              "&Sort By:", "MlSendSelectBtnOK", "MlSendSelectBtnCancel"});
    m_grid = controls.grid;
    m_sort = controls.sort;
    // Only the first four grid columns get fixed widths; any later column keeps the grid's
    // default.
    const int widths[] = {60, 80, 100, 85};
    for (int column = 0; column < 4; ++column)
        m_grid->setColumnWidth(column, widths[column]);

    connect(m_sort, &QComboBox::currentIndexChanged, this, &TFxSendSelectForm::CmBxSortByChange);
    connect(controls.ok, &QPushButton::clicked, this, &TFxSendSelectForm::MlSendSelectBtnOKClick);
    connect(controls.cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a row does the same as OK.
    connect(m_grid, &DbGrid::rowDoubleClicked, this, &TFxSendSelectForm::MlSendSelectBtnOKClick);
}

// The combo's row index is passed to the picker unchanged, so the combo's entries must follow the
// picker's order of sort choices.
void TFxSendSelectForm::CmBxSortByChange(int index) { m_picker.sortBy(index); }

void TFxSendSelectForm::MlSendSelectBtnOKClick()
{
    // With no rows there is no fax number to read, so OK does nothing and the dialog stays open.
    if (m_picker.isEmpty())
        return;
    m_faxNumber = m_picker.text(QStringLiteral("FaxNumber"));
    accept();
}

} // namespace Orvo::Ui

/*
 * Shows the contacts in a grid built by the shared contact-chooser layout and turns the user's
 * pick into e-mail addresses. The constructor wires the sort combo to the picker's sort order, and
 * wires both OK and a row double-click to one handler. That handler takes the current contact's
 * address in single mode, or the addresses at the selected grid rows in multiple mode. It stores
 * the result for chosen() and then accepts.
 */
#include "ui/mail/TMlSendSelectForm.h"

#include "ui/widgets/ContactChooserLayout.h"
#include "ui/widgets/DbGrid.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <algorithm>

namespace Orvo::Ui {

namespace {
// The picker is built with this field name and both reads in the OK handler use it, so all three
// refer to the same column.
const QString AddressField = QStringLiteral("EMailAddress");
}

TMlSendSelectForm::TMlSendSelectForm(Store::Table &contacts, Mode mode, QWidget *parent)
    : QDialog(parent), m_picker(contacts, AddressField), m_mode(mode)
{
    setObjectName(QStringLiteral("TMlSendSelectForm"));
    setWindowTitle(QStringLiteral("Select Email Recipient"));
    // A dialog border without system menu or close box: OK and Cancel are the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(439, 198);

    const ContactChooserControls controls =
        layOutContactChooser(this, contacts,
                             {{"FirstName", "First Name"},
                              {"LastName", "Last Name"},
                              {"CompanyName", "Company Name"},
                              {"EMailAddress", "E-Mail Address"}},
                             {"MlSendSelectDBGrid", "Contacts with an e-mail address", "MlSndCbComboBoxSort",
                              "&Sort By:", "MlSendSelectBtnOK", "MlSendSelectBtnCancel"});
    m_grid = controls.grid;
    m_sort = controls.sort;
    // There is one width per column passed above, in the same order: first name, last name,
    // company, address.
    const int widths[] = {70, 80, 110, 140};
    for (int column = 0; column < 4; ++column)
        m_grid->setColumnWidth(column, widths[column]);
    // Only multiple mode lets Ctrl and Shift clicks gather several rows. Single mode leaves the
    // grid's selection mode as the grid set it.
    if (mode == Mode::Multiple)
        m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);

    connect(m_sort, &QComboBox::currentIndexChanged, this, &TMlSendSelectForm::MlSndCbComboBoxSortChange);
    connect(controls.ok, &QPushButton::clicked, this, &TMlSendSelectForm::MlSendSelectBtnOKClick);
    connect(controls.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DbGrid::rowDoubleClicked, this, &TMlSendSelectForm::MlSendSelectBtnOKClick);
}

void TMlSendSelectForm::MlSndCbComboBoxSortChange(int index) { m_picker.sortBy(index); }

void TMlSendSelectForm::MlSendSelectBtnOKClick()
{
    // When the picker reports no rows, the dialog stays open and m_chosen keeps whatever it held
    // before.
    if (m_picker.isEmpty())
        return;
    if (m_mode == Mode::Single) {
        m_chosen = QStringList{m_picker.text(AddressField)};
    } else {
        QList<int> positions;
        for (const QModelIndex &row : m_grid->selectionModel()->selectedRows())
            positions << row.row();
        // The selection model gives selected rows in no set order. Sorting makes the addresses
        // follow the grid top to bottom: picks at rows 5 and 2 give positions 2, 5.
        std::sort(positions.begin(), positions.end());
        m_chosen = m_picker.textsAt(AddressField, positions);
    }
    accept();
}

} // namespace Orvo::Ui

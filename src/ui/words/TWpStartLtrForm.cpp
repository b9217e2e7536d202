#include "ui/words/TWpStartLtrForm.h"

#include "core/store/Table.h"
#include "ui/shell/Controls.h"
#include "ui/shell/DbGrid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

TWpStartLtrForm::TWpStartLtrForm(Store::Table &contacts, QWidget *parent)
    : QDialog(parent), m_picker(contacts)
{
    setObjectName(QStringLiteral("TWpStartLtrForm"));
    setWindowTitle(QStringLiteral("Start A Letter"));
    resize(420, 360);

    QList<Store::TableModel::Column> columns;
    const std::pair<const char *, const char *> shown[] = {
        {"Greeting", "Greeting"},        {"FirstName", "First Name"}, {"LastName", "Last Name"},
        {"CompanyName", "Company Name"}, {"Category", "Category"},    {"Address1", "Address 1"},
        {"Address2", "Address 2"},       {"Address3", "Address 3"}};
    for (const auto &[field, title] : shown) {
        Store::TableModel::Column column;
        column.field = QString::fromLatin1(field);
        column.title = QString::fromLatin1(title);
        columns << column;
    }
    m_grid = new DbGrid(contacts, columns, this);
    m_grid->setObjectName(QStringLiteral("WpStartLtrGrid"));
    m_grid->setAccessibleName(QStringLiteral("Contacts"));
    m_grid->resizeColumnsToContents();

    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("CmBxSort"));
    m_sort->addItems(Words::LetterPicker::sortCaptions());
    m_sort->setCurrentIndex(0);

    QPushButton *ok = textButton(QStringLiteral("WpStartLtrBtnOK"), QStringLiteral("OK"), this);
    ok->setDefault(true);
    QPushButton *cancel = textButton(QStringLiteral("WpStartLtrBtnCancel"), QStringLiteral("Cancel"), this);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buddyLabel(QStringLiteral("&Sort by"), m_sort, this));
    bottom->addWidget(m_sort);
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    connect(m_sort, &QComboBox::currentIndexChanged, this, &TWpStartLtrForm::CmBxSortChange);
    connect(ok, &QPushButton::clicked, this, &TWpStartLtrForm::WpStartLtrBtnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TWpStartLtrForm::WpStartLtrBtnCancelClick);
    connect(m_grid, &DbGrid::rowDoubleClicked, this, &TWpStartLtrForm::WpStartLtrBtnOKClick);
}

void TWpStartLtrForm::CmBxSortChange(int index) { m_picker.sortBy(index); }

void TWpStartLtrForm::WpStartLtrBtnOKClick()
{
    if (m_picker.contacts().isEmpty())
        return; // nobody to address the letter to
    m_address = Words::LetterAddress::fromContact(m_picker.contacts());
    accept();
}

void TWpStartLtrForm::WpStartLtrBtnCancelClick() { reject(); }

void TWpStartLtrForm::closeEvent(QCloseEvent *event)
{
    // The close box leaves the prepared tab in place; Cancel and Escape do not.
    m_closeBox = true;
    QDialog::closeEvent(event);
    m_closeBox = false;
}

void TWpStartLtrForm::reject()
{
    m_cancelButton = !m_closeBox;
    QDialog::reject();
}

} // namespace Orvo::Ui

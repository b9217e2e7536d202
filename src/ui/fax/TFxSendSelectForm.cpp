#include "ui/fax/TFxSendSelectForm.h"

#include "core/store/Table.h"
#include "ui/shell/Controls.h"
#include "ui/shell/DbGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

TFxSendSelectForm::TFxSendSelectForm(Store::Table &contacts, QWidget *parent)
    : QDialog(parent), m_picker(contacts)
{
    setObjectName(QStringLiteral("TFxSendSelectForm"));
    setWindowTitle(QStringLiteral("Select Fax Recipient"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(470, 330);

    QList<Store::TableModel::Column> columns;
    const std::pair<const char *, const char *> shown[] = {{"FirstName", "First Name"},
                                                           {"LastName", "Last Name"},
                                                           {"CompanyName", "Company Name"},
                                                           {"FaxNumber", "Fax Number"},
                                                           {"Category", "Category"}};
    for (const auto &[field, title] : shown) {
        Store::TableModel::Column column;
        column.field = QString::fromLatin1(field);
        column.title = QString::fromLatin1(title);
        columns << column;
    }
    m_grid = new DbGrid(contacts, columns, this);
    m_grid->setObjectName(QStringLiteral("MlSendSelectDBGrid"));
    m_grid->setAccessibleName(QStringLiteral("Contacts with a fax number"));
    const int widths[] = {60, 80, 100, 85};
    for (int column = 0; column < 4; ++column)
        m_grid->setColumnWidth(column, widths[column]);

    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("CmBxSortBy"));
    m_sort->addItems(Fax::FaxRecipientPicker::sortCaptions());
    m_sort->setCurrentIndex(0);

    QPushButton *ok = textButton(QStringLiteral("MlSendSelectBtnOK"), QStringLiteral("OK"), this);
    ok->setDefault(true);
    QPushButton *cancel = textButton(QStringLiteral("MlSendSelectBtnCancel"), QStringLiteral("Cancel"), this);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buddyLabel(QStringLiteral("&Sort By:"), m_sort, this));
    bottom->addWidget(m_sort);
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    connect(m_sort, &QComboBox::currentIndexChanged, this, &TFxSendSelectForm::CmBxSortByChange);
    connect(ok, &QPushButton::clicked, this, &TFxSendSelectForm::MlSendSelectBtnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DbGrid::rowDoubleClicked, this, &TFxSendSelectForm::MlSendSelectBtnOKClick);
}

void TFxSendSelectForm::CmBxSortByChange(int index) { m_picker.sortBy(index); }

void TFxSendSelectForm::MlSendSelectBtnOKClick()
{
    if (m_picker.isEmpty())
        return;
    m_faxNumber = m_picker.faxNumber();
    accept();
}

} // namespace Orvo::Ui

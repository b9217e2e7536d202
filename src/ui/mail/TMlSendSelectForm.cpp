#include "ui/mail/TMlSendSelectForm.h"

#include "core/store/Table.h"
#include "ui/shell/Controls.h"
#include "ui/shell/DbGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace Orvo::Ui {

TMlSendSelectForm::TMlSendSelectForm(Store::Table &contacts, Mode mode, QWidget *parent)
    : QDialog(parent), m_picker(contacts), m_mode(mode)
{
    setObjectName(QStringLiteral("TMlSendSelectForm"));
    setWindowTitle(QStringLiteral("Select Email Recipient"));
    // A dialog border without system menu or close box: OK and Cancel are the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(439, 198);

    QList<Store::TableModel::Column> columns;
    const std::pair<const char *, const char *> shown[] = {{"FirstName", "First Name"},
                                                           {"LastName", "Last Name"},
                                                           {"CompanyName", "Company Name"},
                                                           {"EMailAddress", "E-Mail Address"}};
    for (const auto &[field, title] : shown) {
        Store::TableModel::Column column;
        column.field = QString::fromLatin1(field);
        column.title = QString::fromLatin1(title);
        columns << column;
    }
    m_grid = new DbGrid(contacts, columns, this);
    m_grid->setObjectName(QStringLiteral("MlSendSelectDBGrid"));
    m_grid->setAccessibleName(QStringLiteral("Contacts with an e-mail address"));
    const int widths[] = {70, 80, 110, 140};
    for (int column = 0; column < 4; ++column)
        m_grid->setColumnWidth(column, widths[column]);
    if (mode == Mode::Multiple)
        m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);

    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("MlSndCbComboBoxSort"));
    m_sort->addItems(Mail::MailRecipientPicker::sortCaptions());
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

    connect(m_sort, &QComboBox::currentIndexChanged, this, &TMlSendSelectForm::MlSndCbComboBoxSortChange);
    connect(ok, &QPushButton::clicked, this, &TMlSendSelectForm::MlSendSelectBtnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DbGrid::rowDoubleClicked, this, &TMlSendSelectForm::MlSendSelectBtnOKClick);
}

void TMlSendSelectForm::MlSndCbComboBoxSortChange(int index) { m_picker.sortBy(index); }

void TMlSendSelectForm::MlSendSelectBtnOKClick()
{
    if (m_picker.isEmpty())
        return;
    if (m_mode == Mode::Single) {
        m_chosen = QStringList{m_picker.address()};
    } else {
        QList<int> positions;
        for (const QModelIndex &row : m_grid->selectionModel()->selectedRows())
            positions << row.row();
        std::sort(positions.begin(), positions.end());
        m_chosen = m_picker.addressesAt(positions);
    }
    accept();
}

} // namespace Orvo::Ui

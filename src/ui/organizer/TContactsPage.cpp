#include "ui/organizer/TContactsPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Orvo::Ui {

TContactsPage::TContactsPage(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("CbTabSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Contacts"), this), 0, Qt::AlignCenter);
}

void TContactsPage::CbBtnAddClick()
{
    // Not built yet: this command comes with the contact book.
}

} // namespace Orvo::Ui

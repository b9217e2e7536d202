#include "ui/mail/TEmailPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Orvo::Ui {

TEmailPage::TEmailPage(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("MlTabSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Email"), this), 0, Qt::AlignCenter);
}

void TEmailPage::BtnNetConnectClick()
{
    // Not built yet: this command comes with the e-mail page.
}

} // namespace Orvo::Ui

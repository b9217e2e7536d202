#include "ui/organizer/TWebmarksPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Orvo::Ui {

TWebmarksPage::TWebmarksPage(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("WmTabSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Webmarks"), this), 0, Qt::AlignCenter);
}

void TWebmarksPage::WmBtnAddClick()
{
    // Not built yet: this command comes with the webmarks.
}

} // namespace Orvo::Ui

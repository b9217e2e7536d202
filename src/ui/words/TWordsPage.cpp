#include "ui/words/TWordsPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Orvo::Ui {

TWordsPage::TWordsPage(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("WpTabSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Orvo Words: documents"), this), 0, Qt::AlignCenter);
}

bool TWordsPage::closeAllDocuments()
{
    return true;   // Not built yet: there are no document tabs to close.
}

void TWordsPage::WpBtnFileNewClick()
{
    // Not built yet: this command comes with the word processor.
}

void TWordsPage::WpBtnFileCloseClick()
{
    // Not built yet: this command comes with the word processor.
}

} // namespace Orvo::Ui

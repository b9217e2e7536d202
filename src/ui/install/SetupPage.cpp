/*
 * Base of the setup pages: it names the page for lookup, keeps the shared state and makes
 * word-wrapped, plain-text paragraph labels owned by the page.
 */
#include "ui/install/SetupPage.h"

#include <QLabel>

namespace Orvo::Ui {

SetupPage::SetupPage(SetupState &state, const char *name, QWidget *parent)
    : QWizardPage(parent), m_state(state)
{
    setObjectName(QLatin1String(name));
}

QLabel *SetupPage::paragraph(const char *name)
{
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace Orvo::Ui

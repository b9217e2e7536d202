#include "ui/install/SetupPage.h"

namespace Orvo::Ui {

SetupPage::SetupPage(SetupState &state, const char *name, QWidget *parent)
    : QWizardPage(parent), m_state(state)
{
    setObjectName(QLatin1String(name));
}

} // namespace Orvo::Ui

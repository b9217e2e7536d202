#include "ui/shell/TSetupForm.h"

namespace Orvo::Ui {

TSetupForm::TSetupForm(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("TSetupForm"));
    setWindowTitle(QStringLiteral("Orvo Office Setup"));
    // Not built yet: the four pages of settings and the mail-account list.
}

} // namespace Orvo::Ui

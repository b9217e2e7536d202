#include "ui/install/WelcomeDlg.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Orvo::Ui {

namespace {
QLabel *paragraph(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

WelcomeDlg::WelcomeDlg(SetupState &state, QWidget *parent)
    : SetupPage(state, "WelcomeDlg", parent), m_purpose(paragraph(this, "WelcomePurpose")),
      m_advice(paragraph(this, "WelcomeAdvice")), m_next(paragraph(this, "WelcomeNext"))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_purpose);
    layout->addWidget(m_advice);
    layout->addWidget(m_next);
    layout->addStretch();
}

void WelcomeDlg::retranslate()
{
    setTitle(text(9));
    m_purpose->setText(text(10));
    m_advice->setText(text(11));
    m_next->setText(text(12));
}

} // namespace Orvo::Ui

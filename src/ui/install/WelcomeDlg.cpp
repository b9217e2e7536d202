/*
 * The welcome page is three plain-text paragraphs in a column. The closing stretch keeps them
 * together at the top of a taller page. retranslate fills the title and the paragraphs from the
 * text tables.
 */
#include "ui/install/WelcomeDlg.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Orvo::Ui {

WelcomeDlg::WelcomeDlg(SetupState &state, QWidget *parent)
    : SetupPage(state, "WelcomeDlg", parent), m_purpose(paragraph("WelcomePurpose")),
      m_advice(paragraph("WelcomeAdvice")), m_next(paragraph("WelcomeNext"))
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

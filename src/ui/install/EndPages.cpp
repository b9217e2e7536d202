/*
 * Builds the three closing pages of the setup wizard, all reading the shared SetupState. The
 * complete page leads on to the reboot page only when the copying set restartNeeded. The
 * incomplete page shows the error text that the copying left in the state. The reboot page asks
 * whether to restart and acts on the answer when the user finishes.
 */
#include "ui/install/EndPages.h"

#include "core/platform/Prompter.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

SetupCompleteDlg::SetupCompleteDlg(SetupState &state, QWidget *parent)
    : SetupPage(state, "SetupCompleteDlg", parent), m_message(paragraph("CompleteMessage"))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addStretch();
}

void SetupCompleteDlg::retranslate()
{
    setTitle(text(37));
    m_message->setText(text(38));
}

SetupIncompleteDlg::SetupIncompleteDlg(SetupState &state, QWidget *parent)
    : SetupPage(state, "SetupIncompleteDlg", parent), m_message(paragraph("IncompleteMessage")),
      m_cause(paragraph("IncompleteCause"))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_cause);
    layout->addStretch();
}

void SetupIncompleteDlg::retranslate()
{
    setTitle(text(61));
    m_message->setText(text(60));
}

// Read each time the page is shown, because the error is only set once the copying has ended.
void SetupIncompleteDlg::initializePage() { m_cause->setText(m_state.error); }

RebootDlg::RebootDlg(SetupState &state, QWidget *parent)
    : SetupPage(state, "RebootDlg", parent), m_message(paragraph("RebootMessage")),
      m_yes(new QRadioButton(this)), m_no(new QRadioButton(this))
{
    m_yes->setObjectName(QStringLiteral("RebootYes"));
    m_no->setObjectName(QStringLiteral("RebootNo"));
    // No is checked at the start, so finishing without a choice never restarts.
    m_no->setChecked(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_yes);
    layout->addWidget(m_no);
    layout->addStretch();
}

void RebootDlg::retranslate()
{
    setTitle(text(51));
    m_message->setText(text(52));
    m_yes->setText(text(53));
    m_no->setText(text(54));
}

bool RebootDlg::validatePage()
{
    // Yes calls the state's reboot callback when one is set. With no callback, or when it returns
    // false, the user gets information text 56 instead. The wizard finishes either way.
    if (m_yes->isChecked() && !(m_state.reboot && m_state.reboot()))
        m_state.prompter.show(Platform::Prompter::Kind::Information, text(56));
    return true;
}

} // namespace Orvo::Ui

/*
 * Shows the licence agreement from a bundled HTML resource in a scrolling browser, with a
 * plain-text acceptance note below it; the page title, subtitle and note get their texts only in
 * retranslate.
 */
#include "ui/install/LicenseDlg.h"

#include <QFile>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace Orvo::Ui {

LicenseDlg::LicenseDlg(SetupState &state, QWidget *parent)
    : SetupPage(state, "LicenseDlg", parent), m_agreement(new QTextBrowser(this)),
      m_acceptance(new QLabel(this))
{
    m_agreement->setObjectName(QStringLiteral("LicenseText"));
    // Clicking a link in the agreement does not replace the agreement with the link's target.
    m_agreement->setOpenLinks(false);
    QFile agreement(QStringLiteral(":/installer/licence.html"));
    // If the resource cannot be opened, the browser stays empty and the page still shows.
    if (agreement.open(QIODevice::ReadOnly))
        m_agreement->setHtml(QString::fromUtf8(agreement.readAll()));
    m_acceptance->setObjectName(QStringLiteral("LicenseAcceptance"));
    m_acceptance->setWordWrap(true);
    m_acceptance->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_agreement, 1);
    layout->addWidget(m_acceptance);
}

void LicenseDlg::retranslate()
{
    setTitle(text(1));
    setSubTitle(text(2));
    m_acceptance->setText(text(3));
}

} // namespace Orvo::Ui

/*
 * Builds the Utilities page as a grid of four enlarged text buttons, each connected to a slot that
 * opens one tool. The loan, converter and zip slots run their tool as a modal dialog parented to
 * the page's window, with services taken from the shared AppContext. The fax slot forwards to a
 * FaxCommands object only once one has been attached with setFaxCommands.
 */
#include "ui/utilities/TUtilitiesPage.h"

#include "ui/fax/FaxCommands.h"

#include "core/platform/Clock.h"
#include "ui/widgets/Controls.h"
#include "ui/utilities/TConvertForm.h"
#include "ui/utilities/TLoanCalcForm.h"
#include "ui/zip/TZipForm.h"

#include <QGridLayout>
#include <QPushButton>

namespace Orvo::Ui {

TUtilitiesPage::TUtilitiesPage(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("TabUtils"));
    auto *grid = new QGridLayout(this);
    // One table row drives each button's name, caption, hint and slot, so adding a tool means
    // adding one row; an empty hint leaves that button without a tooltip.
    const struct {
        const char *name;
        const char *caption;
        const char *hint;
        void (TUtilitiesPage::*slot)();
    } buttons[] = {
        {"BtnAmort", "&Loan Payment Amortization", "Calculate loan payments", &TUtilitiesPage::BtnAmortClick},
        {"BtnConvert", "Convert  US <--> &Metric", "", &TUtilitiesPage::BtnConvertClick},
        {"BtnZip", "         Orvo &Zip", "", &TUtilitiesPage::BtnZipClick},
        {"BtnRecvFax", "Receive a &Fax", "", &TUtilitiesPage::BtnRecvFaxClick},
    };
    int index = 0;
    for (const auto &entry : buttons) {
        auto *button = textButton(QString::fromLatin1(entry.name), QString::fromLatin1(entry.caption), this,
                                  QString::fromLatin1(entry.hint));
        button->setMinimumSize(260, 64);
        QFont font = button->font();
        font.setPointSize(font.pointSize() + 3);
        button->setFont(font);
        // Cells start at 1 so that row and column 0 and 3 stay free as stretch margins: index 0 to
        // 3 lands in cells (1,1), (1,2), (2,1), (2,2).
        grid->addWidget(button, 1 + index / 2, 1 + index % 2);
        connect(button, &QPushButton::clicked, this, entry.slot);
        ++index;
    }
    // The four tools stand together in the middle of the page, whatever its size.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(3, 1);
    grid->setSpacing(16);
}

void TUtilitiesPage::BtnAmortClick()
{
    // exec blocks until the dialog closes, and the form lives on the stack, so it is destroyed
    // when the slot returns; the first date comes from the context's clock.
    TLoanCalcForm form(m_context.prompter, m_context.printTarget, m_context.clock.today(), window());
    form.exec();
}

void TUtilitiesPage::BtnConvertClick()
{
    TConvertForm form(m_context.prompter, window());
    form.exec();
}
void TUtilitiesPage::BtnZipClick()
{
    TZipForm form(m_context.prompter, m_context.opener, window());
    form.exec();
}
// Not built yet: fax reception.
void TUtilitiesPage::BtnRecvFaxClick()
{
    // Until fax commands are attached the button does nothing.
    if (m_fax)
        m_fax->BtnRecvFaxClick();
}

} // namespace Orvo::Ui

/*
 * Builds a picker over the accounts table that shows the user name and server of each account. OK,
 * Cancel and a row double-click close it. The dialog keeps no result of its own, so the chosen
 * account is whatever row the table is on when it closes.
 */
#include "ui/mail/TSelectPopServerForm.h"

#include "core/store/Table.h"
#include "ui/widgets/DbGrid.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

TSelectPopServerForm::TSelectPopServerForm(Store::Table &accounts, QWidget *mainWindow) : QDialog(mainWindow)
{
    setObjectName(QStringLiteral("SelectPopServerForm"));
    setWindowTitle(QStringLiteral("Select POP Server"));
    auto *grid = new DbGrid(accounts,
                            {{QStringLiteral("PopUserName"), QStringLiteral("POP User Name")},
                             {QStringLiteral("PopServer"), QStringLiteral("POP Server")}},
                            this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setColumnWidth(0, 100);
    grid->setColumnWidth(1, 120);
    // The server column takes any width beyond the fixed 100 and 120 pixels when the dialog is
    // made larger.
    grid->horizontalHeader()->setStretchLastSection(true);
    connect(grid, &DbGrid::rowDoubleClicked, this, &QDialog::accept);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addWidget(buttons);
    resize(300, 200);
    // The offset is taken from the top-level window's position, not from mainWindow itself. So a
    // child widget passed as mainWindow still places the dialog relative to the main window.
    if (mainWindow)
        move(mainWindow->window()->pos() + QPoint(20, 105));
}

} // namespace Orvo::Ui

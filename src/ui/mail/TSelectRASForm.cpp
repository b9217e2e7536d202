/*
 * Lists the dial-up entries it is given, with the first one current. OK or a double-click on an
 * entry stores the current entry's text and accepts. Cancel rejects and leaves service() empty,
 * since only the OK handler writes it.
 */
#include "ui/mail/TSelectRASForm.h"

#include "ui/widgets/Controls.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

TSelectRASForm::TSelectRASForm(const QStringList &entries, QWidget *mainWindow) : QDialog(mainWindow)
{
    setObjectName(QStringLiteral("SelectRASForm"));
    setWindowTitle(QStringLiteral("Select Dial Up connection"));
    m_entries = new QListWidget(this);
    m_entries->setObjectName(QStringLiteral("LbRasEntries"));
    m_entries->addItems(entries);
    // On an empty list setCurrentRow(0) selects nothing, so OK then finds no current item and
    // accepts with an empty service name.
    m_entries->setCurrentRow(0);
    m_entries->setAccessibleName(QStringLiteral("Dial Up connections"));
    auto *ok = textButton(QStringLiteral("BtnOK"), QStringLiteral("OK"), this);
    auto *cancel = textButton(QStringLiteral("BtnCancel"), QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TSelectRASForm::BtnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_entries, &QListWidget::itemDoubleClicked, this, &TSelectRASForm::BtnOKClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_entries);
    layout->addLayout(buttons);
    resize(260, 180);
    // The offset is from the top-level window, so a child widget passed as mainWindow still
    // positions the dialog over the main window.
    if (mainWindow)
        move(mainWindow->window()->pos() + QPoint(200, 52));
}

void TSelectRASForm::BtnOKClick()
{
    if (QListWidgetItem *item = m_entries->currentItem())
        m_service = item->text();
    accept();
}

} // namespace Orvo::Ui

#include "ui/mail/TEmailPage.h"

#include "core/mail/MailFetch.h"
#include "core/mail/PppDialUp.h"
#include "core/platform/Prompter.h"
#include "core/store/TDataMod.h"
#include "ui/mail/TSelectPopServerForm.h"
#include "ui/mail/TSelectRASForm.h"
#include "ui/shell/Controls.h"
#include "ui/shell/DbGrid.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Platform::Prompter;

TEmailPage::TEmailPage(AppContext &context, QWidget *parent, Mail::DialUp *dialUp)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("MlTabSheet"));
    if (!dialUp) {
        m_ownDialUp = std::make_unique<Mail::PppDialUp>();
        dialUp = m_ownDialUp.get();
    }
    m_dialUp = dialUp;
    m_fetch = std::make_unique<Mail::MailFetch>(context, *m_dialUp);
    m_fetch->chooseAccount = [this](Store::Table &accounts) {
        TSelectPopServerForm dialog(accounts, this);
        return runDialog(&dialog) && accounts.position() >= 0;
    };

    m_getMail = textButton(QStringLiteral("MlBtnGetNewMail"), QStringLiteral("Get email"), this);
    m_cancel = textButton(QStringLiteral("MlBtnCancel"), QStringLiteral("Cancel mail transfer"), this);
    m_cancel->hide();
    connect(m_getMail, &QPushButton::clicked, this, &TEmailPage::MlBtnGetNewMailClick);
    connect(m_cancel, &QPushButton::clicked, this, &TEmailPage::MlBtnCancelClick);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("MlTreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setAccessibleName(QStringLiteral("Mail folders"));
    auto *inbox = new QTreeWidgetItem(m_tree, {QStringLiteral("InBox")});
    m_tree->setCurrentItem(inbox);
    m_tree->setMaximumWidth(180);

    Store::Table &mail = context.data->EmailTbl();
    m_list = new DbGrid(mail,
                        {{QStringLiteral("SenderName"), QStringLiteral("From")},
                         {QStringLiteral("SenderAddress"), QStringLiteral("Address")},
                         {QStringLiteral("Subject"), QStringLiteral("Subject")},
                         {QStringLiteral("MailDate"), QStringLiteral("Date")},
                         {QStringLiteral("MailTime"), QStringLiteral("Time")}},
                        this);
    m_list->setObjectName(QStringLiteral("MlDBListView"));
    m_list->setAccessibleName(QStringLiteral("Messages"));
    m_list->horizontalHeader()->setStretchLastSection(true);

    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("MlStatusBar"));
    statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(statusBar);
    m_status->setObjectName(QStringLiteral("MlStatusPanel0"));
    m_status->setFixedWidth(280);
    m_progress = new QProgressBar(statusBar);
    m_progress->setObjectName(QStringLiteral("MlProgressBar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setFixedWidth(158);
    m_progress->setAccessibleName(QStringLiteral("Mail transfer progress"));
    statusBar->addWidget(m_status);
    statusBar->addWidget(m_progress);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_getMail);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addWidget(m_list, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(body, 1);
    layout->addWidget(statusBar);

    connect(m_fetch.get(), &Mail::MailFetch::busyChanged, this, &TEmailPage::setBusy);
    connect(m_fetch.get(), &Mail::MailFetch::statusChanged, m_status, &QLabel::setText);
    connect(m_fetch.get(), &Mail::MailFetch::progressChanged, m_progress, &QProgressBar::setValue);
    connect(m_dialUp, &Mail::DialUp::statusChange, this, &TEmailPage::MlagRas1StatusChange);
    connect(m_dialUp, &Mail::DialUp::disconnected, this, &TEmailPage::MlagRas1Disconnected);
    connect(m_dialUp, &Mail::DialUp::dialFailed, this, [this] {
        m_dialUpFlag = false;
        window()->setWindowTitle(normalCaption());
        m_context.prompter.show(Prompter::Kind::Plain, QStringLiteral("Unable to Connect"));
    });
}

TEmailPage::~TEmailPage() = default;

bool TEmailPage::runDialog(QWidget *dialog)
{
    if (execDialog)
        return execDialog(dialog);
    return static_cast<QDialog *>(dialog)->exec() == QDialog::Accepted;
}

void TEmailPage::setBusy(bool busy)
{
    m_tree->setEnabled(!busy);
    m_list->setEnabled(!busy);
    m_list->viewport()->setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
    m_getMail->setEnabled(!busy);
    m_cancel->setVisible(busy);
}

void TEmailPage::MlBtnGetNewMailClick() { m_fetch->start(); }

void TEmailPage::MlBtnCancelClick()
{
    m_fetch->cancel();
    m_progress->setValue(0);
}

QString TEmailPage::normalCaption() const { return QString::fromLatin1(Platform::ApplicationTitle); }

void TEmailPage::BtnNetConnectClick()
{
    if (m_dialUpFlag) {
        m_dialUp->hangUp();
        m_dialUpFlag = false;
        window()->setWindowTitle(normalCaption());
        return;
    }
    const QStringList entries = m_dialUp->entries();
    if (entries.isEmpty()) {
        m_context.prompter.show(Prompter::Kind::Plain, QStringLiteral("No Dial Up connections are set up"));
        return;
    }
    if (comPortBusy && comPortBusy()) {
        m_context.prompter.show(Prompter::Kind::Plain,
                                QStringLiteral("Modem being used,\r\nor wrong COM port in Setup"));
        return;
    }
    m_dialUpFlag = true;
    TSelectRASForm dialog(entries, this);
    if (!runDialog(&dialog) || dialog.service().isEmpty()) {
        m_dialUpFlag = false;
        return;
    }
    m_service = dialog.service();
    QString error;
    if (!m_dialUp->dial(m_service, error)) {
        m_context.prompter.show(Prompter::Kind::Plain, QStringLiteral("Unable to Connect"));
        m_dialUpFlag = false;
    }
}

void TEmailPage::MlagRas1StatusChange(const QString &text)
{
    window()->setWindowTitle(normalCaption() + QStringLiteral(" -         ") + text + QStringLiteral(" - ")
                             + m_service);
    if (text == QLatin1String("Connected") && window()->isVisible())
        window()->showMinimized();
}

void TEmailPage::MlagRas1Disconnected()
{
    window()->setWindowTitle(normalCaption() + QStringLiteral(" -         ") + m_service
                             + QStringLiteral("  Disconnected"));
    QTimer::singleShot(500, this, [this] { window()->setWindowTitle(normalCaption()); });
}

} // namespace Orvo::Ui

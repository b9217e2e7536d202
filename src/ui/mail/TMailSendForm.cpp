/*
 * The send dialog mirrors a Mail::MailComposer. Each edit, toggle and button is handed to the
 * composer, and each `changed` signal from the composer calls showComposer, which rewrites the
 * controls from the composer's values. The composer's status and progress signals drive the strip
 * at the bottom, and closeRequested accepts the dialog. showFor opens the dialog modally only when
 * the composer allows it, after FormShow has prepared the composer and picked the field to focus.
 * The contact picker runs through execPicker so tests can answer it.
 */
#include "ui/mail/TMailSendForm.h"

#include "core/mail/MailComposer.h"
#include "core/store/TDataMod.h"
#include "ui/mail/TMlSendSelectForm.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/DbGrid.h"
#include "ui/widgets/Glyphs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Mail::MailComposer;

// buildControls has to run before the connections because they use the widgets it creates; the
// showComposer call at the end fills the controls before the dialog is first shown.
TMailSendForm::TMailSendForm(AppContext &context, MailComposer &composer, Mail::MessageBody &body,
                             QWidget *parent)
    : QDialog(parent), m_context(context), m_composer(composer), m_body(body)
{
    setObjectName(QStringLiteral("TMailSendForm"));
    setWindowTitle(QStringLiteral("Send E-Mail"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    resize(444, 357);
    // By default the picker runs modally and counts as answered only when it is accepted.
    execPicker = [](QDialog *picker) { return picker->exec() == QDialog::Accepted; };

    connect(m_to, &QLineEdit::textChanged, &m_composer, &MailComposer::setTo);
    connect(m_subject, &QLineEdit::textChanged, &m_composer, &MailComposer::setSubject);
    // Only CC is connected, because the two radio buttons share a box and are auto-exclusive:
    // checking BCC unchecks CC, which sends false here and so selects Bcc.
    connect(m_cc, &QRadioButton::toggled, this, [this](bool on) {
        m_composer.setCopyKind(on ? MailComposer::CopyKind::Cc : MailComposer::CopyKind::Bcc);
    });
    connect(m_zip, &QCheckBox::toggled, &m_composer, &MailComposer::setZip);
    connect(m_zipPassword, &QLineEdit::textChanged, &m_composer, &MailComposer::setZipPassword);
    // Index 1 is "AES-256" in the order buildControls adds the items; any other index, including
    // -1, maps to Traditional.
    connect(m_protection, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_composer.setProtection(index == 1 ? MailComposer::Protection::Aes256
                                            : MailComposer::Protection::Traditional);
    });
    connect(m_copies, &QListWidget::itemActivated, this, &TMailSendForm::MlSendListBoxCcDblClick);
    connect(m_files, &QListWidget::itemActivated, this, &TMailSendForm::MlSendListBoxAttachedFilesDblClick);
    connect(m_send, &QPushButton::clicked, this, &TMailSendForm::MlSendBtnOkClick);
    connect(m_outBox, &QPushButton::clicked, this, &TMailSendForm::BtnOutBoxClick);
    connect(m_cancel, &QPushButton::clicked, this, &TMailSendForm::MlSendBtnCancelClick);
    connect(m_exit, &QPushButton::clicked, this, &TMailSendForm::MlSendBtnExitClick);

    // Every change the composer reports, including ones it makes itself through prepare, addCopies
    // or clear, repaints the whole form from its state.
    connect(&m_composer, &MailComposer::changed, this, &TMailSendForm::showComposer);
    connect(&m_composer, &MailComposer::status, m_status, &QLabel::setText);
    connect(&m_composer, &MailComposer::progress, m_progress, &QProgressBar::setValue);
    connect(&m_composer, &MailComposer::closeRequested, this, &QDialog::accept);
    showComposer();
}

void TMailSendForm::buildControls()
{
    m_group = new QGroupBox(this);
    m_group->setObjectName(QStringLiteral("MlSendGpBox"));
    auto *grid = new QGridLayout(m_group);

    // The grid shows only these two fields of the account table, under these titles.
    QList<Store::TableModel::Column> columns;
    Store::TableModel::Column user;
    user.field = QStringLiteral("SmtpUserName");
    user.title = QStringLiteral("SMTP User Name");
    Store::TableModel::Column server;
    server.field = QStringLiteral("SmtpServer");
    server.title = QStringLiteral("SMTP Server");
    columns << user << server;
    m_accounts = new DbGrid(m_context.data->MlAcctTbl(), columns, m_group);
    m_accounts->setObjectName(QStringLiteral("DBGrid1"));
    m_accounts->setAccessibleName(QStringLiteral("Sending account"));
    m_accounts->setColumnWidth(0, 120);
    m_accounts->setColumnWidth(1, 150);
    m_accounts->setMaximumHeight(70);
    grid->addWidget(m_accounts, 0, 0, 1, 4);

    QToolButton *searchTo = iconButton(QStringLiteral("MlSendBtnSrchCb"), glyph(Glyph::Search),
                                       QStringLiteral("Search the Contact Book"), m_group);
    m_to = new QLineEdit(m_group);
    m_to->setObjectName(QStringLiteral("MlSendEditTo"));
    m_to->setToolTip(QStringLiteral("E-mail address"));
    grid->addWidget(searchTo, 1, 0);
    grid->addWidget(buddyLabel(QStringLiteral("&To:"), m_to, m_group), 1, 1);
    grid->addWidget(m_to, 1, 2, 1, 2);
    connect(searchTo, &QToolButton::clicked, this, &TMailSendForm::MlSendBtnSrchCbClick);

    m_subject = new QLineEdit(m_group);
    m_subject->setObjectName(QStringLiteral("MlSendEditSubject"));
    grid->addWidget(buddyLabel(QStringLiteral("&Subject:"), m_subject, m_group), 2, 1);
    grid->addWidget(m_subject, 2, 2, 1, 2);

    QToolButton *searchCopies = iconButton(QStringLiteral("MlSendBtnSrchCb2"), glyph(Glyph::Search),
                                           QStringLiteral("Copy to contacts from the Contact Book"), m_group);
    connect(searchCopies, &QToolButton::clicked, this, &TMailSendForm::MlSendBtnSrchCb2Click);
    // Both counts start at "0" until showComposer writes the composer's list sizes into them.
    m_ccCount = new QLabel(QStringLiteral("0"), m_group);
    m_ccCount->setObjectName(QStringLiteral("LabelCcCount"));
    m_copies = new QListWidget(m_group);
    m_copies->setObjectName(QStringLiteral("MlSendListBoxCc"));
    m_copies->setMaximumHeight(60);
    // The filter lets the Delete key remove the current entry, the same as a double-click; see
    // eventFilter.
    m_copies->installEventFilter(this);
    auto *ccBox = new QGroupBox(m_group);
    ccBox->setObjectName(QStringLiteral("MlSendGpBoxCC"));
    m_cc = new QRadioButton(QStringLiteral("&CC"), ccBox);
    m_cc->setObjectName(QStringLiteral("MlSendRdBtnCc"));
    m_cc->setChecked(true);
    m_bcc = new QRadioButton(QStringLiteral("&BCC"), ccBox);
    m_bcc->setObjectName(QStringLiteral("MlSendRdBtnBcc"));
    auto *ccLayout = new QVBoxLayout(ccBox);
    ccLayout->addWidget(m_cc);
    ccLayout->addWidget(m_bcc);
    auto *copyTools = new QVBoxLayout;
    copyTools->addWidget(searchCopies);
    copyTools->addWidget(m_ccCount);
    grid->addLayout(copyTools, 3, 0);
    grid->addWidget(buddyLabel(QStringLiteral("Cop&y to:"), m_copies, m_group), 3, 1);
    grid->addWidget(m_copies, 3, 2);
    grid->addWidget(ccBox, 3, 3);

    QToolButton *attach = iconButton(QStringLiteral("MlSendBtnAttachFiles"), glyph(Glyph::Files),
                                     QStringLiteral("Attach files"), m_group);
    connect(attach, &QToolButton::clicked, this, &TMailSendForm::MlSendBtnAttachFilesClick);
    m_fileCount = new QLabel(QStringLiteral("0"), m_group);
    m_fileCount->setObjectName(QStringLiteral("LabelAtchFileCount"));
    m_files = new QListWidget(m_group);
    m_files->setObjectName(QStringLiteral("MlSendListBoxAttachedFiles"));
    m_files->setMaximumHeight(60);
    m_files->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_files->installEventFilter(this);
    auto *fileTools = new QVBoxLayout;
    fileTools->addWidget(attach);
    fileTools->addWidget(m_fileCount);
    grid->addLayout(fileTools, 4, 0);
    grid->addWidget(buddyLabel(QStringLiteral("&Attach:"), m_files, m_group), 4, 1);
    grid->addWidget(m_files, 4, 2, 1, 2);

    m_zip = new QCheckBox(QStringLiteral("Make &Zip File"), m_group);
    m_zip->setObjectName(QStringLiteral("CkBxZipAtchs"));
    m_zipPassword = new QLineEdit(m_group);
    m_zipPassword->setObjectName(QStringLiteral("EditZipPassword"));
    m_zipPassword->setEchoMode(QLineEdit::Password);
    m_zipPasswordLabel = buddyLabel(QStringLiteral("Zip &Password"), m_zipPassword, m_group);
    m_zipPasswordLabel->setObjectName(QStringLiteral("LblZipPassword"));
    // Traditional protection opens in every unzip tool; AES-256 only in newer ones.
    m_protection = new QComboBox(m_group);
    m_protection->setObjectName(QStringLiteral("CmBxZipEncryption"));
    m_protection->addItems({QStringLiteral("Traditional"), QStringLiteral("AES-256")});
    m_protection->setAccessibleName(QStringLiteral("Zip encryption"));
    auto *zipRow = new QHBoxLayout;
    zipRow->addWidget(m_zip);
    zipRow->addWidget(m_zipPasswordLabel);
    zipRow->addWidget(m_zipPassword, 1);
    zipRow->addWidget(m_protection);
    grid->addLayout(zipRow, 5, 0, 1, 4);

    m_send = textButton(QStringLiteral("MlSendBtnOk"), QStringLiteral("Se&nd"), this);
    // As the default button, Send is pressed by Enter in the fields whenever it is enabled.
    m_send->setDefault(true);
    m_outBox = textButton(QStringLiteral("BtnOutBox"), QStringLiteral("&OutBox"), this);
    m_cancel = textButton(QStringLiteral("MlSendBtnCancel"), QStringLiteral("Cancel"), this);
    m_exit = textButton(QStringLiteral("MlSendBtnExit"), QStringLiteral("E&xit"), this);
    m_exit->setIcon(glyph(Glyph::Exit));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *button : {m_send, m_outBox, m_cancel, m_exit})
        buttons->addWidget(button);

    auto *statusBar = new QWidget(this);
    statusBar->setObjectName(QStringLiteral("MlSendStatusBar"));
    m_status = new QLabel(statusBar);
    m_status->setObjectName(QStringLiteral("MlSendStatusPanel0"));
    m_status->setFixedWidth(300);
    m_status->setFrameShape(QFrame::StyledPanel);
    m_progress = new QProgressBar(statusBar);
    m_progress->setObjectName(QStringLiteral("MlSendProgressBar"));
    // Progress is a percentage; QProgressBar ignores values outside 0..100, so the bar keeps its
    // last valid value.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setFixedWidth(120);
    m_progress->setAccessibleName(QStringLiteral("Sending progress"));
    auto *strip = new QHBoxLayout(statusBar);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(m_status);
    strip->addWidget(m_progress);
    strip->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_group, 1);
    layout->addLayout(buttons);
    layout->addWidget(statusBar);
}

void TMailSendForm::showComposer()
{
    // The composer's own values come back here; blocking keeps them from going round again.
    const QSignalBlocker blockTo(m_to), blockSubject(m_subject), blockCc(m_cc), blockZip(m_zip),
        blockPassword(m_zipPassword), blockProtection(m_protection);
    // Comparing first matters because typing calls setTo, and the composer's changed signal comes
    // straight back here; an unconditional setText would move the cursor to the end while the user
    // is typing.
    if (m_to->text() != m_composer.to())
        m_to->setText(m_composer.to());
    if (m_subject->text() != m_composer.subject())
        m_subject->setText(m_composer.subject());
    // The list is rebuilt only when its items differ from the composer's, so the current row stays
    // put otherwise; for example, ["a","b"] against ["a","b"] is left alone, but after
    // removeCopy(0) the composer holds ["b"] and the list is cleared and refilled.
    QStringList copies;
    for (int i = 0; i < m_copies->count(); ++i)
        copies << m_copies->item(i)->text();
    if (copies != m_composer.copies()) {
        m_copies->clear();
        m_copies->addItems(m_composer.copies());
    }
    m_ccCount->setText(QString::number(m_composer.copies().size()));
    m_cc->setChecked(m_composer.copyKind() == MailComposer::CopyKind::Cc);
    m_bcc->setChecked(m_composer.copyKind() == MailComposer::CopyKind::Bcc);
    QStringList listed;
    for (int i = 0; i < m_files->count(); ++i)
        listed << m_files->item(i)->text();
    if (listed != m_composer.attachments()) {
        m_files->clear();
        m_files->addItems(m_composer.attachments());
        // After a refill the list scrolls back to the left so long file names show from their
        // start.
        m_files->horizontalScrollBar()->setValue(0);
    }
    m_fileCount->setText(QString::number(m_composer.attachments().size()));
    // Whether Zip can be used follows canZip, while the password and encryption controls follow
    // zip itself, so unchecking Zip greys the password but keeps its text.
    m_zip->setEnabled(m_composer.canZip());
    m_zip->setChecked(m_composer.zip());
    m_zipPasswordLabel->setEnabled(m_composer.canZip());
    m_zipPassword->setEnabled(m_composer.zip());
    m_protection->setEnabled(m_composer.zip());
    if (m_zipPassword->text() != m_composer.zipPassword())
        m_zipPassword->setText(m_composer.zipPassword());
    // This is the inverse of the index mapping in the constructor.
    m_protection->setCurrentIndex(m_composer.protection() == MailComposer::Protection::Aes256 ? 1 : 0);

    // While busy the fields are locked, Send and Exit are off and only Cancel is on; OutBox
    // depends on canSend alone.
    const bool busy = m_composer.isBusy();
    m_group->setEnabled(!busy);
    m_send->setEnabled(!busy && m_composer.canSend());
    m_outBox->setEnabled(m_composer.canSend());
    m_cancel->setEnabled(busy);
    m_exit->setEnabled(!busy);
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// Returns without showing anything when the composer refuses to open; otherwise exec blocks until
// the dialog closes.
void TMailSendForm::showFor(const Mail::ReplyValues &reply)
{
    if (!m_composer.mayOpen())
        return;
    FormShow(reply);
    exec();
}

void TMailSendForm::FormShow(const Mail::ReplyValues &reply)
{
    m_composer.prepare(reply);
    // Resets the bar, which may still show the previous send's value.
    m_progress->setValue(0);
    // Focus goes to the first field the reply leaves empty: with no address it goes to To; with an
    // address but no subject it goes to Subject; with both it goes to the copy list.
    if (reply.address.isEmpty())
        m_to->setFocus();
    else if (reply.subject.isEmpty())
        m_subject->setFocus();
    else
        m_copies->setFocus();
}

// The picker is built on the stack over the contact table and returns its choice only when
// execPicker reports acceptance; on cancel the result is an empty list.
QStringList TMailSendForm::pick(bool multiple)
{
    TMlSendSelectForm picker(m_context.data->CbContTbl(),
                             multiple ? TMlSendSelectForm::Mode::Multiple : TMlSendSelectForm::Mode::Single,
                             this);
    return execPicker(&picker) ? picker.chosen() : QStringList();
}

// Only the first chosen contact becomes the recipient, and a cancelled pick leaves To unchanged.
void TMailSendForm::MlSendBtnSrchCbClick()
{
    const QStringList chosen = pick(false);
    if (!chosen.isEmpty())
        m_composer.setTo(chosen.first());
    // This check also runs after a cancel, so focus moves to Subject whenever To is already filled
    // and Subject is empty.
    if (!m_composer.to().isEmpty() && m_composer.subject().isEmpty())
        m_subject->setFocus();
}

// On cancel, addCopies receives an empty list.
void TMailSendForm::MlSendBtnSrchCb2Click() { m_composer.addCopies(pick(true)); }

// currentRow is passed as is, which is -1 when no row is current.
void TMailSendForm::MlSendListBoxCcDblClick() { m_composer.removeCopy(m_copies->currentRow()); }

void TMailSendForm::MlSendBtnAttachFilesClick() { m_composer.chooseAttachments(); }

void TMailSendForm::MlSendListBoxAttachedFilesDblClick()
{
    m_composer.removeAttachment(m_files->currentRow());
}

// The busy state, status text and progress of the send come back through the composer's signals
// connected in the constructor.
void TMailSendForm::MlSendBtnOkClick() { m_composer.send(m_body); }

void TMailSendForm::BtnOutBoxClick() { m_composer.storeInOutBox(m_body); }

void TMailSendForm::MlSendBtnCancelClick() { m_composer.cancel(); }

// Exit clears the composer and then calls QDialog::reject directly, which skips the busy check in
// the override; showComposer keeps Exit disabled while busy.
void TMailSendForm::MlSendBtnExitClick()
{
    m_composer.clear();
    QDialog::reject();
}

// Escape and the title bar's close button both arrive here, so neither can close the window during
// a send.
void TMailSendForm::reject()
{
    // While a message goes out, Cancel stops it; the window closes when the send has ended.
    if (!m_composer.isBusy())
        QDialog::reject();
}

bool TMailSendForm::eventFilter(QObject *watched, QEvent *event)
{
    // Delete in either list is consumed after it acts like a double-click; every other event takes
    // the normal route.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (watched == m_copies) {
            MlSendListBoxCcDblClick();
            return true;
        }
        if (watched == m_files) {
            MlSendListBoxAttachedFilesDblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace Orvo::Ui

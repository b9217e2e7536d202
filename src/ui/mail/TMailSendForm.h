#pragma once

#include "ui/shell/AppContext.h"
#include "core/mail/ReplyDraft.h"

#include <QDialog>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace Orvo::Mail {
class MailComposer;
class MessageBody;
} // namespace Orvo::Mail

namespace Orvo::Ui {

class DbGrid;

/// "Send E-Mail": the envelope around the current document. Its fields, commands, states
/// and messages are Mail::MailComposer's; this window shows them and hands it the input.
class TMailSendForm final : public QDialog {
    Q_OBJECT
public:
    TMailSendForm(AppContext &context, Mail::MailComposer &composer, Mail::MessageBody &body,
                  QWidget *parent = nullptr);

    /// "Email this document": shows the composer modally with the reply values.
    void showFor(const Mail::ReplyValues &reply);
    /// The recipient picker; by default the real modal dialog. Tests answer it.
    std::function<bool(QDialog *picker)> execPicker;

public slots:
    void MlSendBtnSrchCbClick();
    void MlSendBtnSrchCb2Click();
    void MlSendListBoxCcDblClick();
    void MlSendBtnAttachFilesClick();
    void MlSendListBoxAttachedFilesDblClick();
    void MlSendBtnOkClick();
    void BtnOutBoxClick();
    void MlSendBtnCancelClick();
    void MlSendBtnExitClick();

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void FormShow(const Mail::ReplyValues &reply);
    /// Shows the composer's fields and state.
    void showComposer();
    QStringList pick(bool multiple);

    AppContext &m_context;
    Mail::MailComposer &m_composer;
    Mail::MessageBody &m_body;
    QGroupBox *m_group = nullptr;
    DbGrid *m_accounts = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_subject = nullptr;
    QLabel *m_ccCount = nullptr;
    QListWidget *m_copies = nullptr;
    QRadioButton *m_cc = nullptr;
    QRadioButton *m_bcc = nullptr;
    QLabel *m_fileCount = nullptr;
    QListWidget *m_files = nullptr;
    QCheckBox *m_zip = nullptr;
    QLabel *m_zipPasswordLabel = nullptr;
    QLineEdit *m_zipPassword = nullptr;
    QComboBox *m_protection = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_outBox = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_exit = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
};

} // namespace Orvo::Ui

#pragma once

#include "ui/shell/AppContext.h"
#include "core/mail/MailAccounts.h"
#include "core/setup/SetupEditor.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace Orvo::Ui {

class AccountPanelList;

/// The settings editor, created once at start. It wires its controls to the setup values of
/// the application context (the in-memory copy of the settings that other pages read through
/// the context, never through these controls) and to the mail-account toolbar.
class TSetupForm final : public QDialog {
    Q_OBJECT
public:
    TSetupForm(AppContext &context, QWidget *parent = nullptr);
    ~TSetupForm() override;

    const Setup::SetupEditor &editor() const { return *m_editor; }
    Mail::MailAccounts &accounts() { return *m_accounts; }

public slots:
    void SetupOkBtnClick();
    void SetupCancelBtnClick();
    void reject() override; // Esc and the close box act as Cancel

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildUserPage();
    QWidget *buildEmailPage();
    QWidget *buildEmail2Page();
    QWidget *buildSpamPage();
    QLineEdit *lineEdit(const char *name, Store::Setting line, QWidget *parent);
    QCheckBox *checkBox(const char *name, const QString &caption, Store::Setting line, QWidget *parent);
    QComboBox *comboBox(const char *name, const QStringList &items, Store::Setting line, QWidget *parent);
    QPlainTextEdit *spamMemo(const char *name, Store::Setting list, QWidget *parent);
    void spamMemoChanged(QPlainTextEdit *memo, Store::Setting list);
    void showValues();
    void showPortDevices();
    /// Writes the devices the user chose behind the ports; false (with the reason shown) when
    /// the alias registry cannot be written.
    bool savePortDevices();
    void showToolbarState(bool editing);

    AppContext &m_context;
    Setup::SetupEditor *m_editor;
    Mail::MailAccounts *m_accounts;

    QTabWidget *m_pages = nullptr;
    QLineEdit *m_name = nullptr, *m_add1 = nullptr, *m_add2 = nullptr, *m_add3 = nullptr;
    QLineEdit *m_faxSender = nullptr, *m_faxNumber = nullptr, *m_coverPage = nullptr;
    QLineEdit *m_emailAddress = nullptr, *m_sigFile = nullptr;
    QComboBox *m_port = nullptr, *m_tone = nullptr, *m_language = nullptr;
    /// The device behind the port chosen in m_port: a serial port the system lists or any path.
    QComboBox *m_device = nullptr;
    QStringList m_portDevices; // one per port, as edited
    QLabel *m_fontName = nullptr, *m_fontSize = nullptr, *m_accountCount = nullptr, *m_spamWarning = nullptr;
    QCheckBox *m_leaveOnServer = nullptr, *m_fullHeaders = nullptr, *m_quoteReply = nullptr,
              *m_skipFetched = nullptr;
    QPlainTextEdit *m_spamSubject = nullptr, *m_spamAddresses = nullptr;
    QString m_lastSpamSubject, m_lastSpamAddresses;
    QToolButton *m_btnAdd = nullptr, *m_btnDelete = nullptr, *m_btnEdit = nullptr, *m_btnOk = nullptr,
                *m_btnCancel = nullptr;
    AccountPanelList *m_accountList = nullptr;
};

} // namespace Orvo::Ui

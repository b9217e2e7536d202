#pragma once

#include <QPointer>
#include <QScrollArea>

class QCheckBox;
class QFrame;
class QLineEdit;
class QVBoxLayout;

namespace Orvo::Mail {
class MailAccounts;
}

namespace Orvo::Ui {

/// The Setup dialog's account list: one panel per account row, three in view, the current
/// one light yellow. Only the current panel's controls carry the field names and take input,
/// and only while the toolbar is in its editing state; a click on a panel's background acts
/// as the toolbar's Cancel and then selects that account.
class AccountPanelList final : public QScrollArea {
    Q_OBJECT
public:
    explicit AccountPanelList(Mail::MailAccounts &accounts, QWidget *parent = nullptr);

    /// Puts the focus on the current panel's SMTP server edit.
    void focusSmtpServer();
    /// The panel height, so the dialog can show exactly three.
    static int panelHeight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    QFrame *buildPanel(int row, bool current);
    void panelClicked(int row);

    Mail::MailAccounts &m_accounts;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QFrame> m_currentPanel;
    QPointer<QLineEdit> m_smtpServer;
    int m_shownPosition = -2;
    bool m_rebuildQueued = false;
};

} // namespace Orvo::Ui

#pragma once

#include "core/AppContext.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace Orvo::Mail {
class DialUp;
class MailFetch;
} // namespace Orvo::Mail

namespace Orvo::Ui {

class DbGrid;

/// The main window's e-mail page: fetching mail with its busy state, status and progress,
/// the InBox list, and the dial-up command of the top bar. The rules live in
/// Mail::MailFetch and Mail::DialUp; this page wires controls and dialogs to them.
class TEmailPage final : public QWidget {
    Q_OBJECT
public:
    /// `dialUp` replaces the pppd dial-up (tests); the page owns neither it nor the context.
    TEmailPage(AppContext &context, QWidget *parent = nullptr, Mail::DialUp *dialUp = nullptr);
    ~TEmailPage() override;

    Mail::MailFetch &fetch() { return *m_fetch; }
    /// Whether the modem's port is taken; when unset, no check is made.
    std::function<bool()> comPortBusy;
    /// Dialogs the tests answer: by default the real modal dialogs.
    std::function<bool(QWidget *dialog)> execDialog;
    bool dialUpFlag() const { return m_dialUpFlag; }

public slots:
    void MlBtnGetNewMailClick();
    void MlBtnCancelClick();
    void BtnNetConnectClick();

private:
    void setBusy(bool busy);
    void MlagRas1StatusChange(const QString &text);
    void MlagRas1Disconnected();
    bool runDialog(QWidget *dialog);
    QString normalCaption() const;

    AppContext &m_context;
    std::unique_ptr<Mail::DialUp> m_ownDialUp;
    Mail::DialUp *m_dialUp;
    std::unique_ptr<Mail::MailFetch> m_fetch;
    QPushButton *m_getMail;
    QPushButton *m_cancel;
    QTreeWidget *m_tree;
    DbGrid *m_list;
    QLabel *m_status;
    QProgressBar *m_progress;
    bool m_dialUpFlag = false;
    QString m_service;
};

} // namespace Orvo::Ui

#pragma once

#include "core/AppContext.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace Orvo::Store {
class Table;
}

namespace Orvo::Mail {

class DialUp;
class MailFetchJob;
class OutBoxJob;

/// A fetch from the user's side: the account check and choice, the dial-up check, the
/// OutBox question, the password, then the network work in a worker thread, the closing
/// notice, and the OutBox sent afterwards when the user agreed. The e-mail page shows its
/// busy state, status and progress from the signals; every question goes to the prompter.
class MailFetch final : public QObject {
    Q_OBJECT
public:
    static constexpr auto FetchFilterText = "PopServer <> '' and PopUserName <> ''";

    MailFetch(AppContext &context, DialUp &dialUp, QObject *parent = nullptr);
    ~MailFetch() override;

    /// The "Select POP Server" dialog: shows the filtered account table and returns true
    /// when closed with OK, the chosen account being the table's current row.
    std::function<bool(Store::Table &accounts)> chooseAccount;
    QString caFile; // extra trusted certificates (tests trust their own)
    int spamPauseMs = 500;

    /// Starts a fetch ("Get email"); does nothing while one runs.
    void start();
    /// "Cancel mail transfer": stops the POP3 work and returns to idle.
    void cancel();

    bool isBusy() const { return m_busy; }
    /// 1 from the password until the fetch and its OutBox sending have ended.
    bool isMailBusy() const { return m_mailBusy; }

signals:
    void busyChanged(bool busy);
    void statusChanged(const QString &text);
    void progressChanged(int percent);
    /// The fetch is over, every notice shown; the page is idle.
    void ended();

private:
    void setBusy(bool busy);
    void returnToIdle();
    void onFetchFinished(bool ok, const QString &error);
    void startOutBox();
    void refreshShownData();
    void onOutBoxFinished(bool ok, const QString &error);
    template <typename Job>
    void runInThread(Job *job);

    AppContext &m_context;
    DialUp &m_dialUp;
    bool m_busy = false;
    bool m_mailBusy = false;
    bool m_sendOutBox = false;
    bool m_working = false; // a worker has not reported its end yet
    QString m_smtpServer;
    QString m_fallbackFrom;
    QPointer<MailFetchJob> m_fetchJob;
};

} // namespace Orvo::Mail

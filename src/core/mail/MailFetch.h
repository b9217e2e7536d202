#pragma once

#include "core/mail/MailContext.h"
#include "core/mail/MailFetchJob.h"
#include "core/mail/TransferReport.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QTimer;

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

    MailFetch(MailContext &context, DialUp &dialUp, QObject *parent = nullptr);
    ~MailFetch() override;

    /// The "Select POP Server" dialog: shows the filtered account table and returns true
    /// when closed with OK, the chosen account being the table's current row.
    std::function<bool(Store::Table &accounts)> chooseAccount;
    QString caFile; // extra trusted certificates (tests trust their own)
    int spamPauseMs = 500;

    /// Starts a fetch ("Get email"); does nothing while one runs.
    void start();
    /// "Cancel mail transfer": returns to idle at once; the worker finishes the message in
    /// hand, marks what was stored for deletion and ends the session with QUIT. A message
    /// that takes longer than a second more is dropped with the connection.
    void cancel();
    /// How long a Cancel waits for the message in hand before dropping the connection.
    int cancelGraceMs = 1000;

    bool isBusy() const { return m_busy; }
    /// 1 from the password until the fetch and its OutBox sending have ended.
    bool isMailBusy() const { return m_mailBusy; }

signals:
    void busyChanged(bool busy);
    void statusChanged(const QString &text);
    void progressChanged(int percent);
    /// More messages are stored and the e-mail table shows them (at most a few times a second).
    void messagesStored(int total);
    /// The fetch is over, every notice shown; the page is idle.
    void ended();

private:
    void setBusy(bool busy);
    void returnToIdle();
    void onFetchFinished(bool ok, const QString &error);
    void onReportUpdated();
    void onCertificateRejected(const ServerCertificate &certificate, const QString &reason, bool changed);
    void onSmtpCertificateRejected(const ServerCertificate &certificate, const QString &reason, bool changed);
    bool trustCertificate(const QString &serverKind, const QString &server, const QString &field,
                          const ServerCertificate &certificate, const QString &reason, bool changed);
    void startFetchJob();
    void startOutBox();
    void refreshShownData();
    void onOutBoxFinished(bool ok, const QString &error);
    template <typename Job>
    void runInThread(Job *job);

    MailContext &m_context;
    DialUp &m_dialUp;
    bool m_busy = false;
    bool m_mailBusy = false;
    bool m_sendOutBox = false;
    bool m_working = false; // a worker has not reported its end yet
    QString m_smtpServer;
    QString m_smtpUser;
    QString m_fallbackFrom;
    QByteArray m_smtpCertificate;
    bool m_smtpRequiresTls = false;
    QPointer<MailFetchJob> m_fetchJob;
    QPointer<OutBoxJob> m_outBoxJob;
    FetchRequest m_request;
    TransferReport m_report;
    TransferReport::Snapshot m_shown;
    qint64 m_accountRecord = -1; // the account row the fetch runs for
    bool m_retryTrusted = false; // the user trusted the certificate: fetch again at once
    QTimer *m_rowRefresh = nullptr;
};

} // namespace Orvo::Mail

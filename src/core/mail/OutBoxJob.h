#pragma once

#include "core/mail/ServerCertificate.h"

#include <QDateTime>
#include <QObject>
#include <atomic>
#include <functional>

namespace Orvo::Mail {

/// What sending the OutBox after a fetch needs.
struct OutBoxRequest {
    QString dataFolder;
    QString mailFolder;
    QString smtpServer;   // the fetch account's SMTP server, "host" or "host:port"
    QString fallbackFrom; // the account's sender address, for a message without From
    QString caFile;
    QString userName; // the SMTP login, used only inside TLS when the server offers AUTH
    QString password;
    QByteArray trustedCertificate; // SHA-256 of the certificate the user trusts for the server
    int timeoutSeconds = 60;
    std::function<QDateTime()> now;
};

/// Sends every OutBox message in number order and moves each sent one to "Sent" with the
/// date and time of sending; runs in a worker thread on its own database connection. The
/// first failure stops it: that message and the ones after it stay in the OutBox.
class OutBoxJob final : public QObject {
    Q_OBJECT
public:
    explicit OutBoxJob(const OutBoxRequest &request);
    void cancel() { m_cancel = true; }

    /// How many rows the OutBox holds in the database of `dataFolder` (-1 on error).
    static int outBoxCount(const QString &dataFolder);

public slots:
    void run();

signals:
    void status(const QString &text);
    void progress(int percent);
    /// The SMTP server's certificate was not accepted (see MailFetchJob); before finished().
    void certificateRejected(const Orvo::Mail::ServerCertificate &certificate, const QString &reason,
                             bool changed);
    void finished(bool ok, const QString &error);

private:
    bool sendAll(QString &error);

    OutBoxRequest m_request;
    std::atomic_bool m_cancel = false;
};

} // namespace Orvo::Mail

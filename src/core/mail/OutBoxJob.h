#pragma once

#include "core/mail/SmtpSender.h"

#include <QDateTime>
#include <QObject>
#include <atomic>
#include <functional>

namespace Orvo::Mail {

/// What sending the OutBox after a fetch needs.
struct OutBoxRequest {
    QString dataFolder;
    QString mailFolder;
    SmtpAccess smtp;      // the fetch account's SMTP server
    QString fallbackFrom; // the account's sender address, for a message without From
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
    /// The server was reached over an encrypted connection, which the account then
    /// requires of it; before finished().
    void encryptedConnection();
    void finished(bool ok, const QString &error);

private:
    bool sendAll(QString &error);

    OutBoxRequest m_request;
    std::atomic_bool m_cancel = false;
};

} // namespace Orvo::Mail

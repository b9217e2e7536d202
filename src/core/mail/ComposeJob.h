#pragma once

#include "core/mail/OutgoingMessage.h"
#include "core/mail/MailFetchJob.h" // ServerCertificate as a signal argument
#include "core/mail/SmtpSender.h"
#include "core/platform/FileZipper.h"

#include <QObject>
#include <atomic>

namespace Orvo::Mail {

/// What the composer hands its worker: the message without its attachments, the files to
/// attach (zipped or not) and, for Send, the server and the login.
struct ComposeRequest {
    OutgoingMessage message;
    QStringList files;
    QString zipArchive; // where the archive is written; empty: the files go as they are
    QString zipName;    // the name the archive carries in the message
    QString zipPassword;
    Platform::FileZipper::Protection protection = Platform::FileZipper::Protection::Traditional;
    Platform::FileZipper *zipper = nullptr;

    bool send = false;
    SmtpAccess smtp;
};

/// Zips the attachments, builds the message and, for Send, sends it over SMTP; runs in a
/// worker thread and reports by signals. The archive is removed however the work ends.
class ComposeJob final : public QObject {
    Q_OBJECT
public:
    explicit ComposeJob(const ComposeRequest &request);
    void cancel() { m_cancel = true; }

public slots:
    void run();

signals:
    void status(const QString &text);
    void progress(int percent);
    /// The SMTP server's certificate was not accepted; before finished().
    void certificateRejected(const Orvo::Mail::ServerCertificate &certificate, const QString &reason,
                             bool changed);
    /// The server was reached over an encrypted connection, which the account then
    /// requires of it; before finished().
    void encryptedConnection();
    /// `message` is the message as built, empty when it could not be built; for Send, `ok`
    /// says whether it was sent.
    void finished(bool ok, const QString &error, const QByteArray &message);

private:
    bool attach(QString &error);
    bool send(const QByteArray &message, QString &error);

    ComposeRequest m_request;
    std::atomic_bool m_cancel = false;
};

} // namespace Orvo::Mail

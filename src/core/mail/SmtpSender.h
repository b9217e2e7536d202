#pragma once

#include "core/mail/ServerCertificate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <utility>

namespace Orvo::Mail {

/// Where a message goes and how the sender proves itself and trusts the server: the same
/// for a message sent from the composer and for the OutBox sent after a fetch.
struct SmtpAccess {
    QString server;                // "host" or "host:port"
    QString caFile;                // extra trusted certificates; empty: the system's
    QByteArray trustedCertificate; // SHA-256 of the one certificate the user trusts, if any
    QString userName;              // the login, used only inside TLS when the server offers AUTH
    QString password;
    int timeoutSeconds = 60;
    bool requireTls = false; // refuse a server that does not offer STARTTLS (TlsRequirement)
};

/// Sends one finished message over SMTP with libcurl: port 25 unless the server names
/// one, TLS on 465, STARTTLS when offered (and required when the access says so),
/// certificates verified, 60 seconds without a reply end the send. Recipients the server
/// refuses are skipped, as long as one is taken.
class SmtpSender final {
public:
    static constexpr int DefaultPort = 25;
    static constexpr int TlsPort = 465;

    struct Envelope {
        QString from;           // the sender address
        QStringList recipients; // every To, Cc and Bcc address
    };

    /// Sends to `access.server`, logging in with its user name and password when the server
    /// offers AUTH, by PLAIN or LOGIN and only inside TLS. A server that has never offered
    /// STARTTLS to the account gets the message without a login; one that refuses the login
    /// gets nothing.
    explicit SmtpSender(SmtpAccess access) : m_access(std::move(access)) {}

    const std::atomic_bool *cancel = nullptr;
    std::function<void(int percent)> progress;

    /// Sends `message` (line ends are made CRLF); false and the server's or the
    /// library's message on failure.
    [[nodiscard]] bool send(const Envelope &envelope, const QByteArray &message, QString &error);

    /// The envelope of a stored message: its From address and all To, Cc and Bcc addresses.
    static Envelope envelopeOf(const QByteArray &message);
    /// The message as it goes out: without its Bcc header, with CRLF line ends.
    static QByteArray wireForm(const QByteArray &message);

    /// The last send failed because the server's certificate was not accepted.
    bool certificateRejected() const { return m_certificateRejected; }
    bool certificateChanged() const { return m_certificateChanged; }
    /// The last send succeeded over an encrypted connection.
    bool encrypted() const { return m_encrypted; }
    /// What the server presents, to be shown to the user after a rejected certificate.
    std::optional<ServerCertificate> presentedCertificate() const;

private:
    int perform(const Envelope &envelope, const QByteArray &wire, bool login, bool tlsOnly, QString &error);

    const SmtpAccess m_access;
    bool m_certificateRejected = false;
    bool m_certificateChanged = false;
    bool m_encrypted = false;
};

} // namespace Orvo::Mail

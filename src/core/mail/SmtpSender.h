#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace Orvo::Mail {

/// Sends one finished message over SMTP with libcurl: port 25 unless the server names
/// one, TLS on 465, STARTTLS when offered, certificates verified, 60 seconds without a
/// reply end the send. Recipients the server refuses are skipped, as long as one is taken.
class SmtpSender final {
public:
    static constexpr int DefaultPort = 25;
    static constexpr int TlsPort = 465;

    struct Envelope {
        QString from;           // the sender address
        QStringList recipients; // every To, Cc and Bcc address
    };

    QString caFile;                // extra trusted certificates; empty: the system's
    QByteArray trustedCertificate; // SHA-256 of the one certificate the user trusts, if any
    int timeoutSeconds = 60;
    /// Log in with these when the server offers AUTH, by PLAIN or LOGIN and only inside TLS;
    /// a server without STARTTLS gets the message without a login.
    QString userName;
    QString password;
    const std::atomic_bool *cancel = nullptr;
    std::function<void(int percent)> progress;

    /// Sends `message` (line ends are made CRLF); false and the server's or the
    /// library's message on failure.
    [[nodiscard]] bool send(const QString &server, const Envelope &envelope, const QByteArray &message,
                            QString &error);

    /// The envelope of a stored message: its From address and all To, Cc and Bcc addresses.
    static Envelope envelopeOf(const QByteArray &message);
    /// The message as it goes out: without its Bcc header, with CRLF line ends.
    static QByteArray wireForm(const QByteArray &message);

    /// The last send failed because the server's certificate was not accepted.
    bool certificateRejected() const { return m_certificateRejected; }
    bool certificateChanged() const { return m_certificateChanged; }

private:
    int perform(const QString &server, const Envelope &envelope, const QByteArray &wire, bool login,
                QString &error);

    bool m_certificateRejected = false;
    bool m_certificateChanged = false;
};

} // namespace Orvo::Mail

/*
 * Fetches the certificate a POP3 or SMTP server presents, with verification switched off, and
 * turns it into the names, dates and SHA-256 digest a ServerCertificate carries for the trust
 * question. On plain ports probeCertificate first speaks just enough of the protocol to upgrade to
 * TLS, through command and readReply; on implicit-TLS ports the handshake starts at once. describe
 * condenses a subject or issuer to common name and organisation. Each step blocks the calling
 * thread for up to timeoutMs.
 */
#include "core/mail/ServerCertificate.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>

namespace Orvo::Mail {

namespace {

// Several values of one field are joined with commas; a certificate with neither name nor
// organisation gives "(not named)".
QString describe(const QSslCertificate &certificate, bool issuer)
{
    const auto info = [&](QSslCertificate::SubjectInfo field) {
        return (issuer ? certificate.issuerInfo(field) : certificate.subjectInfo(field))
            .join(QLatin1String(", "));
    };
    QStringList parts;
    const QString name = info(QSslCertificate::CommonName);
    const QString organisation = info(QSslCertificate::Organization);
    if (!name.isEmpty())
        parts << name;
    if (!organisation.isEmpty())
        parts << organisation;
    return parts.isEmpty() ? QStringLiteral("(not named)") : parts.join(QLatin1String(", "));
}

/// Reads one reply of a line protocol: a POP3 line, or SMTP lines up to the one whose
/// fourth character is a space.
bool readReply(QSslSocket &socket, bool smtp, int timeoutMs, QByteArray &reply)
{
    reply.clear();
    for (;;) {
        // Waits for a whole line; a timeout or socket error ends the read as a failure.
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(timeoutMs))
                return false;
        }
        const QByteArray line = socket.readLine();
        reply += line;
        // SMTP continuation lines have '-' as fourth character ("250-STARTTLS"), the last one a
        // space ("250 OK"); a line shorter than four bytes is taken as the end.
        if (!smtp || line.size() < 4 || line.at(3) == ' ')
            return true;
    }
}

bool command(QSslSocket &socket, const QByteArray &text, bool smtp, int timeoutMs, const QByteArray &expected)
{
    QByteArray reply;
    // An empty text sends nothing and only reads, which is how the server's greeting is awaited.
    if (!text.isEmpty()) {
        socket.write(text);
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    // Only the reply's start is compared, e.g. "220" or "+OK"; for SMTP that is the first line's
    // code.
    return readReply(socket, smtp, timeoutMs, reply) && reply.startsWith(expected);
}

} // namespace

QString ServerCertificate::fingerprintText() const
{
    // Each digest byte becomes two upper-case hex digits with ':' between bytes, so SHA-256 gives
    // 32 pairs.
    return QString::fromLatin1(sha256.toHex(':').toUpper());
}

QString ServerCertificate::trustQuestion(const QString &serverKind, const QString &server,
                                         const QString &reason, bool changed) const
{
    // The changed case does not use reason; the opening differs, the certificate details below are
    // the same.
    const QString opening = changed
        ? QStringLiteral("The certificate of the %1 server %2 has changed since you trusted it.\r\n"
                         "Trust the new certificate only if you know why it changed.")
              .arg(serverKind, server)
        : QStringLiteral("The certificate of the %1 server %2 cannot be verified:\r\n%3")
              .arg(serverKind, server, reason);
    // Dates are converted to UTC, so the text does not depend on the local time zone.
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm 'UTC'");
    return opening
        + QStringLiteral("\r\n\r\nIssued to: %1\r\nIssued by: %2\r\nValid from %3 until %4\r\n"
                         "SHA-256 fingerprint:\r\n%5\r\n\r\n"
                         "Trust this certificate for this server from now on?")
              .arg(subject, issuer, validFrom.toUTC().toString(format), validUntil.toUTC().toString(format),
                   fingerprintText());
}

std::optional<ServerCertificate> probeCertificate(const QString &protocol, const QString &host, int port,
                                                  bool implicitTls, int timeoutMs, QString &error)
{
    const bool smtp = protocol == QLatin1String("smtp");
    QSslSocket socket;
    // Only to read the certificate: nothing is sent but the upgrade commands.
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    if (implicitTls) {
        socket.connectToHostEncrypted(host, quint16(port));
    } else {
        socket.connectToHost(host, quint16(port));
        // SMTP: greeting 220, EHLO 250, STARTTLS 220; POP3: greeting +OK, STLS +OK. The first
        // failed connect, timeout or unexpected code stops the chain.
        const bool upgraded = socket.waitForConnected(timeoutMs)
            && (smtp ? command(socket, {}, true, timeoutMs, "220")
                        && command(socket, "EHLO localhost\r\n", true, timeoutMs, "250")
                        && command(socket, "STARTTLS\r\n", true, timeoutMs, "220")
                     : command(socket, {}, false, timeoutMs, "+OK")
                        && command(socket, "STLS\r\n", false, timeoutMs, "+OK"));
        if (!upgraded) {
            error = QStringLiteral("%1 server %2:%3 did not offer TLS: %4")
                        .arg(protocol.toUpper(), host)
                        .arg(port)
                        .arg(socket.errorString());
            return std::nullopt;
        }
        // The handshake begins on the same socket once the server agreed; waitForEncrypted below
        // completes it for both paths.
        socket.startClientEncryption();
    }
    if (!socket.waitForEncrypted(timeoutMs)) {
        error = QStringLiteral("%1 server %2:%3: %4")
                    .arg(protocol.toUpper(), host)
                    .arg(port)
                    .arg(socket.errorString());
        return std::nullopt;
    }
    const QSslCertificate certificate = socket.peerCertificate();
    // The connection is dropped without a QUIT; the certificate was copied before.
    socket.abort();
    if (certificate.isNull()) {
        error = QStringLiteral("%1 server %2:%3 presented no certificate")
                    .arg(protocol.toUpper(), host)
                    .arg(port);
        return std::nullopt;
    }
    ServerCertificate result;
    result.subject = describe(certificate, false);
    result.issuer = describe(certificate, true);
    result.validFrom = certificate.effectiveDate();
    result.validUntil = certificate.expiryDate();
    // The raw digest that fingerprintText formats and that a trusted certificate is recognised by.
    result.sha256 = certificate.digest(QCryptographicHash::Sha256);
    return result;
}

} // namespace Orvo::Mail

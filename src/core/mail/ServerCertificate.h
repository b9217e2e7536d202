#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace Orvo::Mail {

/// What a user needs to decide whether to trust a mail server's certificate, and the
/// SHA-256 fingerprint of its DER form by which a trusted certificate is recognised again.
struct ServerCertificate {
    QString subject;
    QString issuer;
    QDateTime validFrom;
    QDateTime validUntil;
    QByteArray sha256; // raw digest of the certificate's DER form

    /// "AB:CD:..." as certificate viewers show it.
    QString fingerprintText() const;
    /// The question put to the user; `changed` when another certificate was trusted before.
    QString trustQuestion(const QString &serverKind, const QString &server, const QString &reason,
                          bool changed) const;
};

/// Fetches the certificate a server presents, without trusting it, so it can be shown.
/// `protocol` is "pop3" or "smtp": on their plain ports the connection is upgraded with
/// STLS or STARTTLS first; on the TLS ports (995, 465) TLS starts at once.
std::optional<ServerCertificate> probeCertificate(const QString &protocol, const QString &host, int port,
                                                  bool implicitTls, int timeoutMs, QString &error);

} // namespace Orvo::Mail

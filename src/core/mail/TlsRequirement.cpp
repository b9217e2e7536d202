/*
 * Decides whether an account's POP3 or SMTP server must be reached encrypted, reading and writing
 * the account table's server, certificate and last-encrypted-server columns, and words the refusal
 * shown when encryption was missing.
 */
#include "core/mail/TlsRequirement.h"

#include "core/mail/ServerAddress.h"
#include "core/store/Table.h"

namespace Orvo::Mail {

bool TlsRequirement::applies(Protocol protocol, const QString &server, const QString &encryptedBefore,
                             bool certificateTrusted)
{
    // A trusted certificate makes the requirement apply whatever the server or port.
    if (certificateTrusted)
        return true;
    // The account's server field as typed then: another server has to earn it anew.
    if (!encryptedBefore.isEmpty() && encryptedBefore.trimmed() == server.trimmed())
        return true;
    // Otherwise, on a first contact, only SMTP to the submission port parsed from the server field
    // demands encryption.
    return protocol == Protocol::Smtp && ServerAddress::parse(server, 0).port == SubmissionPort;
}

QString TlsRequirement::refusal(Protocol protocol, const QString &server)
{
    if (protocol == Protocol::Smtp)
        return QStringLiteral("The SMTP server %1 did not offer an encrypted connection (STARTTLS), "
                              "which this account needs.\r\nNothing was sent. Someone may be tampering "
                              "with the connection, or the server no longer offers encryption.")
            .arg(server);
    return QStringLiteral("The POP3 server %1 did not offer an encrypted connection (STLS), which this "
                          "account needs.\r\nNo password was sent and no mail was fetched. Someone may be "
                          "tampering with the connection, or the server no longer offers encryption.")
        .arg(server);
}

QString TlsRequirement::field(Protocol protocol)
{
    return protocol == Protocol::Smtp ? QStringLiteral("SmtpTlsServer") : QStringLiteral("PopTlsServer");
}

bool TlsRequirement::appliesTo(const Store::Table &accounts, Protocol protocol)
{
    const bool smtp = protocol == Protocol::Smtp;
    // Reads only the current row, which the caller positions. A non-empty certificate column
    // counts as trusted.
    const QString server = accounts.text(smtp ? QStringLiteral("SmtpServer") : QStringLiteral("PopServer"));
    const QString certificate =
        accounts.text(smtp ? QStringLiteral("SmtpCertificate") : QStringLiteral("PopCertificate"));
    return applies(protocol, server, accounts.text(field(protocol)), !certificate.isEmpty());
}

void TlsRequirement::remember(Store::Table &accounts, qint64 row, Protocol protocol, const QString &server)
{
    // An unknown row or an unchanged value writes nothing, so a repeated encrypted connection
    // makes no table edit.
    if (!accounts.locate(row) || accounts.text(field(protocol)) == server)
        return;
    // The chain stops at the first failing step, and cancel discards the half-made edit.
    if (!accounts.edit() || !accounts.setValue(field(protocol), server) || !accounts.post())
        accounts.cancel();
}

} // namespace Orvo::Mail

#pragma once

#include <QString>

namespace Orvo::Store {
class Table;
}

namespace Orvo::Mail {

/// Whether a mail server must be reached encrypted. A man in the middle can delete the
/// STARTTLS (or STLS) offer from a server's greeting, and a client that then carries on in
/// plain text hands over the password and the mail. So once an account has reached its
/// server encrypted, or trusts a certificate of it, or sends to the submission port, a
/// server that does not offer encryption is refused, never quietly spoken to in plain text.
/// A first contact with a server that has never offered encryption still goes through.
struct TlsRequirement {
    /// Message submission (RFC 6409): mail handed in there always travels encrypted.
    static constexpr int SubmissionPort = 587;

    enum class Protocol { Pop3, Smtp };

    /// `server` as the account names it, `encryptedBefore` the server the account last
    /// reached encrypted (empty: none), `certificateTrusted` whether the user trusts a
    /// certificate of it.
    static bool applies(Protocol protocol, const QString &server, const QString &encryptedBefore,
                        bool certificateTrusted);

    /// What the user is told when such a server did not offer encryption.
    static QString refusal(Protocol protocol, const QString &server);

    /// The account column that names the server last reached encrypted.
    static QString field(Protocol protocol);
    /// `applies` for the current row of the account table.
    static bool appliesTo(const Store::Table &accounts, Protocol protocol);
    /// Notes on the account row `row` that `server` was reached encrypted. A note that cannot
    /// be written costs only the protection of the next connection, so it fails quietly.
    static void remember(Store::Table &accounts, qint64 row, Protocol protocol, const QString &server);
};

} // namespace Orvo::Mail

#pragma once

#include <QString>

namespace Orvo::Mail {

/// A mail server as the account names it: "host" or "host:port".
struct ServerAddress {
    QString host;
    int port = 0;

    /// Splits "host:port"; a missing or unreadable port gives `defaultPort`.
    static ServerAddress parse(const QString &text, int defaultPort);
    /// The URL curl is given: implicit TLS ("pop3s", "smtps") on `tlsPort`.
    QString url(const char *scheme, int tlsPort) const;
};

} // namespace Orvo::Mail

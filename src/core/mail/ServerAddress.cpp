/*
 * Turns an account's server text into host and port, and builds the URL curl is given from them.
 */
#include "core/mail/ServerAddress.h"

namespace Orvo::Mail {

ServerAddress ServerAddress::parse(const QString &text, int defaultPort)
{
    ServerAddress address;
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    // Only a colon after the first character counts; "mail:abc" reads no number, so host is "mail"
    // and the port is defaultPort.
    const int port = colon > 0 ? trimmed.mid(colon + 1).toInt(&ok) : 0;
    if (ok && port > 0 && port < 65536) {
        address.host = trimmed.left(colon);
        address.port = port;
    } else {
        address.host = colon > 0 ? trimmed.left(colon) : trimmed;
        address.port = defaultPort;
    }
    return address;
}

QString ServerAddress::url(const char *scheme, int tlsPort) const
{
    const QString name = QLatin1String(scheme) + (port == tlsPort ? QStringLiteral("s") : QString());
    return QStringLiteral("%1://%2:%3/").arg(name, host).arg(port);
}

} // namespace Orvo::Mail

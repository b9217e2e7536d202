/*
 * Accepts a link only when it parses strictly as an http, https, ftp or mailto address, and a web
 * or ftp address only when it also names a host.
 */
#include "core/words/DocumentLink.h"

#include <QStringList>

namespace Orvo::Words {

std::optional<QUrl> openableLink(const QString &href)
{
    static const QStringList Schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                     QStringLiteral("mailto")};
    const QUrl url(href.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !Schemes.contains(url.scheme().toLower()))
        return std::nullopt;
    // A mailto address has no host, so only the other schemes need one: "http:page" parses but is
    // refused here.
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0 && url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace Orvo::Words

#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace Orvo::Words {

/// The address a document's link may be opened at through the desktop: web pages and mail
/// only. A document from anywhere could otherwise have a click run a local program
/// (file:, custom schemes); a link to a place in the document itself opens nothing.
std::optional<QUrl> openableLink(const QString &href);

} // namespace Orvo::Words

/*
 * Passes the URL straight to QDesktopServices and returns its answer.
 */
#include "core/platform/Opener.h"

#include <QDesktopServices>

namespace Orvo::Platform {

bool DesktopOpener::open(const QUrl &url) { return QDesktopServices::openUrl(url); }

} // namespace Orvo::Platform

/*
 * Default behaviour of the prompter interface: captions come from a box's kind, and fallbacks let
 * a prompter without captioned boxes or multi-file choosers still serve those calls through show()
 * and openFile().
 */
#include "core/platform/Prompter.h"

namespace Orvo::Platform {

QString Prompter::captionOf(Kind kind)
{
    switch (kind) {
    case Kind::Plain:
        return QString::fromLatin1(ApplicationTitle);
    case Kind::Information:
        return QStringLiteral("Information");
    case Kind::Confirmation:
        return QStringLiteral("Confirmation");
    case Kind::Warning:
        return QStringLiteral("Warning");
    case Kind::Error:
        return QStringLiteral("Error");
    }
    // Reached only for a value outside the enumerators, which then gets the plain caption.
    return QString::fromLatin1(ApplicationTitle);
}

void Prompter::showCaptioned(Kind kind, const QString &, const QString &text) { show(kind, text); }

std::optional<QStringList> Prompter::openFiles(const QString &title, const QString &folder,
                                               const QString &filter)
{
    const std::optional<QString> file = openFile(title, folder, filter);
    if (!file)
        return std::nullopt;
    return QStringList{*file};
}

} // namespace Orvo::Platform

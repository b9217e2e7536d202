#pragma once

#include <QString>

namespace Orvo::Platform {

/// The user's mail, contacts and scrambled passwords are nobody else's business: the
/// folders and files that hold them are made for their owner only (0700 and 0600), and
/// ones made by older versions, readable by every local user, are tightened when used.
class PrivateFiles final {
public:
    /// Creates `folder` (and any missing parents) with the new folder itself owner-only;
    /// an existing folder is tightened. False and a message when it cannot be made.
    [[nodiscard]] static bool makeFolder(const QString &folder, QString &error);
    /// Takes the group's and others' permissions off an existing file or folder; a missing
    /// one is left alone. False and a message when the permissions cannot be changed.
    [[nodiscard]] static bool tighten(const QString &path, QString &error);
    /// Creates an empty file readable by its owner only; refuses an existing one.
    [[nodiscard]] static bool createFile(const QString &path, QString &error);
};

} // namespace Orvo::Platform

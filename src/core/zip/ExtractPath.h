#pragma once

#include <QString>
#include <optional>

namespace Orvo::Zip {

/// Where an entry may be written. Archive names are untrusted: a name that climbs out with
/// "..", starts at a root or a drive, or a link that points out of the destination would let
/// an archive overwrite any file the user can write, so such entries are refused.
class ExtractPath final {
public:
    explicit ExtractPath(const QString &destDir);

    /// The target file for an entry name, or nullopt with `reason` when the name is refused.
    /// Without recreateDirs only the last component is used.
    std::optional<QString> target(const QString &entryName, bool recreateDirs, QString &reason) const;
    /// True when `path` (which exists, or whose folder exists) lies inside the destination
    /// once links are followed: checked after folders are created, so a link stored by an
    /// earlier entry cannot redirect a later one.
    bool staysInside(const QString &path) const;
    /// True when a link stored at `linkPath` with the text `linkTarget` points inside.
    bool linkStaysInside(const QString &linkPath, const QString &linkTarget) const;

    const QString &destDir() const { return m_dest; }

private:
    QString m_dest;      // cleaned, absolute
    QString m_canonical; // with links resolved
};

} // namespace Orvo::Zip

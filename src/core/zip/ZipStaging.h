#pragma once

#include <QString>

namespace Orvo::Zip {

/// A file of this tool's own: an archive being written beside the one it will replace, the
/// volumes cut from it, or the joined copy of a split set. Its name says whose it is
/// (".backup.zip.orvozip-Ab12Cd", with companions such as ".backup.zip.orvozip-Ab12Cd.z01"),
/// and it is locked for as long as this object lives, so a later run can tell the leftovers
/// of a killed run (unlocked) from the work of a running one (locked) and remove only those.
class StagingFile final {
public:
    StagingFile() = default;
    ~StagingFile(); // removes the file and its companions unless they were put in place
    StagingFile(const StagingFile &) = delete;
    StagingFile &operator=(const StagingFile &) = delete;

    /// Creates an empty, locked staging file in `folder`, named after `forName`.
    [[nodiscard]] bool create(const QString &folder, const QString &forName, QString &error);
    bool isOpen() const { return m_fd >= 0; }
    const QString &path() const { return m_path; }
    /// The open descriptor, for reading and writing the staged bytes.
    int handle() const { return m_fd; }
    /// A name that belongs to this file, for a part made from it (".z01", ".last").
    QString companion(const QString &suffix) const
    {
        m_hasCompanions = true;
        return m_path + suffix;
    }

    /// Puts the staged file (or, with a suffix, that companion) in place of `target` in one
    /// step, with the target's permissions. False with `error`; the target is then as it was.
    [[nodiscard]] bool place(const QString &suffix, const QString &target, QString &error);
    /// Renames the staged file to `target` as it is, neither flushed to the disk nor given new
    /// permissions: for files made by the thousand (extraction), whose maker sets those itself.
    [[nodiscard]] bool rename(const QString &target, QString &error);
    /// The permissions of a new file here: 0666 less the process's umask.
    static int newFileMode();

    /// True for a name a staging file or one of its companions has.
    static bool isStagingName(const QString &fileName);
    /// Removes the staging files in `folder` that no running operation holds, with their
    /// companions; never anything else. Returns how many files went.
    static int removeStale(const QString &folder);

private:
    QString m_path;
    int m_fd = -1;
    bool m_placed = false;
    mutable bool m_hasCompanions = false;
};

} // namespace Orvo::Zip

#pragma once

#include <QString>
#include <QStringList>

namespace Orvo::Install {

/// What one installation laid down, kept as "install.log" in the program folder, so the
/// uninstaller removes exactly that and nothing else.
struct InstallLog {
    static constexpr auto FileName = "install.log";

    QString root;          // the program folder the log was written for
    QStringList files;     // every file laid, by absolute path (the uninstaller among them)
    QStringList folders;   // folders the setup made, parents before children
    QStringList dataFiles; // the empty tables: the user's data once the suite has run
    QString engineFolder;
    QStringList sharedFiles; // relative to the engine's folder, each counted once
    QString configDir;       // the alias registry's folder
    bool aliasCreated = false;
    /// The user-data folders (Data, Docs...) that were in the program folder before the first
    /// setup: they are someone else's, and removing the data never touches them.
    QStringList keptFolders;

    [[nodiscard]] bool load(const QString &path, QString &error);
    [[nodiscard]] bool save(const QString &path, QString &error) const;

    /// Takes in what an earlier installation into the same folder recorded, so installing
    /// twice and uninstalling once leaves nothing behind and counts a shared file once.
    void merge(const InstallLog &earlier);
};

} // namespace Orvo::Install

#pragma once

#include "core/install/InstallLocations.h"

#include <QString>
#include <QStringList>

namespace Orvo::Install {

/// The suite's shortcuts as freedesktop desktop entries: one at the top of the applications
/// menu, one on the desktop and one in a menu folder of the user's choice (a submenu merged
/// into the applications menu).
class Shortcuts final {
public:
    static constexpr auto EntryName = "orvo-office.desktop";

    Shortcuts(InstallLocations where, QString programFolder);

    /// The desktop entry that starts the installed program, from the suite's own entry.
    QString entryText() const;

    /// Writes the three shortcuts; `made` gets every file written, `folders` every folder
    /// made. False and a message naming the file on failure.
    [[nodiscard]] bool create(const QString &menuFolder, QStringList &made, QStringList &folders,
                              QString &error) const;

    /// The menu folders that exist now, sorted, for the folder page.
    static QStringList existingFolders(const InstallLocations &where);
    /// Makes one folder (its parent exists), naming the system's reason when it cannot.
    [[nodiscard]] static bool makeOneFolder(const QString &path, QString &error);
    /// The Exec value for a program path, quoted as freedesktop desktop entries require in the Exec key.
    static QString execValue(const QString &program);

private:
    InstallLocations m_where;
    QString m_programFolder;
};

} // namespace Orvo::Install

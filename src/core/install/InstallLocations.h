#pragma once

#include <QString>

namespace Orvo::Install {

/// Where an installation for the current user puts things, besides the program folder the
/// user chooses. Everything lies in the user's own folders, so no root is needed.
struct InstallLocations {
    QString engineFolder; // the database engine's own folder, shared by every installation
    QString configDir;    // the alias registry's folder
    QString applications; // the applications menu's desktop entries
    QString desktop;      // the desktop folder
    QString menus;        // menu layouts merged into the applications menu

    /// The current user's folders, as the environment (HOME, XDG_*, ORVO_CONFIG_DIR) says.
    static InstallLocations forUser();
    /// The engine's folder of the current user; the suite loads the engine's files from here.
    static QString userEngineFolder();
    /// The program folder proposed on the components page.
    static QString defaultDestination();
};

} // namespace Orvo::Install

#pragma once

#include "core/install/InstallLocations.h"
#include "core/install/InstallLog.h"

namespace Orvo::Platform {
class Prompter;
}

#include <QString>

namespace Orvo::Install {

/// Removes what the installation log of a program folder lists: the program, its help and
/// dictionaries, the shortcuts, the uninstaller itself and this folder's use of the engine's
/// shared files. The user's data (the tables, documents, mail, faxes and own word lists) and
/// the alias that points at it go only when asked.
///
/// The log lies in a folder the user can write, so it is trusted only as far as it agrees with
/// where this uninstaller lies: it must have been written for this folder, and every path in it
/// must lie under this folder or the places the setup knows (`where`); a desktop entry outside
/// the folder goes only while it still starts this folder's program. Anything else refuses the
/// whole log, before a single file is removed.
class Uninstaller final {
public:
    Uninstaller(QString programFolder, InstallLocations where);

    /// Reads and checks the log; false with a message naming the fault otherwise.
    [[nodiscard]] bool load(QString &error);
    const InstallLog &log() const { return m_log; }

    /// The folders and files the suite keeps the user's work in, relative to the program folder.
    static const QStringList &userDataFolders();

    /// Removes everything recorded; with `removeData` also the user's data and the alias the
    /// setup made. Goes on past a file it cannot remove and names the first such in `error`.
    [[nodiscard]] bool run(bool removeData, QString &error);

    enum class Asked { Done, Cancelled, Failed };
    /// Asks first whether the user's data goes too (Yes, No or Cancel), then removes; with
    /// no user data in the folder there is nothing to ask.
    Asked runAsking(Platform::Prompter &ask, QString &error);
    /// True when the program folder holds any of the user's data.
    bool hasUserData() const;
    static QString dataQuestion(const QString &programFolder);

private:
    bool checkLog(QString &error) const;
    bool pointsHere(const QString &shortcut) const;
    void removeFile(const QString &path, QString &error);
    void removeSharedFile(const QString &path, QString &error);
    void removeUserData(QString &error);

    QString m_programFolder;
    InstallLocations m_where;
    InstallLog m_log;
};

} // namespace Orvo::Install

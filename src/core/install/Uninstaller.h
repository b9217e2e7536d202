#pragma once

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
class Uninstaller final {
public:
    explicit Uninstaller(QString programFolder);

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
    void removeFile(const QString &path, QString &error);
    void removeSharedFile(const QString &path, QString &error);
    void removeUserData(QString &error);

    QString m_programFolder;
    InstallLog m_log;
};

} // namespace Orvo::Install

#pragma once

#include "core/install/InstallLocations.h"
#include "core/install/InstallLog.h"
#include "core/install/Payload.h"

#include <QObject>
#include <atomic>

namespace Orvo::Install {

/// What the user chose on the wizard's pages, or on the command line.
struct InstallChoice {
    QString destination; // the program folder
    bool shortcuts = true;
    QString menuFolder = QStringLiteral("Orvo Office"); // empty: no menu folder
};

/// The setup's archive: a file and where inside it the archive starts. `program` bytes from
/// its start are the setup program itself, laid down as the uninstaller (0: none).
struct ArchiveSource {
    QString path;
    qint64 start = 0;
    qint64 program = 0;
};

/// Unpacks the archive into the program folder, the data, dictionary and engine folders,
/// registers the alias "OrvoData" and makes the shortcuts, recording every step in the
/// installation log. Runs on a worker thread; progress comes by signals; cancel() stops it
/// between two chunks, leaving a log from which the uninstaller removes what was laid.
class InstallJob final : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Complete, Incomplete, Cancelled };
    static constexpr auto UninstallerName = "uninstall";
    static constexpr auto ProgramName = "OrvoOffice";
    static constexpr auto DefaultFolderName = "Orvo Office";

    InstallJob(ArchiveSource archive, InstallLocations where, InstallChoice choice,
               QObject *parent = nullptr);

    Outcome run();
    void cancel() { m_cancelled = true; }

    /// Why the installation is incomplete, naming the file and the cause.
    QString error() const { return m_error; }
    /// True when the program in the folder was running and keeps the old files until it is
    /// started again.
    bool restartNeeded() const { return m_restartNeeded; }

    /// The program folder for a folder the user chose: the folder itself when it is empty,
    /// missing or an installation already, otherwise an "Orvo Office" folder inside it, so
    /// that what the folder held never mixes with what the uninstaller may remove.
    static QString programFolderFor(const QString &chosen);

    /// The folder a group's files go to.
    static QString folderOf(const QString &group, const QString &destination, const InstallLocations &where);

signals:
    void fileStarted(const QString &name);
    void fileProgress(int percent);
    void totalProgress(int percent);

private:
    bool saveLog(QString &error) const;
    bool record(QStringList &list, const QString &path);
    void rollBack();
    bool makeFolders(const QString &path, bool privateFolder);
    bool layUninstaller();
    bool layEntry(PayloadReader &reader, const PayloadEntry &entry, class SharedFiles &shared,
                  const InstallLog &earlier);
    bool writeEntry(PayloadReader &reader, const PayloadEntry &entry, const QString &target);
    bool registerAlias();
    void advance(qint64 bytes);

    ArchiveSource m_archive;
    InstallLocations m_where;
    InstallChoice m_choice;
    InstallLog m_log;
    InstallLog m_earlier; // what an earlier installation into the folder recorded
    QString m_logPath;
    QString m_error;
    bool m_restartNeeded = false;
    std::atomic_bool m_cancelled = false;
    qint64 m_total = 0;
    qint64 m_done = 0;
    int m_lastPercent = -1;
};

} // namespace Orvo::Install

#pragma once

#include <QString>
#include <QStringList>

namespace Orvo::Platform {

/// The program folder's working folders, made at start when missing.
class ProgramFolder final {
public:
    /// Folders created at start, in this order.
    static const QStringList &workingFolders();

    enum class Outcome { Ready, DataMissing, CannotCreate };

    /// Checks for "Data" and creates the working folders that are missing, for their owner
    /// only; an existing folder keeps its content and loses the group's and others'
    /// permissions. `error` names the folder that could not be made.
    static Outcome prepare(const QString &programFolder, QString &error);

    /// The folder of the running program, with a trailing '/'. ORVO_PROGRAM_DIR overrides
    /// it, so a development build can run on a program folder of its own.
    static QString ofRunningProgram();
};

} // namespace Orvo::Platform

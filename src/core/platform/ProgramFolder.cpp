/*
 * Checks that the program folder holds a Data folder, makes sure the four working folders exist
 * and are owner-only, and finds the folder of the running program. prepare stops at the first
 * folder it cannot create.
 */
#include "core/platform/ProgramFolder.h"

#include "core/platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Orvo::Platform {

const QStringList &ProgramFolder::workingFolders()
{
    static const QStringList folders = {QStringLiteral("Docs"), QStringLiteral("Fax-Recv"),
                                        QStringLiteral("Fax-Sent"), QStringLiteral("Mail")};
    return folders;
}

ProgramFolder::Outcome ProgramFolder::prepare(const QString &programFolder, QString &error)
{
    const QDir root(programFolder);
    // Without Data, nothing is created, so a wrong folder never receives working folders.
    if (!QFileInfo(root.filePath(QStringLiteral("Data"))).isDir())
        return Outcome::DataMissing;
    QString ignored;
    for (const QString &name : workingFolders()) {
        const QString path = root.filePath(name);
        if (QFileInfo(path).isDir()) {
            // Made readable by everyone by older versions. A folder that is not the user's
            // own cannot be changed, and need not stop the program from starting.
            (void)PrivateFiles::tighten(path, ignored);
            continue;
        }
        // makeFolder's detailed message is dropped in favour of a fixed one naming the path.
        if (!PrivateFiles::makeFolder(path, ignored)) {
            error = QStringLiteral("Unable to create directory %1").arg(path);
            return Outcome::CannotCreate;
        }
    }
    return Outcome::Ready;
}

QString ProgramFolder::ofRunningProgram()
{
    // A non-empty ORVO_PROGRAM_DIR overrides the executable's folder. The result always ends in a
    // slash, so callers can append names directly.
    QString folder = qEnvironmentVariable("ORVO_PROGRAM_DIR");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    folder = QDir(folder).absolutePath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace Orvo::Platform

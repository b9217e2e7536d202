#include "core/platform/ProgramFolder.h"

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
    if (!QFileInfo(root.filePath(QStringLiteral("Data"))).isDir())
        return Outcome::DataMissing;
    for (const QString &name : workingFolders()) {
        const QString path = root.filePath(name);
        if (QFileInfo(path).isDir())
            continue;
        if (!root.mkdir(name)) {
            error = QStringLiteral("Unable to create directory %1").arg(path);
            return Outcome::CannotCreate;
        }
    }
    return Outcome::Ready;
}

QString ProgramFolder::ofRunningProgram()
{
    QString folder = qEnvironmentVariable("ORVO_PROGRAM_DIR");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    folder = QDir(folder).absolutePath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace Orvo::Platform

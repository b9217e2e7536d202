#include "core/install/Uninstaller.h"

#include "core/install/SharedFiles.h"
#include "core/platform/Prompter.h"
#include "core/store/AliasRegistry.h"
#include "core/store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Orvo::Install {

Uninstaller::Uninstaller(QString programFolder)
    : m_programFolder(QDir::cleanPath(QDir(programFolder).absolutePath()))
{
}

const QStringList &Uninstaller::userDataFolders()
{
    static const QStringList folders = {QStringLiteral("Data"), QStringLiteral("Docs"),
                                        QStringLiteral("Mail"), QStringLiteral("Fax-Recv"),
                                        QStringLiteral("Fax-Sent")};
    return folders;
}

bool Uninstaller::load(QString &error)
{
    return m_log.load(m_programFolder + QLatin1Char('/') + QLatin1String(InstallLog::FileName), error);
}

void Uninstaller::removeSharedFile(const QString &path, QString &error)
{
    const QDir engine(m_log.engineFolder);
    removeFile(engine.filePath(path), error);
    // Its folders inside the engine's folder go when the last file in them has gone.
    for (QString folder = QFileInfo(path).path(); folder != QLatin1String(".");
         folder = QFileInfo(folder).path()) {
        if (!engine.rmdir(folder))
            break;
    }
}

void Uninstaller::removeFile(const QString &path, QString &error)
{
    QFile file(path);
    if (file.exists() && !file.remove() && error.isEmpty())
        error = QStringLiteral("Cannot remove %1: %2").arg(path, file.errorString());
}

bool Uninstaller::run(bool removeData, QString &error)
{
    error.clear();
    for (const QString &path : std::as_const(m_log.files))
        removeFile(path, error);

    if (!m_log.sharedFiles.isEmpty()) {
        SharedFiles shared(m_log.engineFolder);
        QString sharedError;
        if (shared.load(sharedError)) {
            for (const QString &path : std::as_const(m_log.sharedFiles)) {
                // Another installation still using the file keeps it.
                if (shared.releaseUse(path) == 0)
                    removeSharedFile(path, error);
            }
            if (!shared.save(sharedError) && error.isEmpty())
                error = sharedError;
        } else if (error.isEmpty()) {
            error = sharedError;
        }
        if (shared.isEmpty()) {
            removeFile(m_log.engineFolder + QStringLiteral("/shared.json"), error);
            QDir().rmdir(m_log.engineFolder);
        }
    }
    if (removeData)
        removeUserData(error);
    removeFile(m_programFolder + QLatin1Char('/') + QLatin1String(InstallLog::FileName), error);

    // Children before parents; a folder that still holds something (the user's data, or
    // files of others) stays.
    for (auto it = m_log.folders.crbegin(); it != m_log.folders.crend(); ++it)
        QDir().rmdir(*it);
    return error.isEmpty();
}

bool Uninstaller::hasUserData() const
{
    const QDir root(m_programFolder);
    for (const QString &name : userDataFolders()) {
        if (QFileInfo::exists(root.filePath(name)))
            return true;
    }
    return false;
}

QString Uninstaller::dataQuestion(const QString &programFolder)
{
    return QStringLiteral("Orvo Office will be removed from %1.\n\nRemove your data as well: the contacts, "
                          "calendar, mail, documents and faxes kept there?")
        .arg(programFolder);
}

Uninstaller::Asked Uninstaller::runAsking(Platform::Prompter &ask, QString &error)
{
    bool removeData = false;
    if (hasUserData()) {
        using Button = Platform::Prompter::Button;
        const Button answer = ask.ask(Platform::Prompter::Kind::Confirmation, dataQuestion(m_programFolder),
                                      Button::Yes | Button::No | Button::Cancel);
        if (answer == Button::Cancel)
            return Asked::Cancelled;
        removeData = answer == Button::Yes;
    }
    return run(removeData, error) ? Asked::Done : Asked::Failed;
}

void Uninstaller::removeUserData(QString &error)
{
    const QDir root(m_programFolder);
    for (const QString &name : userDataFolders()) {
        QDir folder(root.filePath(name));
        if (folder.exists() && !folder.removeRecursively() && error.isEmpty())
            error = QStringLiteral("Cannot remove the folder %1").arg(folder.path());
    }
    // The user's own word lists beside the dictionaries.
    const QDir dict(root.filePath(QStringLiteral("Dict")));
    for (const QString &name : dict.entryList({QStringLiteral("*.usr")}, QDir::Files))
        removeFile(dict.filePath(name), error);

    if (m_log.aliasCreated) {
        Store::AliasRegistry registry(m_log.configDir);
        const QString alias = QString::fromLatin1(Store::Database::AliasName);
        // Only while it still points here: the user may have moved it to other data since.
        const auto folder = registry.folderOf(alias);
        QString aliasError;
        if (folder && QDir::cleanPath(*folder) == root.filePath(QStringLiteral("Data"))
            && !registry.remove(alias, aliasError) && error.isEmpty())
            error = aliasError;
    }
}

} // namespace Orvo::Install

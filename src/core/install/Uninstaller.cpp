/*
 * Checks an installation log against the program folder and the places the setup knows, then
 * removes what the log lists. `load` reads the log and `checkLog` refuses the whole log when any
 * path falls outside those places. `run` then removes shortcuts that still start this folder's
 * program, releases the engine's shared files, optionally removes the user's data, then removes
 * the log and finally every listed folder that is empty, deepest first. All paths are compared as
 * cleaned strings, so the constructor cleans the program folder and each location once.
 * `runAsking` puts a Yes/No/Cancel question before `run` when user data exists.
 */
#include "core/install/Uninstaller.h"

#include "core/install/InstallJob.h"
#include "core/install/SharedFiles.h"
#include "core/install/Shortcuts.h"
#include "core/platform/Prompter.h"
#include "core/store/AliasRegistry.h"
#include "core/store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Orvo::Install {

namespace {
// True when `path` is written plainly (absolute, no "." or ".." steps) and lies in `root`.
bool isUnder(const QString &path, const QString &root)
{
    // The cleanPath comparison refuses any path with "." or ".." steps or doubled slashes, so
    // "/opt/o/../etc" cannot pass the prefix test. The added slash keeps "/opt/orvo2" from
    // counting as under "/opt/orvo". An empty root refuses everything, so an unset location admits
    // no path.
    return !root.isEmpty() && QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path
        && path.startsWith(root + QLatin1Char('/'));
}

// Also accepts the root itself, for a folder the setup made at exactly one of the known places.
bool isSameOrUnder(const QString &path, const QString &root) { return path == root || isUnder(path, root); }
} // namespace

// The program folder is made absolute and cleaned, and each location is cleaned below, so the
// string comparisons in isUnder match however the paths were written.
Uninstaller::Uninstaller(QString programFolder, InstallLocations where)
    : m_programFolder(QDir::cleanPath(QDir(programFolder).absolutePath())), m_where(std::move(where))
{
    for (QString *folder :
         {&m_where.engineFolder, &m_where.configDir, &m_where.applications, &m_where.desktop, &m_where.menus})
        *folder = QDir::cleanPath(*folder);
}

const QStringList &Uninstaller::userDataFolders()
{
    // These names are also the only values checkLog accepts in the log's keptFolders.
    static const QStringList folders = {QStringLiteral("Data"), QStringLiteral("Docs"),
                                        QStringLiteral("Mail"), QStringLiteral("Fax-Recv"),
                                        QStringLiteral("Fax-Sent")};
    return folders;
}

bool Uninstaller::load(QString &error)
{
    return m_log.load(m_programFolder + QLatin1Char('/') + QLatin1String(InstallLog::FileName), error)
        && checkLog(error);
}

bool Uninstaller::checkLog(QString &error) const
{
    const QString logPath = m_programFolder + QLatin1Char('/') + QLatin1String(InstallLog::FileName);
    // A log that records no root skips this test. Otherwise the cleaned root must equal this
    // folder, so a copied folder's log cannot remove the original's files.
    if (!m_log.root.isEmpty() && QDir::cleanPath(m_log.root) != m_programFolder) {
        error = QStringLiteral("%1 was written for the installation in %2: this folder was moved or copied "
                               "since. Nothing was removed; remove the folder %3 yourself.")
                    .arg(logPath, m_log.root, m_programFolder);
        return false;
    }
    const QStringList shortcutRoots = {m_where.applications, m_where.desktop, m_where.menus};
    auto refuse = [&](const QString &path) {
        error = QStringLiteral("%1 is damaged or was changed: it lists %2, which this installation did not "
                               "lay. Nothing was removed.")
                    .arg(logPath, path);
        return false;
    };
    // Both lists must lie under the program folder. Only entries of `files` may instead lie under
    // the applications, desktop or menus folder.
    for (const QStringList *list : {&m_log.files, &m_log.dataFiles}) {
        for (const QString &path : *list) {
            const bool shortcut = list == &m_log.files
                && std::any_of(shortcutRoots.cbegin(), shortcutRoots.cend(),
                               [&](const QString &root) { return isUnder(path, root); });
            if (!isUnder(path, m_programFolder) && !shortcut)
                return refuse(path);
        }
    }
    // A folder the setup made may be the program folder, one inside it, one of the places it
    // knows or a level it made above them; only empty folders are ever taken away.
    QStringList roots = shortcutRoots;
    roots << m_programFolder << m_where.engineFolder;
    for (const QString &folder : m_log.folders) {
        // The second test admits a level above a known place, e.g. "/home/u/.local/share" above an
        // applications folder "/home/u/.local/share/applications".
        const bool known = std::any_of(roots.cbegin(), roots.cend(), [&](const QString &root) {
            return isSameOrUnder(folder, root) || isUnder(root, folder);
        });
        if (!known)
            return refuse(folder);
    }
    // removeSharedFile works in the log's engine folder, so shared files are accepted only while
    // it matches the known one.
    if (!m_log.sharedFiles.isEmpty() && QDir::cleanPath(m_log.engineFolder) != m_where.engineFolder)
        return refuse(m_log.engineFolder);
    for (const QString &path : m_log.sharedFiles) {
        // Shared paths are relative. An absolute one such as "/x" joins to "engine//x", which
        // fails cleanPath, and one with ".." fails as well.
        if (!isUnder(m_where.engineFolder + QLatin1Char('/') + path, m_where.engineFolder))
            return refuse(path);
    }
    for (const QString &name : m_log.keptFolders) {
        if (!userDataFolders().contains(name))
            return refuse(name);
    }
    return true;
}

bool Uninstaller::pointsHere(const QString &shortcut) const
{
    // Anything inside the program folder is this installation's and always goes.
    if (isUnder(shortcut, m_programFolder))
        return true;
    QFile file(shortcut);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first 64 KiB are read, so an Exec line past that is not seen and the entry stays.
    const QByteArray text = file.read(64 * 1024);
    if (shortcut.endsWith(QLatin1String(".menu"))) {
        // The menu file holds the folder's entry: it goes with that entry, and stays while
        // another installation's entry is in the folder.
        const QString folder =
            QFileInfo(shortcut).completeBaseName().mid(QStringLiteral("orvo-office-").size());
        const QString entry = m_where.applications + QLatin1Char('/') + folder + QLatin1Char('/')
            + QLatin1String(Shortcuts::EntryName);
        return !QFileInfo::exists(entry) || pointsHere(entry);
    }
    const QString exec = QStringLiteral("Exec=")
        + Shortcuts::execValue(m_programFolder + QLatin1Char('/') + QLatin1String(InstallJob::ProgramName));
    // Only a whole line equal to this folder's quoted Exec line matches, so another installation's
    // entry is left in place.
    return QString::fromUtf8(text).split(QLatin1Char('\n')).contains(exec);
}

void Uninstaller::removeSharedFile(const QString &path, QString &error)
{
    // Uses the log's engine folder, which checkLog has already matched against the known one.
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
    // A file already gone is no error, and only the first failure is kept.
    if (file.exists() && !file.remove() && error.isEmpty())
        error = QStringLiteral("Cannot remove %1: %2").arg(path, file.errorString());
}

bool Uninstaller::run(bool removeData, QString &error)
{
    // Cleared so that the checks below record only this run's first failure.
    error.clear();
    // Shortcuts first, while the entries they hold can still be read.
    QStringList files = m_log.files;
    // Puts menu files first, keeping their order. pointsHere for a menu file reads its folder's
    // desktop entry, so that entry must still exist when the menu file is judged.
    std::stable_partition(files.begin(), files.end(),
                          [](const QString &path) { return path.endsWith(QLatin1String(".menu")); });
    for (const QString &path : std::as_const(files)) {
        if (pointsHere(path))
            removeFile(path, error);
    }

    if (!m_log.sharedFiles.isEmpty()) {
        SharedFiles shared(m_log.engineFolder);
        QString sharedError;
        // When the shared record cannot be read, no shared file is released or removed, and its
        // error is kept.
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
        // When the shared record lists nothing, its file goes too, and the engine folder goes if
        // it is empty.
        if (shared.isEmpty()) {
            removeFile(m_log.engineFolder + QStringLiteral("/shared.json"), error);
            QDir().rmdir(m_log.engineFolder);
        }
    }
    // User data goes before the folder loop, so its folders are already empty when the loop
    // reaches them.
    if (removeData)
        removeUserData(error);
    // The log goes after everything it lists has been handled.
    removeFile(m_programFolder + QLatin1Char('/') + QLatin1String(InstallLog::FileName), error);

    // Children before parents; a folder that still holds something (the user's data, or
    // files of others) stays.
    for (auto it = m_log.folders.crbegin(); it != m_log.folders.crend(); ++it)
        QDir().rmdir(*it);
    // True only when no step recorded a failure.
    return error.isEmpty();
}

bool Uninstaller::hasUserData() const
{
    const QDir root(m_programFolder);
    for (const QString &name : userDataFolders()) {
        // Any one of the names existing, as file or folder, counts.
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
    // With no user data, nothing is asked and removeData stays false.
    bool removeData = false;
    if (hasUserData()) {
        using Button = Platform::Prompter::Button;
        // Enter keeps the data: only a deliberate Yes removes it.
        const Button answer =
            ask.askSafely(Platform::Prompter::Kind::Confirmation, dataQuestion(m_programFolder),
                          Button::Yes | Button::No | Button::Cancel, Button::No);
        // Cancel returns before anything has been removed.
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
        // keptFolders holds the names checkLog accepted from the log.
        if (m_log.keptFolders.contains(name))
            continue; // it was here before the setup: not ours to remove
        QDir folder(root.filePath(name));
        if (folder.exists() && !folder.removeRecursively() && error.isEmpty())
            error = QStringLiteral("Cannot remove the folder %1").arg(folder.path());
    }
    // The user's own word lists beside the dictionaries.
    const QDir dict(root.filePath(QStringLiteral("Dict")));
    // Only "*.usr" files directly inside Dict are removed.
    for (const QString &name : dict.entryList({QStringLiteral("*.usr")}, QDir::Files))
        removeFile(dict.filePath(name), error);

    if (m_log.aliasCreated) {
        Store::AliasRegistry registry(m_log.configDir);
        const QString alias = QString::fromLatin1(Store::Database::AliasName);
        // Only while it still points here: the user may have moved it to other data since.
        const auto folder = registry.folderOf(alias);
        QString aliasError;
        // Compares the cleaned alias folder with this folder's "Data". A missing alias or one
        // moved elsewhere is left as it is.
        if (folder && QDir::cleanPath(*folder) == root.filePath(QStringLiteral("Data"))
            && !registry.remove(alias, aliasError) && error.isEmpty())
            error = aliasError;
    }
}

} // namespace Orvo::Install

#include "core/install/InstallJob.h"

#include "core/install/SharedFiles.h"
#include "core/install/Shortcuts.h"
#include "core/install/Uninstaller.h"
#include "core/platform/PrivateFiles.h"
#include "core/store/AliasRegistry.h"
#include "core/store/Database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace Orvo::Install {

namespace {
constexpr auto Executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
constexpr auto Readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr auto OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// A program replaced while it runs keeps running the old file until it is started again.
bool isRunning(const QString &program)
{
    const QString target = QFileInfo(program).canonicalFilePath();
    if (target.isEmpty())
        return false;
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString exe = QFileInfo(processes.next() + QStringLiteral("/exe")).symLinkTarget();
        if (exe == target)
            return true;
    }
    return false;
}

// Why a file could not be written or committed. After a failed commit QSaveFile has closed the
// file and may say only "Unknown error"; the system's reason is then still in `cause` (errno).
QString writeFailure(const QString &target, const QFileDevice &file, int cause)
{
    QString reason = file.errorString();
    if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && cause != 0)
        reason = QString::fromLocal8Bit(std::strerror(cause));
    return QStringLiteral("Cannot write %1: %2").arg(target, reason);
}

bool setModified(const QString &path, const QDateTime &when)
{
    if (!when.isValid())
        return true;
    const qint64 ms = when.toMSecsSinceEpoch();
    const timespec times[2] = {{ms / 1000, (ms % 1000) * 1000000}, {ms / 1000, (ms % 1000) * 1000000}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}
} // namespace

InstallJob::InstallJob(ArchiveSource archive, InstallLocations where, InstallChoice choice, QObject *parent)
    : QObject(parent), m_archive(std::move(archive)), m_where(std::move(where)), m_choice(std::move(choice))
{
    m_choice.destination = QDir::cleanPath(QDir(m_choice.destination).absolutePath());
}

QString InstallJob::programFolderFor(const QString &chosen)
{
    const QString folder = QDir::cleanPath(QDir(chosen).absolutePath());
    const QDir dir(folder);
    const bool foreign = dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
        && !QFileInfo::exists(dir.filePath(QLatin1String(InstallLog::FileName)));
    return foreign ? dir.filePath(QLatin1String(DefaultFolderName)) : folder;
}

QString InstallJob::folderOf(const QString &group, const QString &destination, const InstallLocations &where)
{
    if (group == QLatin1String("Engine"))
        return where.engineFolder;
    if (group == QLatin1String("Main"))
        return destination;
    return destination + QLatin1Char('/') + group; // "Data" and "Dict" cannot be moved
}

InstallJob::Outcome InstallJob::run()
{
    m_log = InstallLog{};
    m_log.root = m_choice.destination;
    m_log.engineFolder = m_where.engineFolder;
    m_log.configDir = m_where.configDir;
    m_error.clear();

    QFile archive(m_archive.path);
    if (!archive.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Cannot read %1: %2").arg(archive.fileName(), archive.errorString());
        return Outcome::Incomplete;
    }
    PayloadReader reader(archive, m_archive.start);
    if (!reader.readIndex(m_error))
        return Outcome::Incomplete;
    m_total = m_archive.program;
    for (const PayloadEntry &entry : reader.entries())
        m_total += entry.size;

    const QString destination = m_choice.destination;
    const QString logPath = destination + QLatin1Char('/') + QLatin1String(InstallLog::FileName);
    m_logPath = logPath;
    InstallLog &earlier = m_earlier;
    earlier = InstallLog{};
    QString ignored;
    const bool upgrading = QFileInfo::exists(logPath);
    if (upgrading) {
        if (!earlier.load(logPath, ignored))
            earlier = InstallLog{};
    } else {
        // Folders of the user's data that were here before us belong to someone else.
        for (const QString &name : Uninstaller::userDataFolders()) {
            if (QFileInfo::exists(destination + QLatin1Char('/') + name))
                m_log.keptFolders.append(name);
        }
    }
    m_restartNeeded = isRunning(destination + QLatin1Char('/') + QLatin1String(ProgramName));

    SharedFiles shared(m_where.engineFolder);
    bool good = makeFolders(destination, false) && shared.load(m_error);
    // The uninstaller goes first, so that even a setup that stops halfway can be undone.
    good = good && layUninstaller();
    for (const PayloadEntry &entry : reader.entries()) {
        if (!good || m_cancelled)
            break;
        good = layEntry(reader, entry, shared, earlier);
    }
    if (!m_log.sharedFiles.isEmpty()) {
        QString error;
        if (!shared.save(error) && good) {
            m_error = error;
            good = false;
        }
    }
    good = good && !m_cancelled && registerAlias();
    if (good && !m_cancelled && m_choice.shortcuts) {
        const Shortcuts shortcuts(m_where, destination);
        good = shortcuts.create(m_choice.menuFolder, m_log.files, m_log.folders, m_error);
    }
    QString error;
    if (!saveLog(error) && good) {
        m_error = error;
        good = false;
    }
    // A setup that did not finish takes back what it laid, so the folder is as it was; over
    // an earlier installation it leaves one the uninstaller removes.
    if ((!good || m_cancelled) && !upgrading)
        rollBack();
    if (m_cancelled)
        return Outcome::Cancelled;
    return good ? Outcome::Complete : Outcome::Incomplete;
}

bool InstallJob::saveLog(QString &error) const
{
    if (!QFileInfo(m_choice.destination).isDir())
        return true; // nothing laid yet
    InstallLog log = m_log;
    log.merge(m_earlier);
    return log.save(m_logPath, error);
}

bool InstallJob::record(QStringList &list, const QString &path)
{
    // The log names a file before it is written: a setup killed at any moment leaves a log
    // the uninstaller (or the next setup) completes from.
    if (!list.contains(path))
        list.append(path);
    return saveLog(m_error);
}

void InstallJob::rollBack()
{
    Uninstaller uninstaller(m_choice.destination, m_where);
    QString error;
    if (!uninstaller.load(error) || !uninstaller.run(true, error))
        m_error += QStringLiteral("\n") + error;
}

bool InstallJob::makeFolders(const QString &path, bool privateFolder)
{
    QStringList missing;
    for (QString level = QDir::cleanPath(path); !QFileInfo::exists(level); level = QFileInfo(level).path())
        missing.prepend(level);
    for (const QString &level : std::as_const(missing)) {
        if (!Shortcuts::makeOneFolder(level, m_error))
            return false;
        m_log.folders.append(level);
    }
    if (!QFileInfo(path).isDir()) {
        m_error = QStringLiteral("Cannot create the folder %1: a file of that name is in the way").arg(path);
        return false;
    }
    return !privateFolder || Platform::PrivateFiles::makeFolder(path, m_error);
}

bool InstallJob::layUninstaller()
{
    if (m_archive.program <= 0)
        return true;
    const QString target = m_choice.destination + QLatin1Char('/') + QLatin1String(UninstallerName);
    emit fileStarted(QLatin1String(UninstallerName));
    QFile source(m_archive.path);
    QSaveFile out(target);
    if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(target, out.errorString());
        return false;
    }
    // The setup program without its archive: the same program, run as the uninstaller.
    qint64 left = m_archive.program;
    while (left > 0 && !m_cancelled) {
        const QByteArray piece = source.read(qMin<qint64>(left, Payload::ChunkSize));
        errno = 0;
        if (piece.isEmpty() || out.write(piece) != piece.size()) {
            m_error = writeFailure(target, out, errno);
            return false;
        }
        left -= piece.size();
        advance(piece.size());
    }
    if (m_cancelled)
        return false;
    errno = 0;
    if (!out.commit() || !QFile::setPermissions(target, Executable)) {
        m_error = writeFailure(target, out, errno);
        return false;
    }
    // Recorded once whole (it is written all at once or not at all): from here on a killed
    // setup leaves a log and the uninstaller that reads it.
    return record(m_log.files, target);
}

bool InstallJob::layEntry(PayloadReader &reader, const PayloadEntry &entry, SharedFiles &shared,
                          const InstallLog &earlier)
{
    const QString folder = folderOf(entry.group, m_choice.destination, m_where);
    const QString target = folder + QLatin1Char('/') + entry.path;
    const bool data = entry.group == QLatin1String("Data");
    if (!makeFolders(QFileInfo(target).path(), data))
        return false;
    emit fileStarted(entry.path);
    emit fileProgress(0);

    if (data && QFileInfo::exists(target)) {
        // The tables of an earlier installation hold the user's records by now.
        advance(entry.size);
        emit fileProgress(100);
        return true;
    }
    if (entry.shared) {
        QString version = shared.record(entry.path).version;
        if (shared.shouldReplace(entry.path, entry.version, entry.modified)) {
            if (!writeEntry(reader, entry, target))
                return false;
            version = entry.version;
        } else {
            advance(entry.size);
        }
        // Installing again into the same folder is still one user of the file.
        shared.addUse(entry.path, version, !earlier.sharedFiles.contains(entry.path));
        if (!m_log.sharedFiles.contains(entry.path))
            m_log.sharedFiles.append(entry.path);
        emit fileProgress(100);
        return true;
    }
    if (!record(data ? m_log.dataFiles : m_log.files, target) || !writeEntry(reader, entry, target))
        return false;
    emit fileProgress(100);
    return true;
}

bool InstallJob::writeEntry(PayloadReader &reader, const PayloadEntry &entry, const QString &target)
{
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(target, out.errorString());
        return false;
    }
    qint64 written = 0;
    QString writeError;
    const bool unpacked = reader.unpack(
        entry,
        [&](const QByteArray &piece) {
            if (m_cancelled)
                return false;
            errno = 0;
            if (out.write(piece) != piece.size()) {
                writeError = writeFailure(target, out, errno);
                return false;
            }
            written += piece.size();
            advance(piece.size());
            if (entry.size > 0)
                emit fileProgress(int(written * 100 / entry.size));
            return true;
        },
        m_error);
    if (!unpacked) {
        if (!writeError.isEmpty())
            m_error = writeError;
        out.cancelWriting();
        return false;
    }
    const bool data = entry.group == QLatin1String("Data");
    errno = 0;
    if (!out.commit()
        || !QFile::setPermissions(target,
                                  entry.executable ? Executable
                                      : data       ? OwnerOnly
                                                   : Readable)) {
        m_error = writeFailure(target, out, errno);
        return false;
    }
    // The date travels with the file: a later setup compares it before replacing a shared one.
    (void)setModified(target, entry.modified);
    return true;
}

bool InstallJob::registerAlias()
{
    Store::AliasRegistry registry(m_where.configDir);
    const QString alias = QString::fromLatin1(Store::Database::AliasName);
    if (registry.folderOf(alias))
        return true; // an existing alias of that name is kept as it is
    if (!registry.setFolder(alias, m_choice.destination + QStringLiteral("/Data"), m_error))
        return false;
    m_log.aliasCreated = true;
    return true;
}

void InstallJob::advance(qint64 bytes)
{
    m_done += bytes;
    const int percent = m_total > 0 ? int(m_done * 100 / m_total) : 100;
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        emit totalProgress(percent);
    }
}

} // namespace Orvo::Install

/*
 * Manages hidden temporary files created beside a target, named from a leading dot, the target
 * name, the marker and a six-character token. Each StagingFile creates its file exclusively and
 * holds an exclusive flock on it until destruction. Companion files share the name plus a ".zNN"
 * or ".last" suffix. place moves the file or a companion over a target after setting its mode and
 * syncing it, while rename only moves it. The destructor removes companions, then the file unless
 * it was placed, then releases the lock. removeStale deletes groups whose base no live instance
 * holds locked.
 */
#include "core/zip/ZipStaging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvo::Zip {

namespace {

constexpr auto Marker = ".orvozip-";

const QRegularExpression &stagingPattern()
{
    // The base name, then the companion's suffix if any.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\..+\.orvozip-[A-Za-z0-9]{6})(\.z\d{2,}|\.last)?$)"));
    return pattern;
}

QString randomToken()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString token;
    for (int i = 0; i < 6; ++i)
        token += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return token;
}

// Reads errno, so it must run before any later call can change it.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The process's umask, read without changing it (umask() would race with other threads).
mode_t processUmask()
{
    // Computed once and cached; the /proc value is octal, and 022 is the fallback when that file
    // cannot be read.
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("Umask:"))
                    return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
            }
        }
        return mode_t(022);
    }();
    return mask;
}

} // namespace

StagingFile::~StagingFile()
{
    // A negative descriptor means create never succeeded, so there is nothing to remove or close.
    if (m_fd < 0)
        return;
    // Companions first, while the lock still says the group is in use.
    if (m_hasCompanions) {
        const QDir folder = QFileInfo(m_path).absoluteDir();
        // Companions are found by the name plus a dot, and only names that match the staging
        // pattern are removed.
        const QString prefix = QFileInfo(m_path).fileName() + u'.';
        for (const QString &name :
             folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
            if (isStagingName(name))
                QFile::remove(folder.filePath(name));
        }
    }
    // After placement the path no longer names this file, so only an unplaced file is unlinked;
    // closing the descriptor then releases the lock.
    if (!m_placed)
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

bool StagingFile::create(const QString &folder, const QString &forName, QString &error)
{
    Q_ASSERT(m_fd < 0);
    // Built as folder/.name.orvozip- with the random token appended per attempt.
    const QString base =
        QDir(folder).absoluteFilePath(u'.' + QFileInfo(forName).fileName() + QLatin1String(Marker));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = base + randomToken();
        const QByteArray name = QFile::encodeName(path);
        // O_EXCL makes an existing name fail with EEXIST, which only tries another token (up to
        // 100 times); any other error ends at once.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error = QStringLiteral("Cannot write in %1: %2").arg(folder, systemError());
            return false;
        }
        // Locked at once; a cleaner that came between the two steps may have removed the
        // name, which the inode check below notices.
        struct stat opened {};
        struct stat named {};
        // If the lock cannot be taken or the name now points to another inode, the descriptor is
        // dropped and a new name is tried.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0
            || ::stat(name.constData(), &named) != 0 || opened.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        m_path = path;
        m_fd = fd;
        return true;
    }
    error = QStringLiteral("Cannot write in %1: no free temporary name").arg(folder);
    return false;
}

bool StagingFile::place(const QString &suffix, const QString &target, QString &error)
{
    const QByteArray from = QFile::encodeName(m_path + suffix);
    const QByteArray to = QFile::encodeName(target);
    // An empty suffix moves the held file; a companion is opened without following a symlink.
    const int fd = suffix.isEmpty() ? m_fd : ::open(from.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    // The new file takes the old one's permissions, or the usual ones for a new file; it is on
    // the disk before its name replaces the old file's.
    struct stat old {};
    // The target's existing permission bits are kept; a new target gets 0666 minus the umask, so a
    // 022 umask gives 0644.
    const mode_t mode = ::stat(to.constData(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~processUmask());
    // The chain stops at the first failing step; rename replaces the target's name in one step.
    const bool ok = fd >= 0 && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0
        && ::rename(from.constData(), to.constData()) == 0;
    // errno is captured here, before close can change it.
    const QString why = systemError();
    if (fd >= 0 && fd != m_fd)
        ::close(fd);
    if (!ok) {
        error = QStringLiteral("Cannot write %1: %2").arg(QFileInfo(target).fileName(), why);
        return false;
    }
    // Only placing the base marks it placed; after a companion move the destructor still removes
    // the base.
    if (suffix.isEmpty())
        m_placed = true;
    return true;
}

bool StagingFile::rename(const QString &target, QString &error)
{
    // Unlike place, this neither sets permissions nor syncs before the move.
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) != 0) {
        error = systemError();
        return false;
    }
    m_placed = true;
    return true;
}

int StagingFile::newFileMode() { return int(0666 & ~processUmask()); }

bool StagingFile::isStagingName(const QString &fileName)
{
    return stagingPattern().match(fileName).hasMatch();
}

int StagingFile::removeStale(const QString &folder)
{
    const QDir dir(folder);
    // Every match makes a group, even one with no companions, so a lone base is still checked.
    QHash<QString, QStringList> groups; // base name -> companions
    for (const QString &name : dir.entryList({QStringLiteral(".*") + QLatin1String(Marker) + u'*'},
                                             QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = stagingPattern().match(name);
        // Symlinks are skipped, so a link matching the pattern is never removed.
        if (!match.hasMatch() || QFileInfo(dir.filePath(name)).isSymLink())
            continue;
        QStringList &companions = groups[match.captured(1)];
        if (!match.captured(2).isEmpty())
            companions << name;
    }
    int removed = 0;
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        const QByteArray base = QFile::encodeName(dir.filePath(group.key()));
        // ENOENT means the base is gone, so its companions are orphans and are removed without a
        // lock.
        const int fd = ::open(base.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno != ENOENT)
            continue; // not ours to judge
        // A failed non-blocking lock means a live StagingFile still holds the group.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd); // a running operation holds it
            continue;
        }
        for (const QString &companion : group.value())
            removed += QFile::remove(dir.filePath(companion)) ? 1 : 0;
        if (fd >= 0) {
            // The base is unlinked while this call holds its lock, and the count includes it.
            removed += ::unlink(base.constData()) == 0 ? 1 : 0;
            ::close(fd);
        }
    }
    return removed;
}

} // namespace Orvo::Zip

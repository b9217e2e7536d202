#include "core/platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvo::Platform {

namespace {

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

bool PrivateFiles::makeFolder(const QString &folder, QString &error)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!QFileInfo(path).isDir()) {
        // The parents are ordinary folders; only the last one holds the private data.
        const QString parent = QFileInfo(path).path();
        if (!QDir().mkpath(parent)) {
            error = QStringLiteral("Cannot create the folder %1").arg(parent);
            return false;
        }
        // Made 0700 at once, so there is no moment in which another user could look in.
        if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST) {
            error = QStringLiteral("Cannot create the folder %1: %2").arg(path, systemError());
            return false;
        }
        // EEXIST also when something other than a folder has the name, or another process
        // made the folder meanwhile: only a folder will do.
        if (!QFileInfo(path).isDir()) {
            error =
                QStringLiteral("Cannot create the folder %1: a file of that name is in the way").arg(path);
            return false;
        }
    }
    return tighten(path, error);
}

bool PrivateFiles::tighten(const QString &path, QString &error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        if (errno == ENOENT)
            return true;
        error = QStringLiteral("Cannot read %1: %2").arg(path, systemError());
        return false;
    }
    const mode_t open = S_IRWXG | S_IRWXO;
    if ((status.st_mode & open) == 0)
        return true;
    if (::chmod(name.constData(), status.st_mode & 07777 & ~open) != 0) {
        error = QStringLiteral("Cannot make %1 private: %2").arg(path, systemError());
        return false;
    }
    return true;
}

bool PrivateFiles::createFile(const QString &path, QString &error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        error = QStringLiteral("Cannot create %1: %2").arg(path, systemError());
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace Orvo::Platform

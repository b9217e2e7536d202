/*
 * Lists mounted volumes with the facts the drives window shows, drawn from QStorageInfo, the sysfs
 * block tree and the /dev/disk/by-uuid links. mountedVolumes passes QStorageInfo's volumes through
 * isUserVolume, fills each with fill, then onePerVolume drops repeat mounts of one device and
 * sorts the result by path. fill always sets the path, device, file system, caption and type. It
 * goes on to the volume name, serial and space only when the volume is valid and ready. read fills
 * a single volume again by its path.
 */
#include "core/sysinfo/DriveFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>

namespace Orvo::SysInfo {

namespace {

// Returns the first line trimmed, or an empty string when the file cannot be opened; sysfs values
// are one line.
QString readLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

bool under(const QString &path, const char *folder)
{
    // Matches the folder itself or anything inside it, but not a sibling that merely shares the
    // prefix: "/run" covers "/run/media" but not "/running".
    const QString base = QString::fromLatin1(folder);
    return path == base || path.startsWith(base + QLatin1Char('/'));
}

// The sysfs folder of a block device such as /dev/sda1, and of the disk it is part of.
QString sysBlockFolder(const QString &device)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return {};
    // The device path is resolved first, so a link such as one under /dev/disk gives the real
    // node's name, e.g. sda1.
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (name.isEmpty())
        return {};
    // Entries in /sys/class/block are links; resolving one gives the device's own folder, which
    // for a partition sits inside its disk's folder. The result is empty when there is no entry.
    return QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
}

QString sysBlockValue(const QString &folder, const QString &relative)
{
    if (folder.isEmpty())
        return {};
    // A partition keeps these on its disk, one folder up.
    QString value = readLine(folder + QLatin1Char('/') + relative);
    if (value.isEmpty())
        value = readLine(folder + QStringLiteral("/../") + relative);
    return value;
}

std::optional<quint32> serialOf(const QString &device)
{
    // The by-uuid links point at device nodes, so resolved paths are what get compared.
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty())
        return std::nullopt;
    const QFileInfoList links =
        QDir(QStringLiteral("/dev/disk/by-uuid")).entryInfoList(QDir::System | QDir::Files);
    for (const QFileInfo &link : links) {
        // The first link that resolves to the same node gives the serial; a device without a UUID
        // link gets none.
        if (link.canonicalFilePath() == target)
            return DriveFacts::serialFromUuid(link.fileName());
    }
    return std::nullopt;
}

void fill(DriveFacts &drive, const QStorageInfo &storage)
{
    drive.rootPath = storage.rootPath();
    drive.device = QString::fromLocal8Bit(storage.device());
    drive.fileSystem = QString::fromLatin1(storage.fileSystemType());
    // An unlabelled volume is captioned with its mount point.
    drive.caption = storage.name().isEmpty() ? storage.rootPath() : storage.name();
    const QString sysFolder = sysBlockFolder(drive.device);
    drive.type =
        DriveFacts::classify(drive.fileSystem, drive.device,
                             sysBlockValue(sysFolder, QStringLiteral("removable")) == QLatin1String("1"));
    // An unreadable volume keeps only its path, device, file system, caption and type; volumeKnown
    // and spaceKnown stay false.
    if (!storage.isValid() || !storage.isReady())
        return;
    drive.volumeKnown = true;
    drive.volumeName = storage.name();
    drive.serial = serialOf(drive.device);

    const qint64 block = storage.blockSize();
    drive.totalBytes = storage.bytesTotal();
    // Free space is what this user can write (statvfs f_bavail); blocks only root may use
    // are counted apart.
    drive.freeBytes = storage.bytesAvailable();
    // bytesFree also counts the blocks kept for root, so the difference is that reserve. It is
    // clamped at zero in case the two figures disagree.
    drive.reservedBytes = qMax<qint64>(0, storage.bytesFree() - storage.bytesAvailable());
    if (block <= 0 || drive.totalBytes <= 0)
        return;
    // A disk's logical sector and the file system's block as the cluster; a volume without
    // a disk under it has only its block.
    const qint64 sector = sysBlockValue(sysFolder, QStringLiteral("queue/logical_block_size")).toLongLong();
    // The sector size must divide the block. A 4096-byte block on 512-byte sectors gives 512 bytes
    // times 8 sectors; a 4096-byte block with no readable sector size counts as one 4096-byte
    // sector.
    if (sector > 0 && block % sector == 0) {
        drive.bytesPerSector = sector;
        drive.sectorsPerCluster = block / sector;
    } else {
        drive.bytesPerSector = block;
        drive.sectorsPerCluster = 1;
    }
    drive.spaceKnown = true;
}

} // namespace

bool DriveFacts::isUserVolume(const QString &fileSystem, const QString &rootPath)
{
    // File system types that hold no user data; they are excluded wherever they are mounted.
    static const QSet<QString> pseudo = {
        QStringLiteral("proc"),        QStringLiteral("sysfs"),          QStringLiteral("devpts"),
        QStringLiteral("devtmpfs"),    QStringLiteral("cgroup"),         QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"),  QStringLiteral("debugfs"),        QStringLiteral("tracefs"),
        QStringLiteral("mqueue"),      QStringLiteral("hugetlbfs"),      QStringLiteral("pstore"),
        QStringLiteral("bpf"),         QStringLiteral("configfs"),       QStringLiteral("fusectl"),
        QStringLiteral("autofs"),      QStringLiteral("binfmt_misc"),    QStringLiteral("efivarfs"),
        QStringLiteral("nsfs"),        QStringLiteral("rpc_pipefs"),     QStringLiteral("squashfs"),
        QStringLiteral("fuse.portal"), QStringLiteral("fuse.gvfsd-fuse")};
    if (pseudo.contains(fileSystem))
        return false;
    // Mounts under system folders, such as tmpfs on /run or /dev/shm, are hidden, except removable
    // media under /run/media.
    for (const char *system : {"/proc", "/sys", "/dev", "/run", "/snap"}) {
        if (under(rootPath, system)) {
            // Removable media are mounted under /run/media on some systems.
            return under(rootPath, "/run/media");
        }
    }
    return true;
}

DriveFacts::Type DriveFacts::classify(const QString &fileSystem, const QString &device, bool removable)
{
    static const QSet<QString> remote = {
        QStringLiteral("nfs"),       QStringLiteral("nfs4"),        QStringLiteral("cifs"),
        QStringLiteral("smb3"),      QStringLiteral("smbfs"),       QStringLiteral("fuse.sshfs"),
        QStringLiteral("9p"),        QStringLiteral("afs"),         QStringLiteral("ceph"),
        QStringLiteral("glusterfs"), QStringLiteral("fuse.rclone"), QStringLiteral("davfs")};
    static const QSet<QString> local = {QStringLiteral("overlay"), QStringLiteral("zfs"),
                                        QStringLiteral("btrfs"), QStringLiteral("fuseblk"),
                                        QStringLiteral("aufs")};
    // The first match wins, in this order: network (including a "//server/share" source), memory,
    // optical, /dev devices by their removable flag, then known local file systems without a /dev
    // device.
    if (remote.contains(fileSystem) || device.startsWith(QLatin1String("//")))
        return Type::Remote;
    if (fileSystem == QLatin1String("tmpfs") || fileSystem == QLatin1String("ramfs"))
        return Type::RamDisk;
    const QString name = QFileInfo(device).fileName();
    if (fileSystem == QLatin1String("iso9660") || fileSystem == QLatin1String("udf")
        || name.startsWith(QLatin1String("sr")))
        return Type::CdRom;
    if (device.startsWith(QLatin1String("/dev/")))
        return removable ? Type::Removable : Type::Fixed;
    if (local.contains(fileSystem))
        return Type::Fixed;
    return Type::Unknown;
}

std::optional<quint32> DriveFacts::serialFromUuid(const QString &uuid)
{
    QString digits = uuid;
    digits.remove(QLatin1Char('-'));
    // Fewer than eight hex digits cannot make 32 bits.
    if (digits.size() < 8)
        return std::nullopt;
    // NTFS gives 64 bits, of which the system's serial is the low half.
    const QString part = digits.size() == 16 ? digits.right(8) : digits.left(8);
    bool ok = false;
    const quint32 value = part.toUInt(&ok, 16);
    // A part that is not hexadecimal gives no serial rather than zero.
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

QList<DriveFacts> DriveFacts::mountedVolumes()
{
    QList<DriveFacts> drives;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &storage : volumes) {
        // Filtering comes before fill, so pseudo mounts never trigger sysfs or UUID reads.
        if (!isUserVolume(QString::fromLatin1(storage.fileSystemType()), storage.rootPath()))
            continue;
        DriveFacts drive;
        fill(drive, storage);
        drives << drive;
    }
    return onePerVolume(drives);
}

QList<DriveFacts> DriveFacts::onePerVolume(QList<DriveFacts> drives)
{
    // Shortest mount point first, so each device keeps its most general one ("/" rather than
    // "/etc/hosts" bound into a container); memory and remote file systems have no device to
    // tell their mounts apart by, so each of theirs stays.
    std::stable_sort(drives.begin(), drives.end(), [](const DriveFacts &a, const DriveFacts &b) {
        return a.rootPath.size() < b.rootPath.size();
    });
    QSet<QString> seen;
    QList<DriveFacts> kept;
    for (const DriveFacts &drive : std::as_const(drives)) {
        // Only /dev devices are deduplicated. /dev/sda1 at "/" and again at "/var/lib/x" keeps
        // "/". stable_sort keeps paths of equal length in input order, so the first one listed
        // wins.
        if (drive.device.startsWith(QLatin1String("/dev/"))) {
            if (seen.contains(drive.device))
                continue;
            seen.insert(drive.device);
        }
        kept << drive;
    }
    // Final order is by plain string comparison of the paths, so "/" comes before "/home".
    std::sort(kept.begin(), kept.end(),
              [](const DriveFacts &a, const DriveFacts &b) { return a.rootPath < b.rootPath; });
    return kept;
}

DriveFacts DriveFacts::read(const QString &rootPath)
{
    DriveFacts drive;
    // Any path gives the facts of the volume that holds it, without the isUserVolume or
    // onePerVolume filtering.
    fill(drive, QStorageInfo(rootPath));
    return drive;
}

} // namespace Orvo::SysInfo

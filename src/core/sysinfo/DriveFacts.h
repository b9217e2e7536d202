#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace Orvo::SysInfo {

/// One mounted volume, with what the drives window shows of it.
struct DriveFacts {
    enum class Type { Removable, Fixed, Remote, CdRom, RamDisk, Unknown };

    QString rootPath;
    QString caption; // the button's text: the volume's label, or its mount point
    QString device;
    QString fileSystem;
    Type type = Type::Unknown;

    bool volumeKnown = false;
    QString volumeName;
    std::optional<quint32> serial;

    bool spaceKnown = false;
    qint64 bytesPerSector = 0;
    qint64 sectorsPerCluster = 0;
    qint64 totalBytes = 0;
    qint64 freeBytes = 0;     // what the user running the program can still write
    qint64 reservedBytes = 0; // free besides, but kept for root (or the file system's owner)

    /// The mounted volumes a user would call drives: kernel pseudo file systems and the
    /// memory file systems under /dev, /run, /proc and /sys are left out. Ordered by path.
    static QList<DriveFacts> mountedVolumes();
    /// One entry per volume: a device mounted again elsewhere (a bind mount, another
    /// program's private mount) is shown once, at its shortest mount point.
    static QList<DriveFacts> onePerVolume(QList<DriveFacts> drives);
    /// The volume again, its medium and space read fresh (a press of its button).
    static DriveFacts read(const QString &rootPath);

    /// Whether a mount of this file system at this path is a drive as the user sees it.
    static bool isUserVolume(const QString &fileSystem, const QString &rootPath);
    /// The type by file system, device and the block device's removable flag.
    static Type classify(const QString &fileSystem, const QString &device, bool removable);
    /// A 32-bit serial from a file-system UUID: a FAT "1A2B-3C4D" as it reads, the low half
    /// of an NTFS number, the first eight hex digits of a longer UUID.
    static std::optional<quint32> serialFromUuid(const QString &uuid);
};

} // namespace Orvo::SysInfo

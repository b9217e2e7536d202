/*
 * Reads end records, names volumes, and converts between a plain archive and a split set. Each end
 * record is found by reading the file's tail. Split treats its output as one stream of a 4-byte
 * split signature followed by the archive. It picks volume start offsets in that stream and
 * rewrites each directory record's volume and in-volume offset. It then writes the stream out
 * volume by volume. Join finds every volume, asking for any that are missing, and concatenates
 * them without the first volume's signature. It then re-reads the directory, turns its offsets
 * into joined positions, and writes it back with a single-disk end record. Zip64 archives are
 * refused by both split and join.
 */
#include "core/zip/ZipSpan.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace Orvo::Zip::ZipSpan {

namespace {

constexpr quint32 SplitSignature = 0x08074b50;
constexpr quint32 SingleSegmentSignature = 0x30304b50; // "PK00": a set that ended up one volume
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;
// Fixed end-record length without its comment; CentralSize is a directory record's fixed part
// before name, extra and comment.
constexpr int EndSize = 22;
constexpr int CentralSize = 46;

quint16 u16(const QByteArray &data, qint64 at) { return qFromLittleEndian<quint16>(data.constData() + at); }
quint32 u32(const QByteArray &data, qint64 at) { return qFromLittleEndian<quint32>(data.constData() + at); }
void put16(QByteArray &data, qint64 at, quint16 value) { qToLittleEndian(value, data.data() + at); }
void put32(QByteArray &data, qint64 at, quint32 value) { qToLittleEndian(value, data.data() + at); }

/// The tail of a file that holds its end record, and where the record starts in the file.
struct Tail {
    QByteArray bytes;
    qint64 fileOffset = 0; // of bytes[0]
    qint64 endAt = -1;     // of the end record, inside bytes
};

Tail readTail(QFile &file)
{
    Tail tail;
    const qint64 size = file.size();
    // The longest possible end record (22 bytes plus a 65535-byte comment), plus 20 bytes for a
    // zip64 locator just before it.
    const qint64 length = qMin<qint64>(size, EndSize + 0xffff + 20);
    tail.fileOffset = size - length;
    if (!file.seek(tail.fileOffset))
        return tail;
    tail.bytes = file.read(length);
    // Scans backwards and accepts a signature only if the record plus its comment length (at +20)
    // ends exactly at the tail's end; a 1000-byte file with an uncommented record matches at 978.
    for (qint64 at = tail.bytes.size() - EndSize; at >= 0; --at) {
        if (u32(tail.bytes, at) == EndSignature
            && at + EndSize + u16(tail.bytes, at + 20) == tail.bytes.size()) {
            tail.endAt = at;
            break;
        }
    }
    return tail;
}

bool hasZip64(const Tail &tail)
{
    // A zip64 locator occupies the 20 bytes directly before the end record.
    return tail.endAt >= 20 && u32(tail.bytes, tail.endAt - 20) == Zip64LocatorSignature;
}

QString fileError(const QString &path, const QString &why)
{
    return QStringLiteral("Cannot read %1: %2").arg(QFileInfo(path).fileName(), why);
}

} // namespace

bool isSplitSet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const Tail tail = readTail(file);
    // The field at +4 is this disk's number from 0, so it is above 0 only on the last volume of a
    // multi-volume set.
    return tail.endAt >= 0 && u16(tail.bytes, tail.endAt + 4) > 0;
}

QString volumeName(const QString &lastVolume, int disk, int diskCount)
{
    // Only the last volume keeps its own name. Others swap the extension, so "a.zip" gives "a.z01"
    // for disk 0.
    if (disk == diskCount - 1)
        return lastVolume;
    const QString base = lastVolume.left(lastVolume.size() - QFileInfo(lastVolume).suffix().size());
    return base + u'z' + QString::number(disk + 1).rightJustified(2, u'0');
}

// Disk 0 gives ".z01" and disk 11 gives ".z12".
QString volumeSuffix(int disk) { return QStringLiteral(".z%1").arg(disk + 1, 2, 10, QLatin1Char('0')); }

int diskCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QFileInfo::exists(path) ? 1 : 0;
    const Tail tail = readTail(file);
    return tail.endAt >= 0 ? u16(tail.bytes, tail.endAt + 4) + 1 : 1;
}

// Disk 0 of a pretended two-volume set is always the first volume's name.
qint64 volumeSize(const QString &lastVolume) { return QFileInfo(volumeName(lastVolume, 0, 2)).size(); }

int split(const QString &path, qint64 volumeSize, const std::function<QString(int, int)> &nameOf,
          const CopySteps &steps, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = fileError(path, file.errorString());
        return 0;
    }
    const qint64 size = file.size();
    // Fits in one volume: returns 1 with nothing written.
    if (size <= volumeSize)
        return 1;
    if (volumeSize < 64 * 1024) {
        error = QStringLiteral("A volume must hold at least 64 KB.");
        return 0;
    }
    const Tail tail = readTail(file);
    // Zip64 is refused because this code rewrites only the 32-bit offsets and 16-bit disk fields.
    if (tail.endAt < 0 || hasZip64(tail)) {
        error = tail.endAt < 0 ? fileError(path, QStringLiteral("no end of central directory"))
                               : QStringLiteral("Archives above 4 GB cannot be split.");
        return 0;
    }
    const qint64 endOffset = tail.fileOffset + tail.endAt;
    // End record fields: the directory offset at 16 and the directory size at 12.
    const quint32 centralOffset = u32(tail.bytes, tail.endAt + 16);
    const quint32 centralSize = u32(tail.bytes, tail.endAt + 12);
    if (!file.seek(centralOffset)) {
        error = fileError(path, file.errorString());
        return 0;
    }
    QByteArray central = file.read(centralSize);
    QByteArray end = tail.bytes.mid(tail.endAt);

    // Volume boundaries in the stream "signature + archive": every volume but the last is
    // full, except that the end record is never cut.
    const qint64 streamSize = size + 4;
    const qint64 endStart = endOffset + 4;
    QList<qint64> starts{0};
    while (streamSize - starts.last() > volumeSize) {
        // A boundary that would fall past the end record's start is moved back to it, so the
        // record is never cut. Example: size 200000, volumes of 65536 and an uncommented end
        // record give starts 0, 65536, 131072 and 196608, with 3396 bytes left for the last
        // volume.
        qint64 next = starts.last() + volumeSize;
        if (next > endStart)
            next = endStart;
        // When the end record already starts the current volume and is still longer than
        // volumeSize, the loop stops instead of repeating; that last volume then exceeds
        // volumeSize.
        if (next == starts.last())
            break;
        starts << next;
    }
    // upper_bound finds the first start beyond the offset, and the volume before it holds it. With
    // starts {0, 65536, 131072}, offset 70000 gives disk 1 and relative offset 4464.
    const auto locate = [&starts](qint64 streamOffset, int &disk) {
        disk = int(std::upper_bound(starts.begin(), starts.end(), streamOffset) - starts.begin()) - 1;
        return streamOffset - starts[disk];
    };

    // Point each central record at its entry's volume, and count those on the last volume.
    int onLastDisk = 0;
    const int lastDisk = int(starts.size()) - 1;
    int disk = 0;
    for (qint64 at = 0; at + CentralSize <= central.size();) {
        if (u32(central, at) != CentralSignature) {
            error = fileError(path, QStringLiteral("damaged central directory"));
            return 0;
        }
        // The local-header offset (at 42) gets 4 added to reach stream coordinates; its volume
        // goes into the disk-start field at 34.
        const qint64 relative = locate(qint64(u32(central, at + 42)) + 4, disk);
        put16(central, at + 34, quint16(disk));
        put32(central, at + 42, quint32(relative));
        int recordDisk = 0;
        // Counted by where the record itself lands, since the end record's field at 8 counts
        // directory records on its own disk.
        locate(qint64(centralOffset) + 4 + at, recordDisk);
        if (recordDisk == lastDisk)
            ++onLastDisk;
        // Each record is 46 bytes plus its name, extra and comment lengths, read at 28, 30 and 32.
        at += CentralSize + u16(central, at + 28) + u16(central, at + 30) + u16(central, at + 32);
    }
    int centralDisk = 0;
    const qint64 centralRelative = locate(qint64(centralOffset) + 4, centralDisk);
    // The end record now names the last disk as its own, the directory's starting disk, the
    // records on the last disk, and the directory offset inside its volume; the total count and
    // size stay as they were.
    put16(end, 4, quint16(lastDisk));
    put16(end, 6, quint16(centralDisk));
    put16(end, 8, quint16(onLastDisk));
    put32(end, 16, quint32(centralRelative));

    // The stream: signature, the entries as written, the rewritten directory and end record.
    QByteArray signature(4, '\0');
    put32(signature, 0, SplitSignature);
    qint64 streamAt = 0;
    // Entry bytes are read in order from the start, so this one seek serves every volume.
    file.seek(0);
    for (int volume = 0; volume <= lastDisk; ++volume) {
        const qint64 volumeEnd = volume == lastDisk ? streamSize : starts[volume + 1];
        QFile out(nameOf(volume, lastDisk + 1));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            error = QStringLiteral("Cannot write %1: %2").arg(out.fileName(), out.errorString());
            return 0;
        }
        while (streamAt < volumeEnd) {
            QByteArray chunk;
            // Each chunk comes from the region that streamAt falls in (the signature, the entries
            // from the file, the rewritten directory, then the rewritten end record). It is
            // clipped to the volume's end, so a boundary may split any region.
            if (streamAt < 4) {
                chunk = signature.mid(streamAt, volumeEnd - streamAt);
            } else if (streamAt - 4 < centralOffset) {
                // Reads at most 1 MiB, stopping at the directory's start or the volume's end,
                // whichever comes first.
                chunk =
                    file.read(qMin<qint64>(1 << 20, qMin<qint64>(centralOffset + 4, volumeEnd) - streamAt));
            } else if (streamAt - 4 < qint64(centralOffset) + centralSize) {
                const qint64 from = streamAt - 4 - centralOffset;
                chunk = central.mid(from, qMin<qint64>(central.size() - from, volumeEnd - streamAt));
            } else {
                const qint64 from = streamAt - 4 - centralOffset - centralSize;
                chunk = end.mid(from, volumeEnd - streamAt);
            }
            if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
                error = QStringLiteral("Cannot write %1: %2").arg(out.fileName(), out.errorString());
                return 0;
            }
            streamAt += chunk.size();
            if (!steps(streamAt, streamSize)) {
                error.clear();
                return 0;
            }
        }
        if (!out.flush()) {
            error = QStringLiteral("Cannot write %1: %2").arg(out.fileName(), out.errorString());
            return 0;
        }
    }
    return lastDisk + 1;
}

bool join(const QString &lastVolume, const QString &joinedPath, ZipQuestions &questions, QList<int> &disks,
          const CopySteps &steps, QString &error)
{
    QFile last(lastVolume);
    if (!last.open(QIODevice::ReadOnly)) {
        error = fileError(lastVolume, last.errorString());
        return false;
    }
    const Tail tail = readTail(last);
    if (tail.endAt < 0 || hasZip64(tail)) {
        error = fileError(lastVolume, QStringLiteral("not a readable split set"));
        return false;
    }
    // The last volume's own number from 0, plus one.
    const int diskCount = u16(tail.bytes, tail.endAt + 4) + 1;
    QStringList volumes;
    for (int disk = 0; disk < diskCount; ++disk) {
        QString name = volumeName(lastVolume, disk, diskCount);
        // A path the user chooses is checked again, so the question repeats until an existing file
        // is given; nullopt means the user stopped, reported with an empty error.
        while (!QFileInfo::exists(name)) {
            const auto located = questions.locateDisk(disk + 1, name);
            if (!located) {
                error.clear();
                return false;
            }
            name = *located;
        }
        volumes << name;
    }

    qint64 total = 0;
    for (const QString &volume : std::as_const(volumes))
        total += QFileInfo(volume).size();
    QFile out(joinedPath);
    // Opened for reading and writing because the directory is later overwritten in place by
    // seeking.
    if (!out.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        error = QStringLiteral("Cannot write %1: %2").arg(joinedPath, out.errorString());
        return false;
    }
    QList<qint64> starts; // of each volume in the joined file, where the signature is left out
    qint64 written = 0;
    for (int disk = 0; disk < diskCount; ++disk) {
        QFile volume(volumes[disk]);
        if (!volume.open(QIODevice::ReadOnly)) {
            error = fileError(volumes[disk], volume.errorString());
            return false;
        }
        qint64 skipped = 0;
        // Volume 0's leading split or single-segment marker is skipped when present; without one
        // nothing is skipped.
        if (disk == 0) {
            const QByteArray head = volume.peek(4);
            if (head.size() == 4
                && (u32(head, 0) == SplitSignature || u32(head, 0) == SingleSegmentSignature))
                skipped = 4;
            volume.seek(skipped);
        }
        // The joined position that a volume's byte 0 would have. For volume 0 with a marker this
        // is -4, so an entry recorded at offset 4 there lands at 0.
        starts << written - skipped;
        // The last volume is copied only up to its end record, which is rebuilt below.
        const qint64 copyUpTo = disk == diskCount - 1 ? tail.fileOffset + tail.endAt : volume.size();
        while (volume.pos() < copyUpTo) {
            const QByteArray chunk = volume.read(qMin<qint64>(1 << 20, copyUpTo - volume.pos()));
            if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
                error = QStringLiteral("Cannot write %1: %2").arg(joinedPath, out.errorString());
                return false;
            }
            written += chunk.size();
            if (!steps(written, total)) {
                error.clear();
                return false;
            }
        }
    }

    // Rewrite the directory as one plain archive's, with offsets from the joined start.
    QByteArray end = tail.bytes.mid(tail.endAt);
    const int centralDisk = u16(end, 6);
    // The directory's joined position is its start-disk's position plus its offset inside that
    // disk.
    const qint64 centralAt = starts.value(centralDisk) + u32(end, 16);
    const qint64 centralSize = u32(end, 12);
    // The directory was copied with the volumes as it was; read it again from them, rewrite it
    // and write it over the copy.
    QByteArray central;
    {
        qint64 remaining = centralSize;
        int disk = centralDisk;
        qint64 at = u32(end, 16);
        // A directory that spans volumes continues from offset 0 of each following volume until
        // its size has been read.
        while (remaining > 0 && disk < diskCount) {
            QFile volume(volumes[disk]);
            if (!volume.open(QIODevice::ReadOnly) || !volume.seek(at)) {
                error = fileError(volumes[disk], volume.errorString());
                return false;
            }
            const QByteArray part = volume.read(remaining);
            central += part;
            remaining -= part.size();
            ++disk;
            at = 0;
        }
    }
    disks.clear();
    for (qint64 at = 0; at + CentralSize <= central.size();) {
        if (u32(central, at) != CentralSignature) {
            error = fileError(lastVolume, QStringLiteral("damaged central directory"));
            return false;
        }
        // Each record's volume is reported through disks, then zeroed. Its offset is moved by that
        // volume's start, so disk 2 starting at 131068 with offset 1000 becomes 132068.
        const int disk = u16(central, at + 34);
        disks << disk;
        put16(central, at + 34, 0);
        put32(central, at + 42, quint32(starts.value(disk) + u32(central, at + 42)));
        at += CentralSize + u16(central, at + 28) + u16(central, at + 30) + u16(central, at + 32);
    }
    // Overwrites the directory bytes copied earlier with the rewritten ones, which have the same
    // size.
    if (!out.seek(centralAt) || out.write(central) != central.size()) {
        error = QStringLiteral("Cannot write %1: %2").arg(joinedPath, out.errorString());
        return false;
    }
    // Makes it a single-disk record: both disk fields 0, records on this disk equal to the total
    // at 10, and the directory offset set to its joined position.
    put16(end, 4, 0);
    put16(end, 6, 0);
    put16(end, 8, u16(end, 10));
    put32(end, 16, quint32(centralAt));
    // The end record goes directly after the directory.
    if (!out.seek(centralAt + central.size()) || out.write(end) != end.size() || !out.flush()) {
        error = QStringLiteral("Cannot write %1: %2").arg(joinedPath, out.errorString());
        return false;
    }
    return true;
}

} // namespace Orvo::Zip::ZipSpan

/*
 * Rebuilds a readable archive from a damaged one. It walks local headers from offset 0 and records
 * a central directory entry for each entry found whole. It then copies the file's prefix up to the
 * last whole entry unchanged and appends the new directory and an end record. Because the prefix
 * is copied byte for byte, each saved local-header offset stays valid. Progress is split, with the
 * header scan reported as the first half and the copy as the second.
 */
#include "core/zip/ZipSalvage.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace Orvo::Zip {

namespace {

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 DescriptorSignature = 0x08074b50;
// Fixed length of a local header before its name and extra field.
constexpr int LocalSize = 30;

quint16 u16(const QByteArray &data, qint64 at) { return qFromLittleEndian<quint16>(data.constData() + at); }
quint32 u32(const QByteArray &data, qint64 at) { return qFromLittleEndian<quint32>(data.constData() + at); }
void add16(QByteArray &data, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    data.append(bytes, 2);
}
void add32(QByteArray &data, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    data.append(bytes, 4);
}

} // namespace

int salvageArchive(const QString &damaged, const QString &out, const CopySteps &steps, QString &error)
{
    QFile in(damaged);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read %1: %2").arg(QFileInfo(damaged).fileName(), in.errorString());
        return 0;
    }
    const qint64 size = in.size();
    QByteArray central;
    qint64 at = 0;
    qint64 keptUpTo = 0;
    int entries = 0;
    // The cap keeps the count within the end record's 16-bit entry fields.
    while (at + LocalSize <= size && entries < 0xffff) {
        // Reading the headers is the first half of the work, copying the second.
        if (!steps(at / 2, size)) {
            error.clear();
            return 0;
        }
        in.seek(at);
        const QByteArray header = in.read(LocalSize);
        // Anything that is not a local header, such as the start of an old directory or garbage,
        // ends the walk.
        if (header.size() < LocalSize || u32(header, 0) != LocalSignature)
            break;
        // Local header fields by their offsets in the zip format: flags at 6, CRC at 14,
        // compressed and uncompressed sizes at 18 and 22, and name and extra lengths at 26 and 28.
        const quint16 flags = u16(header, 6);
        quint32 crc = u32(header, 14);
        quint32 compressed = u32(header, 18);
        quint32 uncompressed = u32(header, 22);
        const quint16 nameLength = u16(header, 26);
        const quint16 extraLength = u16(header, 28);
        const QByteArray name = in.read(nameLength);
        const qint64 dataStart = at + LocalSize + nameLength + extraLength;
        // Holds only when the header carries the real compressed size; flag bit 3 below replaces
        // it.
        qint64 end = dataStart + compressed;
        if (flags & 0x08) {
            // Sizes follow the data: look for the descriptor whose size matches its distance.
            qint64 probe = dataStart;
            bool found = false;
            // Reads 1 MiB windows and accepts a 16-byte descriptor (signature, CRC, two sizes)
            // only if its compressed size equals its distance from dataStart. This check rejects
            // signature bytes that happen to lie inside the data.
            while (!found && probe + 12 <= size) {
                in.seek(probe);
                const QByteArray window = in.read(1 << 20);
                for (qint64 i = 0; i + 16 <= window.size(); ++i) {
                    if (u32(window, i) == DescriptorSignature
                        && u32(window, i + 8) == quint32(probe + i - dataStart)) {
                        crc = u32(window, i + 4);
                        compressed = u32(window, i + 8);
                        uncompressed = u32(window, i + 12);
                        end = probe + i + 16;
                        found = true;
                        break;
                    }
                }
                // Advancing 16 bytes short of the window keeps a descriptor that straddles two
                // windows whole in the next one; a full window moves probe by 1048560. The qMax of
                // 1 guarantees progress.
                probe += qMax<qint64>(window.size() - 16, 1);
                if (window.size() < 16)
                    break;
            }
            // Without a descriptor the entry's end is unknown, so it and everything after it are
            // dropped.
            if (!found)
                break;
        }
        // A truncated name or data past the end of the file marks the cut; the entries already
        // recorded are kept.
        if (end > size || name.size() < nameLength)
            break; // cut off inside this entry: keep the ones before it
        add32(central, 0x02014b50);
        add16(central, 0x0314);            // made by: Unix, 2.0
        central.append(header.mid(4, 10)); // needed, flags, method, time, date
        add32(central, crc);
        add32(central, compressed);
        add32(central, uncompressed);
        add16(central, nameLength);
        add16(central, 0); // extra
        add16(central, 0); // comment
        add16(central, 0); // disk
        add16(central, 0); // internal attributes
        add32(central, 0); // external attributes
        // The local header's offset in the output, which equals its offset in the damaged file
        // because the prefix is copied as it is.
        add32(central, quint32(at));
        central.append(name);
        ++entries;
        keptUpTo = end;
        at = end;
    }
    if (entries == 0) {
        error = QStringLiteral("Cannot read %1: no whole entry was found").arg(QFileInfo(damaged).fileName());
        return 0;
    }
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("Cannot write %1: %2").arg(out, file.errorString());
        return 0;
    }
    // Copies bytes 0 to keptUpTo in 1 MiB chunks, which drops whatever followed the last whole
    // entry.
    in.seek(0);
    for (qint64 copied = 0; copied < keptUpTo;) {
        const QByteArray chunk = in.read(qMin<qint64>(1 << 20, keptUpTo - copied));
        if (chunk.isEmpty() || file.write(chunk) != chunk.size())
            break;
        copied += chunk.size();
        // Copy progress is reported from half to full; with size 1000 and 800 bytes copied, it
        // reports 900/1000.
        if (!steps(size / 2 + copied / 2, size)) {
            error.clear();
            return 0;
        }
    }
    // The end record: both disk numbers 0, the entry count twice, the directory size, a directory
    // offset of keptUpTo because the directory follows the copied entries, and an empty comment.
    QByteArray end;
    add32(end, 0x06054b50);
    add16(end, 0);
    add16(end, 0);
    add16(end, quint16(entries));
    add16(end, quint16(entries));
    add32(end, quint32(central.size()));
    add32(end, quint32(keptUpTo));
    add16(end, 0);
    file.write(central);
    file.write(end);
    if (!file.flush()) {
        error = QStringLiteral("Cannot write %1: %2").arg(out, file.errorString());
        return 0;
    }
    return entries;
}

} // namespace Orvo::Zip

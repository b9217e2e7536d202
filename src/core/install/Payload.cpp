/*
 * Builds and reads the setup's archive: write packs each source file into qCompress chunks,
 * serialises an index of entries in front of them and ends with a trailer pointing back to the
 * archive's start. findAppended reads that trailer from the end of the setup program,
 * PayloadReader::readIndex then checks and loads the index from that start, and unpack streams one
 * entry's chunks back through the caller's callback. Every offset in the index counts from the
 * archive's start, not from the start of the file.
 */
#include "core/install/Payload.h"

#include <QDataStream>
#include <QtEndian>

#include <zlib.h>
#include <QDir>
#include <QFile>

namespace Orvo::Install {

namespace {
// Readers compare these bytes exactly, so changing either makes every existing archive unreadable.
const QByteArray IndexMagic = QByteArrayLiteral("ORVOPAY1");
const QByteArray TrailerMagic = QByteArrayLiteral("ORVOPAYT");
constexpr qint64 TrailerSize = 16; // the archive's start as a big-endian qint64, then the magic
// An index claiming more entries than this is refused before any entry is read.
constexpr quint32 MaxEntries = 100000;

// The field order here must match the read in readIndex; the modified time goes out as
// milliseconds since the epoch.
void writeIndex(QDataStream &out, const QList<PayloadEntry> &entries)
{
    out.writeRawData(IndexMagic.constData(), int(IndexMagic.size()));
    out << quint32(entries.size());
    for (const PayloadEntry &entry : entries)
        out << entry.group << entry.path << entry.executable << entry.shared << entry.version
            << entry.modified.toMSecsSinceEpoch() << entry.size << entry.offset << entry.packedSize;
}

// A chunk in qCompress's form (its size as a big-endian quint32, then a zlib stream), read
// with zlib itself: qUncompress would also print its complaint about a damaged chunk on stderr.
std::optional<QByteArray> unpackChunk(const QByteArray &packed)
{
    // An empty chunk is an empty piece; anything shorter than 4 bytes cannot hold the size prefix.
    if (packed.isEmpty())
        return QByteArray();
    if (packed.size() < 4)
        return std::nullopt;
    const quint32 size = qFromBigEndian<quint32>(packed.constData());
    // write never compresses more than ChunkSize bytes at once, so a larger announced size is
    // damage, and the check also bounds the buffer allocated below.
    if (size > quint32(Payload::ChunkSize))
        return std::nullopt;
    if (size == 0)
        return QByteArray();
    QByteArray piece(qsizetype(size), Qt::Uninitialized);
    uLongf length = size;
    const int result =
        ::uncompress(reinterpret_cast<Bytef *>(piece.data()), &length,
                     reinterpret_cast<const Bytef *>(packed.constData() + 4), uLong(packed.size() - 4));
    // The stream must inflate to exactly the announced size; any other length counts as damage.
    if (result != Z_OK || length != size)
        return std::nullopt;
    return piece;
}

QString damaged(const QIODevice &in)
{
    // Only a QFile has a name to put in the message; other devices get the plain text.
    const auto *file = qobject_cast<const QFile *>(&in);
    if (!file)
        return QStringLiteral("The installation archive is damaged");
    return QStringLiteral("The installation archive in %1 is damaged").arg(file->fileName());
}
} // namespace

bool Payload::isSafePath(const QString &path)
{
    // A '\\' is refused outright, so no other separator can hide a '..'; splitting on '/' then
    // rejects empty, '.' and '..' segments, e.g. "a//b" and "a/../b" both fail.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool Payload::write(QIODevice &out, QList<PayloadEntry> entries, const QStringList &sources, QString &error)
{
    // Packed first, so the index that precedes the data can carry every offset.
    QList<QByteArray> packed;
    // sources must hold at least one path per entry, in the same order. Each file is read
    // ChunkSize bytes at a time and each piece goes into blob as a length-prefixed qCompress
    // chunk, so a 600 KiB file gives chunks of 256, 256 and 88 KiB.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QFile source(sources.at(i));
        if (!source.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("Cannot read %1: %2").arg(source.fileName(), source.errorString());
            return false;
        }
        QByteArray blob;
        QDataStream chunks(&blob, QIODevice::WriteOnly);
        qint64 size = 0;
        while (!source.atEnd()) {
            const QByteArray piece = source.read(ChunkSize);
            size += piece.size();
            chunks << qCompress(piece, 9);
        }
        entries[i].size = size;
        entries[i].packedSize = blob.size();
        packed.append(blob);
    }
    // The index is written to a scratch buffer only to learn its size: the offsets are fixed-width
    // qint64s, so filling them in afterwards does not change it, and the first file's chunks start
    // right after it.
    QByteArray sizing;
    {
        QDataStream probe(&sizing, QIODevice::WriteOnly);
        writeIndex(probe, entries);
    }
    qint64 offset = sizing.size();
    for (PayloadEntry &entry : entries) {
        entry.offset = offset;
        offset += entry.packedSize;
    }
    // The trailer records where the archive began in out, so the archive can follow other bytes,
    // such as the setup program itself.
    const qint64 start = out.pos();
    QDataStream stream(&out);
    writeIndex(stream, entries);
    for (const QByteArray &blob : std::as_const(packed))
        stream.writeRawData(blob.constData(), int(blob.size()));
    stream << start;
    stream.writeRawData(TrailerMagic.constData(), int(TrailerMagic.size()));
    // QDataStream keeps its first failure, so one status check after all the writes catches any of
    // them.
    if (stream.status() != QDataStream::Ok) {
        error = QStringLiteral("Cannot write the installation archive: %1").arg(out.errorString());
        return false;
    }
    return true;
}

bool Payload::hasBytesAfterProgram(QIODevice &file)
{
    // The 64-bit ELF header: e_shoff at 0x28, e_shentsize and e_shnum at 0x3A and 0x3C.
    if (!file.seek(0))
        return false;
    const QByteArray header = file.read(0x40);
    // Bytes 4 and 5 must select the 64-bit class and little-endian data; any other file is treated
    // as having nothing appended.
    if (header.size() < 0x40
        || !header.startsWith("\x7f"
                              "ELF")
        || header.at(4) != 2 || header.at(5) != 1)
        return false;
    const qint64 sectionHeaders = qFromLittleEndian<qint64>(header.constData() + 0x28);
    const qint64 end = sectionHeaders
        + qint64(qFromLittleEndian<quint16>(header.constData() + 0x3A))
            * qFromLittleEndian<quint16>(header.constData() + 0x3C);
    // A file longer than the end of its section header table carries extra bytes; an end of 0 or
    // less gives false.
    return end > 0 && file.size() > end;
}

std::optional<qint64> Payload::findAppended(QIODevice &file)
{
    // The trailer is the last TrailerSize bytes; the start is read big-endian, QDataStream's
    // default byte order.
    if (file.size() < TrailerSize || !file.seek(file.size() - TrailerSize))
        return std::nullopt;
    QDataStream in(&file);
    qint64 start = -1;
    in >> start;
    QByteArray magic(TrailerMagic.size(), '\0');
    if (in.readRawData(magic.data(), int(magic.size())) != magic.size() || magic != TrailerMagic)
        return std::nullopt;
    // A start at or past the trailer cannot lead to an index, so the trailer is refused.
    if (start < 0 || start >= file.size() - TrailerSize)
        return std::nullopt;
    return start;
}

bool PayloadReader::readIndex(QString &error)
{
    m_entries.clear();
    if (!m_in.seek(m_start)) {
        error = damaged(m_in);
        return false;
    }
    QDataStream in(&m_in);
    QByteArray magic(IndexMagic.size(), '\0');
    quint32 count = 0;
    if (in.readRawData(magic.data(), int(magic.size())) != magic.size() || magic != IndexMagic) {
        error = damaged(m_in);
        return false;
    }
    in >> count;
    // The count is checked before the loop, so a damaged count cannot drive a long run of reads.
    if (count > MaxEntries) {
        error = damaged(m_in);
        return false;
    }
    // Each entry's offset and packed size must fit between the archive's start and the end of the
    // device; the last test subtracts instead of adding, so it cannot overflow.
    const qint64 available = m_in.size() - m_start;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        PayloadEntry entry;
        qint64 modified = 0;
        in >> entry.group >> entry.path >> entry.executable >> entry.shared >> entry.version >> modified
            >> entry.size >> entry.offset >> entry.packedSize;
        entry.modified = QDateTime::fromMSecsSinceEpoch(modified, Qt::UTC);
        // A truncated read leaves the loop here and is reported as damage below, not as an
        // unacceptable entry.
        if (in.status() != QDataStream::Ok)
            break;
        if (!Payload::isSafePath(entry.path) || !Payload::isSafePath(entry.group) || entry.size < 0
            || entry.offset < 0 || entry.packedSize < 0 || entry.offset > available
            || entry.packedSize > available - entry.offset) {
            error = QStringLiteral("%1: the entry %2 is not acceptable").arg(damaged(m_in), entry.path);
            return false;
        }
        m_entries.append(entry);
    }
    // A read failure part-way clears any entries already taken in, so entries() is never left
    // partial.
    if (in.status() != QDataStream::Ok) {
        error = damaged(m_in);
        m_entries.clear();
        return false;
    }
    return true;
}

bool PayloadReader::unpack(const PayloadEntry &entry, const std::function<bool(const QByteArray &)> &take,
                           QString &error)
{
    // Cleared first, so a stop requested by take returns false with an empty error.
    error.clear();
    if (!m_in.seek(m_start + entry.offset)) {
        error = damaged(m_in);
        return false;
    }
    QDataStream in(&m_in);
    const qint64 end = m_start + entry.offset + entry.packedSize;
    qint64 unpacked = 0;
    // Each chunk is a QDataStream byte array (a quint32 length, then the bytes); reading stops
    // once the position reaches the entry's end, and a chunk running past it is damage.
    while (m_in.pos() < end) {
        QByteArray packed;
        in >> packed;
        const std::optional<QByteArray> unpackedPiece = unpackChunk(packed);
        if (in.status() != QDataStream::Ok || m_in.pos() > end || !unpackedPiece) {
            error = QStringLiteral("%1: %2 cannot be unpacked").arg(damaged(m_in), entry.path);
            return false;
        }
        const QByteArray &piece = *unpackedPiece;
        unpacked += piece.size();
        if (!take(piece))
            return false;
    }
    // The unpacked total must equal the recorded size, which catches chunks that end early.
    if (unpacked != entry.size) {
        error = QStringLiteral("%1: %2 cannot be unpacked").arg(damaged(m_in), entry.path);
        return false;
    }
    return true;
}

} // namespace Orvo::Install

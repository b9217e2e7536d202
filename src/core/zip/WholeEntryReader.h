#pragma once

#include <QByteArray>
#include <zip.h>

struct libdeflate_decompressor;

namespace Orvo::Zip {

/// Reads an unencrypted entry that fits in a bounded buffer in one piece: its stored bytes in
/// one read, inflated and checked in one call each. Most entries of an archive are small, and
/// for them the streaming reader's per-buffer work (and its second CRC pass) cost more than
/// the inflation itself. Larger entries, and any entry whose data is not as the directory
/// says, are left to the streaming reader, which reports the fault as it always has.
class WholeEntryReader final {
public:
    enum class Outcome { Read, CrcMismatch, LeftToStreaming };

    WholeEntryReader();
    ~WholeEntryReader();
    WholeEntryReader(const WholeEntryReader &) = delete;
    WholeEntryReader &operator=(const WholeEntryReader &) = delete;

    static bool fits(const zip_stat_t &stat);
    /// On Read and CrcMismatch, data() holds the entry's bytes and crc() what they sum to.
    Outcome read(zip_t *archive, zip_uint64_t index, const zip_stat_t &stat);
    const char *data() const { return m_plain.constData(); }
    qint64 size() const { return m_plainSize; }
    quint32 crc() const { return m_crc; }

private:
    libdeflate_decompressor *m_decompressor;
    QByteArray m_packed;
    QByteArray m_plain;
    qint64 m_plainSize = 0;
    quint32 m_crc = 0;
};

} // namespace Orvo::Zip

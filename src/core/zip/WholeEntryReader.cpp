/*
 * Reads one entry in a single pass when its size, method and encryption allow it. fits() checks
 * the directory's fields. read() then fetches the raw stored bytes into a reused buffer and either
 * takes them as they are (stored) or inflates them with libdeflate into a second reused buffer,
 * then computes the CRC-32. Anything not as the directory says returns LeftToStreaming, so the
 * caller falls back to its streaming reader. data(), size() and crc() describe the last Read or
 * CrcMismatch.
 */
#include "core/zip/WholeEntryReader.h"

#include <libdeflate.h>

namespace Orvo::Zip {

namespace {

// Both buffers are kept from entry to entry, so the bound is what an extraction holds at most.
constexpr zip_uint64_t WholeLimit = 16 * 1024 * 1024;

} // namespace

// If the decompressor cannot be allocated, the member stays null and read() hands every entry to
// streaming.
WholeEntryReader::WholeEntryReader() : m_decompressor(libdeflate_alloc_decompressor()) {}

WholeEntryReader::~WholeEntryReader() { libdeflate_free_decompressor(m_decompressor); }

bool WholeEntryReader::fits(const zip_stat_t &stat)
{
    constexpr zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    // Size, compressed size, CRC and method must all be present in the directory. The entry must
    // be unencrypted and stored or deflated, and both sizes must be at most 16 MiB.
    return (stat.valid & needed) == needed && stat.encryption_method == ZIP_EM_NONE
        && (stat.comp_method == ZIP_CM_DEFLATE || stat.comp_method == ZIP_CM_STORE) && stat.size <= WholeLimit
        && stat.comp_size <= WholeLimit;
}

WholeEntryReader::Outcome WholeEntryReader::read(zip_t *archive, zip_uint64_t index, const zip_stat_t &stat)
{
    if (!m_decompressor || !fits(stat))
        return Outcome::LeftToStreaming;
    // ZIP_FL_COMPRESSED returns the raw deflate stream, so libdeflate does the inflating instead
    // of libzip.
    zip_file_t *file = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
    if (!file)
        return Outcome::LeftToStreaming;
    const qsizetype packedSize = qsizetype(stat.comp_size);
    if (m_packed.size() < packedSize)
        m_packed.resize(packedSize);
    qsizetype got = 0;
    while (got < packedSize) {
        const zip_int64_t read = zip_fread(file, m_packed.data() + got, zip_uint64_t(packedSize - got));
        // A short read or an error stops the loop, and the size check below then leaves the entry
        // to streaming.
        if (read <= 0)
            break;
        got += qsizetype(read);
    }
    zip_fclose(file);
    if (got != packedSize)
        return Outcome::LeftToStreaming;

    if (stat.comp_method == ZIP_CM_STORE) {
        // A stored entry's two sizes must agree, since the bytes are used as they are.
        if (stat.size != stat.comp_size)
            return Outcome::LeftToStreaming;
        // The swap makes the read bytes the result without copying. The old plain buffer becomes
        // the packed buffer for the next entry. Either buffer may be larger than the data, so
        // m_plainSize bounds it.
        std::swap(m_packed, m_plain);
    } else {
        const qsizetype plainSize = qsizetype(stat.size);
        // One spare byte, so data longer than the directory says fails rather than fits.
        if (m_plain.size() < plainSize + 1)
            m_plain.resize(plainSize + 1);
        size_t produced = 0;
        // The output must come to exactly the stated size. With a stated size of 100 and a buffer
        // of 101, a stream inflating to 101 or more bytes fails for lack of space, and one
        // inflating to 99 fails the `produced` check.
        if (libdeflate_deflate_decompress(m_decompressor, m_packed.constData(), size_t(packedSize),
                                          m_plain.data(), size_t(plainSize + 1), &produced)
                != LIBDEFLATE_SUCCESS
            || produced != size_t(plainSize))
            return Outcome::LeftToStreaming;
    }
    m_plainSize = qint64(stat.size);
    m_crc = quint32(libdeflate_crc32(0, m_plain.constData(), size_t(m_plainSize)));
    // On a mismatch the bytes and their CRC are kept, so the caller can report what was read.
    return m_crc == stat.crc ? Outcome::Read : Outcome::CrcMismatch;
}

} // namespace Orvo::Zip

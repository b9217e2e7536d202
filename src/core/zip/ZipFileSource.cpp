/*
 * Implements a libzip callback source that deflates one file itself before libzip reads any of it.
 * On the open command, State::compress reads the file in 256 KiB pieces, building its CRC and raw
 * deflate output, and keep holds that output in memory until it would pass 8 MiB, then moves all
 * of it into an unnamed file. When compression ends the entry is marked stored if deflate did not
 * shrink it, and serve then gives libzip either the original file, read again from the start, or
 * the kept compressed bytes. The stat and attribute commands report the method, sizes and CRC that
 * compress decided. Each source owns one State, which create allocates and the free command
 * deletes.
 */
#include "core/zip/ZipFileSource.h"

#include <QFile>
#include <QDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace Orvo::Zip::ZipFileSource {

namespace {

constexpr qint64 ReadSize = 256 * 1024;
// Compressed bytes beyond this wait in an unnamed file rather than in memory.
constexpr qsizetype MemoryLimit = 8 * 1024 * 1024;

class State final {
public:
    State(const ZipAdder::Source &source, ZipAdder &owner, int level, const QString &spillFolder)
        : m_source(source), m_owner(owner), m_level(level), m_spillFolder(QFile::encodeName(spillFolder))
    {
        zip_error_init(&m_error);
    }
    ~State()
    {
        finish();
        zip_error_fini(&m_error);
    }

    zip_int64_t command(void *data, zip_uint64_t length, zip_source_cmd_t command);

private:
    bool compress();
    bool keep(const char *bytes, qint64 length);
    zip_int64_t serve(void *data, zip_uint64_t length);
    void finish();
    zip_int64_t fail(int code, int system = 0)
    {
        zip_error_set(&m_error, code, system);
        return -1;
    }
    bool failed(int code, int system = 0)
    {
        zip_error_set(&m_error, code, system);
        return false;
    }

    ZipAdder::Source m_source;
    ZipAdder &m_owner;
    int m_level;
    QByteArray m_spillFolder;
    zip_error_t m_error;

    int m_in = -1;
    z_stream m_stream{};
    bool m_streamReady = false;
    QByteArray m_held; // the compressed bytes, while they fit in memory
    int m_spill = -1;  // beyond that, all of them
    qint64 m_compressedSize = 0;
    qint64 m_rawSize = 0;
    quint32 m_crc = 0;
    quint32 m_servedCrc = 0;
    bool m_decided = false;
    bool m_stored = false;
    qint64 m_served = 0;
};

// Once a spill file is open, every later piece goes there, so the compressed bytes are never split
// between memory and file. Example: 8,000,000 held plus a 400,000-byte piece passes 8,388,608, so
// the held bytes are written out first and the piece follows them.
bool State::keep(const char *bytes, qint64 length)
{
    if (m_spill < 0 && m_held.size() + length > MemoryLimit) {
        // Unnamed, so a killed run leaves nothing behind; in the archive's folder when the file
        // system allows it, as the temporary folder may live in memory.
        m_spill = ::open(m_spillFolder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (m_spill < 0)
            m_spill =
                ::open(QFile::encodeName(QDir::tempPath()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (m_spill < 0 || ::write(m_spill, m_held.constData(), size_t(m_held.size())) != m_held.size())
            return false;
        // Memory is released only after the held bytes reached the file in full; a short write
        // leaves them held and returns false.
        m_held = QByteArray();
    }
    if (m_spill >= 0) {
        if (::write(m_spill, bytes, size_t(length)) != length)
            return false;
    } else {
        m_held.append(bytes, length);
    }
    m_compressedSize += length;
    return true;
}

// Returns false with m_error set. finish, run on close or destruction, releases whatever this
// leaves open.
bool State::compress()
{
    m_in = ::open(QFile::encodeName(m_source.path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_in < 0)
        return failed(ZIP_ER_OPEN, errno);
    m_owner.startFile(m_source);
    // Negative window bits give raw deflate with no zlib header or trailer, which is the form a
    // zip entry holds.
    if (deflateInit2(&m_stream, m_level, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
        return failed(ZIP_ER_ZLIB);
    m_streamReady = true;
    m_crc = quint32(crc32(0, nullptr, 0));
    QByteArray input(ReadSize, Qt::Uninitialized);
    QByteArray output(ReadSize, Qt::Uninitialized);
    // A read of zero bytes marks the end of the file: that pass finishes the stream and then
    // leaves the loop.
    for (;;) {
        if (m_owner.cancelled())
            return failed(ZIP_ER_CANCELLED);
        const ssize_t read = ::read(m_in, input.data(), size_t(input.size()));
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return failed(ZIP_ER_READ, errno);
        }
        m_crc = quint32(crc32(m_crc, reinterpret_cast<const Bytef *>(input.constData()), uInt(read)));
        m_rawSize += read;
        m_stream.next_in = reinterpret_cast<Bytef *>(input.data());
        m_stream.avail_in = uInt(read);
        const int flush = read == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        // deflate is called again while it fills the whole output buffer, because a full buffer
        // may mean more output is waiting for this input.
        do {
            m_stream.next_out = reinterpret_cast<Bytef *>(output.data());
            m_stream.avail_out = uInt(output.size());
            result = deflate(&m_stream, flush);
            if (result == Z_STREAM_ERROR)
                return failed(ZIP_ER_ZLIB);
            if (!keep(output.constData(), output.size() - qint64(m_stream.avail_out)))
                return failed(ZIP_ER_WRITE, errno);
        } while (m_stream.avail_out == 0);
        m_owner.fileRead(m_rawSize, m_source.size);
        if (read == 0)
            break;
    }
    deflateEnd(&m_stream);
    m_streamReady = false;
    // Not smaller: the file goes in as it is, read again from the start.
    m_stored = m_compressedSize >= m_rawSize;
    if (m_stored && ::lseek(m_in, 0, SEEK_SET) != 0)
        return failed(ZIP_ER_SEEK, errno);
    // serve builds m_servedCrc from the stored bytes it re-reads, to compare against m_crc at the
    // end.
    m_servedCrc = quint32(crc32(0, nullptr, 0));
    m_decided = true;
    m_served = 0;
    return true;
}

// Returns the bytes copied into data, 0 once the chosen size is served, or -1 with m_error set.
// Example: 300,000 compressed bytes, 262,144 served, length 65,536: wanted is 37,856, and the next
// call returns 0.
zip_int64_t State::serve(void *data, zip_uint64_t length)
{
    const qint64 size = m_stored ? m_rawSize : m_compressedSize;
    const qint64 wanted = qMin<qint64>(qint64(length), size - m_served);
    if (wanted <= 0)
        return 0;
    ssize_t got = 0;
    if (m_stored) {
        got = ::read(m_in, data, size_t(wanted));
        // Zero bytes before the recorded size means the file got shorter after it was compressed.
        if (got <= 0)
            return fail(got < 0 ? ZIP_ER_READ : ZIP_ER_CHANGED, got < 0 ? errno : 0);
        m_servedCrc = quint32(crc32(m_servedCrc, static_cast<const Bytef *>(data), uInt(got)));
        // The file changed since it was compressed: what went in would not match its CRC.
        if (m_served + got == size && m_servedCrc != m_crc)
            return fail(ZIP_ER_CHANGED);
    } else if (m_spill >= 0) {
        // pread at m_served does not depend on the spill file's position, which the writes left at
        // the end.
        got = ::pread(m_spill, data, size_t(wanted), m_served);
        if (got <= 0)
            return fail(ZIP_ER_READ, got < 0 ? errno : 0);
    } else {
        memcpy(data, m_held.constData() + m_served, size_t(wanted));
        got = ssize_t(wanted);
    }
    m_served += got;
    return got;
}

// Can run any number of times: each handle is closed only while it is valid and is then set to -1.
void State::finish()
{
    if (m_streamReady)
        deflateEnd(&m_stream);
    m_streamReady = false;
    if (m_in >= 0)
        ::close(m_in);
    if (m_spill >= 0)
        ::close(m_spill);
    m_in = m_spill = -1;
    m_held = QByteArray();
}

zip_int64_t State::command(void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // A second open starts over: the previous run's handles and kept bytes go, and compress
        // resets its CRC and served count.
        finish();
        m_decided = false;
        m_compressedSize = m_rawSize = 0;
        return compress() ? 0 : -1;
    case ZIP_SOURCE_READ:
        return serve(data, length);
    case ZIP_SOURCE_CLOSE:
        finish();
        return 0;
    case ZIP_SOURCE_STAT: {
        // Until the file is read, its data is announced as deflated so libzip takes it as it
        // comes; once read, the method, sizes and CRC are what went in.
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD;
        stat->size = zip_uint64_t(m_decided ? m_rawSize : m_source.size);
        stat->mtime = time_t(m_source.mtime);
        stat->comp_method = m_decided && m_stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (m_decided) {
            stat->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
            stat->crc = m_crc;
            stat->comp_size = zip_uint64_t(m_stored ? m_rawSize : m_compressedSize);
        }
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        if (length < sizeof(zip_file_attributes_t))
            return fail(ZIP_ER_INVAL);
        auto *attributes = static_cast<zip_file_attributes_t *>(data);
        attributes->valid |=
            ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        // 10 and 20 are the zip "version needed to extract" values for stored and deflated data.
        attributes->version_needed = m_stored ? 10 : 20;
        // Bits 1 and 2 say how hard deflate worked: "maximum" from level 8 up.
        attributes->general_purpose_bit_mask = 0x0006;
        attributes->general_purpose_bit_flags = !m_stored && m_level >= 8 ? 0x0002 : 0;
        return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&m_error, data, length);
    case ZIP_SOURCE_FREE:
        // Returns at once because the object is gone; nothing after this may touch a member.
        delete this;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list of supported commands ends with -1.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
        return fail(ZIP_ER_OPNOTSUPP);
    }
}

zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    return static_cast<State *>(state)->command(data, length, command);
}

} // namespace

zip_source_t *create(zip_t *archive, const ZipAdder::Source &source, ZipAdder &owner, int level,
                     const QString &spillFolder)
{
    // Once zip_source_function succeeds, the State lives until libzip sends the free command; when
    // it fails, libzip never took it, so it is deleted here.
    auto *state = new State(source, owner, level, spillFolder);
    zip_source_t *created = zip_source_function(archive, callback, state);
    if (!created)
        delete state;
    return created;
}

} // namespace Orvo::Zip::ZipFileSource

/*
 * Applies one change to a zip archive through libzip without touching the archive until the result
 * is whole. open() clears stale staging files, creates a locked staging file beside the target,
 * and hands libzip a function source, stagedIo. That source reads from readPath and writes to the
 * staging file, and Io is the state the two share. The caller edits the returned archive, then
 * calls commit(), or write() followed by install(). install() cuts the staged file into volumes
 * when volumeSize is above 0, refuses to overwrite foreign files in the way, renames the parts
 * over the target and removes the old set's surplus volumes.
 */
#include "core/zip/ZipUpdate.h"

#include "core/zip/ZipSpan.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace Orvo::Zip {

// Shared by stagedIo and ZipUpdate: the read side (in, inPos, inSize) follows readName, while the
// write side works on the staging file's descriptor, which m_staging owns rather than this struct.
struct ZipUpdate::Io {
    QByteArray readName; // empty for a new archive
    int in = -1;
    qint64 inPos = 0;
    qint64 inSize = 0;
    int out = -1; // the staging file
    qint64 outPos = 0;
    qint64 outSize = 0;
    // Set by libzip's commit and cleared by begin and rollback; install() is reached only when it
    // is true.
    bool committed = false;
    bool removed = false; // libzip found no entry left
    // The last failure, which libzip fetches through ZIP_SOURCE_ERROR.
    zip_error_t error;
};

namespace {

/// libzip's view of the archive: reads come from the archive as it is, writes go to the
/// staging file, and libzip's own commit and removal only mark what is to be done, which
/// ZipUpdate::install does once the new archive is whole.
zip_int64_t stagedIo(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *io = static_cast<ZipUpdate::Io *>(state);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        // Claims every writable command, so libzip writes back through this source instead of
        // treating it as read-only.
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT: {
        struct stat info {};
        if (io->readName.isEmpty() || ::stat(io->readName.constData(), &info) != 0) {
            // "Does not exist" is how libzip learns that it makes a new archive.
            zip_error_set(&io->error, ZIP_ER_READ, io->readName.isEmpty() ? ENOENT : errno);
            return -1;
        }
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        // Only size and mtime are filled in.
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        stat->size = zip_uint64_t(info.st_size);
        stat->mtime = info.st_mtime;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_OPEN: {
        // O_CLOEXEC keeps the descriptor from leaking into child processes.
        io->in = ::open(io->readName.constData(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (io->in < 0 || ::fstat(io->in, &info) != 0) {
            zip_error_set(&io->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        io->inPos = 0;
        io->inSize = info.st_size;
        return 0;
    }
    case ZIP_SOURCE_READ: {
        // pread at the tracked position leaves the descriptor's own offset alone; a short read is
        // passed on as is, and 0 means the end.
        const ssize_t read = ::pread(io->in, data, length, io->inPos);
        if (read < 0) {
            zip_error_set(&io->error, ZIP_ER_READ, errno);
            return -1;
        }
        io->inPos += read;
        return read;
    }
    case ZIP_SOURCE_SEEK: {
        // libzip decodes its seek arguments against the current position and size, so 22 back from
        // the end of a 1000-byte file gives 978; a position out of range sets the error.
        const zip_int64_t at = zip_source_seek_compute_offset(
            zip_uint64_t(io->inPos), zip_uint64_t(io->inSize), data, length, &io->error);
        if (at < 0)
            return -1;
        io->inPos = at;
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return io->inPos;
    case ZIP_SOURCE_CLOSE:
        if (io->in >= 0)
            ::close(io->in);
        // Reset to -1 so the destructor does not close it a second time.
        io->in = -1;
        return 0;
    // Begin and rollback both empty the staging file and clear committed, so a retried write
    // starts from nothing and an abandoned one is never installed.
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
        if (::ftruncate(io->out, 0) != 0) {
            zip_error_set(&io->error, ZIP_ER_WRITE, errno);
            return -1;
        }
        io->outPos = io->outSize = 0;
        io->committed = false;
        return 0;
    case ZIP_SOURCE_WRITE: {
        const char *bytes = static_cast<const char *>(data);
        // Loops until every byte is written, since pwrite may write fewer; an interrupted call is
        // retried.
        for (zip_uint64_t done = 0; done < length;) {
            const ssize_t written = ::pwrite(io->out, bytes + done, length - done, io->outPos);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                zip_error_set(&io->error, ZIP_ER_WRITE, errno);
                return -1;
            }
            done += zip_uint64_t(written);
            io->outPos += written;
        }
        // outSize is the furthest byte written, because seeks can move back: 100 bytes written, a
        // seek to 10 and 4 more bytes leave it at 100.
        io->outSize = qMax(io->outSize, io->outPos);
        return zip_int64_t(length);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t at = zip_source_seek_compute_offset(
            zip_uint64_t(io->outPos), zip_uint64_t(io->outSize), data, length, &io->error);
        if (at < 0)
            return -1;
        io->outPos = at;
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return io->outPos;
    case ZIP_SOURCE_COMMIT_WRITE:
        // Only marks the staged file complete; the rename happens in install().
        io->committed = true;
        return 0;
    case ZIP_SOURCE_REMOVE:
        // libzip asks for this when the archive ends with no entries; write() then stages an empty
        // archive instead.
        io->removed = true;
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&io->error, data, length);
    case ZIP_SOURCE_FREE:
        return 0; // ZipUpdate owns the state
    default:
        // Any other command is refused as unsupported.
        zip_error_set(&io->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

// The target is made absolute so its folder and file name come from the full path; readPath stays
// as given.
ZipUpdate::ZipUpdate(const QString &target, const QString &readPath, qint64 volumeSize)
    : m_target(QFileInfo(target).absoluteFilePath()), m_readPath(readPath), m_volumeSize(volumeSize)
{
}

ZipUpdate::~ZipUpdate()
{
    // m_io is null if open() failed before allocating it. The read descriptor is closed if libzip
    // left it open; the write descriptor belongs to m_staging.
    if (m_io) {
        if (m_io->in >= 0)
            ::close(m_io->in);
        zip_error_fini(&m_io->error);
        delete m_io;
    }
}

zip_t *ZipUpdate::open(QString &error)
{
    // Staging goes in the target's own folder so install() can rename it over the target.
    const QString folder = QFileInfo(m_target).absolutePath();
    const QString shownName = QFileInfo(m_target).fileName();
    // What a killed run of ours left here goes before new work starts.
    StagingFile::removeStale(folder);
    if (!m_staging.create(folder, m_target, error))
        return nullptr;
    // Allocated only once the staging file exists; it outlives libzip's source, whose FREE command
    // leaves it alone.
    m_io = new Io;
    m_io->readName = QFile::encodeName(m_readPath);
    m_io->out = m_staging.handle();
    zip_error_init(&m_io->error);

    zip_error_t failure;
    zip_error_init(&failure);
    zip_source_t *source = zip_source_function_create(stagedIo, m_io, &failure);
    // ZIP_CREATE turns the stat failure of a missing or unnamed read file into a new, empty
    // archive.
    zip_t *archive = source ? zip_open_from_source(source, ZIP_CREATE, &failure) : nullptr;
    if (!archive) {
        // On failure the source is still the caller's to free.
        if (source)
            zip_source_free(source);
        error = QStringLiteral("Cannot open %1: %2")
                    .arg(shownName, QString::fromUtf8(zip_error_strerror(&failure)));
    }
    zip_error_fini(&failure);
    return archive;
}

// Writes the staged file, skips install when nothing changed, then checks for a cancel once more
// before the target is touched.
bool ZipUpdate::commit(zip_t *archive, const std::atomic_bool &cancel, const CopySteps &steps,
                       bool &cancelled, QString &error)
{
    if (!write(archive, cancel, cancelled, error))
        return false;
    // Returns true with written() still false and the target untouched.
    if (!hasChanges())
        return true; // nothing to change
    if (cancel) {
        cancelled = true;
        return false;
    }
    return install(steps, cancelled, error);
}

// False before open() has allocated Io.
bool ZipUpdate::hasChanges() const { return m_io && m_io->committed; }

bool ZipUpdate::write(zip_t *archive, const std::atomic_bool &cancel, bool &cancelled, QString &error)
{
    cancelled = false;
    if (zip_close(archive) != 0) {
        // A cancel is either the caller's flag or libzip's own cancelled code; in both cases error
        // stays empty.
        cancelled = cancel || zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_CANCELLED;
        if (!cancelled)
            error = QStringLiteral("Cannot write %1: %2")
                        .arg(QFileInfo(m_target).fileName(), QString::fromUtf8(zip_strerror(archive)));
        // Frees the handle without writing, so the archive is gone on every path, as commit()
        // promises.
        zip_discard(archive);
        return false;
    }
    if (m_io->removed) {
        // No entry is left: the archive stays, empty, as Info-ZIP leaves it.
        static const char emptyArchive[22] = {'P', 'K', 5, 6};
        // The staged file is emptied and the 22 bytes are written from its start; any short write
        // counts as a failure.
        if (::ftruncate(m_io->out, 0) != 0 || ::pwrite(m_io->out, emptyArchive, 22, 0) != 22) {
            error = QStringLiteral("Cannot write %1: %2")
                        .arg(QFileInfo(m_target).fileName(), qt_error_string(errno));
            return false;
        }
        // libzip committed nothing here, so this is what makes install() put the empty archive in
        // place.
        m_io->committed = true;
    }
    return true;
}

bool ZipUpdate::install(const CopySteps &steps, bool &cancelled, QString &error)
{
    cancelled = false;
    // Read before anything is replaced, so the old set's surplus volumes can still be named
    // afterwards.
    const int oldCount = ZipSpan::diskCount(m_target);
    int count = 1;
    if (m_volumeSize > 0) {
        bool stopped = false;
        // Wraps steps to remember whether the caller, and not a fault, stopped the split.
        const CopySteps watched = [&](qint64 done, qint64 total) {
            stopped = !steps(done, total);
            return !stopped;
        };
        // Volumes are made as companions of the staging file, the last one as ".last", so they
        // belong to this run and go with it if never placed.
        count = ZipSpan::split(
            m_staging.path(), m_volumeSize,
            [this](int disk, int diskCount) {
                return disk == diskCount - 1 ? m_staging.companion(QStringLiteral(".last"))
                                             : m_staging.companion(ZipSpan::volumeSuffix(disk));
            },
            watched, error);
        // 0 means failure or stop; a stop is reported as a cancel with no error.
        if (count == 0) {
            cancelled = stopped;
            if (cancelled)
                error.clear();
            return false;
        }
    }
    if (count > 1) {
        // A volume name of the new set that is taken by a file outside the old set is someone
        // else's file: it is not overwritten.
        for (int disk = 0; disk + 1 < count; ++disk) {
            const QString name = ZipSpan::volumeName(m_target, disk, count);
            const QFileInfo info(name);
            // Checked before anything is placed, so a refusal leaves the target as it was. Names
            // below the old set's last volume belong to this archive: with oldCount 3 and count 5,
            // disks 0 and 1 may be overwritten but disks 2 and 3 must not exist. A dangling
            // symlink counts as in the way.
            if (disk + 1 >= oldCount && (info.exists() || info.isSymLink())) {
                error =
                    QStringLiteral("Cannot write %1: %2 is in the way and does not belong to this zip file")
                        .arg(QFileInfo(m_target).fileName(), info.fileName());
                return false;
            }
        }
        // Numbered volumes are placed first and the last one goes onto the target name last, so
        // the target changes only after every other volume is in place.
        for (int disk = 0; disk + 1 < count; ++disk) {
            if (!m_staging.place(ZipSpan::volumeSuffix(disk), ZipSpan::volumeName(m_target, disk, count),
                                 error))
                return false;
        }
        if (!m_staging.place(QStringLiteral(".last"), m_target, error))
            return false;
    } else if (!m_staging.place({}, m_target, error)) {
        return false;
    }
    // The surplus is old disks count-1 up to oldCount-2, named with the old count: with oldCount 5
    // and count 3, disks 2 and 3 go, and a single file replacing a 4-volume set removes disks 0 to
    // 2. Failed removals are ignored.
    m_written = true;
    // The old set's volumes that the new one did not take the place of.
    for (int disk = count - 1; disk + 1 < oldCount; ++disk)
        QFile::remove(ZipSpan::volumeName(m_target, disk, oldCount));
    return true;
}

} // namespace Orvo::Zip

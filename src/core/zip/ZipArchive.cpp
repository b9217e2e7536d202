/*
 * Reads an archive's directory and comment into a ZipArchive and makes small changes to it on
 * disk. open first sweeps stale staging copies. For a split set it joins the volumes into a
 * temporary staging file; if the directory cannot be read and the user agrees, it salvages what it
 * can into another staging file. From then on readPath names the file libzip reads, while path
 * stays the user's archive, and readDirectory fills the entries and comment from readPath. The
 * static changes each hand a lambda to change, which opens a ZipUpdate, applies the lambda, hooks
 * libzip's progress and cancel callbacks and commits.
 */
#include "core/zip/ZipArchive.h"

#include "core/zip/ZipFormat.h"
#include "core/zip/ZipSalvage.h"
#include "core/zip/ZipSpan.h"
#include "core/zip/ZipStaging.h"
#include "core/zip/ZipUpdate.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace Orvo::Zip {

// libzip only gives message text through a zip_error_t, so one is built from the bare code; the
// text is copied into a QString before zip_error_fini releases the error.
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// These are defaulted here rather than in the header because m_copy's unique_ptr needs StagingFile
// to be a complete type to destroy it.
ZipArchive::ZipArchive() = default;
ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive &&) noexcept = default;
ZipArchive &ZipArchive::operator=(ZipArchive &&) noexcept = default;

// The lambda keeps its own mutable copy of `last`, so totalPercent is called only when the whole
// percent changes; for example, 512 of 2048 bytes sends 25 once. A total of zero or less reports
// 100. progress and cancel are captured by reference and must outlive every copy of the returned
// function.
CopySteps copySteps(ZipProgress &progress, const std::atomic_bool &cancel)
{
    return [&progress, &cancel, last = -1](qint64 done, qint64 total) mutable {
        const int percent = total <= 0 ? 100 : int(done * 100 / total);
        if (percent != last) {
            last = percent;
            progress.totalPercent(percent);
        }
        return !cancel;
    };
}

// Puts every member back to the never-opened state: an empty path makes isOpen false, and
// resetting m_copy drops the joined or salvaged staging copy.
void ZipArchive::close()
{
    m_files = {};
    m_disks.clear();
    m_copy.reset();
    m_entries.clear();
    m_comment.clear();
}

bool ZipArchive::open(const QString &path, ZipQuestions &questions, ZipProgress &progress,
                      const std::atomic_bool &cancel, QString &error)
{
    // Clearing first means a failed open never leaves the previous archive's entries or comment
    // behind.
    close();
    error.clear();
    // Copies a killed run of ours left behind go first.
    StagingFile::removeStale(QFileInfo(path).absolutePath());
    StagingFile::removeStale(QDir::tempPath());
    // readPath starts as the archive itself and is redirected only when a joined or salvaged copy
    // takes its place.
    m_files.path = path;
    m_files.readPath = path;
    // join also fills m_disks, which readDirectory turns into each entry's disk number; a nonzero
    // volumeSize is what makes isSplit true.
    if (ZipSpan::isSplitSet(path)) {
        auto joined = std::make_unique<StagingFile>();
        if (!joined->create(QDir::tempPath(), path, error)
            || !ZipSpan::join(path, joined->path(), questions, m_disks, copySteps(progress, cancel), error)) {
            close();
            return false;
        }
        m_files.readPath = joined->path();
        m_files.volumeSize = ZipSpan::volumeSize(path);
        // Moving the copy into m_copy keeps the staging file alive for as long as the archive
        // stays open.
        m_copy = std::move(joined);
    }
    if (readDirectory(error))
        return true;
    // A damaged or cut-off archive: the user may want whatever can still be read, which is
    // copied aside so the damaged file itself stays as it is.
    if (!questions.readDamaged()) {
        // The error is cleared so that an empty error tells the caller the user declined, not that
        // something failed.
        close();
        error.clear();
        return false;
    }
    auto salvaged = std::make_unique<StagingFile>();
    // Salvage reads from readPath, so for a split set it is the joined copy that is salvaged; a
    // result of 0 means nothing was recovered and counts as failure.
    if (!salvaged->create(QDir::tempPath(), QStringLiteral("salvaged-") + QFileInfo(path).fileName(), error)
        || salvageArchive(m_files.readPath, salvaged->path(), copySteps(progress, cancel), error) == 0) {
        close();
        return false;
    }
    m_files.readPath = salvaged->path();
    // This flag makes changeRefusal turn down every later change to this archive.
    m_files.salvaged = true;
    m_copy = std::move(salvaged);
    if (!readDirectory(error)) {
        close();
        return false;
    }
    return true;
}

// Entries whose stat fails are skipped, so entry.index holds libzip's own index rather than the
// entry's position in the list. The archive is only read, so it is discarded instead of closed.
bool ZipArchive::readDirectory(QString &error)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(m_files.readPath).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        error = zipErrorText(code);
        return false;
    }
    m_entries.clear();
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &stat) != 0)
            continue;
        ZipEntry entry;
        entry.index = i;
        entry.fullName = QString::fromUtf8(stat.name);
        // A folder's trailing slash is skipped when searching: "docs/img/" gives cut 4, fileName
        // "img/" and path "docs/". "docs/a.txt" also gives cut 4, fileName "a.txt" and path
        // "docs/". A top-level "a.txt" gives cut -1, fileName "a.txt" and an empty path.
        const int cut = entry.fullName.endsWith(u'/') ? entry.fullName.lastIndexOf(u'/', -2)
                                                      : entry.fullName.lastIndexOf(u'/');
        entry.fileName = entry.fullName.mid(cut + 1);
        entry.path = entry.fullName.left(cut + 1);
        entry.modified = QDateTime::fromSecsSinceEpoch(stat.mtime);
        entry.size = qint64(stat.size);
        entry.compressedSize = qint64(stat.comp_size);
        entry.method = ZipFormat::methodText(stat.comp_method);
        entry.encrypted = stat.encryption_method != ZIP_EM_NONE;
        zip_uint32_t length = 0;
        if (const char *comment = zip_file_get_comment(archive, zip_uint64_t(i), &length, ZIP_FL_ENC_GUESS))
            entry.comment = QString::fromUtf8(comment, int(length));
        // QList::value gives 0 past the end, so entries of an unsplit archive, where m_disks is
        // empty, get disk 0.
        entry.disk = m_disks.value(int(i));
        m_entries << entry;
    }
    int length = 0;
    const char *comment = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_GUESS);
    m_comment = comment ? QString::fromUtf8(comment, length) : QString();
    zip_discard(archive);
    return true;
}

// Sorting a copy keeps m_entries in libzip's order.
QList<ZipEntry> ZipArchive::sorted(SortMode mode) const
{
    QList<ZipEntry> entries = m_entries;
    ZipFormat::sort(entries, mode);
    return entries;
}

// A split set's size is the sum of every volume's file; a plain archive's is the size of its one
// file.
qint64 ZipArchive::sizeOnDisk() const
{
    if (!isSplit())
        return QFileInfo(m_files.path).size();
    const int count = ZipSpan::diskCount(m_files.path);
    qint64 total = 0;
    for (int disk = 0; disk < count; ++disk)
        total += QFileInfo(ZipSpan::volumeName(m_files.path, disk, count)).size();
    return total;
}

namespace {

void onProgress(zip_t *, double fraction, void *state)
{
    static_cast<ZipProgress *>(state)->totalPercent(int(fraction * 100.0));
}
// A nonzero return tells libzip to abort the write it is doing.
int onCancel(zip_t *, void *state) { return *static_cast<const std::atomic_bool *>(state) ? 1 : 0; }

/// Makes one change to the archive and writes it back through ZipUpdate; `apply` returns
/// false when libzip refused the change.
ZipOutcome change(const ArchiveFiles &files, const std::function<bool(zip_t *, ZipOutcome &)> &apply,
                  ZipProgress &progress, const std::atomic_bool &cancel)
{
    ZipOutcome outcome;
    const QString shownName = QFileInfo(files.path).fileName();
    // A refused change returns at once, before any ZipUpdate or copy is made.
    outcome.error = ZipArchive::changeRefusal(files);
    if (!outcome.error.isEmpty())
        return outcome;
    ZipUpdate update(files.path, files.readPath, files.volumeSize);
    zip_t *archive = update.open(outcome.error);
    if (!archive)
        return outcome;
    // The archive is discarded so that no partial change is written. count is reset because the
    // lambda may already have counted some steps before libzip refused one.
    if (!apply(archive, outcome)) {
        outcome.error =
            QStringLiteral("Cannot write %1: %2").arg(shownName, QString::fromUtf8(zip_strerror(archive)));
        outcome.count = 0;
        zip_discard(archive);
        return outcome;
    }
    // The callbacks are hooked only once the change is applied, so they follow the write inside
    // commit. With a precision of 0.01, libzip reports about once per percent. The const_cast is
    // needed only because libzip takes a void pointer; onCancel only reads through it.
    zip_register_progress_callback_with_state(archive, 0.01, onProgress, nullptr, &progress);
    zip_register_cancel_callback_with_state(archive, onCancel, nullptr,
                                            const_cast<std::atomic_bool *>(&cancel));
    bool cancelled = false;
    // If the write fails or is cancelled, nothing was replaced, so count goes back to 0, and
    // cancelled tells a stop apart from an error.
    if (!update.commit(archive, cancel, copySteps(progress, cancel), cancelled, outcome.error)) {
        outcome.cancelled = cancelled;
        outcome.count = 0;
    }
    outcome.written = update.written();
    return outcome;
}

// The length is clamped to 0xffff, the largest value a zip_uint16_t holds; a 70000-byte comment
// passes 65535.
zip_uint16_t commentLength(const QByteArray &text)
{
    return zip_uint16_t(qMin<qsizetype>(text.size(), 0xffff));
}

} // namespace

QString ZipArchive::changeRefusal(const ArchiveFiles &files)
{
    // Writing the partial copy over the damaged file would lose what could not be read.
    if (files.salvaged)
        return QStringLiteral(
                   "%1 was read from a damaged file and is not changed. Extract its files and make "
                   "a new zip file.")
            .arg(QFileInfo(files.path).fileName());
    return {};
}

ZipOutcome ZipArchive::setComment(const ArchiveFiles &files, const QString &comment, ZipProgress &progress,
                                  const std::atomic_bool &cancel)
{
    const QByteArray text = comment.toUtf8();
    return change(
        files,
        [&text](zip_t *archive, ZipOutcome &) {
            // An empty comment is passed as a null pointer, which libzip takes as removing the
            // comment.
            return zip_set_archive_comment(archive, text.isEmpty() ? nullptr : text.constData(),
                                           commentLength(text))
                == 0;
        },
        progress, cancel);
}

ZipOutcome ZipArchive::setEntryComment(const ArchiveFiles &files, qint64 index, const QString &comment,
                                       ZipProgress &progress, const std::atomic_bool &cancel)
{
    const QByteArray text = comment.toUtf8();
    return change(
        files,
        [&text, index](zip_t *archive, ZipOutcome &) {
            return zip_file_set_comment(archive, zip_uint64_t(index),
                                        text.isEmpty() ? nullptr : text.constData(), commentLength(text),
                                        ZIP_FL_ENC_UTF_8)
                == 0;
        },
        progress, cancel);
}

// Names that are not in the archive are passed over without error, and count holds only the
// entries actually deleted. The first delete libzip refuses fails the whole change, so no deletion
// is written.
ZipOutcome ZipArchive::remove(const ArchiveFiles &files, const QStringList &fullNames, ZipProgress &progress,
                              const std::atomic_bool &cancel)
{
    return change(
        files,
        [&](zip_t *archive, ZipOutcome &outcome) {
            for (const QString &name : fullNames) {
                const zip_int64_t index =
                    zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
                if (index < 0)
                    continue;
                progress.log(QStringLiteral("Removing: ") + name);
                if (zip_delete(archive, zip_uint64_t(index)) != 0)
                    return false;
                ++outcome.count;
            }
            return true;
        },
        progress, cancel);
}

} // namespace Orvo::Zip

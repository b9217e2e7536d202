/*
 * Extracts the chosen entries of a plain archive into a destination folder. extract opens the
 * archive with libzip, picks entries through wanted and totals their sizes, then resolves each
 * entry's target through ExtractPath, refuses any that leave the folder, and hands links to
 * extractLink and files to extractFile. extractFile settles the overwrite question. It then reads
 * entries that WholeEntryReader::fits accepts into m_whole for writeWhole, or streams the others
 * through streamFile, which retries with new passwords. Both write through PartFile. m_doneBytes,
 * m_totalBytes and m_lastTotalPercent carry the total gauge across entries, and the last password
 * given is reused for later entries and returned in the outcome.
 */
#include "core/zip/ZipExtractor.h"

#include "core/zip/ExtractPath.h"
#include "core/zip/WholeEntryReader.h"
#include "core/zip/ZipArchive.h"
#include "core/zip/ZipFormat.h"
#include "core/zip/ZipStaging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

namespace Orvo::Zip {

namespace {

// Each zip_fread in streamFile reads at most this many bytes, 256 KiB, so the file gauge moves at
// most once per chunk.
constexpr qint64 BufferSize = 256 * 1024;

// One trailing slash is dropped before taking the text after the last slash: "docs/img/" gives
// "img", "a/b.txt" gives "b.txt", and "b.txt" stays "b.txt".
QString lastPart(const QString &entryName)
{
    const QString name = entryName.endsWith(u'/') ? entryName.chopped(1) : entryName;
    return name.mid(name.lastIndexOf(u'/') + 1);
}

// An extracted file is written under a temporary name beside its target and renamed into place
// once it is whole, so a failed or cancelled entry never leaves a half-written file under the
// real name; the name says it is ours, so a killed run's part files go at the next extraction
// into that folder. Unlike QSaveFile it does not flush every file to disk before the rename:
// extracting thousands of files would wait on the disk thousands of times, several times
// longer than the work itself, for a guarantee no other unzip tool gives.
class PartFile final {
public:
    explicit PartFile(const QString &target) : m_target(target) {}

    // The staging file is made in the target's own folder, so the final rename stays within one
    // file system. QFile only borrows the descriptor (DontCloseHandle), so StagingFile stays its
    // owner.
    bool open()
    {
        return m_staging.create(QFileInfo(m_target).absolutePath(), m_target, m_error)
            && m_file.open(m_staging.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    }
    QIODevice &device() { return m_file; }
    // An error from the staging file's create or rename is preferred; otherwise QFile's own error
    // is shown.
    QString errorString() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }
    void cancel() { m_file.close(); } // the staging file goes with this object

    // The mode and modification time are set while the descriptor is still open. The flush comes
    // before close so a failed write turns into a false result instead of going unnoticed, and the
    // rename is the last step.
    bool commit(const QDateTime &modified)
    {
        // A temporary file is created owner-only; an extracted one gets the usual permissions.
        ::fchmod(m_staging.handle(), mode_t(StagingFile::newFileMode()));
        m_file.setFileTime(modified, QFileDevice::FileModificationTime);
        if (!m_file.flush())
            return false;
        m_file.close();
        return m_staging.rename(m_target, m_error);
    }
    QString commitError() const { return errorString(); }

private:
    QString m_target;
    StagingFile m_staging; // outlives m_file, which only borrows its descriptor
    QFile m_file;
    QString m_error;
};

// A failed attribute lookup counts as "not a link", so the entry is then extracted as an ordinary
// file. Only Unix-made entries are tested, reading the file type from the top 16 bits.
bool isLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// known tells the caller whether to apply the result at all. A Unix entry with a zero mode, or any
// other system without the DOS read-only bit, leaves the file's default permissions alone. For
// example, mode 0755 gives owner read, write and execute, and read and execute for group and
// others; the owner bits are then mirrored into Qt's User flags.
QFileDevice::Permissions permissionsOf(zip_t *archive, zip_uint64_t index, bool &known)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    known = false;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return {};
    const mode_t mode = attributes >> 16;
    if (system == ZIP_OPSYS_UNIX && mode != 0) {
        known = true;
        QFileDevice::Permissions permissions;
        // Only the nine rwx bits: set-id bits from an archive are never honoured.
        const std::pair<mode_t, QFileDevice::Permission> bits[] = {
            {S_IRUSR, QFileDevice::ReadOwner},  {S_IWUSR, QFileDevice::WriteOwner},
            {S_IXUSR, QFileDevice::ExeOwner},   {S_IRGRP, QFileDevice::ReadGroup},
            {S_IWGRP, QFileDevice::WriteGroup}, {S_IXGRP, QFileDevice::ExeGroup},
            {S_IROTH, QFileDevice::ReadOther},  {S_IWOTH, QFileDevice::WriteOther},
            {S_IXOTH, QFileDevice::ExeOther}};
        for (const auto &[bit, permission] : bits) {
            if (mode & bit)
                permissions |= permission;
        }
        if (permissions & QFileDevice::ReadOwner)
            permissions |= QFileDevice::ReadUser;
        if (permissions & QFileDevice::WriteOwner)
            permissions |= QFileDevice::WriteUser;
        if (permissions & QFileDevice::ExeOwner)
            permissions |= QFileDevice::ExeUser;
        return permissions;
    }
    // A DOS read-only entry comes out readable by everyone and writable and executable by no one.
    if (system == ZIP_OPSYS_DOS && (attributes & 0x01)) {
        // The DOS read-only attribute.
        known = true;
        return QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup
            | QFileDevice::ReadOther;
    }
    return {};
}

} // namespace

ZipExtractor::ZipExtractor(ZipProgress &progress, ZipQuestions &questions, const std::atomic_bool &cancel)
    : m_progress(progress), m_questions(questions), m_cancel(cancel)
{
}

// An exact name always matches. An item without '*' or '?' matches only exactly. A mask is tested
// case-insensitively, and the length check makes it count only when the match covers the whole
// subject, so "*.txt" matches "docs/Notes.TXT" by its last part "Notes.TXT", while "a*" does not
// match "ba".
bool ZipExtractor::wanted(const QString &entryName, const ExtractRequest &request) const
{
    if (request.doAll)
        return true;
    for (const QString &item : request.files) {
        if (item == entryName)
            return true;
        if (!item.contains(u'*') && !item.contains(u'?'))
            continue;
        // "*.*" means every file, as it always has; a mask with a folder matches the full name.
        const QString mask = item == QLatin1String("*.*") ? QStringLiteral("*") : item;
        const QString subject = mask.contains(u'/') ? entryName : lastPart(entryName);
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(
                                             mask, QRegularExpression::UnanchoredWildcardConversion),
                                         QRegularExpression::CaseInsensitiveOption);
        if (pattern.match(subject).hasMatch() && pattern.match(subject).capturedLength() == subject.size())
            return true;
    }
    return false;
}

// Each folder is swept once per extractor, before the first part file is made there, so the sweep
// never meets a part file of this run and thousands of entries in one folder cost one sweep.
void ZipExtractor::removeStaleOnce(const QString &folder)
{
    if (m_cleaned.contains(folder))
        return;
    m_cleaned.insert(folder);
    StagingFile::removeStale(folder);
}

// For example, 300 of 1200 bytes done reports 25. A total of zero, as when every chosen entry is
// empty, shows 100, and a repeated percent is not sent again.
void ZipExtractor::reportTotal()
{
    const int percent = m_totalBytes <= 0 ? 100 : int(m_doneBytes * 100 / m_totalBytes);
    if (percent != m_lastTotalPercent) {
        m_lastTotalPercent = percent;
        m_progress.totalPercent(percent);
    }
}

ZipOutcome ZipExtractor::extract(const ExtractRequest &request)
{
    ZipOutcome outcome;
    QString password = request.password;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(request.archive).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        outcome.error = QStringLiteral("Cannot open %1: %2")
                            .arg(QFileInfo(request.archive).fileName(), zipErrorText(code));
        return outcome;
    }
    // This first pass sums the uncompressed sizes so the gauge has its total before anything is
    // written; entries whose stat fails are left out of both the list and the total.
    QList<qint64> chosen;
    m_totalBytes = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &stat) == 0
            && wanted(QString::fromUtf8(stat.name), request)) {
            chosen << i;
            m_totalBytes += qint64(stat.size);
        }
    }
    m_progress.log(QStringLiteral(" "));
    m_progress.log(QStringLiteral("Number of files to be unzipped: ") + QString::number(chosen.size()));
    m_progress.log(QStringLiteral("Total bytes to process: ") + QString::number(m_totalBytes));
    m_progress.log(QStringLiteral("Files unzipping to: ") + request.destDir);

    if (!QDir().mkpath(request.destDir)) {
        outcome.error = QStringLiteral("Cannot create the folder %1").arg(request.destDir);
        zip_discard(archive);
        return outcome;
    }
    const ExtractPath paths(request.destDir);
    m_doneBytes = 0;
    m_lastTotalPercent = -1;
    // Cancel is checked between entries here, and inside an entry by streamFile and writeWhole.
    for (const qint64 index : std::as_const(chosen)) {
        if (m_cancel) {
            outcome.cancelled = true;
            break;
        }
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(index), ZIP_FL_ENC_GUESS, &stat);
        const QString entryName = QString::fromUtf8(stat.name);
        QString reason;
        const auto target = paths.target(entryName, request.recreateDirs, reason);
        // A refused target is logged and only that entry is skipped; the run goes on.
        if (!target) {
            m_progress.log(QStringLiteral("...Refused entry %1: %2").arg(entryName, reason));
            continue;
        }
        // Checked before any folder is made, and again after, so a link met on the way is caught.
        if (entryName.endsWith(u'/')) {
            // Folder entries only make their folder when recreateDirs is set, are skipped silently
            // otherwise, and never add to count.
            if (request.recreateDirs
                && (!paths.staysInside(*target) || !QDir().mkpath(*target) || !paths.staysInside(*target)))
                m_progress.log(
                    QStringLiteral("...Refused entry %1: path leaves the destination folder").arg(entryName));
            continue;
        }
        if (!paths.staysInside(*target) || !QDir().mkpath(QFileInfo(*target).absolutePath())
            || !paths.staysInside(*target)) {
            m_progress.log(
                QStringLiteral("...Refused entry %1: path leaves the destination folder").arg(entryName));
            continue;
        }
        QString error;
        // Whether an entry is a link comes from its stored Unix attributes, not from its name.
        const Result result = isLink(archive, zip_uint64_t(index))
            ? extractLink(archive, index, entryName, *target, paths, error)
            : extractFile(archive, index, entryName, *target, request, password, error);
        // The entry's bytes count as done whatever its result, so the gauge still reaches 100 when
        // entries are skipped.
        m_doneBytes += qint64(stat.size);
        reportTotal();
        // Skipped entries let the run go on; a cancel stops it, and so does a failure that carries
        // an error text.
        if (result == Result::Done)
            ++outcome.count;
        else if (result == Result::Cancelled) {
            outcome.cancelled = true;
            break;
        } else if (result == Result::Failed && !error.isEmpty()) {
            outcome.error = error;
            break;
        }
    }
    zip_discard(archive);
    // Returning the password lets the caller reuse one the user typed during this run.
    outcome.password = password;
    return outcome;
}

// Up to 4096 bytes of the entry are read as the link's target text; a failed read returns -1,
// which truncates to an empty target. A link that cannot be made counts as Skipped, not Failed.
ZipExtractor::Result ZipExtractor::extractLink(zip_t *archive, qint64 index, const QString &entryName,
                                               const QString &target, const ExtractPath &paths,
                                               QString &error)
{
    zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!file) {
        error = QStringLiteral("Cannot read %1: %2").arg(entryName, QString::fromUtf8(zip_strerror(archive)));
        return Result::Failed;
    }
    QByteArray text(4096, '\0');
    const zip_int64_t read = zip_fread(file, text.data(), zip_uint64_t(text.size()));
    zip_fclose(file);
    text.truncate(int(qMax<zip_int64_t>(read, 0)));
    const QString linkTarget = QString::fromUtf8(text);
    if (!paths.linkStaysInside(target, linkTarget)) {
        m_progress.log(
            QStringLiteral("...Refused entry %1: link points outside the destination folder").arg(entryName));
        return Result::Skipped;
    }
    // isSymLink is tested as well because exists follows the link and is false for a dangling one;
    // the old entry must go because QFile::link does not replace an existing file.
    if (QFileInfo(target).isSymLink() || QFileInfo::exists(target))
        QFile::remove(target);
    m_progress.log(QStringLiteral("Unzipping %1. Method -> Link").arg(target));
    return QFile::link(linkTarget, target) ? Result::Done : Result::Skipped;
}

// target is taken by value so a Rename answer can replace it for the rest of this entry.
ZipExtractor::Result ZipExtractor::extractFile(zip_t *archive, qint64 index, const QString &entryName,
                                               QString target, const ExtractRequest &request,
                                               QString &password, QString &error)
{
    const QString fileName = lastPart(entryName);
    // The overwrite question, until its answer is final.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        OverwriteMode mode = request.overwrite;
        if (mode == OverwriteMode::Prompt) {
            const OverwriteAnswer answer = m_questions.overwrite(target);
            if (answer.kind == OverwriteAnswer::Cancel)
                return Result::Cancelled;
            if (answer.kind == OverwriteAnswer::Rename)
                target = answer.newTarget;
            // The answer is turned into a mode: Skip acts as Never, while Yes and Rename both act
            // as Always.
            mode = answer.kind == OverwriteAnswer::Skip ? OverwriteMode::Never : OverwriteMode::Always;
        }
        if (mode == OverwriteMode::Never) {
            m_progress.log(QStringLiteral("...Skipping file ") + fileName
                           + QStringLiteral(". Reason: Avoid Overwrite"));
            return Result::Skipped;
        }
        // Never write through a link an earlier entry (or anyone) left at the target.
        if (QFileInfo(target).isSymLink())
            QFile::remove(target);
    }

    zip_stat_t stat;
    zip_stat_index(archive, zip_uint64_t(index), 0, &stat);
    m_progress.log(QStringLiteral("Unzipping ") + target + QStringLiteral(". Method -> ")
                   + ZipFormat::methodText(stat.comp_method));
    m_progress.currentFile(fileName);
    Result result = Result::Done;
    // Entries that fit are read whole into m_whole, and the CRC is checked there; Read means the
    // CRC matched, and anything other than LeftToStreaming goes to writeWhole.
    const WholeEntryReader::Outcome whole = WholeEntryReader::fits(stat)
        ? m_whole.read(archive, zip_uint64_t(index), stat)
        : WholeEntryReader::Outcome::LeftToStreaming;
    if (whole == WholeEntryReader::Outcome::LeftToStreaming)
        result = streamFile(archive, index, stat, entryName, target, password, error);
    else
        result = writeWhole(whole == WholeEntryReader::Outcome::Read, stat, fileName, target, error);
    if (result != Result::Done)
        return result;

    // Permissions are set only after the file is in place under its real name, and only when the
    // archive records them.
    if (request.retainAttributes) {
        bool known = false;
        const QFileDevice::Permissions permissions = permissionsOf(archive, zip_uint64_t(index), known);
        if (known)
            QFile::setPermissions(target, permissions);
    }
    return Result::Done;
}

// Each pass of the loop opens the entry again with the current password and a fresh PartFile, so a
// refused attempt's part file is dropped before the next try. The CRC is worked out over the
// inflated bytes only so it can be shown in a bad-CRC report.
ZipExtractor::Result ZipExtractor::streamFile(zip_t *archive, qint64 index, const zip_stat_t &stat,
                                              const QString &entryName, const QString &target,
                                              QString &password, QString &error)
{
    const QString fileName = lastPart(entryName);
    const bool encrypted = stat.encryption_method != ZIP_EM_NONE;

    for (;;) { // once per password tried
        const QByteArray passwordBytes = password.toUtf8();
        zip_file_t *file = zip_fopen_index_encrypted(archive, zip_uint64_t(index), 0,
                                                     encrypted ? passwordBytes.constData() : nullptr);
        // When the entry cannot be opened, file stays null, the read loop is skipped, and this
        // failure code alone decides what happens below.
        int failure = file ? 0 : zip_error_code_zip(zip_get_error(archive));
        removeStaleOnce(QFileInfo(target).absolutePath());
        PartFile out(target);
        quint32 crc = quint32(crc32(0, nullptr, 0));
        qint64 done = 0;
        int lastPercent = -1;
        // The part file is only opened once the entry has opened, so a refused password leaves no
        // file behind.
        if (file && !out.open()) {
            zip_fclose(file);
            error = QStringLiteral("Cannot write %1: %2").arg(target, out.errorString());
            return Result::Failed;
        }
        QByteArray buffer(BufferSize, '\0');
        while (file) {
            if (m_cancel) {
                zip_fclose(file);
                out.cancel();
                return Result::Cancelled;
            }
            const zip_int64_t read = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
            if (read < 0) {
                failure = zip_error_code_zip(zip_file_get_error(file));
                break;
            }
            // A read of 0 bytes is the end of the entry's data.
            if (read == 0)
                break;
            crc = quint32(crc32(crc, reinterpret_cast<const Bytef *>(buffer.constData()), uInt(read)));
            if (out.device().write(buffer.constData(), read) != read) {
                zip_fclose(file);
                error = QStringLiteral("Cannot write %1: %2").arg(target, out.errorString());
                return Result::Failed;
            }
            done += read;
            // For example, 256 KiB into a 1 MiB entry reports 25; an empty entry shows 100.
            const int percent = stat.size == 0 ? 100 : int(done * 100 / qint64(stat.size));
            if (percent != lastPercent) {
                lastPercent = percent;
                m_progress.filePercent(percent);
            }
        }
        if (file)
            zip_fclose(file);
        // AES entries of the second kind carry no CRC (their MAC stands for it), and libzip 1.7.3
        // then fails the end of a good entry written by 7-Zip with a CRC error: the whole data
        // came out of the decryption and inflation, so it is kept.
        const bool aesWithoutCrc = stat.encryption_method >= ZIP_EM_AES_128
            && stat.encryption_method <= ZIP_EM_AES_256 && stat.crc == 0;
        if (failure == ZIP_ER_CRC && aesWithoutCrc && done == qint64(stat.size))
            failure = 0;

        // A wrong traditional password slips past the one-byte check now and then and shows up
        // as broken data: ask for another one as for a refused password.
        const bool badPassword = failure == ZIP_ER_WRONGPASSWD || failure == ZIP_ER_NOPASSWD
            || (encrypted && (failure == ZIP_ER_ZLIB || failure == ZIP_ER_CRC));
        if (badPassword) {
            out.cancel();
            // The password just tried is passed along with the file name. nullopt skips this
            // entry, and any other answer goes round the loop again.
            const auto next = m_questions.newPassword(fileName, password);
            if (!next) {
                m_progress.log(QStringLiteral("...Invalid password for file ") + fileName);
                m_progress.log(QStringLiteral("...Skipping file ") + fileName
                               + QStringLiteral(". Reason: Bad Password"));
                return Result::Skipped;
            }
            password = *next;
            continue;
        }
        // The entry is reported with its stored and computed CRC and skipped; the run goes on with
        // the next entry.
        if (failure == ZIP_ER_CRC || failure == ZIP_ER_ZLIB) {
            // The damaged file is not put in place: a half-right copy would pass for the real one.
            out.cancel();
            reportBadCrc(fileName, stat.crc, crc);
            return Result::Skipped;
        }
        if (failure != 0) {
            out.cancel();
            error = QStringLiteral("Cannot read %1: %2").arg(entryName, zipErrorText(failure));
            return Result::Failed;
        }
        // Only data that came out of the read without error reaches the real name here.
        if (!out.commit(QDateTime::fromSecsSinceEpoch(stat.mtime))) {
            error = QStringLiteral("Cannot write %1: %2").arg(target, out.commitError());
            return Result::Failed;
        }
        break;
    }

    return Result::Done;
}

// A whole entry whose CRC did not match is reported and skipped without any file being made.
// Cancel is checked before writing, so a cancelled run makes no part file.
ZipExtractor::Result ZipExtractor::writeWhole(bool crcMatched, const zip_stat_t &stat,
                                              const QString &fileName, const QString &target, QString &error)
{
    if (!crcMatched) {
        reportBadCrc(fileName, stat.crc, m_whole.crc());
        return Result::Skipped;
    }
    if (m_cancel)
        return Result::Cancelled;
    removeStaleOnce(QFileInfo(target).absolutePath());
    PartFile out(target);
    if (!out.open() || out.device().write(m_whole.data(), m_whole.size()) != m_whole.size()) {
        out.cancel();
        error = QStringLiteral("Cannot write %1: %2").arg(target, out.errorString());
        return Result::Failed;
    }
    m_progress.filePercent(100);
    // A cancel that came while the entry was read or written keeps it out, as it would mid-stream.
    if (m_cancel) {
        out.cancel();
        return Result::Cancelled;
    }
    if (!out.commit(QDateTime::fromSecsSinceEpoch(stat.mtime))) {
        error = QStringLiteral("Cannot write %1: %2").arg(target, out.commitError());
        return Result::Failed;
    }
    return Result::Done;
}

// Both CRCs are logged as signed 32-bit numbers, so a stored 0xFFFFFFFF shows as -1.
void ZipExtractor::reportBadCrc(const QString &fileName, quint32 stored, quint32 calculated)
{
    m_questions.badCrc(fileName);
    m_progress.log(QStringLiteral("...Bad CRC for file ") + fileName);
    m_progress.log(QStringLiteral("......Stored CRC is     ") + QString::number(qint32(stored)));
    m_progress.log(QStringLiteral("......Calculated CRC is ") + QString::number(qint32(calculated)));
}

} // namespace Orvo::Zip

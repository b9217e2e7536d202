/*
 * Adds files and folders to a zip archive, whether new or existing, and reports progress as it
 * goes. collect() turns the request's names and wildcards into a sorted list of sources without
 * duplicates. add() opens the archive through ZipUpdate, keeps the sources the zip action wants,
 * and registers each with its time, deflate level, Unix mode and optional encryption. It then
 * writes the staged archive, reads the compressed sizes back from it, and installs it. libzip's
 * progress and cancel callbacks, and each file source, report back through this adder, so it must
 * outlive the write.
 */
#include "core/zip/ZipAdder.h"

#include "core/zip/ZipArchive.h"
#include "core/zip/ZipFileSource.h"
#include "core/zip/ZipFormat.h"
#include "core/zip/ZipStaging.h"
#include "core/zip/ZipUpdate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sys/stat.h>
#include <zip.h>

namespace Orvo::Zip {

namespace {

// `state` is the adder registered in add().
void onProgress(zip_t *, double fraction, void *state)
{
    static_cast<ZipAdder *>(state)->writeProgress(fraction);
}
// A nonzero return tells libzip to abandon the write.
int onCancel(zip_t *, void *state) { return static_cast<ZipAdder *>(state)->cancelled() ? 1 : 0; }

bool isWildcard(const QString &item) { return item.contains(u'*') || item.contains(u'?'); }

// There are three naming cases. Without stored paths only the file name is kept. With relative
// paths, a file under the root loses the root: /home/u/docs/a/b.txt under /home/u/docs becomes
// a/b.txt. Otherwise the whole path is kept minus one leading slash. The 8.3 form is applied last.
QString storedNameOf(const QString &path, const AddRequest &request)
{
    QString name;
    const QString root = QDir::cleanPath(request.rootDir);
    if (!request.storePaths)
        name = QFileInfo(path).fileName();
    else if (request.relativePaths && !root.isEmpty() && path.startsWith(root + u'/'))
        name = path.mid(root.size() + 1);
    else
        name = path.mid(path.indexOf(u'/') == 0 ? 1 : 0);
    return request.store83Names ? ZipFormat::dos83Name(name) : name;
}

} // namespace

ZipAdder::ZipAdder(ZipProgress &progress, const std::atomic_bool &cancel)
    : m_progress(progress), m_cancel(cancel)
{
}

QList<ZipAdder::Source> ZipAdder::collect(const AddRequest &request)
{
    QList<Source> sources;
    QSet<QString> seen;
    // The archive is compared by absolute path so that zipping its own folder does not add the
    // archive to itself.
    const QString archive = QFileInfo(request.archive).absoluteFilePath();
    const auto take = [&](const QFileInfo &info) {
        const QString path = QDir::cleanPath(info.absoluteFilePath());
        // Paths already taken, and staging files by their name, are skipped. A file matched both
        // by name and by wildcard is stored once.
        if (path == archive || seen.contains(path) || StagingFile::isStagingName(info.fileName()))
            return;
        seen.insert(path);
        Source source;
        source.path = path;
        source.folder = info.isDir();
        source.storedName = storedNameOf(path, request);
        if (source.folder) {
            // A folder entry keeps an empty folder; stored only with the folder names.
            if (!request.storePaths || source.storedName.isEmpty())
                return;
            source.storedName += u'/';
        }
        source.size = source.folder ? 0 : info.size();
        // Times are kept in whole seconds, and permissions as Qt's permission flags, which
        // unixMode() maps to mode bits.
        source.mtime = info.lastModified().toSecsSinceEpoch();
        source.permissions = int(info.permissions());
        sources << source;
    };
    const auto walk = [&](const QString &folder, const QString &pattern) {
        const QDirIterator::IteratorFlags flags =
            request.recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags;
        // "*.*" counts as everything, as in DOS, so files without a dot still match.
        const bool everything = pattern == QLatin1String("*.*") || pattern == QLatin1String("*");
        const QStringList filters{everything ? QStringLiteral("*") : pattern};
        // Hidden files are included. Symbolic links are neither followed nor added.
        QDirIterator it(folder, filters, QDir::Files | QDir::Hidden | QDir::NoSymLinks, flags);
        QList<QFileInfo> found;
        while (it.hasNext()) {
            it.next();
            found << it.fileInfo();
        }
        if (everything && request.recurse) {
            // The folders on the way, empty ones too, as "zip -r" keeps them.
            QDirIterator folders(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                                 QDirIterator::Subdirectories);
            while (folders.hasNext()) {
                folders.next();
                found << folders.fileInfo();
            }
        }
        // Files and folders are sorted together by path, so the order of entries does not depend
        // on the file system's listing order.
        std::sort(found.begin(), found.end(),
                  [](const QFileInfo &a, const QFileInfo &b) { return a.filePath() < b.filePath(); });
        for (const QFileInfo &info : std::as_const(found))
            take(info);
    };
    // A wildcard item matches only in its own folder unless the request recurses. A folder item is
    // stored itself, then its files are added. An item that is neither file nor folder is dropped
    // without a message.
    for (const QString &item : request.files) {
        if (isWildcard(item)) {
            // A wildcard's folder, like a plain name, counts from the root folder.
            const QFileInfo info(QDir(request.rootDir).absoluteFilePath(item));
            walk(info.absolutePath(), info.fileName());
        } else {
            const QFileInfo info(QDir(request.rootDir).absoluteFilePath(item));
            if (info.isDir()) {
                take(info);
                walk(info.absoluteFilePath(), QStringLiteral("*"));
            } else if (info.isFile())
                take(info);
        }
    }
    return sources;
}

void ZipAdder::startFile(const Source &source)
{
    m_progress.log(QStringLiteral("Zipping ") + source.path);
    m_progress.currentFile(QFileInfo(source.path).fileName());
    m_lastFilePercent = -1;
    fileRead(0, source.size);
}

void ZipAdder::fileRead(qint64 done, qint64 size)
{
    // An empty file reports 100 at once. Otherwise 512 of 2048 bytes reports 25, and a value is
    // only passed on when it changes.
    const int percent = size <= 0 ? 100 : int(done * 100 / size);
    if (percent != m_lastFilePercent) {
        m_lastFilePercent = percent;
        m_progress.filePercent(percent);
    }
}

void ZipAdder::writeProgress(double fraction)
{
    // The fraction truncates, so 0.996 reports 99.
    const int percent = int(fraction * 100.0);
    if (percent != m_lastTotalPercent) {
        m_lastTotalPercent = percent;
        m_progress.totalPercent(percent);
    }
}

namespace {

mode_t unixMode(const ZipAdder::Source &source)
{
    const int p = source.permissions;
    return (source.folder ? S_IFDIR : S_IFREG) | (p & 0x4000 ? S_IRUSR : 0) | (p & 0x2000 ? S_IWUSR : 0)
        | (p & 0x1000 ? S_IXUSR : 0) | (p & 0x0040 ? S_IRGRP : 0) | (p & 0x0020 ? S_IWGRP : 0)
        | (p & 0x0010 ? S_IXGRP : 0) | (p & 0x0004 ? S_IROTH : 0) | (p & 0x0002 ? S_IWOTH : 0)
        | (p & 0x0001 ? S_IXOTH : 0);
}

} // namespace

ZipOutcome ZipAdder::add(const AddRequest &request)
{
    ZipOutcome outcome;
    outcome.password = request.password;
    const QString shownName = QFileInfo(request.archive).fileName();
    // A new archive reads from nothing, and an existing one reads from `readPath` when given,
    // otherwise from the archive itself.
    const QString readFrom =
        request.newArchive ? QString() : (request.readPath.isEmpty() ? request.archive : request.readPath);
    ZipUpdate update(request.archive, readFrom, request.spanVolumeSize);
    zip_t *archive = update.open(outcome.error);
    if (!archive)
        return outcome;

    // The zip action decides which files go in: update and freshen only replace older entries,
    // freshen adds nothing new. A folder entry that is there already stays as it is.
    QList<Source> chosen;
    int fileCount = 0;
    qint64 totalBytes = 0;
    for (const Source &source : collect(request)) {
        // ENC_GUESS lets a name stored in either encoding match the UTF-8 name.
        const zip_int64_t existing =
            zip_name_locate(archive, source.storedName.toUtf8().constData(), ZIP_FL_ENC_GUESS);
        bool newer = true;
        if (existing >= 0) {
            zip_stat_t stat;
            // DOS times have two-second steps: only a clearly later file counts as newer.
            if (zip_stat_index(archive, zip_uint64_t(existing), 0, &stat) == 0)
                newer = source.mtime > qint64(stat.mtime) + 1;
        }
        // For files: Replace takes all, Update takes new or newer ones, and Freshen takes only
        // newer ones already present. A folder is taken only when absent and the action is not
        // Freshen.
        const bool wanted = source.folder ? existing < 0 && request.action != ZipAction::Freshen
                                          : request.action == ZipAction::Replace
                || (request.action == ZipAction::Update && (existing < 0 || newer))
                || (request.action == ZipAction::Freshen && existing >= 0 && newer);
        if (wanted) {
            chosen << source;
            // Folders add nothing to the file count or the bytes.
            fileCount += source.folder ? 0 : 1;
            totalBytes += source.size;
        }
    }
    m_progress.log(QStringLiteral(" "));
    m_progress.log(QStringLiteral("Number of files to be zipped: ") + QString::number(fileCount));
    m_progress.log(QStringLiteral("Total bytes to process: ") + QString::number(totalBytes));
    if (chosen.isEmpty()) {
        // Nothing to store: the archive, or whatever file has its name, stays as it was.
        zip_discard(archive);
        return outcome;
    }

    const zip_uint16_t method =
        request.encryption == Encryption::Aes256 ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
    const QByteArray password = request.password.toUtf8();
    // Each file source is given the archive's folder.
    const QString folder = QFileInfo(QFileInfo(request.archive).absoluteFilePath()).absolutePath();
    for (const Source &source : std::as_const(chosen)) {
        const QByteArray name = source.storedName.toUtf8();
        zip_int64_t index = -1;
        if (source.folder) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else if (zip_source_t *data =
                       ZipFileSource::create(archive, source, *this, request.level, folder)) {
            // ZIP_FL_OVERWRITE replaces an entry of the same name. libzip owns the source only on
            // success, so a failed add frees it here.
            index = zip_file_add(archive, name.constData(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
            if (index < 0)
                zip_source_free(data);
        }
        if (index < 0) {
            outcome.error = QStringLiteral("Cannot add %1 to %2: %3")
                                .arg(source.path, shownName, QString::fromUtf8(zip_strerror(archive)));
            // Discarding drops every change made so far, so a failed add leaves no partial
            // archive.
            zip_discard(archive);
            return outcome;
        }
        zip_file_set_mtime(archive, zip_uint64_t(index), time_t(source.mtime), 0);
        // Folders get no compression level, since they hold no data.
        if (!source.folder)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE,
                                     zip_uint32_t(request.level));
        // Unix mode bits in the upper half, so a later extraction can restore them.
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(unixMode(source)) << 16);
        // Only files are encrypted, and only when a password was given. A failure discards the
        // whole archive.
        if (!source.folder && !password.isEmpty()
            && zip_file_set_encryption(archive, zip_uint64_t(index), method, password.constData()) != 0) {
            outcome.error = QStringLiteral("Cannot encrypt %1: %2")
                                .arg(source.path, QString::fromUtf8(zip_strerror(archive)));
            zip_discard(archive);
            return outcome;
        }
    }

    // At a precision of 0.005, progress is called about every half percent.
    zip_register_progress_callback_with_state(archive, 0.005, onProgress, nullptr, this);
    zip_register_cancel_callback_with_state(archive, onCancel, nullptr, this);
    bool cancelled = false;
    if (!update.write(archive, m_cancel, cancelled, outcome.error)) {
        outcome.cancelled = cancelled;
        return outcome;
    }

    // The compressed sizes are known once the archive is written; they are told once it is
    // in place, so the log never reports files the archive did not get.
    QStringList zipped;
    // The staged archive is reopened read-only to get each file's sizes. If it cannot be opened,
    // the per-file lines are skipped but the archive is still installed.
    if (zip_t *written = zip_open(QFile::encodeName(update.stagedPath()).constData(), ZIP_RDONLY, nullptr)) {
        for (const Source &source : std::as_const(chosen)) {
            zip_stat_t stat;
            if (source.folder
                || zip_stat(written, source.storedName.toUtf8().constData(), ZIP_FL_ENC_GUESS, &stat) != 0)
                continue;
            zipped << QStringLiteral(" %1 zipped. %2 %3 %4%")
                          .arg(QFileInfo(source.path).fileName())
                          .arg(stat.size)
                          .arg(stat.comp_size)
                          .arg(ZipFormat::savingPercent(qint64(stat.size), qint64(stat.comp_size)));
        }
        zip_discard(written);
    }
    // The size is taken from the staged file before install() moves or copies it.
    const qint64 size = QFileInfo(update.stagedPath()).size();
    if (!update.install(copySteps(m_progress, m_cancel), cancelled, outcome.error)) {
        outcome.cancelled = cancelled;
        return outcome;
    }
    for (const QString &line : std::as_const(zipped))
        m_progress.log(line);
    m_progress.archiveSize(size);
    // The count is of files only, matching the "Number of files" line logged above.
    outcome.count = fileCount;
    outcome.written = true;
    return outcome;
}

} // namespace Orvo::Zip

#include "core/zip/ZipAdder.h"

#include "core/zip/ZipArchive.h"
#include "core/zip/ZipFormat.h"
#include "core/zip/ZipSpan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <memory>
#include <sys/stat.h>
#include <zip.h>

namespace Orvo::Zip {

namespace {

/// One file handed to libzip as a source of our own, so the window learns which file is
/// being compressed and how far, and so a cancel stops the read at once.
struct FileSource {
    ZipAdder::Source source;
    ZipAdder *owner = nullptr;
    QFile file;
    qint64 done = 0;
    zip_error_t error;
};

zip_int64_t readSource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<FileSource *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->file.setFileName(source->source.path);
        if (!source->file.open(QIODevice::ReadOnly)) {
            zip_error_set(&source->error, ZIP_ER_OPEN, 0);
            return -1;
        }
        source->done = 0;
        source->owner->startFile(source->source);
        return 0;
    case ZIP_SOURCE_READ: {
        if (source->owner->cancelled()) {
            zip_error_set(&source->error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        const qint64 read = source->file.read(static_cast<char *>(data), qint64(length));
        if (read < 0) {
            zip_error_set(&source->error, ZIP_ER_READ, 0);
            return -1;
        }
        source->done += read;
        source->owner->fileRead(source->done, source->source.size);
        return read;
    }
    case ZIP_SOURCE_CLOSE:
        source->file.close();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        stat->size = zip_uint64_t(source->source.size);
        stat->mtime = time_t(source->source.mtime);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

void onProgress(zip_t *, double fraction, void *state)
{
    static_cast<ZipAdder *>(state)->writeProgress(fraction);
}
int onCancel(zip_t *, void *state) { return static_cast<ZipAdder *>(state)->cancelled() ? 1 : 0; }

bool isWildcard(const QString &item) { return item.contains(u'*') || item.contains(u'?'); }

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
    const QString archive = QFileInfo(request.archive).absoluteFilePath();
    const auto take = [&](const QFileInfo &info) {
        const QString path = QDir::cleanPath(info.absoluteFilePath());
        if (path == archive || seen.contains(path))
            return;
        seen.insert(path);
        Source source;
        source.path = path;
        source.storedName = storedNameOf(path, request);
        source.size = info.size();
        source.mtime = info.lastModified().toSecsSinceEpoch();
        source.permissions = int(info.permissions());
        sources << source;
    };
    const auto walk = [&](const QString &folder, const QString &pattern) {
        const QDirIterator::IteratorFlags flags =
            request.recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags;
        const QStringList filters{pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern};
        QDirIterator it(folder, filters, QDir::Files | QDir::Hidden | QDir::NoSymLinks, flags);
        QList<QFileInfo> found;
        while (it.hasNext()) {
            it.next();
            found << it.fileInfo();
        }
        std::sort(found.begin(), found.end(),
                  [](const QFileInfo &a, const QFileInfo &b) { return a.filePath() < b.filePath(); });
        for (const QFileInfo &info : std::as_const(found))
            take(info);
    };
    for (const QString &item : request.files) {
        if (isWildcard(item)) {
            // A wildcard's folder, like a plain name, counts from the root folder.
            const QFileInfo info(QDir(request.rootDir).absoluteFilePath(item));
            walk(info.absolutePath(), info.fileName());
        } else {
            const QFileInfo info(QDir(request.rootDir).absoluteFilePath(item));
            if (info.isDir())
                walk(info.absoluteFilePath(), QStringLiteral("*"));
            else if (info.isFile())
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
    const int percent = size <= 0 ? 100 : int(done * 100 / size);
    if (percent != m_lastFilePercent) {
        m_lastFilePercent = percent;
        m_progress.filePercent(percent);
    }
}

void ZipAdder::writeProgress(double fraction)
{
    const int percent = int(fraction * 100.0);
    if (percent != m_lastTotalPercent) {
        m_lastTotalPercent = percent;
        m_progress.totalPercent(percent);
    }
}

ZipOutcome ZipAdder::add(const AddRequest &request)
{
    ZipOutcome outcome;
    outcome.password = request.password;
    const QString shownName = QFileInfo(request.archive).fileName();
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(request.archive).constData(), ZIP_CREATE, &code);
    if (!archive) {
        outcome.error = QStringLiteral("Cannot open %1: %2").arg(shownName, zipErrorText(code));
        return outcome;
    }

    // The zip action decides which files go in: update and freshen only replace older entries,
    // freshen adds nothing new.
    QList<Source> chosen;
    qint64 totalBytes = 0;
    for (const Source &source : collect(request)) {
        const zip_int64_t existing =
            zip_name_locate(archive, source.storedName.toUtf8().constData(), ZIP_FL_ENC_GUESS);
        bool newer = true;
        if (existing >= 0) {
            zip_stat_t stat;
            // DOS times have two-second steps: only a clearly later file counts as newer.
            if (zip_stat_index(archive, zip_uint64_t(existing), 0, &stat) == 0)
                newer = source.mtime > qint64(stat.mtime) + 1;
        }
        const bool wanted = request.action == ZipAction::Replace
            || (request.action == ZipAction::Update && (existing < 0 || newer))
            || (request.action == ZipAction::Freshen && existing >= 0 && newer);
        if (wanted) {
            chosen << source;
            totalBytes += source.size;
        }
    }
    m_progress.log(QStringLiteral(" "));
    m_progress.log(QStringLiteral("Number of files to be zipped: ") + QString::number(chosen.size()));
    m_progress.log(QStringLiteral("Total bytes to process: ") + QString::number(totalBytes));

    std::vector<std::unique_ptr<FileSource>> states;
    const zip_uint16_t method =
        request.encryption == Encryption::Aes256 ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
    const QByteArray password = request.password.toUtf8();
    for (const Source &source : std::as_const(chosen)) {
        auto state = std::make_unique<FileSource>();
        state->source = source;
        state->owner = this;
        zip_error_init(&state->error);
        zip_source_t *zipSource = zip_source_function(archive, readSource, state.get());
        const zip_int64_t index = zipSource ? zip_file_add(archive, source.storedName.toUtf8().constData(),
                                                           zipSource, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                                            : -1;
        if (index < 0) {
            if (zipSource)
                zip_source_free(zipSource);
            outcome.error = QStringLiteral("Cannot add %1 to %2: %3")
                                .arg(source.path, shownName, QString::fromUtf8(zip_strerror(archive)));
            zip_discard(archive);
            return outcome;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(request.level));
        // Unix mode bits in the upper half, so a later extraction can restore them.
        const mode_t mode = S_IFREG
            | ((source.permissions & 0x4000 ? S_IRUSR : 0) | (source.permissions & 0x2000 ? S_IWUSR : 0)
               | (source.permissions & 0x1000 ? S_IXUSR : 0) | (source.permissions & 0x0040 ? S_IRGRP : 0)
               | (source.permissions & 0x0020 ? S_IWGRP : 0) | (source.permissions & 0x0010 ? S_IXGRP : 0)
               | (source.permissions & 0x0004 ? S_IROTH : 0) | (source.permissions & 0x0002 ? S_IWOTH : 0)
               | (source.permissions & 0x0001 ? S_IXOTH : 0));
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(mode) << 16);
        if (!password.isEmpty()
            && zip_file_set_encryption(archive, zip_uint64_t(index), method, password.constData()) != 0) {
            outcome.error = QStringLiteral("Cannot encrypt %1: %2")
                                .arg(source.path, QString::fromUtf8(zip_strerror(archive)));
            zip_discard(archive);
            return outcome;
        }
        states.push_back(std::move(state));
    }

    zip_register_progress_callback_with_state(archive, 0.005, onProgress, nullptr, this);
    zip_register_cancel_callback_with_state(archive, onCancel, nullptr, this);
    if (zip_close(archive) != 0) {
        if (m_cancel || zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_CANCELLED)
            outcome.cancelled = true;
        else
            outcome.error = QStringLiteral("Cannot write %1: %2")
                                .arg(shownName, QString::fromUtf8(zip_strerror(archive)));
        zip_discard(archive);
        return outcome;
    }

    // The compressed sizes are known once the archive is written.
    if (zip_t *written = zip_open(QFile::encodeName(request.archive).constData(), ZIP_RDONLY, &code)) {
        for (const Source &source : std::as_const(chosen)) {
            zip_stat_t stat;
            if (zip_stat(written, source.storedName.toUtf8().constData(), ZIP_FL_ENC_GUESS, &stat) != 0)
                continue;
            m_progress.log(QStringLiteral(" %1 zipped. %2 %3 %4%")
                               .arg(QFileInfo(source.path).fileName())
                               .arg(stat.size)
                               .arg(stat.comp_size)
                               .arg(ZipFormat::savingPercent(qint64(stat.size), qint64(stat.comp_size))));
        }
        zip_discard(written);
    }
    m_progress.archiveSize(QFileInfo(request.archive).size());
    outcome.count = int(chosen.size());

    if (request.spanVolumeSize > 0 && outcome.count > 0) {
        QString error;
        if (ZipSpan::split(request.archive, request.spanVolumeSize, error) == 0)
            outcome.error = error;
    }
    return outcome;
}

} // namespace Orvo::Zip

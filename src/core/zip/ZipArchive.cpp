#include "core/zip/ZipArchive.h"

#include "core/zip/ZipFormat.h"
#include "core/zip/ZipSalvage.h"
#include "core/zip/ZipSpan.h"

#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace Orvo::Zip {

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

ZipArchive::ZipArchive() = default;
ZipArchive::~ZipArchive() = default;

void ZipArchive::close()
{
    m_path.clear();
    m_readPath.clear();
    m_volumeSize = 0;
    m_salvaged = false;
    m_disks.clear();
    m_joinFolder.reset();
    m_entries.clear();
    m_comment.clear();
}

bool ZipArchive::open(const QString &path, ZipQuestions &questions, QString &error)
{
    close();
    m_path = path;
    if (!reload(questions, error)) {
        close();
        return false;
    }
    return true;
}

bool ZipArchive::reload(ZipQuestions &questions, QString &error)
{
    if (ZipSpan::isSplitSet(m_path)) {
        m_joinFolder = std::make_unique<QTemporaryDir>();
        m_readPath = m_joinFolder->filePath(QFileInfo(m_path).fileName());
        if (!ZipSpan::join(m_path, m_readPath, questions, m_disks, error))
            return false;
        m_volumeSize = ZipSpan::volumeSize(m_path);
    } else {
        m_joinFolder.reset();
        m_readPath = m_path;
        m_volumeSize = 0;
        m_disks.clear();
    }
    m_salvaged = false;
    if (readDirectory(error))
        return true;
    // A damaged or cut-off archive: the user may want whatever can still be read, which is
    // copied aside so the damaged file itself stays as it is.
    if (!questions.readDamaged()) {
        error.clear();
        return false;
    }
    if (!m_joinFolder)
        m_joinFolder = std::make_unique<QTemporaryDir>();
    const QString salvaged =
        m_joinFolder->filePath(QStringLiteral("salvaged-") + QFileInfo(m_path).fileName());
    if (salvageArchive(m_readPath, salvaged, error) == 0)
        return false;
    m_readPath = salvaged;
    m_salvaged = true;
    return readDirectory(error);
}

bool ZipArchive::readDirectory(QString &error)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(m_readPath).constData(), ZIP_RDONLY, &code);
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
        entry.disk = m_disks.value(int(i));
        m_entries << entry;
    }
    int length = 0;
    const char *comment = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_GUESS);
    m_comment = comment ? QString::fromUtf8(comment, length) : QString();
    zip_discard(archive);
    return true;
}

QList<ZipEntry> ZipArchive::sorted(SortMode mode) const
{
    QList<ZipEntry> entries = m_entries;
    ZipFormat::sort(entries, mode);
    return entries;
}

qint64 ZipArchive::sizeOnDisk() const
{
    if (!isSplit())
        return QFileInfo(m_path).size();
    qint64 total = 0;
    for (int disk = 0;; ++disk) {
        const QFileInfo volume(ZipSpan::volumeName(m_path, disk, disk + 2));
        if (!volume.exists())
            break;
        total += volume.size();
    }
    return total + QFileInfo(m_path).size();
}

namespace {

/// Opens the archive for a change and closes it with the change written, or names the fault.
template <typename Change>
bool change(const QString &path, const QString &shownName, Change &&apply, QString &error)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), 0, &code);
    if (!archive) {
        error = QStringLiteral("Cannot open %1: %2").arg(shownName, zipErrorText(code));
        return false;
    }
    if (!apply(archive) || zip_close(archive) != 0) {
        error =
            QStringLiteral("Cannot write %1: %2").arg(shownName, QString::fromUtf8(zip_strerror(archive)));
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace

bool ZipArchive::setComment(const QString &comment, QString &error)
{
    const QByteArray text = comment.toUtf8();
    return change(
               m_readPath, QFileInfo(m_path).fileName(),
               [&text](zip_t *archive) {
                   return zip_set_archive_comment(archive, text.isEmpty() ? nullptr : text.constData(),
                                                  zip_uint16_t(qMin<qsizetype>(text.size(), 0xffff)))
                       == 0;
               },
               error)
        && writeBack(error);
}

bool ZipArchive::setEntryComment(qint64 index, const QString &comment, QString &error)
{
    const QByteArray text = comment.toUtf8();
    return change(
               m_readPath, QFileInfo(m_path).fileName(),
               [&text, index](zip_t *archive) {
                   return zip_file_set_comment(
                              archive, zip_uint64_t(index), text.isEmpty() ? nullptr : text.constData(),
                              zip_uint16_t(qMin<qsizetype>(text.size(), 0xffff)), ZIP_FL_ENC_UTF_8)
                       == 0;
               },
               error)
        && writeBack(error);
}

ZipOutcome ZipArchive::remove(const QString &readPath, const QStringList &fullNames, ZipProgress &progress)
{
    ZipOutcome outcome;
    const bool ok = change(
        readPath, QFileInfo(readPath).fileName(),
        [&](zip_t *archive) {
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
        outcome.error);
    if (!ok)
        outcome.count = 0;
    return outcome;
}

bool ZipArchive::writeBack(QString &error)
{
    if (m_salvaged) {
        // Writing the partial copy over the damaged file would lose what could not be read.
        error =
            QStringLiteral("%1 was read from a damaged file and is not changed. Extract its files and make a "
                           "new zip file.")
                .arg(QFileInfo(m_path).fileName());
        return false;
    }
    if (!isSplit())
        return true;
    // The old volumes go only once the changed archive is safely beside them.
    const QString staged = m_path + QStringLiteral(".new");
    QFile::remove(staged);
    if (!QFile::copy(m_readPath, staged)) {
        error = QStringLiteral("Cannot write %1").arg(staged);
        return false;
    }
    for (int disk = 0;; ++disk) {
        const QString volume = ZipSpan::volumeName(m_path, disk, disk + 2);
        if (!QFile::exists(volume))
            break;
        QFile::remove(volume);
    }
    QFile::remove(m_path);
    if (!QFile::rename(staged, m_path)) {
        error = QStringLiteral("Cannot write %1").arg(m_path);
        return false;
    }
    return ZipSpan::split(m_path, m_volumeSize, error) > 0;
}

} // namespace Orvo::Zip

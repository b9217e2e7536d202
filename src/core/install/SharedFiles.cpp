/*
 * Keeps a map from each shared file's path, relative to the engine folder, to its use count and
 * recorded version, persisted as JSON under a "files" object. load rebuilds the map from disk,
 * addUse and releaseUse change the counts only in memory, and save writes them back, so counts
 * last only once save is called. shouldReplace weighs a candidate copy against both the recorded
 * version and the date of the file on disk.
 */
#include "core/install/SharedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace Orvo::Install {

SharedFiles::SharedFiles(QString engineFolder) : m_folder(std::move(engineFolder)) {}

QString SharedFiles::filePath() const { return m_folder + QStringLiteral("/shared.json"); }

bool SharedFiles::load(QString &error)
{
    // Records are cleared first, so a missing or failed file leaves the map empty.
    m_records.clear();
    QFile file(filePath());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        error = QStringLiteral("Cannot read %1: %2").arg(file.fileName(), parse.errorString());
        return false;
    }
    const QJsonObject files = document.object().value(QStringLiteral("files")).toObject();
    for (auto it = files.begin(); it != files.end(); ++it) {
        // A value that is not an object reads as count 0 and no version instead of failing the
        // load.
        const QJsonObject value = it.value().toObject();
        m_records.insert(it.key(),
                         {value.value(QStringLiteral("count")).toInt(),
                          value.value(QStringLiteral("version")).toString()});
    }
    return true;
}

bool SharedFiles::save(QString &error) const
{
    QJsonObject files;
    for (auto it = m_records.begin(); it != m_records.end(); ++it)
        files.insert(
            it.key(),
            QJsonObject{{QStringLiteral("count"), it->count}, {QStringLiteral("version"), it->version}});
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder)) {
        error = QStringLiteral("Cannot create the folder %1").arg(m_folder);
        return false;
    }
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(QJsonObject{{QStringLiteral("files"), files}}).toJson()) < 0
        || !file.commit()) {
        error = QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

bool SharedFiles::shouldReplace(const QString &path, const QString &version, const QDateTime &modified) const
{
    const QFileInfo existing(QDir(m_folder).filePath(path));
    if (!existing.exists())
        return true;
    const QString present = m_records.value(path).version;
    // Versions decide only when both are known and differ; otherwise the dates do, and an equal
    // date keeps the existing copy. A path with no record has an empty version, so it is judged by
    // date alone.
    if (!present.isEmpty() && !version.isEmpty()) {
        const int order = compareVersions(version, present);
        if (order != 0)
            return order > 0;
    }
    return modified > existing.lastModified();
}

void SharedFiles::addUse(const QString &path, const QString &version, bool newUser)
{
    Record &record = m_records[path];
    // Without a new user the count still rises from 0 to 1, so a record first met this way is
    // counted once; the version is overwritten on every call.
    if (newUser || record.count == 0)
        ++record.count;
    record.version = version;
}

int SharedFiles::releaseUse(const QString &path)
{
    // An unknown path returns 0, as though its last user had gone.
    auto it = m_records.find(path);
    if (it == m_records.end())
        return 0;
    if (--it->count > 0)
        return it->count;
    // At zero the record is erased, so the next save drops it.
    m_records.erase(it);
    return 0;
}

int SharedFiles::compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        // Missing or non-numeric parts count as 0, so "1.0" equals "1", and "6.10" against "6.9"
        // compares 10 with 9 and returns 1.
        const int x = left.value(i).toInt();
        const int y = right.value(i).toInt();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace Orvo::Install

/*
 * Reads, writes and combines the record of one installation as a flat JSON object whose keys match
 * the struct's fields one to one. load replaces every field from the file, and save writes them
 * all back through a QSaveFile, so a failed write leaves any existing log on disk as it was. merge
 * folds an earlier log of the same folder into this one, field by field.
 */
#include "core/install/InstallLog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace Orvo::Install {

namespace {
QJsonArray toArray(const QStringList &list) { return QJsonArray::fromStringList(list); }

// A missing or non-array value gives an empty list and a non-string item an empty string, so a log
// that lacks a key still loads.
QStringList fromArray(const QJsonValue &value)
{
    QStringList list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &item : array)
        list.append(item.toString());
    return list;
}

// Appends each item of from that to does not yet hold, after to's own items; a duplicate inside
// from is added only once.
void addMissing(QStringList &to, const QStringList &from)
{
    for (const QString &item : from) {
        if (!to.contains(item))
            to.append(item);
    }
}
} // namespace

bool InstallLog::load(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // Failure is judged from parse, because an unparsable document just yields an empty object.
    QJsonParseError parse{};
    const QJsonObject object = QJsonDocument::fromJson(file.readAll(), &parse).object();
    if (parse.error != QJsonParseError::NoError) {
        error = QStringLiteral("Cannot read %1: %2").arg(path, parse.errorString());
        return false;
    }
    // An absent key reads as an empty string, an empty list or false, so a log with fewer keys
    // loads with those fields cleared.
    root = object.value(QStringLiteral("root")).toString();
    files = fromArray(object.value(QStringLiteral("files")));
    folders = fromArray(object.value(QStringLiteral("folders")));
    dataFiles = fromArray(object.value(QStringLiteral("dataFiles")));
    engineFolder = object.value(QStringLiteral("engineFolder")).toString();
    sharedFiles = fromArray(object.value(QStringLiteral("sharedFiles")));
    configDir = object.value(QStringLiteral("configDir")).toString();
    aliasCreated = object.value(QStringLiteral("aliasCreated")).toBool();
    keptFolders = fromArray(object.value(QStringLiteral("keptFolders")));
    return true;
}

bool InstallLog::save(const QString &path, QString &error) const
{
    const QJsonObject object{{QStringLiteral("root"), root},
                             {QStringLiteral("files"), toArray(files)},
                             {QStringLiteral("folders"), toArray(folders)},
                             {QStringLiteral("dataFiles"), toArray(dataFiles)},
                             {QStringLiteral("engineFolder"), engineFolder},
                             {QStringLiteral("sharedFiles"), toArray(sharedFiles)},
                             {QStringLiteral("configDir"), configDir},
                             {QStringLiteral("aliasCreated"), aliasCreated},
                             {QStringLiteral("keptFolders"), toArray(keptFolders)}};
    QSaveFile file(path);
    // Whichever of open, write or commit fails, the file's error string is reported; the target is
    // replaced only on a successful commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(object).toJson()) < 0
        || !file.commit()) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

void InstallLog::merge(const InstallLog &earlier)
{
    // This installation's entries come first and the earlier ones are appended only where missing,
    // so each path appears once.
    addMissing(files, earlier.files);
    // Folders go the other way round: the earlier ones come first, keeping parents before
    // children, e.g. earlier [A, A/B] and now [A/B/C] give [A, A/B, A/B/C].
    QStringList allFolders = earlier.folders;
    addMissing(allFolders, folders);
    folders = allFolders;
    addMissing(dataFiles, earlier.dataFiles);
    addMissing(sharedFiles, earlier.sharedFiles);
    // Single values from this installation win; the earlier log fills in only those left empty.
    if (engineFolder.isEmpty())
        engineFolder = earlier.engineFolder;
    if (configDir.isEmpty())
        configDir = earlier.configDir;
    // The alias stays recorded as created if either log says so.
    aliasCreated = aliasCreated || earlier.aliasCreated;
    addMissing(keptFolders, earlier.keptFolders);
    if (root.isEmpty())
        root = earlier.root;
}

} // namespace Orvo::Install

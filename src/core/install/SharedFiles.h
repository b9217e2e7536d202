#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace Orvo::Install {

/// The use counts of the engine's shared files, kept in "shared.json" in the engine's folder.
/// Every installation that uses a shared file raises its count, and an uninstaller removes
/// the file only when the last user lets go of it. A shared file is replaced only by a newer
/// one, so an older setup never downgrades what a newer one laid.
class SharedFiles final {
public:
    struct Record {
        int count = 0;
        QString version; // of the copy on disk, as the setup that laid it said
    };

    explicit SharedFiles(QString engineFolder);

    /// A missing file means no shared file is in use yet.
    [[nodiscard]] bool load(QString &error);
    [[nodiscard]] bool save(QString &error) const;

    Record record(const QString &path) const { return m_records.value(path); }
    bool isEmpty() const { return m_records.isEmpty(); }

    /// Whether a copy of `version` made at `modified` should replace the file at `path`
    /// (relative to the engine's folder): when there is none, or ours is newer by version
    /// and, with equal or unknown versions, by date.
    bool shouldReplace(const QString &path, const QString &version, const QDateTime &modified) const;

    /// One more user of `path` (unless `newUser` is false: the same installation again);
    /// `version` is that of the copy now on disk.
    void addUse(const QString &path, const QString &version, bool newUser = true);
    /// One user fewer; returns how many remain (the record goes at zero).
    int releaseUse(const QString &path);

    /// Compares dotted versions numerically ("6.10" is newer than "6.9"): <0, 0 or >0.
    static int compareVersions(const QString &a, const QString &b);

private:
    QString filePath() const;

    QString m_folder;
    QHash<QString, Record> m_records;
};

} // namespace Orvo::Install

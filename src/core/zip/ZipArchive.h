#pragma once

#include "core/zip/ZipEvents.h"
#include "core/zip/ZipTypes.h"

#include <QList>
#include <QTemporaryDir>
#include <memory>

namespace Orvo::Zip {

/// An archive as the window shows it: its directory, its comments, and the changes that need
/// no progress (comments, deletions). A split set is joined into a private temporary copy
/// that libzip reads; changes to a set are made on that copy and cut into volumes again.
class ZipArchive final {
public:
    ZipArchive();
    ~ZipArchive();

    /// Reads the directory. False with `error` (empty when the user stopped at a question).
    [[nodiscard]] bool open(const QString &path, ZipQuestions &questions, QString &error);
    /// Reads the directory again after a change; a split set is joined again.
    [[nodiscard]] bool reload(ZipQuestions &questions, QString &error);
    void close();

    bool isOpen() const { return !m_path.isEmpty(); }
    const QString &path() const { return m_path; }
    /// The plain archive libzip works on: the archive itself, or the joined copy of a set.
    const QString &readPath() const { return m_readPath; }
    bool isSplit() const { return m_volumeSize > 0; }
    bool isSalvaged() const { return m_salvaged; }
    qint64 volumeSize() const { return m_volumeSize; }

    const QList<ZipEntry> &entries() const { return m_entries; }
    QList<ZipEntry> sorted(SortMode mode) const;
    const QString &comment() const { return m_comment; }
    /// The archive's bytes on disk, all volumes together.
    qint64 sizeOnDisk() const;

    [[nodiscard]] bool setComment(const QString &comment, QString &error);
    [[nodiscard]] bool setEntryComment(qint64 index, const QString &comment, QString &error);
    /// Deletes the entries with these full names from the plain archive `readPath`; safe on a
    /// worker thread. A split set needs writeBack() afterwards.
    static ZipOutcome remove(const QString &readPath, const QStringList &fullNames, ZipProgress &progress);

    /// After a change made on readPath(): a split set is cut into volumes again.
    [[nodiscard]] bool writeBack(QString &error);

private:
    bool readDirectory(QString &error);

    QString m_path;
    QString m_readPath;
    qint64 m_volumeSize = 0;
    bool m_salvaged = false; // read from a copy of what a damaged file still held
    QList<int> m_disks;
    std::unique_ptr<QTemporaryDir> m_joinFolder;
    QList<ZipEntry> m_entries;
    QString m_comment;
};

/// The text of a libzip error code, for messages that name the archive.
QString zipErrorText(int code);

} // namespace Orvo::Zip

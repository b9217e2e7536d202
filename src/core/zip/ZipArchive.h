#pragma once

#include "core/zip/ZipEvents.h"
#include "core/zip/ZipTypes.h"

#include <QList>
#include <atomic>
#include <memory>

namespace Orvo::Zip {

class StagingFile;

/// An archive as the window shows it: its directory and comments, read on the job's thread
/// and then handed to the window. A split set is joined into a private copy that libzip
/// reads. Changes (deletions, comments) are made through ZipUpdate, so the archive on disk
/// is replaced only by a whole new one.
class ZipArchive final {
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(ZipArchive &&) noexcept;
    ZipArchive &operator=(ZipArchive &&) noexcept;

    /// Reads the archive `path`. A split set is joined first; a damaged archive is, if the
    /// user wants, read from a copy of what it still holds (the question is asked once).
    /// False with `error`, empty when the user stopped at a question or cancelled.
    [[nodiscard]] bool open(const QString &path, ZipQuestions &questions, ZipProgress &progress,
                            const std::atomic_bool &cancel, QString &error);
    void close();

    bool isOpen() const { return !m_files.path.isEmpty(); }
    const QString &path() const { return m_files.path; }
    /// The plain archive libzip works on: the archive itself, or the joined copy of a set.
    const QString &readPath() const { return m_files.readPath; }
    const ArchiveFiles &files() const { return m_files; }
    bool isSplit() const { return m_files.volumeSize > 0; }
    bool isSalvaged() const { return m_files.salvaged; }
    qint64 volumeSize() const { return m_files.volumeSize; }

    const QList<ZipEntry> &entries() const { return m_entries; }
    QList<ZipEntry> sorted(SortMode mode) const;
    const QString &comment() const { return m_comment; }
    /// The archive's bytes on disk, all volumes together.
    qint64 sizeOnDisk() const;

    /// Why the archive cannot be changed (it was salvaged), or empty when it can.
    static QString changeRefusal(const ArchiveFiles &files);
    /// The changes, made on the job's thread; a salvaged archive refuses them.
    static ZipOutcome remove(const ArchiveFiles &files, const QStringList &fullNames, ZipProgress &progress,
                             const std::atomic_bool &cancel);
    static ZipOutcome setComment(const ArchiveFiles &files, const QString &comment, ZipProgress &progress,
                                 const std::atomic_bool &cancel);
    static ZipOutcome setEntryComment(const ArchiveFiles &files, qint64 index, const QString &comment,
                                      ZipProgress &progress, const std::atomic_bool &cancel);

private:
    bool readDirectory(QString &error);

    ArchiveFiles m_files;
    QList<int> m_disks;
    std::unique_ptr<StagingFile> m_copy; // the joined or salvaged copy, while the archive is open
    QList<ZipEntry> m_entries;
    QString m_comment;
};

/// The text of a libzip error code, for messages that name the archive.
QString zipErrorText(int code);

/// Copy steps that show as the total gauge and stop when `cancel` is set.
CopySteps copySteps(ZipProgress &progress, const std::atomic_bool &cancel);

} // namespace Orvo::Zip

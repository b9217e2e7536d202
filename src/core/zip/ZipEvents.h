#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace Orvo::Zip {

/// Told how far a long copy has come (bytes done of the total); false stops it.
using CopySteps = std::function<bool(qint64 done, qint64 total)>;

/// What a running operation reports. Called on the thread that does the work.
class ZipProgress {
public:
    virtual ~ZipProgress() = default;
    virtual void log(const QString &line) = 0;
    virtual void currentFile(const QString &name) = 0;
    virtual void filePercent(int percent) = 0;
    virtual void totalPercent(int percent) = 0;
    virtual void archiveSize(qint64 bytes) = 0;
};

/// The user's answer to "already exists": Rename carries the new target.
struct OverwriteAnswer {
    enum Kind { Yes, Skip, Rename, Cancel } kind = Cancel;
    QString newTarget;
};

/// Decisions a running operation needs from the user. Answered on the window's thread.
class ZipQuestions {
public:
    virtual ~ZipQuestions() = default;
    virtual OverwriteAnswer overwrite(const QString &target) = 0;
    /// A new password for an entry the last one did not open; nullopt skips the entry.
    virtual std::optional<QString> newPassword(const QString &fileName, const QString &tried) = 0;
    virtual void badCrc(const QString &fileName) = 0;
    /// A volume of a split set is missing: the path the user points at, or nullopt to stop.
    virtual std::optional<QString> locateDisk(int diskNumber, const QString &expected) = 0;
    /// The archive is damaged or incomplete: true to read as much of it as possible.
    virtual bool readDamaged() = 0;
};

} // namespace Orvo::Zip

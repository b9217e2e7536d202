#pragma once

#include "core/zip/ZipEvents.h"
#include "core/zip/ZipStaging.h"

#include <QString>
#include <atomic>

struct zip;

namespace Orvo::Zip {

/// One change to an archive (a new archive, an add, a deletion, a comment), made so that the
/// archive is never lost: libzip reads the archive as it is and writes the changed one to a
/// staging file beside it; only when that is whole does it take the archive's place (cut
/// into volumes first for a split set), and only then do the old set's surplus volumes go.
class ZipUpdate final {
public:
    /// `target` is the archive's name. `readPath` is the plain archive libzip reads: the target
    /// itself, the joined copy of a split set, or empty for a new archive (an existing file of
    /// the target's name is then replaced). `volumeSize` above 0 writes a split set.
    ZipUpdate(const QString &target, const QString &readPath, qint64 volumeSize);
    ~ZipUpdate();

    /// Opens the archive for changes, or nullptr with `error`.
    struct zip *open(QString &error);

    /// Closes `archive` with its changes written and puts the result in place; the archive is
    /// gone afterwards either way. `steps` hears how far cutting volumes has come and may stop
    /// it. On failure or cancel the target is as it was: `cancelled` tells a cancel from a
    /// fault, which `error` names.
    [[nodiscard]] bool commit(struct zip *archive, const std::atomic_bool &cancel, const CopySteps &steps,
                              bool &cancelled, QString &error);

    /// The two halves of commit(), for a caller that reads the new archive before it is put
    /// in place: write() closes `archive` into the staging file, which stagedPath() then
    /// names and hasChanges() says is to be installed; install() puts it in place.
    [[nodiscard]] bool write(struct zip *archive, const std::atomic_bool &cancel, bool &cancelled,
                             QString &error);
    const QString &stagedPath() const { return m_staging.path(); }
    bool hasChanges() const;
    [[nodiscard]] bool install(const CopySteps &steps, bool &cancelled, QString &error);

    /// True once the target was changed (false when there was nothing to write).
    bool written() const { return m_written; }

    // The state of the staged write, for libzip's calls.
    struct Io;

private:
    QString m_target;
    QString m_readPath;
    qint64 m_volumeSize = 0;
    StagingFile m_staging;
    Io *m_io = nullptr;
    bool m_written = false;
};

} // namespace Orvo::Zip

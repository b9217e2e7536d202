#pragma once

#include "core/zip/ZipEvents.h"
#include "core/zip/ZipTypes.h"

#include <QList>
#include <atomic>

namespace Orvo::Zip {

/// Adds files to an archive (creating it when it does not exist) with libzip at the chosen
/// level, reporting each file and the whole by `progress`. The changed archive is written
/// beside the old one and takes its place only when whole (see ZipUpdate), so a cancelled or
/// failed add leaves the archive as it was.
class ZipAdder final {
public:
    ZipAdder(ZipProgress &progress, const std::atomic_bool &cancel);

    /// A file the request names, with the name it is stored under.
    struct Source {
        QString path;
        QString storedName;
        qint64 size = 0;
        qint64 mtime = 0;
        int permissions = 0; // Unix mode bits
        bool folder = false; // a folder entry: storedName ends in '/'
    };
    /// The files `request` names, with their stored names, before the zip action is applied.
    static QList<Source> collect(const AddRequest &request);

    ZipOutcome add(const AddRequest &request);

    // Called back by libzip while it writes.
    void startFile(const Source &source);
    void fileRead(qint64 done, qint64 size);
    void writeProgress(double fraction);
    bool cancelled() const { return m_cancel; }

private:
    ZipProgress &m_progress;
    const std::atomic_bool &m_cancel;
    int m_lastFilePercent = -1;
    int m_lastTotalPercent = -1;
};

} // namespace Orvo::Zip

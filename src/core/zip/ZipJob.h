#pragma once

#include "core/zip/ZipEvents.h"
#include "core/zip/ZipTypes.h"

#include <QObject>
#include <atomic>
#include <functional>

namespace Orvo::Platform {
class BackgroundJob;
}

namespace Orvo::Zip {

/// Runs one operation on an archive (open, add, extract, delete, comment) on a worker thread.
/// Progress reaches the window as signals; questions are answered by `questions` on the
/// window's thread while the worker waits; a cancel stops the work within one buffer.
class ZipJob final : public QObject, private ZipProgress, private ZipQuestions {
    Q_OBJECT
public:
    explicit ZipJob(ZipQuestions &questions, QObject *parent = nullptr);
    ~ZipJob() override;

    void startExtract(const ExtractRequest &request);
    /// Any other work on the archive: adding, deleting, opening.
    using Work = std::function<ZipOutcome(ZipProgress &, ZipQuestions &, const std::atomic_bool &)>;
    void start(Work work);
    /// Safe from any thread.
    void cancel() { m_cancel = true; }
    bool isRunning() const;
    /// How the last job ended; valid once finished() was emitted.
    const ZipOutcome &outcome() const { return m_outcome; }

signals:
    void logLine(const QString &line);
    void currentFileChanged(const QString &name);
    void filePercentChanged(int percent);
    void totalPercentChanged(int percent);
    void archiveSizeChanged(qint64 bytes);
    void finished();

private:
    void log(const QString &line) override { emit logLine(line); }
    void currentFile(const QString &name) override { emit currentFileChanged(name); }
    void filePercent(int percent) override { emit filePercentChanged(percent); }
    void totalPercent(int percent) override { emit totalPercentChanged(percent); }
    void archiveSize(qint64 bytes) override { emit archiveSizeChanged(bytes); }

    OverwriteAnswer overwrite(const QString &target) override;
    std::optional<QString> newPassword(const QString &fileName, const QString &tried) override;
    void badCrc(const QString &fileName) override;
    std::optional<QString> locateDisk(int diskNumber, const QString &expected) override;
    bool readDamaged() override;
    template <typename Ask>
    void onWindowThread(Ask &&ask);

    ZipQuestions &m_questions;
    Platform::BackgroundJob *m_runner;
    std::atomic_bool m_cancel = false;
    ZipOutcome m_outcome;
};

} // namespace Orvo::Zip

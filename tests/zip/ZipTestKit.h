/*
 * Shared helpers for the zip tests: a progress sink that records what an operation reports,
 * helpers that write and read whole files, a seeded generator of bytes deflate cannot shrink, and
 * a runner for installed peer programs. Tests read RecordingProgress's lists after a run and can
 * hook onFilePercent to act in the middle of a file.
 */
#pragma once

#include "core/zip/ZipEvents.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace Orvo::Test {

/// Collects what an operation reports.
class RecordingProgress final : public Zip::ZipProgress {
public:
    // Every log line in arrival order; logged() matches these by prefix, not in full.
    QStringList lines;
    QStringList files;
    int lastTotal = -1;
    // Called on each file-percent report so a test can act mid-file, such as setting the cancel
    // flag once a chosen file is being read.
    std::function<void()> onFilePercent;
    void log(const QString &line) override { lines << line; }
    void currentFile(const QString &name) override { files << name; }
    void filePercent(int) override
    {
        if (onFilePercent)
            onFilePercent();
    }
    void totalPercent(int percent) override { lastTotal = percent; }
    void archiveSize(qint64) override {}
    bool logged(const QString &start) const
    {
        for (const QString &line : lines) {
            if (line.startsWith(start))
                return true;
        }
        return false;
    }
};

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first, so one call can write a nested path such as
    // src/sub/deep/c.dat.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

/// Bytes that deflate cannot shrink, so sizes and volumes are predictable.
inline QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        // Each step advances the seed by a multiply-add modulo 2^32 and keeps its top byte, so the
        // same size and seed always give the same bytes.
        seed = seed * 1103515245u + 12345u;
        bytes[i] = char(seed >> 24);
    }
    return bytes;
}

struct Run {
    int code = -1;
    QString output;
};

/// Runs a peer program (unzip, 7z, zip) and returns its exit code and all it printed.
inline Run runTool(const QString &program, const QStringList &arguments, const QString &folder = {})
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to two minutes for the program to finish.
    process.waitForFinished(120000);
    // A crashed or killed program reports -1 instead of its exit code, so a test that requires
    // code 0 fails.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

// Tests use this to skip a peer check when the program is not on the PATH.
inline bool haveTool(const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

} // namespace Orvo::Test

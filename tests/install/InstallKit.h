/*
 * Builds, under one root folder, everything an install test needs: the user's target locations, a
 * setup file made of a small shell script followed by a payload archive, and helpers to run an
 * InstallJob and inspect what it leaves. The constructor fixes the five locations under root/home
 * and fills the large dictionary content. build() must then run before install(), because it
 * writes the source files, packs them with Payload::write after the script, and records in archive
 * where the appended payload begins. install() runs one job with the chosen folder, shortcut and
 * menu options and returns its outcome.
 */
#pragma once

// A small setup archive for the install tests: a fake program in front, then an archive with
// a file for each group, one of them bigger than a chunk, and the engine's shared file.
#include "core/install/InstallJob.h"
#include "core/install/Payload.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace Orvo::Test {

struct InstallKit {
    // The test's temporary folder; every other path here lies under it.
    QString root;
    Install::ArchiveSource archive;
    Install::InstallLocations where;
    // The script placed in front of the payload; tests compare the installed uninstall file and
    // the archive's first bytes against it.
    QByteArray program = QByteArrayLiteral("#!/bin/sh\necho the setup program\n");
    // Large enough to be unpacked in several pieces, so per-chunk progress and chunked copying are
    // exercised.
    QByteArray big;                                  // Dict/english.dct, over one chunk
    QString sharedVersion = QStringLiteral("6.4.2"); // of the engine's file in the archive

    // Relative to the engine folder; sharedFile() joins the two.
    static constexpr auto SharedPath = "sqldrivers/libqsqlite.so";

    explicit InstallKit(const QString &folder) : root(folder)
    {
        where = {root + "/home/.local/share/OrvoOffice/Engine", root + "/home/.config/OrvoOffice",
                 root + "/home/.local/share/applications", root + "/home/Desktop",
                 root + "/home/.config/menus/applications-merged"};
        // Numbered lines are appended until the content passes twice ChunkSize by at least 17
        // bytes, so it unpacks as two full chunks and one shorter remainder.
        for (int i = 0; big.size() < Install::Payload::ChunkSize * 2 + 17; ++i)
            big += QByteArray::number(i) + " word\n";
    }

    /// Writes the archive; `sharedContent` is the engine file's content.
    void build(const QByteArray &sharedContent = QByteArrayLiteral("driver 6.4.2"))
    {
        const QString sources = root + "/sources";
        QDir().mkpath(sources);
        // The six sources line up by position with the six entries and the six paths below:
        // program, help, data, dictionary, affix and the shared engine file.
        const QList<std::pair<QString, QByteArray>> files = {{"program", "#!/bin/sh\nexit 0\n"},
                                                             {"help", "<html>help</html>"},
                                                             {"data", "empty tables"},
                                                             {"dct", big},
                                                             {"aff", "SET UTF-8\n"},
                                                             {"shared", sharedContent}};
        for (const auto &[name, content] : files) {
            QFile file(sources + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        auto entry = [](const char *group, const char *path, bool executable = false, bool shared = false) {
            Install::PayloadEntry e;
            e.group = QLatin1String(group);
            e.path = QLatin1String(path);
            e.executable = executable;
            e.shared = shared;
            // Every entry carries the same fixed UTC modification time, which tests compare with
            // installed file dates and with the shared file's date on disk.
            e.modified = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
            return e;
        };
        QList<Install::PayloadEntry> entries = {
            entry("Main", "OrvoOffice", true), entry("Main", "Help/OrvoHelp.html"),
            entry("Data", "orvodata.sqlite"),  entry("Dict", "english.dct"),
            entry("Dict", "english.aff"),      entry("Engine", SharedPath, false, true)};
        // Only the last entry, the shared engine file, gets a version; changing sharedVersion
        // before build() changes what the archive records.
        entries.last().version = sharedVersion;
        const QStringList paths = {sources + "/program", sources + "/help", sources + "/data",
                                   sources + "/dct",     sources + "/aff",  sources + "/shared"};
        archive.path = root + "/OrvoInstall";
        QFile out(archive.path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The script is written first and the payload appended after it; the file is then reopened
        // read-only so findAppended can locate where the payload begins.
        out.write(program);
        QString error;
        QVERIFY2(Install::Payload::write(out, entries, paths, error), qPrintable(error));
        out.close();
        QVERIFY(out.open(QIODevice::ReadOnly));
        const auto start = Install::Payload::findAppended(out);
        QVERIFY(start.has_value());
        archive.start = *start;
        // start and program both take the same offset, which equals the script's length.
        archive.program = *start;
    }

    Install::InstallJob::Outcome install(const QString &destination, bool shortcuts = true,
                                         const QString &menuFolder = QStringLiteral("Orvo Office"))
    {
        Install::InstallChoice choice{destination, shortcuts, menuFolder};
        Install::InstallJob job(archive, where, choice);
        const auto outcome = job.run();
        // A job that stops early is reported with its own error text, so a failing comparison in
        // the test shows why.
        if (outcome != Install::InstallJob::Outcome::Complete)
            qWarning("The installation stopped: %s", qPrintable(job.error()));
        return outcome;
    }

    QString sharedFile() const { return where.engineFolder + "/" + SharedPath; }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        // An unreadable or missing file reads as an empty array, so it matches no expected content
        // except an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// Every file under `folder`, relative and sorted.
    static QStringList filesUnder(const QString &folder)
    {
        QStringList found;
        // Hidden files are included and folders themselves are never listed, so an empty folder
        // adds nothing to the result.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(folder).relativeFilePath(it.next());
        found.sort();
        return found;
    }
};

} // namespace Orvo::Test

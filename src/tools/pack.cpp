// Makes the setup program: the bare program with the installation archive appended.
//   orvo-pack PROGRAM MANIFEST OUTPUT
// MANIFEST has one line per file: group, path in the group's folder, source file, flags
// ("x" executable, "s" shared, "-" none) and version, separated by tabs.
#include "core/install/Payload.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

using Orvo::Install::Payload;
using Orvo::Install::PayloadEntry;

namespace {
// Prefixes the tool's name, writes to stderr and returns exit code 1 for main to pass on.
int fail(const QString &text)
{
    std::fprintf(stderr, "orvo-pack: %s\n", qPrintable(text));
    return 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: orvo-pack PROGRAM MANIFEST OUTPUT\n");
        return 2;
    }
    QFile manifest(args[1]);
    if (!manifest.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read %1: %2").arg(manifest.fileName(), manifest.errorString()));
    QList<PayloadEntry> entries;
    QStringList sources;
    while (!manifest.atEnd()) {
        // trimmed() drops the line ending and surrounding blanks, so empty lines are skipped.
        const QString line = QString::fromUtf8(manifest.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A line needs exactly five tab-separated fields and a path that Payload accepts; any bad
        // line stops the build.
        if (fields.size() != 5 || !Payload::isSafePath(fields[1]))
            return fail(QStringLiteral("A bad line in %1: %2").arg(manifest.fileName(), line));
        PayloadEntry entry;
        entry.group = fields[0];
        entry.path = fields[1];
        // Flags are tested letter by letter, so "xs" sets both and "-" sets neither.
        entry.executable = fields[3].contains(QLatin1Char('x'));
        entry.shared = fields[3].contains(QLatin1Char('s'));
        entry.version = fields[4] == QLatin1String("-") ? QString() : fields[4];
        // The time recorded is the source file's at the moment of packing.
        entry.modified = QFileInfo(fields[2]).lastModified();
        entries.append(entry);
        // sources runs parallel to entries, index for index.
        sources.append(fields[2]);
    }

    QFile program(args[0]);
    // QSaveFile replaces OUTPUT only on commit(), so a failure leaves no half-written setup.
    QSaveFile out(args[2]);
    if (!program.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read %1: %2").arg(program.fileName(), program.errorString()));
    // The bare program goes first, and Payload::write then appends the archive after it.
    if (!out.open(QIODevice::WriteOnly) || out.write(program.readAll()) != program.size())
        return fail(QStringLiteral("Cannot write %1: %2").arg(out.fileName(), out.errorString()));
    QString error;
    if (!Payload::write(out, entries, sources, error))
        return fail(error);
    if (!out.commit())
        return fail(QStringLiteral("Cannot write %1: %2").arg(out.fileName(), out.errorString()));
    // The output gets the program's permissions, which keeps it executable; a failure here is not
    // reported.
    QFile::setPermissions(args[2], program.permissions());
    return 0;
}

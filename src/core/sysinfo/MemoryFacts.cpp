/*
 * Reads the memory status from the Linux /proc files into MemoryFacts. read only gathers the
 * inputs: the text of /proc/meminfo, the text of /proc/self/status, and the address-space size.
 * parse does all the arithmetic on those inputs, so it accepts any text handed to it. Figures are
 * in bytes once kilobyteFields has scaled the "kB" values.
 */
#include "core/sysinfo/MemoryFacts.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <cmath>
#include <sys/resource.h>

namespace Orvo::SysInfo {

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // /proc files report a size of 0; readAll reads them to the end all the same.
    return QString::fromUtf8(file.readAll());
}

// "Name:   12345 kB" lines, values in bytes.
QHash<QString, quint64> kilobyteFields(const QString &text)
{
    QHash<QString, quint64> fields;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // A line with no colon, or one that starts with a colon, has no name and is skipped.
        if (colon <= 0)
            continue;
        const QStringList parts = line.mid(colon + 1).simplified().split(QLatin1Char(' '));
        bool ok = false;
        const quint64 value = parts.value(0).toULongLong(&ok);
        if (!ok)
            continue;
        // Only a "kB" unit is scaled, so "MemTotal: 16384 kB" becomes 16777216; a figure without a
        // unit stays as it is.
        const bool kilobytes = parts.value(1).compare(QLatin1String("kB"), Qt::CaseInsensitive) == 0;
        // A repeated name keeps its last value, since insert replaces.
        fields.insert(line.left(colon).trimmed(), kilobytes ? value * 1024 : value);
    }
    return fields;
}

} // namespace

MemoryFacts MemoryFacts::parse(const QString &meminfo, const QString &selfStatus, quint64 addressSpace)
{
    MemoryFacts facts;
    const QHash<QString, quint64> memory = kilobyteFields(meminfo);
    facts.totalPhysical = memory.value(QStringLiteral("MemTotal"));
    if (memory.contains(QStringLiteral("MemAvailable")))
        facts.availablePhysical = memory.value(QStringLiteral("MemAvailable"));
    else
        facts.availablePhysical = memory.value(QStringLiteral("MemFree"))
            + memory.value(QStringLiteral("Buffers")) + memory.value(QStringLiteral("Cached"));
    // The clamp keeps the unsigned subtraction below from wrapping when the available figure
    // exceeds the total.
    facts.availablePhysical = qMin(facts.availablePhysical, facts.totalPhysical);
    if (facts.totalPhysical > 0)
        facts.load = int(std::lround(double(facts.totalPhysical - facts.availablePhysical) * 100.0
                                     / double(facts.totalPhysical)));
    facts.totalSwap = memory.value(QStringLiteral("SwapTotal"));
    facts.availableSwap = qMin(memory.value(QStringLiteral("SwapFree")), facts.totalSwap);

    facts.totalAddressSpace = addressSpace;
    const quint64 used = kilobyteFields(selfStatus).value(QStringLiteral("VmSize"));
    // Used space at or above the limit gives 0 instead of an unsigned wrap; a missing VmSize
    // counts as nothing used.
    facts.availableAddressSpace = used < addressSpace ? addressSpace - used : 0;
    return facts;
}

quint64 MemoryFacts::userAddressSpace()
{
    // 47 bits on x86-64 and 48 on arm64 by default; the smaller is true on both. A 32-bit
    // build gets the usual 3 GB user split.
    quint64 space = sizeof(void *) == 8 ? (quint64(1) << 47) : (quint64(3) << 30);
    rlimit limit{};
    // Only a finite soft limit below the architecture's figure replaces it.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && quint64(limit.rlim_cur) < space)
        space = quint64(limit.rlim_cur);
    return space;
}

MemoryFacts MemoryFacts::read()
{
    return parse(readText(QStringLiteral("/proc/meminfo")), readText(QStringLiteral("/proc/self/status")),
                 userAddressSpace());
}

} // namespace Orvo::SysInfo

/*
 * Gathers the facts the system window shows about the running machine: the user, the host name,
 * the operating system and the processor. read() collects the raw inputs from passwd, uname, the
 * os-release file, cpufreq and /proc/cpuinfo, then hands the texts to parseOs and parseCpuInfo.
 * Those two parsers take plain strings and touch no system state. Any source that cannot be read
 * arrives as an empty string, and the parsers fall back or leave their defaults.
 */
#include "core/sysinfo/SystemFacts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <cmath>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Orvo::SysInfo {

namespace {

// Returns an empty string when the file cannot be opened, so callers treat a missing file and an
// empty one alike.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// "key<tabs>: value" lines of /proc/cpuinfo.
bool splitField(const QString &line, QString &key, QString &value)
{
    // Splits at the first colon only, so a value that itself holds colons keeps them.
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    key = line.left(colon).trimmed();
    value = line.mid(colon + 1).trimmed();
    return true;
}

// Strips one pair of surrounding quotes only when both ends use the same quote character; for
// example "'Debian'" becomes Debian, while "\"Debian'" is kept as it is.
QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

// Walks every "key: value" line and skips any line without a colon, such as the blank lines
// between processor blocks.
CpuFacts SystemFacts::parseCpuInfo(const QString &cpuinfo, qint64 nominalKHz)
{
    CpuFacts cpu;
    // A value of -1 means no "cpu MHz" line has been seen yet, so only the first processor's
    // current speed is kept.
    double currentMhz = -1;
    const QStringList lines = cpuinfo.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        QString key, value;
        if (!splitField(line, key, value))
            continue;
        // Counts one processor per "processor" line, so count is 0 when the text has none.
        if (key == QLatin1String("processor")) {
            ++cpu.count;
        } else if (key == QLatin1String("model name") || key == QLatin1String("cpu model")) {
            // The first model and vendor seen win, which are those of the first processor block.
            if (cpu.model.isEmpty())
                cpu.model = value;
        } else if (key == QLatin1String("vendor_id") || key == QLatin1String("vendor")) {
            if (cpu.vendor.isEmpty())
                cpu.vendor = value;
        } else if (key == QLatin1String("cpu MHz")) {
            if (currentMhz < 0)
                currentMhz = value.toDouble();
        } else if (key == QLatin1String("flags") || key == QLatin1String("Features")) {
            // Compares whole space-separated flags, so a flag such as "mmxext" alone does not set
            // mmx.
            if (value.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QLatin1String("mmx")))
                cpu.mmx = true;
        }
    }
    // The nominal speed, as the original measurement gave; the current speed only follows
    // the load.
    if (nominalKHz > 0)
        cpu.mhz = int(std::lround(double(nominalKHz) / 1000.0));
    else if (currentMhz > 0)
        cpu.mhz = int(std::lround(currentMhz));
    return cpu;
}

OsFacts SystemFacts::parseOs(const QString &osRelease, const QString &systemName, const QString &release)
{
    OsFacts os;
    QString name;
    const QStringList lines = osRelease.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // PRETTY_NAME wins over NAME whatever their order; when a key repeats, its last line wins.
        if (line.startsWith(QLatin1String("PRETTY_NAME=")))
            os.name = unquoted(line.mid(12));
        else if (line.startsWith(QLatin1String("NAME=")))
            name = unquoted(line.mid(5));
    }
    if (os.name.isEmpty())
        os.name = name.isEmpty() ? systemName : name;
    // Keeps the leading major.minor of the kernel release: "6.8.0-45-generic" gives version "6.8",
    // and build keeps the whole string.
    static const QRegularExpression majorMinor(QStringLiteral("^(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = majorMinor.match(release);
    if (match.hasMatch())
        os.version = match.captured(1) + QLatin1Char('.') + match.captured(2);
    os.build = release;
    return os;
}

SystemFacts SystemFacts::read()
{
    SystemFacts facts;
    // Looks up the effective user, so under a changed uid the name reported is the one the process
    // acts as.
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
        facts.userName = QString::fromLocal8Bit(entry->pw_name);
    facts.computerName = QSysInfo::machineHostName();
    utsname names{};
    QString systemName, release;
    // When uname fails, systemName and release stay empty, and parseOs then leaves the version
    // blank.
    if (uname(&names) == 0) {
        systemName = QString::fromLocal8Bit(names.sysname);
        release = QString::fromLocal8Bit(names.release);
    }
    QString osRelease = readText(QStringLiteral("/etc/os-release"));
    if (osRelease.isEmpty())
        osRelease = readText(QStringLiteral("/usr/lib/os-release"));
    facts.os = parseOs(osRelease, systemName, release);
    // Where the system's own programs and libraries live, as the Windows folder did.
    facts.systemFolder = QStringLiteral("/usr");
    facts.tempFolder = QDir::toNativeSeparators(QDir::tempPath());
    // An unreadable or empty cpufreq file converts to 0, which parseCpuInfo treats as an unknown
    // nominal speed; 3400000 kHz gives 3400 MHz.
    const qint64 nominal = readText(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"))
                               .trimmed()
                               .toLongLong();
    facts.cpu = parseCpuInfo(readText(QStringLiteral("/proc/cpuinfo")), nominal);
    // Falls back to Qt's thread count when /proc/cpuinfo listed no processor lines.
    if (facts.cpu.count == 0)
        facts.cpu.count = QThread::idealThreadCount();
    return facts;
}

} // namespace Orvo::SysInfo

#pragma once

#include <QString>

namespace Orvo::SysInfo {

/// The processor as the kernel describes it.
struct CpuFacts {
    int count = 0;
    QString model;
    QString vendor;
    int mhz = -1; // -1 when neither the nominal nor the current speed is known
    bool mmx = false;
    // No processor the kernel runs on today identifies itself as an upgrade part, and the
    // kernel does not report the CPUID type that would say so.
    bool overDrive = false;
};

/// The operating system in place of the three version fields: its name, the kernel's
/// major.minor version and the kernel's full release as the build.
struct OsFacts {
    QString name;
    QString version;
    QString build;
};

/// What the system window shows.
struct SystemFacts {
    QString userName;
    QString computerName;
    OsFacts os;
    QString systemFolder;
    QString tempFolder;
    CpuFacts cpu;

    /// Reads the running system: the passwd entry, the host name, /etc/os-release, uname,
    /// /proc/cpuinfo and the first processor's nominal frequency.
    static SystemFacts read();

    /// /proc/cpuinfo's text; `nominalKHz` is cpufreq's cpuinfo_max_freq (0 when unknown).
    static CpuFacts parseCpuInfo(const QString &cpuinfo, qint64 nominalKHz = 0);
    /// The os-release file's text (PRETTY_NAME, else NAME) with uname's system name and
    /// release; the system name stands in when the file says nothing.
    static OsFacts parseOs(const QString &osRelease, const QString &systemName, const QString &release);
};

} // namespace Orvo::SysInfo

#pragma once

#include <QString>
#include <QtGlobal>

namespace Orvo::SysInfo {

/// The memory status in bytes: physical memory, swap in place of the page file, and this
/// program's address space. Sizes are 64-bit, so machines of 4 GB and more read true.
struct MemoryFacts {
    quint64 totalPhysical = 0;
    quint64 availablePhysical = 0;
    int load = 0; // per cent of physical memory in use, as a whole number
    quint64 totalSwap = 0;
    quint64 availableSwap = 0;
    quint64 totalAddressSpace = 0;
    quint64 availableAddressSpace = 0;

    /// Reads /proc/meminfo, /proc/self/status and the address-space limit.
    static MemoryFacts read();

    /// /proc/meminfo's text, /proc/self/status's text and the size of the user address
    /// space. MemAvailable is what can be had without swapping; older kernels lack it and
    /// the free memory with buffers and page cache stands in.
    static MemoryFacts parse(const QString &meminfo, const QString &selfStatus, quint64 addressSpace);
    /// The address space a process may use: the architecture's user half, or the
    /// address-space limit when one is set lower.
    static quint64 userAddressSpace();
};

} // namespace Orvo::SysInfo

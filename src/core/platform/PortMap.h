#pragma once

#include <QString>

#include "core/platform/ValueSource.h"

namespace Orvo::Platform {

/// The serial port names the suite shows ("COM1" to "COM4") mapped to device paths. The map
/// lives in the alias registry (handed in as a value source) under "Ports/COMn", where Setup
/// writes the device the user chose, so a USB modem (/dev/ttyACM0) can stand in for a port
/// without touching the settings record; unmapped ports are /dev/ttyS0 to 3.
class PortMap final {
public:
    static constexpr int PortCount = 4;

    explicit PortMap(const ValueSource &values);

    /// "COM1" for index 0 ... "COM4" for index 3; empty outside that range.
    static QString portName(int index);
    /// The alias registry key that holds the device of the port at `index` (Setup writes it).
    static QString settingKey(int index) { return QStringLiteral("Ports/COM%1").arg(index + 1); }
    /// The device behind "COMn"; empty for a name that is not one of the four ports.
    QString devicePath(const QString &portName) const;
    /// True when the port at `index` (0 for "COM1") cannot be opened for writing right now:
    /// no such device, or another program holds it. The port is closed again at once.
    bool isBusy(int index) const;

private:
    const ValueSource &m_values;
};

} // namespace Orvo::Platform

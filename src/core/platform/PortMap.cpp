/*
 * Maps the four port names to device paths read from a value source, falling back to /dev/ttySn. A
 * port is probed by opening it write-only.
 */
#include "core/platform/PortMap.h"

#include <QFileInfo>
#include <QSerialPort>

namespace Orvo::Platform {

PortMap::PortMap(const ValueSource &values) : m_values(values) {}

QString PortMap::portName(int index)
{
    return index >= 0 && index < PortCount ? QStringLiteral("COM%1").arg(index + 1) : QString();
}

QString PortMap::devicePath(const QString &portName) const
{
    for (int index = 0; index < PortCount; ++index) {
        if (portName.compare(PortMap::portName(index), Qt::CaseInsensitive) == 0) {
            // Names compare case-insensitively, so "com2" reads the key Ports/COM2 and defaults to
            // /dev/ttyS1.
            return m_values.value(settingKey(index), QStringLiteral("/dev/ttyS%1").arg(index));
        }
    }
    return {};
}

bool PortMap::isBusy(int index) const
{
    // An index outside 0..3 gives an empty name and then an empty path, so it counts as busy.
    const QString device = devicePath(portName(index));
    // Opening a missing path would create nothing useful; only an existing device counts.
    if (device.isEmpty() || !QFileInfo::exists(device))
        return true;
    QSerialPort port(device);
    if (!port.open(QIODevice::WriteOnly))
        return true;
    port.close();
    return false;
}

} // namespace Orvo::Platform

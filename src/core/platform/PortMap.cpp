#include "core/platform/PortMap.h"

#include "core/store/AliasRegistry.h"

namespace Orvo::Platform {

PortMap::PortMap(const Store::AliasRegistry &registry) : m_registry(registry) {}

QString PortMap::portName(int index)
{
    return index >= 0 && index < PortCount ? QStringLiteral("COM%1").arg(index + 1) : QString();
}

QString PortMap::devicePath(const QString &portName) const
{
    for (int index = 0; index < PortCount; ++index) {
        if (portName.compare(PortMap::portName(index), Qt::CaseInsensitive) == 0) {
            return m_registry.value(QStringLiteral("Ports/COM%1").arg(index + 1),
                                    QStringLiteral("/dev/ttyS%1").arg(index));
        }
    }
    return {};
}

} // namespace Orvo::Platform

#pragma once

#include <QFile>
#include <QString>

namespace Orvo::Bench {

/// The machine's 1-, 5- and 15-minute load averages as the kernel gives them, printed beside
/// every figure so a reader can tell a busy machine's run from a quiet one's.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly)
        ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
        : QStringLiteral("?");
}

} // namespace Orvo::Bench

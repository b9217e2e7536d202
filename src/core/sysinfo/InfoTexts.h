#pragma once

#include "core/sysinfo/DriveFacts.h"
#include "core/sysinfo/MemoryFacts.h"
#include "core/sysinfo/SystemFacts.h"
#include "core/sysinfo/VideoFacts.h"

#include <QList>
#include <QLocale>
#include <QString>

namespace Orvo::SysInfo {

/// The texts and pie positions of the four information windows, worked out apart from the
/// windows so their number rules can be checked directly.
class InfoTexts final {
public:
    struct Memory {
        QString physicalTotal, physicalAvailable, load;
        int loadPie = 0;
        QString swapTotal, swapAvailable, swapPercent;
        int swapPie = 0;
        QString virtualTotal, virtualAvailable, virtualPercent;
        int virtualPie = 0;
    };
    struct Drive {
        QString type, volumeName, serial, bytesPerSector, sectorsPerCluster, totalSpace, freeSpace,
            freePercent, reservedSpace;
        int pie = 100;
    };
    struct Video {
        QString resolution, fontSize, mode, refreshRate, horizontal, vertical;
    };

    /// Shown where the display gives no figure.
    static const QString NotReported;

    /// Bytes as megabytes with thousands separators and two decimals, + " Mb".
    static QString megabytes(quint64 bytes, const QLocale &locale);
    /// A share with thousands separators and two decimals, + " %".
    static QString percent(double value, const QLocale &locale);
    /// "%4x-%4x": the high and low 16 bits in upper-case hexadecimal, each padded with
    /// spaces to four places.
    static QString serial(quint32 serial);
    /// Megabytes in the general form: up to 15 significant digits, no separators, + " Mb".
    static QString generalMegabytes(qint64 bytes);
    /// The free share rounded to a whole number, a half to the even neighbour.
    static int freePercent(qint64 freeBytes, qint64 totalBytes);
    static QString driveType(DriveFacts::Type type);
    static QString fontSize(int logicalDpi);

    static Memory memory(const MemoryFacts &facts, const QLocale &locale);
    static Drive drive(const DriveFacts &facts);
    static Video video(const VideoFacts &facts);

    /// Left edges of drive buttons of these widths: the first at 10, each next one 6 pixels
    /// after the one before (36 apart at the original width of 30).
    static QList<int> buttonLefts(const QList<int> &widths);
};

} // namespace Orvo::SysInfo

/*
 * Turns the facts gathered about memory, drives and video into the strings and pie values the
 * information windows show. Small static helpers do the number formatting, and memory, drive and
 * video build on them. Pies are given as the used share in whole per cent. A missing figure is
 * handled differently in each window: memory leaves a share empty when its total is zero, drive
 * leaves fields empty unless the volume or space is known, and video writes NotReported.
 */
#include "core/sysinfo/InfoTexts.h"

#include <cmath>

namespace Orvo::SysInfo {

const QString InfoTexts::NotReported = QStringLiteral("not reported");

namespace {

constexpr double Megabyte = 1048576.0;

QLocale withSeparators(QLocale locale)
{
    // Clearing OmitGroupSeparator turns thousands separators on whatever options the locale
    // carried; 1610612736 bytes read "1,536.00 Mb" in English.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

// The used share the pie shows beside a free share written with no decimals: 100 minus
// that figure, the figure rounded half away from zero as the number format rounds.
int usedPie(double freeShare) { return 100 - int(std::round(freeShare)); }

} // namespace

QString InfoTexts::megabytes(quint64 bytes, const QLocale &locale)
{
    return withSeparators(locale).toString(double(bytes) / Megabyte, 'f', 2) + QStringLiteral(" Mb");
}

QString InfoTexts::percent(double value, const QLocale &locale)
{
    return withSeparators(locale).toString(value, 'f', 2) + QStringLiteral(" %");
}

QString InfoTexts::serial(quint32 serial)
{
    // Padding uses spaces, not zeros: 0x1A2B3C4D gives "1A2B-3C4D", while 0x00AB0001 gives "  AB-
    // 1".
    return QStringLiteral("%1-%2")
        .arg(serial >> 16, 4, 16, QLatin1Char(' '))
        .arg(serial & 0xFFFF, 4, 16, QLatin1Char(' '))
        .toUpper();
}

QString InfoTexts::generalMegabytes(qint64 bytes)
{
    // The 'g' form drops trailing zeros: 1572864 bytes give "1.5 Mb", and exactly 1048576 give "1
    // Mb".
    return QString::number(double(bytes) / Megabyte, 'g', 15) + QStringLiteral(" Mb");
}

int InfoTexts::freePercent(qint64 freeBytes, qint64 totalBytes)
{
    // A zero total gives 0 instead of dividing by zero. Ties go to the even neighbour: 1 byte free
    // of 8 is 12.5, which becomes 12, and 3 of 8 is 37.5, which becomes 38.
    if (totalBytes <= 0)
        return 0;
    // nearbyint rounds in the current mode, which is to the nearest with ties to even.
    return int(std::nearbyint(double(freeBytes) / double(totalBytes) * 100.0));
}

QString InfoTexts::driveType(DriveFacts::Type type)
{
    switch (type) {
    case DriveFacts::Type::Removable:
        return QStringLiteral("Removable/Floppy");
    case DriveFacts::Type::Fixed:
        return QStringLiteral("Fixed");
    case DriveFacts::Type::Remote:
        return QStringLiteral("Remote (network)");
    case DriveFacts::Type::CdRom:
        return QStringLiteral("CD-ROM");
    case DriveFacts::Type::RamDisk:
        return QStringLiteral("Ram Disk");
    case DriveFacts::Type::Unknown:
        // Unknown falls through to the shared fallback text, as does any value outside the enum.
        break;
    }
    return QStringLiteral("Can not determine");
}

QString InfoTexts::fontSize(int logicalDpi)
{
    // Only exactly 96 and 120 dpi have names; every other value is custom.
    if (logicalDpi == 96)
        return QStringLiteral("Small Fonts");
    if (logicalDpi == 120)
        return QStringLiteral("Large Fonts");
    return QStringLiteral("Custom Font Size");
}

InfoTexts::Memory InfoTexts::memory(const MemoryFacts &facts, const QLocale &locale)
{
    Memory texts;
    texts.physicalTotal = megabytes(facts.totalPhysical, locale);
    texts.physicalAvailable = megabytes(facts.availablePhysical, locale);
    texts.load = QString::number(facts.load) + QStringLiteral(" %");
    // The load is already the used share, so it serves as the pie without change.
    texts.loadPie = facts.load;
    texts.swapTotal = megabytes(facts.totalSwap, locale);
    texts.swapAvailable = megabytes(facts.availableSwap, locale);
    // Without swap there is no share to give: the figure stays empty and the pie shows
    // nothing used.
    if (facts.totalSwap > 0) {
        // With 1 GiB of swap free out of 4 GiB, the text reads 25.00 % and the pie 75, because
        // usedPie rounds the free share before subtracting it from 100.
        const double free = double(facts.availableSwap) * 100.0 / double(facts.totalSwap);
        texts.swapPercent = percent(free, locale);
        texts.swapPie = usedPie(free);
    }
    texts.virtualTotal = megabytes(facts.totalAddressSpace, locale);
    texts.virtualAvailable = megabytes(facts.availableAddressSpace, locale);
    if (facts.totalAddressSpace > 0) {
        const double free = double(facts.availableAddressSpace) * 100.0 / double(facts.totalAddressSpace);
        texts.virtualPercent = percent(free, locale);
        texts.virtualPie = usedPie(free);
    }
    return texts;
}

InfoTexts::Drive InfoTexts::drive(const DriveFacts &facts)
{
    Drive texts;
    texts.type = driveType(facts.type);
    // The serial is shown only for a known volume that has one.
    if (facts.volumeKnown) {
        texts.volumeName = facts.volumeName;
        if (facts.serial)
            texts.serial = serial(*facts.serial);
    }
    if (facts.spaceKnown) {
        texts.bytesPerSector = QString::number(facts.bytesPerSector);
        texts.sectorsPerCluster = QString::number(facts.sectorsPerCluster);
        texts.totalSpace = generalMegabytes(facts.totalBytes);
        texts.freeSpace = generalMegabytes(facts.freeBytes);
        texts.reservedSpace = generalMegabytes(facts.reservedBytes);
        const int free = freePercent(facts.freeBytes, facts.totalBytes);
        texts.freePercent = QString::number(free) + QStringLiteral(" %");
        // A free share of 12 gives a pie of 88; without known space the pie keeps its default of
        // 100.
        texts.pie = 100 - free;
    }
    return texts;
}

InfoTexts::Video InfoTexts::video(const VideoFacts &facts)
{
    Video texts;
    texts.resolution =
        QStringLiteral("%1  X  %2").arg(facts.resolution.width()).arg(facts.resolution.height());
    texts.fontSize = fontSize(facts.logicalDpi);
    // A display that does not report interlacing gives NotReported, not a guess either way.
    texts.mode = !facts.interlaced ? NotReported
        : *facts.interlaced        ? QStringLiteral("Interlaced")
                                   : QStringLiteral("Non Interlaced");
    // The mode's own rate comes first. A mode known to lack timing gives no rate rather than the
    // screen's, and only otherwise is the screen's rate used.
    const std::optional<double> refresh = facts.refreshHz ? facts.refreshHz
        : facts.modeWithoutTiming                         ? std::nullopt
                                                          : facts.screenRefreshHz;
    texts.refreshRate =
        refresh ? QString::number(std::lround(*refresh)) + QStringLiteral(" ±1 Hz") : NotReported;
    texts.horizontal = facts.horizontalKHz
        ? QString::number(std::lround(*facts.horizontalKHz)) + QStringLiteral(" ±1 kHz")
        : NotReported;
    // The vertical frequency is the mode's frame rate, so in hertz.
    texts.vertical = facts.verticalHz
        ? QString::number(std::lround(*facts.verticalHz)) + QStringLiteral(" ±1 Hz")
        : NotReported;
    return texts;
}

QList<int> InfoTexts::buttonLefts(const QList<int> &widths)
{
    QList<int> lefts;
    // Widths 30, 30 and 40 give left edges 10, 46 and 82.
    int left = 10;
    for (int width : widths) {
        lefts << left;
        left += width + 6;
    }
    return lefts;
}

} // namespace Orvo::SysInfo

// The computer-information figures: what the readers take out of the kernel's texts, and
// the number rules of the four windows (serials, shares, megabytes, pie positions).
#include "core/sysinfo/InfoTexts.h"

#include <QtTest>

#include <sys/statvfs.h>

using namespace Orvo::SysInfo;

// Each private slot is one test; a slot named X_data fills a table whose rows X then runs one by
// one, fetching each column by name.
class TestInfoTexts final : public QObject {
    Q_OBJECT

private slots:
    void serial_data()
    {
        QTest::addColumn<quint32>("serial");
        QTest::addColumn<QString>("shown");
        // The high 16 bits come before the dash and the low 16 bits after it, each in hex
        // right-aligned in four places.
        QTest::newRow("full halves") << quint32(0x1A2B3C4D) << "1A2B-3C4D";
        // 0x00AB0001 splits into 0x00AB and 0x0001, shown as "  AB" and "   1": leading zeros
        // become spaces.
        QTest::newRow("padded with spaces") << quint32(0x00AB0001) << "  AB-   1";
        QTest::newRow("zero") << quint32(0) << "   0-   0";
        // The case of the literal's digits does not change the value; the row checks that the text
        // uses upper-case letters.
        QTest::newRow("upper case") << quint32(0xFFFFabcd) << "FFFF-ABCD";
    }
    void serial()
    {
        QFETCH(quint32, serial);
        QFETCH(QString, shown);
        QCOMPARE(InfoTexts::serial(serial), shown);
    }

    void serialFromUuid_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("shown");
        // A FAT serial already in the dashed eight-digit form passes through unchanged.
        QTest::newRow("FAT") << "1A2B-3C4D"
                             << "1A2B-3C4D";
        // Of a sixteen-digit NTFS serial, the last eight digits are taken.
        QTest::newRow("NTFS low half") << "0123456789ABCDEF"
                                       << "89AB-CDEF";
        // An ext4 UUID gives its first eight hex digits, 0c5d3e0f, and the serial's padding turns
        // the leading zero into a space.
        QTest::newRow("ext4 first eight") << "0c5d3e0f-8e9b-4b84-a9d2-3f4c5d6e7f80"
                                          << " C5D-3E0F";
        // Too few digits, or a digit that is not hex, gives no serial, which the slot turns into
        // an empty text.
        QTest::newRow("too short") << "12-34"
                                   << "";
        QTest::newRow("not hex") << "ZZZZ-ZZZZ"
                                 << "";
    }
    void serialFromUuid()
    {
        QFETCH(QString, uuid);
        QFETCH(QString, shown);
        const std::optional<quint32> serial = DriveFacts::serialFromUuid(uuid);
        QCOMPARE(serial ? InfoTexts::serial(*serial) : QString(), shown);
    }

    void freePercent_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("percent");
        QTest::newRow("quarter") << qint64(25) << qint64(100) << 25;
        // Exact halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5
        // and gives 38.
        QTest::newRow("half down to even") << qint64(1) << qint64(8) << 12; // 12.5
        QTest::newRow("half up to even") << qint64(3) << qint64(8) << 38;   // 37.5
        // 1 of 3 is 33.33…, rounded to the nearest whole number, 33.
        QTest::newRow("nearest") << qint64(1) << qint64(3) << 33;
        // 3 TiB free of 4 TiB: byte counts well past 32 bits must still give 75.
        QTest::newRow("beyond 4 GB") << qint64(3) * (qint64(1) << 40) << qint64(4) * (qint64(1) << 40) << 75;
        // A volume of zero bytes expects 0 % rather than a division by its zero total.
        QTest::newRow("empty volume") << qint64(0) << qint64(0) << 0;
    }
    void freePercent()
    {
        QFETCH(qint64, free);
        QFETCH(qint64, total);
        QFETCH(int, percent);
        QCOMPARE(InfoTexts::freePercent(free, total), percent);
    }

    void driveTexts()
    {
        DriveFacts drive;
        drive.type = DriveFacts::Type::Fixed;
        drive.volumeKnown = true;
        drive.volumeName = QStringLiteral("DATA");
        drive.serial = 0x00AB0001;
        drive.spaceKnown = true;
        drive.bytesPerSector = 512;
        drive.sectorsPerCluster = 8;
        drive.totalBytes = qint64(1000) * 1048576 + 524288; // 1000.5 MB
        drive.freeBytes = qint64(250) * 1048576 + 131072;   // a quarter of it
        // Bytes are divided by 1048576 and shown with only the decimals the value needs: the total
        // gives 1000.5 and the free bytes 250.125.
        InfoTexts::Drive texts = InfoTexts::drive(drive);
        QCOMPARE(texts.type, QStringLiteral("Fixed"));
        QCOMPARE(texts.volumeName, QStringLiteral("DATA"));
        QCOMPARE(texts.serial, QStringLiteral("  AB-   1"));
        QCOMPARE(texts.bytesPerSector, QStringLiteral("512"));
        QCOMPARE(texts.sectorsPerCluster, QStringLiteral("8"));
        QCOMPARE(texts.totalSpace, QStringLiteral("1000.5 Mb"));
        QCOMPARE(texts.freeSpace, QStringLiteral("250.125 Mb"));
        QCOMPARE(texts.freePercent, QStringLiteral("25 %"));
        // 250.125 of 1000.5 is exactly a quarter free, and the pie shows the used share, 100 − 25
        // = 75.
        QCOMPARE(texts.pie, 75);
        // reservedBytes was never set, so the reserved space reads 0 Mb.
        QCOMPARE(texts.reservedSpace, QStringLiteral("0 Mb"));
        drive.reservedBytes = qint64(50) * 1048576;
        QCOMPARE(InfoTexts::drive(drive).reservedSpace, QStringLiteral("50 Mb"));
        // Reserving 50 MB leaves the free text as it was: the reserved bytes are not taken out of
        // the free space.
        QCOMPARE(InfoTexts::drive(drive).freeSpace, QStringLiteral("250.125 Mb"));

        // A 2 TB volume: the general form has no separators and no exponent.
        drive.totalBytes = qint64(2) << 40;
        // (2 << 40) / 1048576 = 2097152, written out in full.
        QCOMPARE(InfoTexts::drive(drive).totalSpace, QStringLiteral("2097152 Mb"));

        // A drive without a medium: its type, the rest empty, the pie full.
        DriveFacts empty;
        empty.type = DriveFacts::Type::CdRom;
        texts = InfoTexts::drive(empty);
        QCOMPARE(texts.type, QStringLiteral("CD-ROM"));
        // With nothing known of the volume, the seven texts checked here are all expected empty;
        // the type still shows, and the pie expects 100.
        for (const QString &field :
             {texts.volumeName, texts.serial, texts.bytesPerSector, texts.sectorsPerCluster, texts.totalSpace,
              texts.freeSpace, texts.freePercent})
            QVERIFY(field.isEmpty());
        QCOMPARE(texts.pie, 100);
    }

    void classify_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<QString>("type");
        QTest::newRow("disk") << "ext4"
                              << "/dev/nvme0n1p2" << false << "Fixed";
        // A removable vfat stick is reported under the floppy type.
        QTest::newRow("stick") << "vfat"
                               << "/dev/sdb1" << true << "Removable/Floppy";
        // Network file systems count as remote whether the device is host:path for NFS or
        // //host/share for CIFS.
        QTest::newRow("nfs") << "nfs4"
                             << "server:/export" << false << "Remote (network)";
        QTest::newRow("samba") << "cifs"
                               << "//server/share" << false << "Remote (network)";
        QTest::newRow("disc") << "iso9660"
                              << "/dev/sr0" << true << "CD-ROM";
        // tmpfs shows as Ram Disk.
        QTest::newRow("memory") << "tmpfs"
                                << "tmpfs" << false << "Ram Disk";
        // A container's overlay root counts as Fixed, not as unknown.
        QTest::newRow("container root") << "overlay"
                                        << "overlay" << false << "Fixed";
        // An unrecognised FUSE type falls to Can not determine.
        QTest::newRow("unknown") << "fuse.mystery"
                                 << "mystery" << false << "Can not determine";
    }
    void classify()
    {
        QFETCH(QString, fileSystem);
        QFETCH(QString, device);
        QFETCH(bool, removable);
        QFETCH(QString, type);
        QCOMPARE(InfoTexts::driveType(DriveFacts::classify(fileSystem, device, removable)), type);
    }

    void userVolumes()
    {
        // A root ext4, a vfat stick under /run/media and tmpfs at /tmp are user volumes, but tmpfs
        // at /run/user/1000 or /dev/shm is not.
        QVERIFY(DriveFacts::isUserVolume("ext4", "/"));
        QVERIFY(DriveFacts::isUserVolume("vfat", "/run/media/ann/STICK"));
        QVERIFY(DriveFacts::isUserVolume("tmpfs", "/tmp"));
        QVERIFY(!DriveFacts::isUserVolume("tmpfs", "/run/user/1000"));
        QVERIFY(!DriveFacts::isUserVolume("tmpfs", "/dev/shm"));
        // Kernel pseudo file systems and squashfs images under /snap are left out.
        QVERIFY(!DriveFacts::isUserVolume("proc", "/proc"));
        QVERIFY(!DriveFacts::isUserVolume("cgroup2", "/sys/fs/cgroup"));
        QVERIFY(!DriveFacts::isUserVolume("squashfs", "/snap/core/1"));
    }

    void freeSpaceIsWhatTheUserCanWrite()
    {
        // Blocks kept for root are not free to the user; df's "Available" is statvfs f_bavail.
        struct statvfs figures {};
        QVERIFY(::statvfs("/", &figures) == 0);
        // f_bavail counts the blocks an unprivileged user may fill; multiplied by the fragment
        // size it gives bytes.
        const qint64 available = qint64(figures.f_bavail) * qint64(figures.f_frsize);
        // f_bfree also counts the blocks kept for root, so f_bfree minus f_bavail is the reserve
        // that reservedBytes should match.
        const qint64 unreserved = qint64(figures.f_bfree) * qint64(figures.f_frsize);
        const DriveFacts root = DriveFacts::read(QStringLiteral("/"));
        QVERIFY(root.spaceKnown);
        // Other programs write meanwhile: a few megabytes either way.
        const qint64 slack = qint64(64) << 20;
        QVERIFY2(qAbs(root.freeBytes - available) < slack,
                 qPrintable(QStringLiteral("%1 against %2").arg(root.freeBytes).arg(available)));
        QVERIFY(qAbs(root.reservedBytes - (unreserved - available)) < slack);
    }

    void oneEntryPerVolume()
    {
        // The helper fills just the device and the mount path, the only fields this test sets.
        auto drive = [](const char *device, const char *path) {
            DriveFacts facts;
            facts.device = QLatin1String(device);
            facts.rootPath = QLatin1String(path);
            return facts;
        };
        // A container's root and the files bound into it from the same disk, a second disk,
        // and two memory file systems, which share a device name but are apart.
        const QList<DriveFacts> mounted = {
            drive("/dev/vda", "/etc/hosts"), drive("/dev/vda", "/"), drive("/dev/vda", "/etc/resolv.conf"),
            drive("/dev/vdb", "/data"),      drive("tmpfs", "/tmp"), drive("tmpfs", "/var/tmp")};
        QStringList kept;
        for (const DriveFacts &facts : DriveFacts::onePerVolume(mounted))
            kept << facts.rootPath;
        // The three /dev/vda entries collapse to the one at /, although /etc/hosts comes first;
        // both tmpfs entries are kept despite sharing a device name.
        QCOMPARE(kept, QStringList({"/", "/data", "/tmp", "/var/tmp"}));
    }

    void desktopDpi_data()
    {
        QTest::addColumn<double>("logicalDpi");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("fontSize");
        QTest::newRow("96 dpi") << 96.0 << 1.0 << "Small Fonts";
        // Logical DPI times the device-pixel ratio is what counts: 96 × 1.25 = 120 gives the same
        // Large Fonts as 120 at ratio 1.
        QTest::newRow("Xft.dpi 120: drawn at 125 %") << 96.0 << 1.25 << "Large Fonts";
        QTest::newRow("120 dpi without scaling") << 120.0 << 1.0 << "Large Fonts";
        // 96 × 1.5 = 144 lies beyond Large Fonts.
        QTest::newRow("Xft.dpi 144") << 96.0 << 1.5 << "Custom Font Size";
    }
    void desktopDpi()
    {
        QFETCH(double, logicalDpi);
        QFETCH(double, ratio);
        QFETCH(QString, fontSize);
        QCOMPARE(InfoTexts::fontSize(VideoFacts::desktopDpi(logicalDpi, ratio)), fontSize);
    }

    void buttonLefts()
    {
        // Three drives of the original width stand at 10, 46 and 82.
        QCOMPARE(InfoTexts::buttonLefts({30, 30, 30}), (QList<int>{10, 46, 82}));
        // Each left is the previous left plus that button's width plus 6: 10 + 30 + 6 = 46, then
        // 46 + 60 + 6 = 112 after the wide button.
        QCOMPARE(InfoTexts::buttonLefts({30, 60, 30}), (QList<int>{10, 46, 112}));
    }

    void memory()
    {
        const QString meminfo = QStringLiteral("MemTotal:       16303428 kB\n"
                                               "MemFree:          512000 kB\n"
                                               "MemAvailable:    4075857 kB\n"
                                               "Buffers:          100000 kB\n"
                                               "Cached:          3000000 kB\n"
                                               "SwapTotal:       2097148 kB\n"
                                               "SwapFree:        1048574 kB\n");
        const QString status =
            QStringLiteral("Name:\tOrvoOffice\nVmPeak:\t 900000 kB\nVmSize:\t  524288 kB\n");
        const quint64 space = quint64(1) << 47;
        const MemoryFacts facts = MemoryFacts::parse(meminfo, status, space);
        // The kB figures are multiplied by 1024 to give bytes.
        QCOMPARE(facts.totalPhysical, quint64(16303428) * 1024);
        QCOMPARE(facts.availablePhysical, quint64(4075857) * 1024);
        // MemAvailable is exactly a quarter of MemTotal (16303428 / 4 = 4075857), so the load is
        // 75.
        QCOMPARE(facts.load, 75);
        // The available address space is the whole space, here 2^47 bytes, less the process's
        // VmSize of 524288 kB; VmPeak plays no part in the expected value.
        QCOMPARE(facts.availableAddressSpace, space - quint64(524288) * 1024);

        const InfoTexts::Memory texts = InfoTexts::memory(facts, QLocale::c());
        // Megabytes are kB / 1024 with two decimals and the locale's group separator: 16303428 /
        // 1024 = 15921.316… gives "15,921.32".
        QCOMPARE(texts.physicalTotal, QStringLiteral("15,921.32 Mb"));
        QCOMPARE(texts.physicalAvailable, QStringLiteral("3,980.33 Mb"));
        QCOMPARE(texts.load, QStringLiteral("75 %"));
        QCOMPARE(texts.loadPie, 75);
        // 2097148 kB / 1024 = 2047.996…, which rounds to 2,048.00; SwapFree is exactly half of it,
        // so the text is 50.00 % and the pie 50.
        QCOMPARE(texts.swapTotal, QStringLiteral("2,048.00 Mb"));
        QCOMPARE(texts.swapAvailable, QStringLiteral("1,024.00 Mb"));
        QCOMPARE(texts.swapPercent, QStringLiteral("50.00 %"));
        QCOMPARE(texts.swapPie, 50);
        // 2^47 bytes is 2^27 = 134217728 MB, and taking off VmSize's 512 MB leaves 134217216.
        QCOMPARE(texts.virtualTotal, QStringLiteral("134,217,728.00 Mb"));
        QCOMPARE(texts.virtualAvailable, QStringLiteral("134,217,216.00 Mb"));
        // The free share, about 99.9996 %, rounds to 100.00 %, and the pie, the used share, to 0.
        QCOMPARE(texts.virtualPercent, QStringLiteral("100.00 %"));
        QCOMPARE(texts.virtualPie, 0);

        // The user's separators, in a German locale.
        QCOMPARE(InfoTexts::megabytes(quint64(1536) * 1048576 + 524288, QLocale(QLocale::German)),
                 QStringLiteral("1.536,50 Mb"));

        // No swap: no share to show, nothing used; an old kernel without MemAvailable.
        const MemoryFacts old = MemoryFacts::parse(QStringLiteral("MemTotal: 1000 kB\nMemFree: 100 kB\n"
                                                                  "Buffers: 50 kB\nCached: 100 kB\n"
                                                                  "SwapTotal: 0 kB\nSwapFree: 0 kB\n"),
                                                   QString(), 4096);
        // Without MemAvailable, the free memory is MemFree + Buffers + Cached = 100 + 50 + 100 =
        // 250 kB, so the load is 75 of 1000.
        QCOMPARE(old.availablePhysical, quint64(250) * 1024);
        QCOMPARE(old.load, 75);
        const InfoTexts::Memory none = InfoTexts::memory(old, QLocale::c());
        // Zero swap still shows a total of 0.00 Mb, but the percent is empty and the pie is 0.
        QCOMPARE(none.swapTotal, QStringLiteral("0.00 Mb"));
        QVERIFY(none.swapPercent.isEmpty());
        QCOMPARE(none.swapPie, 0);
    }

    void swapShareRounding_data()
    {
        QTest::addColumn<quint64>("available");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("pie");
        // The pie shows 100 less the free share rounded half away from zero.
        QTest::newRow("a third free") << quint64(1000) << "33.33 %" << 67;
        QTest::newRow("half way") << quint64(1500) << "50.00 %" << 50;
        // 375 of 3000 is 12.5 %, rounded away from zero to 13, so the pie is 87, not the 88 that
        // rounding 87.5 would give.
        QTest::newRow("12.5 rounds up") << quint64(375) << "12.50 %" << 87;
        QTest::newRow("all free") << quint64(3000) << "100.00 %" << 0;
    }
    void swapShareRounding()
    {
        QFETCH(quint64, available);
        QFETCH(QString, percent);
        QFETCH(int, pie);
        MemoryFacts facts;
        // Only the swap figures are set; the other fields stay at their defaults.
        facts.totalSwap = 3000;
        facts.availableSwap = available;
        const InfoTexts::Memory texts = InfoTexts::memory(facts, QLocale::c());
        QCOMPARE(texts.swapPercent, percent);
        QCOMPARE(texts.swapPie, pie);
    }

    void cpuInfo()
    {
        const QString x86 = QStringLiteral("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                                           "model name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n"
                                           "cpu MHz\t\t: 799.932\nflags\t\t: fpu vme de mmx sse sse2\n\n"
                                           "processor\t: 1\nvendor_id\t: GenuineIntel\n"
                                           "model name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n"
                                           "cpu MHz\t\t: 3400.000\nflags\t\t: fpu vme de mmx sse sse2\n");
        // The second argument, 3400000, becomes 3400 MHz once divided by 1000, and it takes
        // precedence over the current speeds read from the text.
        CpuFacts cpu = SystemFacts::parseCpuInfo(x86, 3400000);
        // Processors are counted by their entries in the text: two here.
        QCOMPARE(cpu.count, 2);
        QCOMPARE(cpu.vendor, QStringLiteral("GenuineIntel"));
        QCOMPARE(cpu.model, QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"));
        QCOMPARE(cpu.mhz, 3400); // nominal, not the current 800
        // mmx is read from the flags list; overDrive stays false for this text.
        QVERIFY(cpu.mmx);
        QVERIFY(!cpu.overDrive);
        // Without cpufreq the first processor's current speed stands in.
        QCOMPARE(SystemFacts::parseCpuInfo(x86).mhz, 800);

        const QString arm =
            QStringLiteral("processor\t: 0\nBogoMIPS\t: 108.00\nFeatures\t: fp asimd evtstrm\n"
                           "CPU implementer\t: 0x41\n");
        // The ARM text has no vendor, model, MHz or flags lines, and its Features line holds no
        // mmx, so the flag is false and the unknown speed is -1.
        cpu = SystemFacts::parseCpuInfo(arm);
        QCOMPARE(cpu.count, 1);
        QVERIFY(!cpu.mmx);
        QCOMPARE(cpu.mhz, -1);
    }

    void operatingSystem()
    {
        OsFacts os = SystemFacts::parseOs(QStringLiteral("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                                         "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"),
                                          QStringLiteral("Linux"), QStringLiteral("6.1.0-18-amd64"));
        // The name is the PRETTY_NAME value without its quotes.
        QCOMPARE(os.name, QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
        // The version is the first two numbers of the kernel release, and the build is the whole
        // release.
        QCOMPARE(os.version, QStringLiteral("6.1"));
        QCOMPARE(os.build, QStringLiteral("6.1.0-18-amd64"));
        // With no os-release text, the kernel's name stands in for the name, and a release that
        // does not start with numbers gives no version.
        os = SystemFacts::parseOs(QString(), QStringLiteral("Linux"), QStringLiteral("weird"));
        QCOMPARE(os.name, QStringLiteral("Linux"));
        QVERIFY(os.version.isEmpty());
    }

    void video_data()
    {
        QTest::addColumn<QString>("xrandr");
        QTest::addColumn<QStringList>("shown"); // mode, refresh, horizontal, vertical
        // The mode marked *current is the one read, and the 1280x1024 mode after it is ignored;
        // the h clock of 67.50 kHz rounds to 68 and the v clock to 60.
        QTest::newRow("monitor") << QStringLiteral(
            "  1920x1080 (0x48) 148.500MHz +HSync +VSync *current +preferred\n"
            "        h: width  1920 start 2008 end 2052 total 2200 skew    0 clock  67.50KHz\n"
            "        v: height 1080 start 1084 end 1089 total 1125           clock  60.00Hz\n"
            "  1280x1024 (0x49) 108.000MHz +HSync +VSync\n"
            "        h: width  1280 start 1328 end 1440 total 1688 skew    0 clock  63.98KHz\n"
            "        v: height 1024 start 1025 end 1028 total 1066           clock  60.02Hz\n")
                                 << QStringList{"Non Interlaced", "60 ±1 Hz", "68 ±1 kHz", "60 ±1 Hz"};
        // An "i" after the size and the Interlace flag make the mode Interlaced; 28.12 kHz rounds
        // to 28.
        QTest::newRow("interlaced") << QStringLiteral(
            "  1920x1080i (0x50) 74.250MHz +HSync +VSync Interlace *current\n"
            "        h: width  1920 start 2448 end 2492 total 2640 skew    0 clock  28.12KHz\n"
            "        v: height 1080 start 1084 end 1094 total 1125           clock  50.00Hz\n")
                                    << QStringList{"Interlaced", "50 ±1 Hz", "28 ±1 kHz", "50 ±1 Hz"};
        // Zero clocks count as not reported, and so does the refresh rate, although
        // screenRefreshHz holds 60.
        QTest::newRow("virtual display")
            << QStringLiteral(
                   "  1280x900 (0x3a)  0.000MHz *current\n"
                   "        h: width  1280 start    0 end    0 total    0 skew    0 clock   0.00KHz\n"
                   "        v: height  900 start    0 end    0 total    0           clock   0.00Hz\n")
            << QStringList{"not reported", "not reported", "not reported", "not reported"};
        // With no xrandr text at all, only the refresh rate remains, taken from screenRefreshHz.
        QTest::newRow("no X server") << QString()
                                     << QStringList{"not reported", "60 ±1 Hz", "not reported",
                                                    "not reported"};
    }
    void video()
    {
        QFETCH(QString, xrandr);
        QFETCH(QStringList, shown);
        VideoFacts facts;
        facts.resolution = QSize(800, 600);
        facts.logicalDpi = 96;
        // What a windowing system says of a display that gives no timing is only a default.
        facts.screenRefreshHz = 60.0;
        facts.takeModeTiming(xrandr);
        const InfoTexts::Video texts = InfoTexts::video(facts);
        // The resolution text is the width and height with "  X  " between them.
        QCOMPARE(texts.resolution, QStringLiteral("800  X  600"));
        QCOMPARE(texts.fontSize, QStringLiteral("Small Fonts"));
        QCOMPARE((QStringList{texts.mode, texts.refreshRate, texts.horizontal, texts.vertical}), shown);
    }

    void fontSize()
    {
        QCOMPARE(InfoTexts::fontSize(96), QStringLiteral("Small Fonts"));
        QCOMPARE(InfoTexts::fontSize(120), QStringLiteral("Large Fonts"));
        QCOMPARE(InfoTexts::fontSize(144), QStringLiteral("Custom Font Size"));
    }
};

// Creates the application object that QtTest needs and runs every private slot of TestInfoTexts;
// the .moc include supplies the meta-object for its Q_OBJECT.
QTEST_MAIN(TestInfoTexts)
#include "tst_infotexts.moc"

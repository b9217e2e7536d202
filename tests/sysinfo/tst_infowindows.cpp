// The four information windows as a user meets them: the drive buttons and what a press
// shows, Refresh reading again, the display-only boxes, the timing arriving late, the pie.
#include "ui/sysinfo/TInfoDrivesForm.h"
#include "ui/sysinfo/TInfoMemForm.h"
#include "ui/sysinfo/TInfoSysForm.h"
#include "ui/sysinfo/TInfoVidForm.h"
#include "ui/sysinfo/TSimplePie.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace Orvo;
using SysInfo::DriveFacts;

// Each test builds one window straight from facts or reader callbacks passed to its constructor,
// then finds widgets by object name and compares what they display.
class TestInfoWindows final : public QObject {
    Q_OBJECT

    static QString text(const QWidget &window, const char *name)
    {
        // A missing label yields a non-empty marker such as "<no LblMode>", so a failed comparison
        // names the absent label, and an isEmpty check on it can never pass by accident.
        const auto *label = window.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    }

private slots:
    // Rows cover a value inside the range, one below it (-5 kept as 0) and one above it (250 kept
    // as 100).
    void pieClampsItsPosition_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("kept");
        QTest::newRow("inside") << 42 << 42;
        QTest::newRow("below") << -5 << 0;
        QTest::newRow("above") << 250 << 100;
    }
    void pieClampsItsPosition()
    {
        QFETCH(int, given);
        QFETCH(int, kept);
        Ui::TSimplePie pie;
        pie.setPosition(given);
        QCOMPARE(pie.Position(), kept);
    }

    // A quarter used paints about a quarter of the disc's top in the used colour.
    void pieDrawsItsShare()
    {
        // The two colours differ from each other and from the background, so each pixel counts as
        // used, base or neither.
        Ui::TSimplePie pie;
        pie.setBasecolor(QColor(0, 255, 0));
        pie.setUsedcolor(QColor(128, 128, 255));
        pie.resize(200, 140);
        // Only pixels that exactly match one of the two colours are counted, so the background and
        // blended edge pixels drop out and the share is used / (used + base).
        auto usedShare = [&pie] {
            const QImage image = pie.grab().toImage();
            int used = 0, base = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    if (pixel == qRgb(128, 128, 255))
                        ++used;
                    else if (pixel == qRgb(0, 255, 0))
                        ++base;
                }
            }
            return double(used) / double(used + base);
        };
        pie.setPosition(25);
        // The 0.03 tolerance absorbs pixel rounding at the slice edges, so a measured 0.26 passes;
        // the failure message reports the measured share.
        QVERIFY2(qAbs(usedShare() - 0.25) < 0.03, qPrintable(QString::number(usedShare())));
        pie.setPosition(100);
        // At the ends no pixel of the other colour remains, so the share is exactly 1.0 here and
        // exactly 0.0 after setting 0.
        QCOMPARE(usedShare(), 1.0);
        pie.setPosition(0);
        QCOMPARE(usedShare(), 0.0);
    }

    void drivesWindow()
    {
        // Three volumes with captions A, C and D and roots "/mnt/A", "/mnt/C" and "/mnt/D".
        QList<DriveFacts> volumes;
        for (const char *letter : {"A", "C", "D"}) {
            DriveFacts drive;
            drive.rootPath = QStringLiteral("/mnt/") + QString::fromLatin1(letter);
            drive.caption = QString::fromLatin1(letter);
            volumes << drive;
        }
        QStringList asked;
        // The callback records every root it is asked for. A root ending in 'A' gets only a
        // Removable type, with no volume or space facts; any other root gets full facts.
        Ui::TInfoDrivesForm form(volumes, [&asked](const QString &root) {
            asked << root;
            DriveFacts drive;
            drive.rootPath = root;
            if (root.endsWith(QLatin1Char('A'))) { // a floppy drive without a disk
                drive.type = DriveFacts::Type::Removable;
                return drive;
            }
            drive.type = DriveFacts::Type::Fixed;
            drive.volumeKnown = true;
            drive.volumeName = QStringLiteral("SYSTEM");
            // Shown as "1A2B-3C4D": the upper and lower 16 bits in hex, joined by a dash.
            drive.serial = 0x1A2B3C4D;
            drive.spaceKnown = true;
            drive.bytesPerSector = 512;
            drive.sectorsPerCluster = 8;
            // 400 Mb total with 100 Mb free makes 25 % free, and the pie holds the used share, 100
            // - 25 = 75.
            drive.totalBytes = qint64(400) * 1048576;
            drive.freeBytes = qint64(100) * 1048576;
            return drive;
        });
        const QList<QToolButton *> buttons = form.driveButtons();
        QCOMPARE(buttons.size(), 3);
        QList<int> lefts;
        for (QToolButton *button : buttons) {
            lefts << button->x();
            QVERIFY(button->font().bold());
        }
        QCOMPARE(buttons[0]->text(), QStringLiteral("A"));
        // The buttons sit 36 pixels apart, starting 10 pixels in.
        QCOMPARE(lefts, (QList<int>{10, 46, 82}));
        // Nothing is shown before a press.
        QVERIFY(asked.isEmpty());
        QVERIFY(text(form, "LblDriveType").isEmpty());

        buttons[1]->click();
        QCOMPARE(asked, QStringList{"/mnt/C"});
        QCOMPARE(text(form, "LblDriveType"), QStringLiteral("Fixed"));
        QCOMPARE(text(form, "LblVolumeName"), QStringLiteral("SYSTEM"));
        QCOMPARE(text(form, "LblSerialNumber"), QStringLiteral("1A2B-3C4D"));
        QCOMPARE(text(form, "LblBytesSector"), QStringLiteral("512"));
        QCOMPARE(text(form, "LblSectorsCluster"), QStringLiteral("8"));
        QCOMPARE(text(form, "LblTotalSpace"), QStringLiteral("400 Mb"));
        QCOMPARE(text(form, "LblFreeSpace"), QStringLiteral("100 Mb"));
        QCOMPARE(text(form, "LblFreePercent"), QStringLiteral("25 %"));
        // The pie holds the used percentage, not the free one: 100 - 25 = 75.
        QCOMPARE(form.findChild<Ui::TSimplePie *>(QStringLiteral("PieChart"))->Position(), 75);

        // The pressed button stays down until another is pressed; an empty drive empties
        // the fields and fills the pie.
        buttons[0]->click();
        QVERIFY(buttons[0]->isChecked() && !buttons[1]->isChecked());
        QCOMPARE(text(form, "LblDriveType"), QStringLiteral("Removable/Floppy"));
        QVERIFY(text(form, "LblVolumeName").isEmpty());
        QVERIFY(text(form, "LblSerialNumber").isEmpty());
        QVERIFY(text(form, "LblTotalSpace").isEmpty());
        // With no space known, the pie stands at 100.
        QCOMPARE(form.findChild<Ui::TSimplePie *>(QStringLiteral("PieChart"))->Position(), 100);
    }

    void memoryRefreshReadsAgain()
    {
        // Each call to the reader gives different figures, so a second read shows up on screen.
        // Call 1 gives 256 Mb available and a 75 % load; call 2 gives 512 Mb and 50 %.
        int reads = 0;
        Ui::TInfoMemForm form([&reads] {
            ++reads;
            SysInfo::MemoryFacts facts;
            facts.totalPhysical = quint64(1024) * 1048576;
            facts.availablePhysical = quint64(256 * reads) * 1048576;
            facts.load = 100 - 25 * reads;
            facts.totalSwap = quint64(100) * 1048576;
            facts.availableSwap = quint64(25) * 1048576;
            return facts;
        });
        // The constructor reads once.
        QCOMPARE(reads, 1);
        // The expected text is built with the default locale, so the decimal separator matches
        // whatever the form uses.
        QCOMPARE(text(form, "LblPhysAvail"), QLocale().toString(256.0, 'f', 2) + QStringLiteral(" Mb"));
        QCOMPARE(text(form, "LblGlobalLoad"), QStringLiteral("75 %"));
        QCOMPARE(form.findChild<Ui::TSimplePie *>(QStringLiteral("PieGlobalLoad"))->Position(), 75);
        // The page file pie shows the used swap: 25 of 100 Mb is available, so 75. The virtual
        // fields are left at their defaults here, and that pie shows 0.
        QCOMPARE(form.findChild<Ui::TSimplePie *>(QStringLiteral("PiePageFile"))->Position(), 75);
        QCOMPARE(form.findChild<Ui::TSimplePie *>(QStringLiteral("PieVirtual"))->Position(), 0);
        // Refresh calls the reader again and redraws every field from the new figures.
        form.findChild<QAbstractButton *>(QStringLiteral("BtnRefresh"))->click();
        QCOMPARE(reads, 2);
        QCOMPARE(text(form, "LblPhysAvail"), QLocale().toString(512.0, 'f', 2) + QStringLiteral(" Mb"));
        QCOMPARE(text(form, "LblGlobalLoad"), QStringLiteral("50 %"));
        QCOMPARE(form.findChild<Ui::TSimplePie *>(QStringLiteral("PieGlobalLoad"))->Position(), 50);
    }

    void systemBoxesOnlyDisplay()
    {
        SysInfo::SystemFacts facts;
        facts.userName = QStringLiteral("ann");
        facts.cpu.count = 4;
        facts.cpu.mhz = 2400;
        facts.cpu.mmx = true;
        Ui::TInfoSysForm form(facts);
        QCOMPARE(text(form, "LblUserName"), QStringLiteral("ann"));
        QCOMPARE(text(form, "LblCPUCount"), QStringLiteral("4"));
        QCOMPARE(text(form, "LblCPUSpeed"), QStringLiteral("2400 MHz"));
        auto *mmx = form.findChild<QCheckBox *>(QStringLiteral("CkBxMMX"));
        auto *overDrive = form.findChild<QCheckBox *>(QStringLiteral("CkBxOverDrive"));
        QVERIFY(mmx->isChecked() && !overDrive->isChecked());
        // Clicks leave both boxes as the facts set them, whether the box was checked or not.
        mmx->click();
        overDrive->click();
        QVERIFY(mmx->isChecked());
        QVERIFY(!overDrive->isChecked());
        mmx->toggle(); // the keyboard's way
        QVERIFY(mmx->isChecked());
    }

    void videoTimingArrivesLate()
    {
        SysInfo::VideoFacts facts;
        facts.resolution = QSize(800, 600);
        facts.logicalDpi = 96;
        Ui::TInfoVidForm form(facts);
        // The resolution is written with two spaces on each side of the X, and 96 logical dpi is
        // shown as "Small Fonts".
        QCOMPARE(text(form, "LblResolution"), QStringLiteral("800  X  600"));
        QCOMPARE(text(form, "LblFontSize"), QStringLiteral("Small Fonts"));
        // Without an X display the measurement reports nothing, after the window is up.
        QSignalSpy shown(&form, &Ui::TInfoVidForm::timingShown);
        form.measureTiming();
        QVERIFY(shown.wait(5000));
        QCOMPARE(text(form, "LblMode"), QStringLiteral("not reported"));
        QCOMPARE(text(form, "LblHorzFreq"), QStringLiteral("not reported"));
        // showTiming takes a mode listing directly. With "-HSync -VSync" and no interlace flag the
        // mode reads Non Interlaced. The h: clock of 48.36KHz is shown as 48 kHz, and the v: clock
        // of 60.00Hz gives both the refresh rate and the vertical frequency.
        form.showTiming(QStringLiteral(
            "  1024x768 (0x4a) 65.000MHz -HSync -VSync *current\n"
            "        h: width  1024 start 1048 end 1184 total 1344 skew    0 clock  48.36KHz\n"
            "        v: height  768 start  771 end  777 total  806           clock  60.00Hz\n"));
        QCOMPARE(text(form, "LblMode"), QStringLiteral("Non Interlaced"));
        QCOMPARE(text(form, "LblRefreshRate"), QStringLiteral("60 ±1 Hz"));
        QCOMPARE(text(form, "LblHorzFreq"), QStringLiteral("48 ±1 kHz"));
        QCOMPARE(text(form, "LblVertFreq"), QStringLiteral("60 ±1 Hz"));
    }
};

QTEST_MAIN(TestInfoWindows)
#include "tst_infowindows.moc"

// Creating and extracting an archive of a ~150 MB mixed tree at level 9: the zip window, from
// the OK of its dialog to the result in the window, against Info-ZIP's zip -9 -r and unzip,
// alternating in one run. Both extract the same archive (ours), and each side's processor
// time is reported beside its wall time: on a shared machine the wall time also measures how
// the scheduler shares the cores.

#include "LoadAverage.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedPrompter.h"
#include "ui/zip/TZipForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace Orvo;

using Orvo::Bench::loadAverage;

namespace {

quint32 next(quint32 &seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

/// Text, records and already-compressed data, as a documents folder holds them.
void buildTree(const QString &root)
{
    quint32 seed = 42;
    const QList<QByteArray> words =
        QByteArray("the office letter contact meeting schedule report budget summary "
                   "account invoice total number address reply paragraph minutes agenda")
            .split(' ');
    for (int i = 0; i < 2000; ++i) { // 40 MB of prose in 20 KB files
        QDir().mkpath(root + QStringLiteral("/docs/%1").arg(i / 100));
        QFile file(root + QStringLiteral("/docs/%1/note%2.txt").arg(i / 100).arg(i));
        file.open(QIODevice::WriteOnly);
        QByteArray text;
        while (text.size() < 20 * 1024) {
            text += words[int(next(seed) % words.size())];
            text += next(seed) % 11 == 0 ? "\n" : " ";
        }
        file.write(text);
    }
    for (int i = 0; i < 50; ++i) { // 50 MB of records in 1 MB files
        QDir().mkpath(root + QStringLiteral("/records"));
        QFile file(root + QStringLiteral("/records/log%1.csv").arg(i));
        file.open(QIODevice::WriteOnly);
        QByteArray text;
        while (text.size() < 1024 * 1024)
            text += QByteArray::number(next(seed) % 100000) + ",2026-12-"
                + QByteArray::number(next(seed) % 28 + 1) + ",item" + QByteArray::number(next(seed) % 500)
                + "," + QByteArray::number(next(seed) % 9999) + "\n";
        file.write(text);
    }
    for (int i = 0; i < 30; ++i) { // 60 MB that does not compress (photos, archives)
        QDir().mkpath(root + QStringLiteral("/media"));
        QFile file(root + QStringLiteral("/media/photo%1.jpg").arg(i));
        file.open(QIODevice::WriteOnly);
        QByteArray bytes(2 * 1024 * 1024, '\0');
        for (auto &byte : bytes)
            byte = char(next(seed) >> 24);
        file.write(bytes);
    }
}

/// Wall time and processor time (user and system, all threads) of one run, in seconds.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// Our own side: wall time and this process's processor time (the window and the job alike).
class OwnClock {
public:
    void start()
    {
        m_cpu = cpuSeconds(RUSAGE_SELF);
        m_timer.start();
    }
    Timing stop() const { return {m_timer.elapsed() / 1000.0, cpuSeconds(RUSAGE_SELF) - m_cpu}; }

private:
    QElapsedTimer m_timer;
    double m_cpu = 0;
};

Timing peer(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    return {timer.elapsed() / 1000.0, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore};
}

Timing ourCreate(const QString &work)
{
    Test::ScriptedPrompter prompter;
    Test::RecordingOpener opener;
    Ui::TZipForm form(prompter, opener);
    form.show();
    prompter.files << work + QStringLiteral("/ours.zip");
    OwnClock timer;
    const auto expectation = Test::onNextModal(
        [&](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("Wildcards"))->setText(QStringLiteral("tree/*"));
            dialog->findChild<QPushButton *>(QStringLiteral("AddWildCardBtn"))->click();
            dialog->findChild<QCheckBox *>(QStringLiteral("RecurseChk"))->setChecked(true);
            dialog->findChild<QCheckBox *>(QStringLiteral("SaveDirInfoChk"))->setChecked(true);
            dialog->findChild<QCheckBox *>(QStringLiteral("RelativeDir"))->setChecked(true);
            timer.start();
            dialog->accept();
        },
        60000);
    QSignalSpy finished(&form, &Ui::TZipForm::operationFinished);
    form.NewZipBtnClick();
    finished.wait(600000);
    return timer.stop();
}

Timing ourExtract(const QString &work)
{
    Test::ScriptedPrompter prompter;
    Test::RecordingOpener opener;
    Ui::TZipForm form(prompter, opener);
    form.show();
    prompter.files << work + QStringLiteral("/ours.zip");
    // The archive is read on the job's thread; the extraction starts once it is shown.
    QSignalSpy opened(&form, &Ui::TZipForm::operationFinished);
    form.OpenZipBtnClick();
    opened.wait(600000);
    OwnClock timer;
    const auto expectation = Test::onNextModal(
        [&](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("DestDir"))
                ->setText(work + QStringLiteral("/out-ours"));
            dialog->findChild<QComboBox *>(QStringLiteral("Overwrite"))->setCurrentIndex(1);
            dialog->findChild<QCheckBox *>(QStringLiteral("RecreateDir"))->setChecked(true);
            timer.start();
            dialog->accept();
        },
        60000);
    QSignalSpy finished(&form, &Ui::TZipForm::operationFinished);
    form.BtnExtractFilesClick();
    finished.wait(600000);
    return timer.stop();
}

double median(QList<Timing> values, double Timing::*part)
{
    QList<double> parts;
    for (const Timing &value : values)
        parts << value.*part;
    std::sort(parts.begin(), parts.end());
    return parts[parts.size() / 2];
}

void report(const char *what, const QList<Timing> &ours, const char *peerName, const QList<Timing> &theirs)
{
    const double wall = median(ours, &Timing::wall);
    const double cpu = median(ours, &Timing::cpu);
    std::printf("  %s Orvo Zip %.2f s wall, %.2f s processor", what, wall, cpu);
    if (!theirs.isEmpty()) {
        const double peerWall = median(theirs, &Timing::wall);
        const double peerCpu = median(theirs, &Timing::cpu);
        std::printf("   %s %.2f s wall, %.2f s processor   ratio %.2f wall, %.2f processor", peerName,
                    peerWall, peerCpu, wall / peerWall, cpu / peerCpu);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir work;
    buildTree(work.filePath(QStringLiteral("tree")));
    const bool havePeers = !QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty();
    const QString loadBefore = loadAverage();
    QList<Timing> create, extract, zipTimes, unzipTimes;
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(work.filePath(QStringLiteral("ours.zip")));
        QDir(work.filePath(QStringLiteral("out-ours"))).removeRecursively();
        create << ourCreate(work.path());
        extract << ourExtract(work.path());
        if (havePeers) {
            QFile::remove(work.filePath(QStringLiteral("peer.zip")));
            QDir(work.filePath(QStringLiteral("out-peer"))).removeRecursively();
            zipTimes << peer(QStringLiteral("zip"), {"-9", "-r", "-q", "peer.zip", "tree"}, work.path());
            // The same archive our side extracted, so both sides do the same work.
            unzipTimes << peer(QStringLiteral("unzip"), {"-q", "-o", "ours.zip", "-d", "out-peer"},
                               work.path());
        }
    }
    std::printf("bench_zip: ~150 MB mixed tree, level 9, median of %d, load %s -> %s\n", rounds,
                qPrintable(loadBefore), qPrintable(loadAverage()));
    std::printf("  archives: Orvo Zip %.1f MB",
                QFileInfo(work.filePath(QStringLiteral("ours.zip"))).size() / 1048576.0);
    if (havePeers)
        std::printf(", zip -9 -r %.1f MB",
                    QFileInfo(work.filePath(QStringLiteral("peer.zip"))).size() / 1048576.0);
    std::printf("\n");
    report("create: ", create, "zip -9 -r", zipTimes);
    report("extract:", extract, "unzip (same archive)", unzipTimes);
    return 0;
}

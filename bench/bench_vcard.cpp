// Contacts in and out as vCard, from the command on the Contacts page to the rows shown (and
// the summary said), side by side with Python's vobject parsing and serialising the same file:
//   (a) Import... of 10,000 cards into an empty book, to the 10,000 rows in the grid;
//       vobject: readComponents over the file, every card parsed;
//   (b) Export... of the 10,000 contacts, to the file written and the summary shown;
//       vobject: serialize() of every parsed card, joined into one text.
// Rounds alternate (ours, then vobject); medians; wall time with processor time beside it
// (ours: this process, the worker included; vobject: its own process_time), the longest
// stall of the window's event loop, and the load average before and after.
// Usage: bench_vcard [cards [rounds]]   (run under QT_QPA_PLATFORM=offscreen)
#include "LoadAverage.h"
#include "StallMeter.h"
#include "core/store/TDataMod.h"
#include "support/ProgramFixture.h"
#include "ui/organizer/TContactsPage.h"
#include "ui/widgets/DbGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QEventLoop>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace Orvo;
using Orvo::Bench::loadAverage;
using Orvo::Bench::StallMeter;

namespace {

struct Timing {
    double wall = 0; // ms
    double cpu = 0;  // ms
    double stall = 0;
};

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

/// A book as a phone exports it: names with accents, a company, two numbers, an e-mail, an
/// address, categories and a note, some lines folded.
QByteArray cards(int count)
{
    static const char *first[] = {"Anna", "Jürgen", "Renée", "Chidi", "Marta", "Åse", "Luis", "Mei"};
    static const char *last[] = {"Müller",     "Lefèvre", "Okafor", "Nowak",
                                 "Søndergård", "García",  "Chen",   "Smith"};
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const QByteArray f = first[i % 8], l = last[(i / 8) % 8] + QByteArray::number(i);
        out += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + l + ";" + f + ";;;\r\nFN:" + f + " " + l + "\r\n";
        out += "ORG:Company " + QByteArray::number(i % 97) + "\r\n";
        out += "TEL;TYPE=WORK,VOICE:+49 30 555 " + QByteArray::number(1000 + i) + "\r\n";
        out += "TEL;TYPE=CELL:+49 171 555 " + QByteArray::number(2000 + i) + "\r\n";
        out += "EMAIL;TYPE=INTERNET:person" + QByteArray::number(i) + "@example.org\r\n";
        out += "ADR;TYPE=HOME:;;Hauptstraße " + QByteArray::number(i % 200) + ";Berlin;;10115;Germany\r\n";
        out += "CATEGORIES:Friends,Berlin\r\n";
        out += "NOTE:Met at the conference in " + QByteArray::number(2000 + i % 25)
            + "\\, talked about the project and agreed to call back after the holida\r\n ys.\r\n";
        out += "END:VCARD\r\n";
    }
    return out;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

/// Waits in the event loop, as the window idles, until `done` or a minute has passed. A 1 ms
/// timer looks; the loop sleeps in between, so the waiting costs no processor time.
bool waitFor(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    look.start();
    if (!done())
        loop.exec();
    return done();
}

/// One round of ours: a fresh book, Import... then Export..., each to the rows or file shown.
bool ours(const QString &file, const QString &out, int count, Timing &in, Timing &outTiming)
{
    Test::ProgramFixture fixture;
    if (!fixture.isValid())
        return false;
    Ui::TContactsPage page(fixture.context());
    page.resize(1000, 600);
    page.show();
    auto *grid = page.findChild<Ui::DbGrid *>(QStringLiteral("CbDBGridContacts"));
    StallMeter stalls;

    fixture.prompter.files.enqueue(file);
    stalls.start();
    QElapsedTimer clock;
    double cpu = processCpuMs();
    clock.start();
    page.CbBtnImportClick();
    if (!waitFor([&] { return fixture.prompter.shown.size() == 2 && grid->model().rowCount() == count; }))
        return false;
    in = {double(clock.nsecsElapsed()) / 1e6, processCpuMs() - cpu, stalls.stop()};
    fixture.prompter.clear();

    // The grid has one contact selected: the page asks whether only that one; No is all.
    fixture.prompter.answers.enqueue(Platform::Prompter::Button::No);
    fixture.prompter.files.enqueue(out);
    stalls.start();
    cpu = processCpuMs();
    clock.restart();
    page.CbBtnExportClick();
    if (!waitFor([&] { return fixture.prompter.shown.size() == 3; }))
        return false;
    outTiming = {double(clock.nsecsElapsed()) / 1e6, processCpuMs() - cpu, stalls.stop()};
    const bool whole =
        fixture.prompter.shown.last().startsWith(QString::number(count) + QStringLiteral(" contacts"));
    fixture.prompter.clear();
    return whole;
}

const char *const VobjectScript = R"(
import json, sys, time, vobject
text = open(sys.argv[1], encoding='utf-8').read()
w, c = time.perf_counter(), time.process_time()
parsed = list(vobject.readComponents(text))
for card in parsed:
    card.n, card.fn, card.tel_list, card.email  # every card's values read, as an import does
w1, c1 = time.perf_counter(), time.process_time()
out = ''.join(card.serialize() for card in parsed)
w2, c2 = time.perf_counter(), time.process_time()
print(json.dumps({'count': len(parsed), 'in': [(w1-w)*1e3, (c1-c)*1e3], 'out': [(w2-w1)*1e3, (c2-c1)*1e3]}))
)";

bool vobject(const QString &file, int count, Timing &in, Timing &out)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(VobjectScript), file});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return false;
    const QJsonObject result = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    if (result.value(QStringLiteral("count")).toInt() != count)
        return false;
    const auto timing = [&result](const char *key) {
        const QVariantList pair = result.value(QLatin1String(key)).toVariant().toList();
        return Timing{pair.value(0).toDouble(), pair.value(1).toDouble(), 0};
    };
    in = timing("in");
    out = timing("out");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.vcf"));
    QFile source(file);
    if (!source.open(QIODevice::WriteOnly) || source.write(cards(count)) < 0)
        return 1;
    source.close();
    const bool havePeer = QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                            {QStringLiteral("-c"), QStringLiteral("import vobject")})
        == 0;

    std::printf("bench_vcard: %d cards (%lld bytes), %d rounds; load average before %s\n", count,
                static_cast<long long>(QFileInfo(file).size()), rounds, qPrintable(loadAverage()));
    QList<double> inWall, inCpu, inStall, outWall, outCpu, outStall, pyInWall, pyInCpu, pyOutWall, pyOutCpu;
    for (int round = 0; round < rounds; ++round) {
        Timing in, out;
        if (!ours(file, dir.filePath(QStringLiteral("out%1.vcf").arg(round)), count, in, out)) {
            std::fprintf(stderr, "our round %d did not finish\n", round);
            return 1;
        }
        inWall << in.wall, inCpu << in.cpu, inStall << in.stall;
        outWall << out.wall, outCpu << out.cpu, outStall << out.stall;
        if (havePeer) {
            Timing pyIn, pyOut;
            if (!vobject(file, count, pyIn, pyOut)) {
                std::fprintf(stderr, "vobject round %d failed\n", round);
                return 1;
            }
            pyInWall << pyIn.wall, pyInCpu << pyIn.cpu, pyOutWall << pyOut.wall, pyOutCpu << pyOut.cpu;
        }
    }
    const auto list = [](const QList<double> &values) {
        QStringList texts;
        for (const double value : values)
            texts << QString::number(value, 'f', 1);
        return texts.join(QStringLiteral(", "));
    };
    std::printf(
        "action (ms, median)                        ours wall   cpu   vobject wall   cpu   ratio  stall\n");
    const auto line = [&](const char *name, const QList<double> &wall, const QList<double> &cpu,
                          const QList<double> &pyWall, const QList<double> &pyCpu,
                          const QList<double> &stall) {
        std::printf("%-40s %9.1f %7.1f %12.1f %7.1f %6.1fx %6.1f\n", name, median(wall), median(cpu),
                    median(pyWall), median(pyCpu), median(wall) > 0 ? median(pyWall) / median(wall) : 0,
                    median(stall));
        std::printf("    ours [%s]  vobject [%s]\n", qPrintable(list(wall)), qPrintable(list(pyWall)));
    };
    line("(a) Import... to the rows shown", inWall, inCpu, pyInWall, pyInCpu, inStall);
    line("(b) Export... to the file written", outWall, outCpu, pyOutWall, pyOutCpu, outStall);
    if (!havePeer)
        std::printf("vobject is not installed: only our side was measured\n");
    std::printf("load average after %s\n", qPrintable(loadAverage()));
    return 0;
}

// Faxing text: (1) converting 20 pages of text into a fax image, our converter against efix on
// the same text file and the same page (55 lines, 1728 x 2156 pixels at 204 x 196 dpi), both
// timed from process start, alternating, in the same run; ours also in process, as the
// program runs it. (2) From the user's OK in the recipient dialog to efax's first line: the
// document re-flowed, its fax image made, the session started. Medians of five rounds.

#include "LoadAverage.h"
#include "core/fax/EfaxEngine.h"
#include "core/fax/FaxFolder.h"
#include "core/fax/FaxImage.h"
#include "core/fax/FaxSendCommand.h"
#include "core/fax/FaxStation.h"
#include "core/fax/TextFaxRenderer.h"
#include "core/store/Table.h"
#include "core/store/TDataMod.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "ui/fax/FaxCommands.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QApplication>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Orvo;
using namespace Orvo::Fax;

using Orvo::Bench::loadAverage;

namespace {

constexpr int EfixLinesPerPage = 66;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs a program to its end; its wall time in ms, or -1 when it failed.
double timedRun(const QString &program, const QStringList &arguments, const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

struct OkToEfax {
    double reflow = 0;
    double convert = 0;
    double toEfax = 0;
};

// The steps the fax command takes after the recipient dialog's OK, timed up to the first line
// efax writes. The modem is missing, so efax then ends at once; the session is awaited.
bool okToEfax(const QTextDocument &document, const QString &faxName, Test::ProgramFixture &fixture,
              FaxStation &station, OkToEfax &times)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList lines = FaxSendCommand::displayLines(document);
    times.reflow = timer.nsecsElapsed() / 1e6;
    FaxSendCommand command(fixture.folder(), fixture.prompter, fixture.clock);
    const auto name = command.chooseFaxName(faxName);
    if (!name)
        return false;
    FaxSendCommand::Settings settings;
    settings.sender = QStringLiteral("Bench");
    QStringList temporaries;
    QString error;
    const qint64 beforeConvert = timer.nsecsElapsed();
    const auto request = command.prepare(lines, *name, QStringLiteral("5551234"), settings,
                                         fixture.folder() + QStringLiteral("no-modem"), temporaries, &error);
    times.convert = (timer.nsecsElapsed() - beforeConvert) / 1e6;
    if (!request)
        return false;
    QEventLoop loop;
    bool efaxSpoke = false;
    const auto first = QObject::connect(&station, &FaxStation::progress, &loop, [&](const QString &status) {
        // "Initializing modem" is ours, said as efax is started; what follows is efax's.
        if (!efaxSpoke && status != QLatin1String("Initializing modem")) {
            efaxSpoke = true;
            times.toEfax = timer.nsecsElapsed() / 1e6;
        }
    });
    QObject::connect(&station, &FaxStation::ended, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!station.send(*request, *name, QStringLiteral("5551234"), temporaries))
        return false;
    loop.exec();
    QObject::disconnect(first);
    return efaxSpoke && !station.isRunning();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const int pages = 20;
    const int linesPerPage = TextFaxRenderer::LinesPerPage;
    QStringList text;
    for (int i = 0; i < pages * linesPerPage; ++i)
        text << QStringLiteral("%1 The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGHIJ.")
                    .arg(i + 1, 4);
    const QString input = dir.filePath(QStringLiteral("text.txt"));
    // efix puts 66 lines on a page whatever it is told (its -l and form feeds change nothing),
    // so its copy of the text ends each page's lines with empty ones: the same lines on the
    // same pages.
    const QString efixInput = dir.filePath(QStringLiteral("efix.txt"));
    QStringList efixText;
    for (int page = 0; page < pages; ++page) {
        efixText << text.mid(page * linesPerPage, linesPerPage);
        for (int blank = linesPerPage; blank < EfixLinesPerPage && page + 1 < pages; ++blank)
            efixText << QString();
    }
    QFile file(input);
    QFile efixFile(efixInput);
    if (!file.open(QIODevice::WriteOnly) || !efixFile.open(QIODevice::WriteOnly))
        return 1;
    file.write(text.join(QLatin1Char('\n')).toUtf8() + '\n');
    efixFile.write(efixText.join(QLatin1Char('\n')).toUtf8() + '\n');
    file.close();
    efixFile.close();

    const bool haveEfix = !QStandardPaths::findExecutable(QStringLiteral("efix")).isEmpty();
    // efix on our page: our width and height at our resolution.
    const QStringList efixArguments{QStringLiteral("-i"),
                                    QStringLiteral("text"),
                                    QStringLiteral("-o"),
                                    QStringLiteral("tiffg3"),
                                    QStringLiteral("-r"),
                                    QStringLiteral("204x196"),
                                    QStringLiteral("-p"),
                                    QStringLiteral("8.4706x11"),
                                    QStringLiteral("-n"),
                                    QStringLiteral("efix.%03d"),
                                    efixInput};
    const QString ours = dir.filePath(QStringLiteral("ours.APF"));
    std::vector<double> oursStartMs;
    std::vector<double> efixStartMs;
    std::vector<double> oursInProcessMs;
    const QString loadBefore = loadAverage();
    for (int round = 0; round < 5; ++round) {
        const double ourRun = timedRun(QStringLiteral(ORVO_FAX_TEXT2APF), {input, ours}, dir.path());
        if (ourRun < 0)
            return 1;
        oursStartMs.push_back(ourRun);
        if (haveEfix) {
            const double efixRun = timedRun(QStringLiteral("efix"), efixArguments, dir.path());
            if (efixRun < 0)
                return 1;
            efixStartMs.push_back(efixRun);
        }
        QElapsedTimer timer;
        timer.start();
        QStringList lines;
        if (!TextFaxRenderer::readTextFile(input, lines) || !TextFaxRenderer().write(lines, ours))
            return 1;
        oursInProcessMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The same pages on both sides, or the comparison says nothing.
    const int ourPages = FaxImage::pageCount(ours);
    const QImage ourPage = FaxImage::readPage(ours, 0);
    const int efixPages =
        int(QDir(dir.path()).entryList({QStringLiteral("efix.[0-9][0-9][0-9]")}, QDir::Files).size());
    const QImage efixPage = FaxImage::readPage(dir.filePath(QStringLiteral("efix.001")), 0);

    std::printf("fax conversion, %d lines of text (load before %s, after %s)\n", int(text.size()),
                qPrintable(loadBefore), qPrintable(loadAverage()));
    std::printf("  ours: %d pages of %dx%d\n", ourPages, ourPage.width(), ourPage.height());
    if (haveEfix)
        std::printf("  efix: %d pages of %dx%d\n", efixPages, efixPage.width(), efixPage.height());
    std::printf("  from process start:  ours %.1f ms (%.2f ms a page)", median(oursStartMs),
                median(oursStartMs) / std::max(1, ourPages));
    if (haveEfix)
        std::printf("   efix %.1f ms (%.2f ms a page)   ratio %.2f\n", median(efixStartMs),
                    median(efixStartMs) / std::max(1, efixPages), median(oursStartMs) / median(efixStartMs));
    else
        std::printf("   efix not installed\n");
    std::printf("  ours in process (as the program runs it): %.1f ms (%.2f ms a page)\n",
                median(oursInProcessMs), median(oursInProcessMs) / std::max(1, ourPages));

    // From the OK to efax: a one-page letter and the 20 pages, each a document as it is open.
    Test::ProgramFixture fixture(false);
    QDir().mkpath(fixture.folder() + QLatin1String(FaxFolder::SentFolder));
    EfaxEngine engine;
    FaxStation station(fixture.folder(), engine, fixture.clock);
    const QStringList letter = text.mid(0, 40);
    const struct {
        const char *name;
        QStringList lines;
    } documents[] = {{"one-page letter", letter}, {"20 pages", text}};
    std::printf("from the recipient's OK to efax's first line (load before %s)\n", qPrintable(loadAverage()));
    int faxNumber = 0;
    for (const auto &kind : documents) {
        QTextDocument document;
        document.setPlainText(kind.lines.join(QLatin1Char('\n')));
        std::vector<double> reflow;
        std::vector<double> convert;
        std::vector<double> toEfax;
        for (int round = 0; round < 5; ++round) {
            OkToEfax times;
            if (!okToEfax(document, QStringLiteral("bench%1.txt").arg(++faxNumber), fixture, station, times))
                return 1;
            reflow.push_back(times.reflow);
            convert.push_back(times.convert);
            toEfax.push_back(times.toEfax);
        }
        std::printf("  %-16s %.1f ms (re-flow %.1f ms, fax image %.1f ms)\n", kind.name, median(toEfax),
                    median(reflow), median(convert));
    }

    // The same through the window: the recipient dialog's OK clicked, the dialog closing, the
    // status window shown.
    Test::ProgramFixture program;
    QDir().mkpath(program.folder() + QLatin1String(FaxFolder::SentFolder));
    QString error;
    if (!program.isValid()
        || !program.registry().setValue(QStringLiteral("Ports/COM1"),
                                        program.folder() + QStringLiteral("no-modem"), error))
        return 1;
    Store::Table &contacts = program.data().CbContTbl();
    if (!contacts.append() || !contacts.setValue(QStringLiteral("LastName"), QStringLiteral("Nolan"))
        || !contacts.setValue(QStringLiteral("FaxNumber"), QStringLiteral("5551234")) || !contacts.post())
        return 1;
    QWidget window;
    Ui::FaxCommands commands(program.context(), &window);
    commands.comPortBusy = [] { return false; };
    for (const auto &kind : documents) {
        QTextDocument document;
        document.setPlainText(kind.lines.join(QLatin1Char('\n')));
        std::vector<double> toEfax;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            double efaxAt = -1;
            QEventLoop loop;
            const auto first = QObject::connect(
                &commands.station(), &FaxStation::progress, &loop, [&](const QString &status) {
                    if (efaxAt < 0 && status != QLatin1String("Initializing modem"))
                        efaxAt = timer.nsecsElapsed() / 1e6;
                });
            const auto end =
                QObject::connect(&commands, &Ui::FaxCommands::sessionEnded, &loop, &QEventLoop::quit);
            {
                const auto picker = Test::onNextModal([&timer](QDialog *dialog) {
                    timer.start();
                    dialog->findChild<QPushButton *>(QStringLiteral("MlSendSelectBtnOK"))->click();
                });
                commands.BtnFaxClick(QStringLiteral("window%1.rtf").arg(++faxNumber), document);
            }
            if (commands.station().isRunning())
                loop.exec();
            QObject::disconnect(first);
            QObject::disconnect(end);
            if (efaxAt < 0)
                return 1;
            toEfax.push_back(efaxAt);
        }
        std::printf("  %-16s %.1f ms through the window\n", kind.name, median(toEfax));
    }
    std::printf("  load after %s\n", qPrintable(loadAverage()));
    return 0;
}

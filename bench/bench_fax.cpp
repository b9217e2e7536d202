// Converting 20 pages of text into a fax image: our renderer and writer against efix on the
// same text file, alternating, in the same run. Medians of five rounds.

#include "LoadAverage.h"
#include "core/fax/FaxImage.h"
#include "core/fax/TextFaxRenderer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Orvo::Fax;

using Orvo::Bench::loadAverage;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const int pages = 20;
    // efix lays out 66 lines a page and we lay out 55: each gets 20 pages of its own.
    QStringList text;
    for (int i = 0; i < pages * TextFaxRenderer::LinesPerPage; ++i)
        text << QStringLiteral("%1 The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGHIJ.")
                    .arg(i + 1, 4);
    const QString ourInput = dir.filePath(QStringLiteral("ours.txt"));
    const QString efixInput = dir.filePath(QStringLiteral("efix.txt"));
    QFile ours(ourInput);
    QFile theirs(efixInput);
    if (!ours.open(QIODevice::WriteOnly) || !theirs.open(QIODevice::WriteOnly))
        return 1;
    ours.write(text.join(QLatin1Char('\n')).toUtf8() + '\n');
    QStringList efixText = text;
    while (efixText.size() < pages * 66)
        efixText << efixText.at(efixText.size() % text.size());
    theirs.write(efixText.join(QLatin1Char('\n')).toUtf8() + '\n');
    ours.close();
    theirs.close();

    const bool haveEfix = !QStandardPaths::findExecutable(QStringLiteral("efix")).isEmpty();
    std::vector<double> oursMs;
    std::vector<double> efixMs;
    int ourPages = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        QStringList lines;
        if (!TextFaxRenderer::readTextFile(ourInput, lines))
            return 1;
        const QString out = dir.filePath(QStringLiteral("ours.APF"));
        if (!TextFaxRenderer().write(lines, out))
            return 1;
        oursMs.push_back(timer.nsecsElapsed() / 1e6);
        ourPages = FaxImage::pageCount(out);

        if (haveEfix) {
            timer.restart();
            QProcess efix;
            efix.setWorkingDirectory(dir.path());
            efix.start(QStringLiteral("efix"),
                       {QStringLiteral("-i"), QStringLiteral("text"), QStringLiteral("-o"),
                        QStringLiteral("tiffg3"), QStringLiteral("-n"), QStringLiteral("efix.%03d"),
                        efixInput});
            if (!efix.waitForFinished(60000) || efix.exitCode() != 0)
                return 1;
            efixMs.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    std::printf("fax conversion, %d pages (load %s)\n", ourPages, qPrintable(loadAverage()));
    std::printf("  ours: %.1f ms (%.2f ms a page)\n", median(oursMs), median(oursMs) / std::max(1, ourPages));
    if (haveEfix)
        std::printf("  efix: %.1f ms (%.2f ms a page)\n", median(efixMs), median(efixMs) / pages);
    else
        std::printf("  efix: not installed\n");
    return 0;
}

// Opening, and opening plus saving, a 4.9-million-character RTF document: our reader and
// writer against LibreOffice converting the same file headless, in the same run.

#include "core/words/RtfReader.h"
#include "core/words/RtfWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>

using namespace Orvo::Words;

namespace {

constexpr int TargetCharacters = 4'900'000;

/// A long document of mixed paragraphs and runs, as a letter or report grown large would be.
void buildDocument(QTextDocument &document)
{
    const QStringList words =
        QString::fromUtf8(
            "the office letter contact meeting schedule café crème naïve – “quoted” report budget "
            "summary Привет account invoice total number address reply paragraph bold italic")
            .split(QLatin1Char(' '));
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Liberation Serif")});
    plain.setFontPointSize(12);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italicRed = plain;
    italicRed.setFontItalic(true);
    italicRed.setForeground(QColor(200, 0, 0));
    QTextCharFormat mono = plain;
    mono.setFontFamilies({QStringLiteral("Liberation Mono")});
    mono.setFontPointSize(10);
    const QTextCharFormat *formats[] = {&plain, &plain, &bold, &plain, &italicRed, &plain, &mono};

    QTextCursor cursor(&document);
    int characters = 0;
    int w = 0;
    int paragraph = 0;
    while (characters < TargetCharacters) {
        if (paragraph > 0) {
            QTextBlockFormat block;
            block.setAlignment(paragraph % 5 == 0 ? Qt::AlignHCenter : Qt::AlignLeft);
            cursor.insertBlock(block);
            ++characters;
        }
        for (int run = 0; run < 7; ++run) {
            QString text;
            for (int i = 0; i < 12; ++i) {
                text += words[w++ % words.size()];
                text += QLatin1Char(' ');
            }
            cursor.insertText(text, *formats[run]);
            characters += int(text.size());
        }
        ++paragraph;
    }
}

struct Timing {
    double best = 1e9;
    void add(qint64 ms) { best = std::min(best, double(ms)); }
};

bool soffice(const QString &profile, const QString &format, const QString &outDir, const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("soffice"),
                  {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") + profile,
                   QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir, file});
    return process.waitForFinished(600000) && process.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("big.rtf"));
    {
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        buildDocument(document);
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write(RtfWriter::write(document)) < 0)
            return 1;
        std::printf("document: %d characters, %lld bytes of RTF\n", document.characterCount(),
                    static_cast<long long>(file.size()));
    }

    const int rounds = 3;
    Timing open, openSave, loOpen, loOpenSave;
    int readCharacters = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        QTextDocument document; // off-screen, handed to an editor once built
        QString error;
        if (!RtfReader::read(file.readAll(), document, error)) {
            std::printf("read failed: %s\n", qPrintable(error));
            return 1;
        }
        open.add(timer.elapsed());
        readCharacters = document.characterCount();
        QSaveFile out(dir.filePath(QStringLiteral("saved.rtf")));
        if (!out.open(QIODevice::WriteOnly) || out.write(RtfWriter::write(document)) < 0 || !out.commit())
            return 1;
        openSave.add(timer.elapsed());
    }
    if (app.arguments().contains(QStringLiteral("--ours-only"))) { // for profiling our side
        std::printf("open %.0f ms, open + save %.0f ms\n", open.best, openSave.best);
        return 0;
    }
    // LibreOffice: opening is measured as a conversion to plain text, opening plus saving as
    // a conversion back to RTF; each run starts LibreOffice once, as opening a file would.
    const QString profile = dir.filePath(QStringLiteral("profile"));
    soffice(profile, QStringLiteral("txt:Text"), dir.filePath(QStringLiteral("warm")),
            input); // first-start setup
    for (int round = 0; round < 2; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!soffice(profile, QStringLiteral("txt:Text"), dir.filePath(QStringLiteral("lo-txt")), input))
            return 2;
        loOpen.add(timer.elapsed());
        timer.restart();
        if (!soffice(profile, QStringLiteral("rtf"), dir.filePath(QStringLiteral("lo-rtf")), input))
            return 2;
        loOpenSave.add(timer.elapsed());
    }
    std::printf("read back: %d characters\n", readCharacters);
    std::printf("%-22s %10s %12s %8s\n", "task", "ours ms", "LibreOffice", "ratio");
    std::printf("%-22s %10.0f %12.0f %7.1fx\n", "open", open.best, loOpen.best,
                loOpen.best / std::max(1.0, open.best));
    std::printf("%-22s %10.0f %12.0f %7.1fx\n", "open + save", openSave.best, loOpenSave.best,
                loOpenSave.best / std::max(1.0, openSave.best));
    const bool met = loOpen.best >= 10 * open.best && loOpenSave.best >= 10 * openSave.best;
    std::printf("goal (10x faster on both): %s\n", met ? "met" : "NOT met");
    return met ? 0 : 3;
}

// Opening, and opening plus saving, a 4.9-million-character RTF document with lists, tables
// and pictures: from the Open command to the document shown in the word processor's window,
// and from Save to the file closed, against LibreOffice converting the same file headless,
// alternating in the same run. The reader and writer alone are measured on their own line.

#include "LoadAverage.h"
#include "core/words/RtfReader.h"
#include "core/words/RtfWriter.h"
#include "support/ProgramFixture.h"
#include "ui/words/TWordsPage.h"
#include "ui/words/TorvoRichEdit.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cstdio>

using namespace Orvo::Words;

using Orvo::Bench::loadAverage;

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

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("bench:picture")), png);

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
        // Every 100th paragraph: a nested list, a 3 x 3 table and a picture.
        if (paragraph % 100 == 50) {
            cursor.insertBlock();
            QTextList *outer = cursor.createList(QTextListFormat::ListDecimal);
            cursor.insertText(QStringLiteral("First item"), plain);
            cursor.insertBlock();
            cursor.insertText(QStringLiteral("Second item"), plain);
            QTextListFormat nested;
            nested.setStyle(QTextListFormat::ListDisc);
            nested.setIndent(2);
            cursor.insertBlock();
            cursor.createList(nested);
            cursor.insertText(QStringLiteral("Nested item"), plain);
            cursor.insertBlock();
            outer->add(cursor.block());
            cursor.insertText(QStringLiteral("Third item"), plain);
            characters += 44;
            cursor.insertBlock(QTextBlockFormat());
            QTextTable *table = cursor.insertTable(3, 3);
            for (int cell = 0; cell < 9; ++cell) {
                table->cellAt(cell / 3, cell % 3)
                    .firstCursorPosition()
                    .insertText(QStringLiteral("cell %1").arg(cell), cell < 3 ? bold : plain);
                characters += 7;
            }
            cursor = table->lastCursorPosition();
            cursor.movePosition(QTextCursor::NextBlock);
            QTextImageFormat image;
            image.setName(QStringLiteral("bench:picture"));
            image.setWidth(96);
            image.setHeight(72);
            cursor.insertImage(image);
        }
        ++paragraph;
    }
}

struct Timing {
    QList<double> runs;
    void add(qint64 ms) { runs.append(double(ms)); }
    double median() const
    {
        QList<double> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? 0 : sorted[sorted.size() / 2];
    }
};

bool soffice(const QString &profile, const QString &format, const QString &outDir, const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("soffice"),
                  {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") + profile,
                   QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir, file});
    return process.waitForFinished(900000) && process.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = std::max(3, app.arguments().value(1).toInt());
    Orvo::Test::ProgramFixture fixture;
    if (!fixture.isValid()) {
        std::printf("fixture: %s\n", qPrintable(fixture.error()));
        return 1;
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("big.rtf"));
    {
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        buildDocument(document);
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write(RtfWriter::write(document)) < 0)
            return 1;
        std::printf("document: %d characters, %lld bytes of RTF, with lists, tables and pictures\n",
                    document.characterCount(), static_cast<long long>(file.size()));
    }
    std::printf("load average before: %s\n", qPrintable(loadAverage()));

    Orvo::Ui::TWordsPage page(fixture.context());
    page.resize(1000, 700);
    page.show();
    QCoreApplication::processEvents();

    // LibreOffice's profile is made before any timing; without LibreOffice only our side is measured.
    const bool peer = !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
    const QString profile = dir.filePath(QStringLiteral("profile"));
    if (peer)
        soffice(profile, QStringLiteral("txt:Text"), dir.filePath(QStringLiteral("warm")), input);

    Timing open, save, openSave, loOpen, loOpenSave, parserOpen, parserOpenSave;
    int shownCharacters = 0;
    for (int round = 0; round < rounds; ++round) {
        // Ours, through the window: Open until the document is shown, Save until the file is closed.
        fixture.prompter.files.enqueue(input);
        QElapsedTimer timer;
        timer.start();
        page.WpBtnFileOpenClick();
        page.RichEdit()->viewport()->repaint(); // the first screen of it painted
        const qint64 opened = timer.elapsed();
        open.add(opened);
        shownCharacters = page.RichEdit()->document()->characterCount();
        page.RichEdit()->setModified(true); // Save writes only a changed document
        fixture.prompter.files.enqueue(dir.filePath(QStringLiteral("saved%1.rtf").arg(round)));
        timer.restart();
        page.WpBtnFileSaveClick();
        const qint64 saved = timer.elapsed();
        save.add(saved);
        openSave.add(opened + saved);
        page.RichEdit()->setModified(false);
        page.WpBtnFileCloseClick();

        // LibreOffice, alternating: to text for "open", to RTF for "open + save".
        timer.restart();
        if (peer
            && !soffice(profile, QStringLiteral("txt:Text"), dir.filePath(QStringLiteral("lo-txt")), input))
            return 2;
        loOpen.add(timer.elapsed());
        timer.restart();
        if (peer && !soffice(profile, QStringLiteral("rtf"), dir.filePath(QStringLiteral("lo-rtf")), input))
            return 2;
        loOpenSave.add(timer.elapsed());

        // The reader and writer alone, into a document that is not shown (the old figures).
        timer.restart();
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        QTextDocument document;
        QString error;
        if (!RtfReader::read(file.readAll(), document, error))
            return 1;
        parserOpen.add(timer.elapsed());
        QSaveFile out(dir.filePath(QStringLiteral("parser.rtf")));
        if (!out.open(QIODevice::WriteOnly) || out.write(RtfWriter::write(document)) < 0 || !out.commit())
            return 1;
        parserOpenSave.add(timer.elapsed());
    }
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    std::printf("shown: %d characters; %d runs each, alternating; medians\n", shownCharacters, rounds);
    std::printf("%-34s %10s %12s %8s\n", "task", "ours ms", "LibreOffice", "ratio");
    std::printf("%-34s %10.0f %12.0f %7.1fx\n", "open (window, until shown)", open.median(), loOpen.median(),
                loOpen.median() / std::max(1.0, open.median()));
    std::printf("%-34s %10.0f %12.0f %7.1fx\n", "open + save (window, file closed)", openSave.median(),
                loOpenSave.median(), loOpenSave.median() / std::max(1.0, openSave.median()));
    std::printf("%-34s %10.0f\n", "save alone (window)", save.median());
    std::printf("%-34s %10.0f %12.0f %7.1fx\n", "parser only: open", parserOpen.median(), loOpen.median(),
                loOpen.median() / std::max(1.0, parserOpen.median()));
    std::printf("%-34s %10.0f %12.0f %7.1fx\n", "parser only: open + save", parserOpenSave.median(),
                loOpenSave.median(), loOpenSave.median() / std::max(1.0, parserOpenSave.median()));
    if (!peer) {
        std::printf("LibreOffice (soffice) not found: our side only\n");
        return 0;
    }
    const bool met = loOpen.median() >= 10 * open.median() && loOpenSave.median() >= 10 * openSave.median();
    std::printf("goal (10x faster through the window on both): %s\n", met ? "met" : "NOT met");
    return met ? 0 : 3;
}

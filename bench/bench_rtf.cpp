// Opening, and opening plus saving, a 4.9-million-character RTF document with lists, tables
// and pictures: from the Open command to the document shown in the word processor's window,
// and from Save to the file closed, against LibreOffice converting the same file headless,
// alternating in the same run. The reader and writer alone are measured on their own line.

#include "LoadAverage.h"
#include "core/words/RtfReader.h"
#include "core/words/RtfWriter.h"
#include "support/ProgramFixture.h"
#include "ui/desktop/QtPrompter.h"
#include "ui/words/TWordsPage.h"
#include "ui/words/TorvoRichEdit.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace Orvo::Words;

using Orvo::Bench::loadAverage;

namespace {

// Stopping threshold for buildDocument. The count is checked only between paragraphs, so the
// document ends a little above it.
constexpr int TargetCharacters = 4'900'000;

/// A long document of mixed paragraphs and runs, as a letter or report grown large would be.
void buildDocument(QTextDocument &document)
{
    // The words include accented letters, a dash, curly quotes and Cyrillic, which RTF has to
    // carry as escapes rather than plain ASCII.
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
    // One format for each of the 7 runs in a paragraph; plain is listed three times, so most of
    // the text is plain.
    const QTextCharFormat *formats[] = {&plain, &plain, &bold, &plain, &italicRed, &plain, &mono};

    // One 64×48 PNG is stored once as a document resource under "bench:picture"; each inserted
    // image refers to it by that name and is shown at 96×72.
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
    // `characters` is an estimate kept by the loop: 12 words plus their spaces for each run, and 1
    // for each paragraph break.
    while (characters < TargetCharacters) {
        if (paragraph > 0) {
            QTextBlockFormat block;
            // Paragraphs 5, 10, 15 and so on are centred; paragraph 0 gets no new block, because
            // the document already starts with one.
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
            // The block after the nested item has just been made by insertBlock in the nested
            // list, so adding it to the outer list makes "Third item" the decimal list's next
            // entry.
            outer->add(cursor.block());
            cursor.insertText(QStringLiteral("Third item"), plain);
            characters += 44;
            cursor.insertBlock(QTextBlockFormat());
            QTextTable *table = cursor.insertTable(3, 3);
            for (int cell = 0; cell < 9; ++cell) {
                // Each cell's text goes in at that cell's first cursor position; the first row,
                // cells 0 to 2, is bold.
                table->cellAt(cell / 3, cell % 3)
                    .firstCursorPosition()
                    .insertText(QStringLiteral("cell %1").arg(cell), cell < 3 ? bold : plain);
                characters += 7;
            }
            // lastCursorPosition lies inside the table's last cell; NextBlock moves the cursor to
            // the block after the table, so the picture follows the table.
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
    void add(double ms) { runs.append(ms); }
    // Sorts a copy of the runs and takes the middle one, the upper middle for an even count, e.g.
    // index 1 of 3 rounds; with no runs it gives 0.
    double median() const
    {
        QList<double> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? 0 : sorted[sorted.size() / 2];
    }
};

// `who` is RUSAGE_SELF or RUSAGE_CHILDREN. User and system time are added together, e.g. 1 s plus
// 250,000 µs gives 1250 ms. Children count only once they have ended and been waited for.
double cpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

/// Wall and processor time of one measurement kind, over the rounds.
struct Cost {
    Timing wall, cpu;
    void add(double wallMs, double cpuMs)
    {
        wall.add(wallMs);
        cpu.add(cpuMs);
    }
    // Formats the rounded medians as "wall/cpu", e.g. "812/790".
    QString text() const
    {
        return QStringLiteral("%1/%2").arg(wall.median(), 0, 'f', 0).arg(cpu.median(), 0, 'f', 0);
    }
};

/// LibreOffice started for one conversion ("cold"), as opening a file from the desktop starts it;
/// its processor time is that of the finished children.
bool soffice(const QString &profile, const QString &format, const QString &outDir, const QString &file,
             Cost *cost = nullptr)
{
    // The conversion's processor time is the children's total after it minus the total before it.
    const double cpuBefore = cpuMs(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("soffice"),
                  {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") + profile,
                   QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir, file});
    // Waits up to 15 minutes. The cost is recorded even when the conversion fails, but the caller
    // gets false.
    const bool ok = process.waitForFinished(900000) && process.exitCode() == 0;
    if (cost)
        cost->add(timer.elapsed(), cpuMs(RUSAGE_CHILDREN) - cpuBefore);
    return ok;
}

/// Answers the next file dialog the page opens with `path`, as a user who types the name and
/// presses Enter; the dialog's own building and closing are part of what is timed.
void answerFileDialog(const QString &path, int triesLeft = 5000)
{
    // The zero-delay timer runs inside the event loop that the modal dialog starts. If no file
    // dialog is active yet, it queues itself again, up to 5000 times, and then gives up without a
    // word; measure notices this from the character count.
    QTimer::singleShot(0, [path, triesLeft] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (triesLeft > 0)
                answerFileDialog(path, triesLeft - 1);
            return;
        }
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept(); // what Enter does
    });
}

struct Results {
    QString name;
    int characters = 0;
    qint64 bytes = 0;
    // Our figures, the reader-only figures, and LibreOffice's figures started per file (cold) and
    // already running (warm).
    Cost open, openSave, save, parserOpen, loColdOpen, loColdOpenSave, loWarmOpen, loWarmOpenSave;
    int loCharacters = 0;
};

/// One document, `rounds` times on each side: ours through the window (the Open command, the
/// file dialog accepted, the text shown; Save, its dialog accepted, the file closed), alternating
/// with LibreOffice started for each conversion; then LibreOffice already running.
bool measure(Orvo::Ui::TWordsPage &page, const QString &input, const QString &work, bool peer, int rounds,
             Results &results)
{
    const QString profile = work + QStringLiteral("/profile");
    QDir().mkpath(work);
    // One conversion before any timing sets up the profile, so the first timed cold conversion
    // does not also pay for creating it.
    if (peer)
        soffice(profile, QStringLiteral("txt:Text"), work + QStringLiteral("/warm"), input); // the profile
    results.bytes = QFileInfo(input).size();
    for (int round = 0; round < rounds; ++round) {
        // The answer is queued before Open is clicked, so it runs once the dialog's own event loop
        // starts.
        answerFileDialog(input);
        double cpu = cpuMs(RUSAGE_SELF);
        QElapsedTimer timer;
        timer.start();
        page.WpBtnFileOpenClick();
        // repaint paints synchronously, so the time includes the first screen being painted.
        page.RichEdit()->viewport()->repaint(); // the first screen of it painted
        const double opened = timer.elapsed(), openedCpu = cpuMs(RUSAGE_SELF) - cpu;
        results.open.add(opened, openedCpu);
        results.characters = page.RichEdit()->document()->characterCount();
        if (results.characters < 1000)
            return false;                   // the dialog was not answered, or the file not read
        page.RichEdit()->setModified(true); // Save writes only a changed document
        // Each round saves to its own file, saved0.rtf, saved1.rtf and so on.
        answerFileDialog(work + QStringLiteral("/saved%1.rtf").arg(round));
        cpu = cpuMs(RUSAGE_SELF);
        timer.restart();
        page.WpBtnFileSaveClick();
        const double saved = timer.elapsed(), savedCpu = cpuMs(RUSAGE_SELF) - cpu;
        results.save.add(saved, savedCpu);
        // Open plus save is the sum of the two separate measurements, set against LibreOffice's
        // single conversion that reads and writes the file.
        results.openSave.add(opened + saved, openedCpu + savedCpu);
        page.RichEdit()->setModified(false);
        page.WpBtnFileCloseClick();

        // The conversion to text stands for LibreOffice's open alone, and the conversion back to
        // RTF for open plus save; either failing ends the measurement.
        if (peer
            && (!soffice(profile, QStringLiteral("txt:Text"), work + QStringLiteral("/lo-txt"), input,
                         &results.loColdOpen)
                || !soffice(profile, QStringLiteral("rtf"), work + QStringLiteral("/lo-rtf"), input,
                            &results.loColdOpenSave)))
            return false;

        // The reader alone, into a document that is not shown.
        cpu = cpuMs(RUSAGE_SELF);
        timer.restart();
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // The document is never shown, so no layout or painting is counted; the file read is
        // included in the time.
        QTextDocument document;
        QString error;
        if (!RtfReader::read(file.readAll(), document, error))
            return false;
        results.parserOpen.add(timer.elapsed(), cpuMs(RUSAGE_SELF) - cpu);
    }
    if (!peer)
        return true;
    // The script receives its own profile, the input, the work folder and the round count. Its
    // "open" lines carry the open wall and cpu times in fields 1 and 2, the save times in fields 4
    // and 5, and the characters read in field 6.
    QProcess warm;
    warm.start(QStringLiteral(ORVO_SOURCE_DIR "/bench/lo_open.py"),
               {work + QStringLiteral("/warm-profile"), input, work, QString::number(rounds)});
    if (!warm.waitForFinished(1800000) || warm.exitCode() != 0) {
        std::printf("lo_open.py: %s\n", warm.readAllStandardError().constData());
        return false;
    }
    const QList<QByteArray> lines = warm.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 7 || f[0] != "open")
            continue;
        results.loWarmOpen.add(f[1].toDouble(), f[2].toDouble());
        results.loWarmOpenSave.add(f[1].toDouble() + f[4].toDouble(), f[2].toDouble() + f[5].toDouble());
        results.loCharacters = f[6].toInt();
    }
    // Succeeds only if the script reported exactly one warm line for each round.
    return results.loWarmOpen.wall.runs.size() == rounds;
}

void print(const Results &r, bool peer)
{
    // Their median divided by ours, with ours floored at 1 ms so that a zero median cannot divide
    // by zero, e.g. 5400 and 450 give "12.0x".
    const auto ratio = [](const Timing &theirs, const Timing &ours) {
        return QStringLiteral("%1x").arg(theirs.median() / std::max(1.0, ours.median()), 0, 'f', 1);
    };
    std::printf("\n%s: %lld bytes of RTF; we show %d characters, LibreOffice reads %d\n", qPrintable(r.name),
                static_cast<long long>(r.bytes), r.characters, r.loCharacters);
    std::printf("%-30s %12s %14s %14s %12s %12s\n", "ms (wall/cpu), medians", "ours", "LO cold", "LO warm",
                "cold ratio", "warm ratio");
    std::printf("%-30s %12s %14s %14s %12s %12s\n", "open (until shown)", qPrintable(r.open.text()),
                qPrintable(r.loColdOpen.text()), qPrintable(r.loWarmOpen.text()),
                qPrintable(ratio(r.loColdOpen.wall, r.open.wall)),
                qPrintable(ratio(r.loWarmOpen.wall, r.open.wall)));
    std::printf("%-30s %12s %14s %14s %12s %12s\n", "  in processor time", "", "", "",
                qPrintable(ratio(r.loColdOpen.cpu, r.open.cpu)),
                qPrintable(ratio(r.loWarmOpen.cpu, r.open.cpu)));
    std::printf("%-30s %12s %14s %14s %12s %12s\n", "open + save (file closed)",
                qPrintable(r.openSave.text()), qPrintable(r.loColdOpenSave.text()),
                qPrintable(r.loWarmOpenSave.text()),
                qPrintable(ratio(r.loColdOpenSave.wall, r.openSave.wall)),
                qPrintable(ratio(r.loWarmOpenSave.wall, r.openSave.wall)));
    std::printf("%-30s %12s %14s %14s %12s %12s\n", "  in processor time", "", "", "",
                qPrintable(ratio(r.loColdOpenSave.cpu, r.openSave.cpu)),
                qPrintable(ratio(r.loWarmOpenSave.cpu, r.openSave.cpu)));
    std::printf("%-30s %12s\n", "save alone (window)", qPrintable(r.save.text()));
    std::printf("%-30s %12s\n", "reader alone: open", qPrintable(r.parserOpen.text()));
    if (!peer)
        std::printf("LibreOffice (soffice) not found: our side only\n");
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, because the platform is chosen when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A missing or non-numeric argument gives 0, so there are at least 3 rounds.
    const int rounds = std::max(3, app.arguments().value(1).toInt());
    Orvo::Test::ProgramFixture fixture;
    if (!fixture.isValid()) {
        std::printf("fixture: %s\n", qPrintable(fixture.error()));
        return 1;
    }
    // The real dialogs, as a user meets them: the page asks through the desktop's prompter.
    Orvo::Ui::QtPrompter prompter;
    Orvo::AppContext &context = fixture.context();
    // A copy of the fixture's context with its prompter swapped for QtPrompter, so the page opens
    // real file dialogs; setup is copied on its own line.
    Orvo::AppContext real{{context.programFolder, context.registry, context.data, prompter, context.clock},
                          context.opener,
                          context.printTarget,
                          context.language};
    real.setup = context.setup;

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("big.rtf"));
    {
        QTextDocument document;
        // No undo history is recorded for the millions of insertions.
        document.setUndoRedoEnabled(false);
        buildDocument(document);
        QFile file(ours);
        if (!file.open(QIODevice::WriteOnly) || file.write(RtfWriter::write(document)) < 0)
            return 1;
    }
    const bool peer = !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
    // The same document as LibreOffice writes it, made before any timing.
    const QString theirs = dir.filePath(QStringLiteral("lo-made/big.rtf"));
    // LibreOffice writes its own RTF of the document with a separate profile. Without LibreOffice
    // this file is never made, and the loop below skips it.
    if (peer
        && !soffice(dir.filePath(QStringLiteral("make-profile")), QStringLiteral("rtf"),
                    dir.filePath(QStringLiteral("lo-made")), ours))
        return 2;

    std::printf("load average before: %s\n", qPrintable(loadAverage()));
    Orvo::Ui::TWordsPage page(real);
    page.resize(1000, 700);
    page.show();
    QCoreApplication::processEvents();

    QList<Results> all;
    // Each input gets its own work folder, run0 and run1, named from the number of results already
    // gathered.
    for (const auto &[name, input] :
         {std::pair(QStringLiteral("written by us (lists, tables, pictures)"), ours),
          std::pair(QStringLiteral("the same written by LibreOffice"), theirs)}) {
        if (!QFileInfo::exists(input))
            continue;
        Results results;
        results.name = name;
        if (!measure(page, input, dir.filePath(QStringLiteral("run%1").arg(all.size())), peer, rounds,
                     results)) {
            std::printf("%s: a run failed\n", qPrintable(name));
            return 2;
        }
        all.append(results);
    }
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    std::printf("%d runs each, ours and LibreOffice started anew alternating, then LibreOffice running\n",
                rounds);
    for (const Results &results : std::as_const(all))
        print(results, peer);
    if (!peer)
        return 0;
    // The goal: through the window at least 10x faster than LibreOffice started for the file.
    bool met = true;
    for (const Results &r : std::as_const(all))
        met = met && r.loColdOpen.wall.median() >= 10 * r.open.wall.median()
            && r.loColdOpenSave.wall.median() >= 10 * r.openSave.wall.median();
    std::printf("\ngoal (10x faster than LibreOffice started for the file, through the window, both "
                "documents): %s\n",
                met ? "met" : "NOT met");
    return met ? 0 : 3;
}

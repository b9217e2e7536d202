// The editing tools on the 4.9-million-character document, through the word processor's
// real window: Replace All of a word occurring 50,000 times, from the click on "Replace All"
// to the editor repainted with the message given, against LibreOffice's own Replace All on
// the same document (driven over UNO, timed around the call inside LibreOffice); and the
// spelling check of the document's English text, from "Spell Check" to the completion
// notice (Skip All on each unknown word), against `hunspell -l` on the same text.
#include "LoadAverage.h"
#include "core/words/RtfWriter.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "ui/words/TFindReplaceForm.h"
#include "ui/words/TSpellDlg.h"
#include "ui/words/TWordsPage.h"
#include "ui/words/TorvoRichEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>

using namespace Orvo;

using Orvo::Bench::loadAverage;

namespace {

// The document grows paragraph by paragraph until its length reaches at least this many
// characters.
constexpr int TargetCharacters = 4'900'000;
// The exact number of sentences naming a zebra, and so the number of words Replace All must
// change.
constexpr int Occurrences = 50'000;

/// English paragraphs of four sentences; exactly 50,000 sentences, spread evenly, name a
/// zebra, and every 2000th paragraph holds three misspelt words.
QString documentText()
{
    const QString horse =
        QStringLiteral("The quick brown horse jumps over the lazy dog near the river bank. ");
    const QString zebra =
        QStringLiteral("The quick brown zebra jumps over the lazy dog near the river bank. ");
    const QString typos = QStringLiteral("I recieve teh wierd letter. ");
    qint64 paragraphs = 0;
    // This first pass only counts paragraphs. It adds each one's label, four sentences and a
    // newline, plus the typo sentence on paragraphs 1, 2001, 4001 and so on. The horse sentence
    // stands in for both kinds because zebra has the same length.
    for (qint64 length = 0; length < TargetCharacters; ++paragraphs)
        length += QStringLiteral("Paragraph %1: ").arg(paragraphs).size() + 4 * horse.size() + 1
            + (paragraphs % 2000 == 1 ? typos.size() : 0);
    const qint64 sentences = 4 * paragraphs;
    QString text;
    // The counting loop stops at the first paragraph that passes the target, so the text
    // overshoots by less than one paragraph and fits in this reservation without regrowing.
    text.reserve(TargetCharacters + 100'000);
    for (qint64 p = 0, s = 0; p < paragraphs; ++p) {
        if (p > 0)
            text += QLatin1Char('\n');
        text += QStringLiteral("Paragraph %1: ").arg(p);
        for (int i = 0; i < 4; ++i, ++s)
            text += (s * Occurrences) / sentences != ((s + 1) * Occurrences) / sentences ? zebra : horse;
        if (p % 2000 == 1)
            text += typos;
    }
    return text;
}

// Collects the milliseconds of each round. median() takes index size()/2 of a sorted copy, which
// is the upper middle for an even count. It returns 0 when nothing was added, as for a peer that
// did not run.
struct Timing {
    QList<double> runs;
    void add(double ms) { runs.append(ms); }
    double median() const
    {
        QList<double> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? 0 : sorted[sorted.size() / 2];
    }
};

// True only when the file opened and every byte was written.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication exists, so the window renders without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An absent or non-numeric argument reads as 0, which gives the minimum of three rounds.
    const int rounds = std::max(3, app.arguments().value(1).toInt());
    Test::ProgramFixture fixture;
    if (!fixture.isValid()) {
        std::printf("fixture: %s\n", qPrintable(fixture.error()));
        return 1;
    }
    // The English dictionary as the build lays it into the program's "Dict" folder.
    const QString dict = fixture.folder() + QStringLiteral("Dict/");
    QDir().mkpath(dict);
    // Both dictionary files must be copied from the build tree. A missing one stops the benchmark
    // with exit code 1.
    for (const char *name : {"english.dct", "english.aff"}) {
        if (!QFile::copy(QStringLiteral(ORVO_BINARY_DIR "/ship/Dict/") + QLatin1String(name),
                         dict + QLatin1String(name))) {
            std::printf("no %s in the build's ship/Dict\n", name);
            return 1;
        }
    }

    QTemporaryDir dir;
    const QString rtf = dir.filePath(QStringLiteral("big.rtf"));
    const QString txt = dir.filePath(QStringLiteral("big.txt"));
    {
        const QString text = documentText();
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        document.setPlainText(text);
        if (!write(rtf, Words::RtfWriter::write(document)) || !write(txt, text.toUtf8()))
            return 1;
        // characterCount() includes the document's final paragraph separator, hence the minus one.
        std::printf("document: %d characters, \"zebra\" %lld times\n", document.characterCount() - 1,
                    static_cast<long long>(text.count(QStringLiteral("zebra"))));
    }
    std::printf("load average before: %s\n", qPrintable(loadAverage()));

    Ui::TWordsPage page(fixture.context());
    page.resize(1000, 700);
    page.show();
    // Lets the shown page lay out and paint before the first timed action.
    QCoreApplication::processEvents();

    // LibreOffice serves as the peer only when soffice is on the path and python3 can import uno,
    // because the script drives it over UNO.
    const bool office = !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()
        && QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QStringLiteral("import uno")})
            == 0;
    const bool hunspell = !QStandardPaths::findExecutable(QStringLiteral("hunspell")).isEmpty();
    const QString script = QStringLiteral(ORVO_SOURCE_DIR "/bench/lo_replace.py");

    Timing replaceAll, spelling, loReplace, hunspellList;
    int replaced = 0;
    qint64 misspelt = 0;
    for (int round = 0; round < rounds; ++round) {
        // Every round reopens the unchanged RTF through the queued file answer, so both the
        // spelling check and Replace All start from 50,000 zebras. The synchronous repaint keeps
        // the painting of the opened file out of the spelling time.
        fixture.prompter.files.enqueue(rtf);
        page.WpBtnFileOpenClick();
        page.RichEdit()->viewport()->repaint();

        // Spelling, through the dialog: Skip All on every word shown, until the notice.
        {
            // Prepares a handler for the next modal dialog: every word the spelling dialog shows
            // triggers a click on Skip All. A word already shown before the connection was made is
            // skipped directly.
            const auto dialog = Test::onNextModal(
                [](QDialog *spell) {
                    auto *skipAll = spell->findChild<QPushButton *>(QStringLiteral("SpBtnSkipAll"));
                    QObject::connect(qobject_cast<Ui::TSpellDlg *>(spell), &Ui::TSpellDlg::wordShown, skipAll,
                                     &QPushButton::click);
                    if (skipAll->isEnabled()) // a word shown before this ran
                        skipAll->click();
                },
                120000);
            fixture.prompter.shown.clear();
            QElapsedTimer timer;
            timer.start();
            // The timer is read after this call returns, so the whole dialog session, up to the
            // notice, counts toward the time.
            page.WpBtnSpellCkClick();
            spelling.add(timer.nsecsElapsed() / 1e6);
            // The only prompt accepted is the completion notice, shown once. Anything else ends
            // the run with exit code 1.
            if (fixture.prompter.shown != QStringList{QStringLiteral("The spell check is complete.")}) {
                std::printf("spelling check did not complete: %s\n",
                            qPrintable(fixture.prompter.shown.join(u'|')));
                return 1;
            }
        }

        // Replace All, through the find dialog.
        page.WpBtnReplaceClick();
        Ui::TFindReplaceForm *form = page.findReplaceForm();
        form->findChild<QLineEdit *>(QStringLiteral("FEdit"))->setText(QStringLiteral("zebra"));
        form->findChild<QLineEdit *>(QStringLiteral("REdit"))->setText(QStringLiteral("tiger"));
        // Starting at the top makes Replace All cover the whole document, wherever the cursor is.
        form->findChild<QCheckBox *>(QStringLiteral("starttop"))->setChecked(true);
        fixture.prompter.shown.clear();
        QElapsedTimer timer;
        timer.start();
        form->findChild<QPushButton *>(QStringLiteral("BtnReplaceAll"))->click();
        // Painting the changed editor counts toward the Replace All time.
        page.RichEdit()->viewport()->repaint();
        replaceAll.add(timer.nsecsElapsed() / 1e6);
        const QString after = page.RichEdit()->document()->toPlainText();
        replaced = int(after.count(QStringLiteral("tiger")));
        // Success needs no zebra left, exactly 50,000 tigers, and the not-found message as the
        // only prompt.
        if (after.contains(QStringLiteral("zebra")) || replaced != Occurrences
            || fixture.prompter.shown != QStringList{QStringLiteral("\"zebra\" cannot be found")}) {
            std::printf("replace all went wrong: %d replaced\n", replaced);
            return 1;
        }
        form->hide();
        // Clearing the modified flag lets Close run without a save prompt.
        page.RichEdit()->setModified(false);
        page.WpBtnFileCloseClick();

        // The peers, alternating with ours in the same run.
        if (office) {
            QProcess lo;
            lo.start(QStringLiteral("/usr/bin/python3"),
                     {script, dir.filePath(QStringLiteral("profile")), rtf, QStringLiteral("zebra"),
                      QStringLiteral("tiger"), QStringLiteral("1")});
            lo.waitForFinished(900000);
            const QString line = QString::fromUtf8(lo.readAllStandardOutput()).trimmed();
            if (!line.startsWith(QStringLiteral("replace-all "))) {
                std::printf("LibreOffice: %s %s\n", qPrintable(line), lo.readAllStandardError().constData());
                return 2;
            }
            // The output line is split on spaces: field 1 is LibreOffice's own time in ms and
            // field 3 is its replacement count. A wrong count is only printed and does not stop
            // the run.
            loReplace.add(line.section(QLatin1Char(' '), 1, 1).toDouble());
            if (line.section(QLatin1Char(' '), 3, 3).toInt() != Occurrences)
                std::printf("LibreOffice replaced %s\n", qPrintable(line));
        }
        if (hunspell) {
            QProcess list;
            // Hunspell is timed from process start to exit, so its loading counts too.
            timer.restart();
            list.start(QStringLiteral("hunspell"),
                       {QStringLiteral("-d"), QStringLiteral("/usr/share/hunspell/en_US"),
                        QStringLiteral("-l"), txt});
            list.waitForFinished(900000);
            hunspellList.add(timer.nsecsElapsed() / 1e6);
            // hunspell -l writes one unknown word per line. Like replaced, the value kept is the
            // one from the last round.
            misspelt = list.readAllStandardOutput().count('\n');
        }
    }
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    std::printf("%d runs each, alternating; medians in ms\n", rounds);
    std::printf("%-46s %9s %9s %7s\n", "task", "ours", "peer", "ratio");
    // The ratio is peer over ours, so a value above 1 means ours is faster. Ours is floored at 1
    // ms to avoid dividing by zero, and a missing peer's median of 0 gives 0x.
    std::printf("%-46s %9.0f %9.0f %6.1fx\n", "Replace All, 50,000 x zebra (LibreOffice)",
                replaceAll.median(), loReplace.median(),
                loReplace.median() / std::max(1.0, replaceAll.median()));
    std::printf("%-46s %9.0f %9.0f %6.1fx\n", "spelling check to notice (hunspell -l)", spelling.median(),
                hunspellList.median(), hunspellList.median() / std::max(1.0, spelling.median()));
    std::printf("hunspell -l listed %lld misspelt words; ours replaced %d\n",
                static_cast<long long>(misspelt), replaced);
    if (!office || !hunspell)
        std::printf("peer missing (soffice with python3-uno, or hunspell): our side only\n");
    // Each of our times must be under 1000 ms, and faster than its peer only where that peer ran.
    // Exit codes: 0 when the goal is met, 3 when it is not, 1 for a setup or check failure, 2 for
    // unreadable LibreOffice output.
    const bool met = replaceAll.median() < 1000 && spelling.median() < 1000
        && (!office || replaceAll.median() < loReplace.median())
        && (!hunspell || spelling.median() < hunspellList.median());
    std::printf("goal (each under 1 s and faster than its peer): %s\n", met ? "met" : "NOT met");
    return met ? 0 : 3;
}

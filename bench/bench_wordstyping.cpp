// Typing in a 4.9-million-character document: how long the editor takes to open such a
// document (read off-screen, handed over once) and how long each keystroke takes, painting
// included, at the start, in the middle and at the end of it.
#include "core/words/DocumentFile.h"
#include "core/words/RtfWriter.h"
#include "ui/words/TorvoRichEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace Orvo;

namespace {

// Builds the test document with bold "Paragraph N: " labels, each followed by four plain
// sentences, and keeps adding paragraphs until the count reaches the target, so the result can
// overshoot by up to one paragraph.
QByteArray bigRtf(int characters)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat plain, bold;
    bold.setFontWeight(QFont::Bold);
    const QString sentence =
        QStringLiteral("The quick brown fox jumps over the lazy dog near the river bank. ");
    int written = 0;
    for (int paragraph = 0; written < characters; ++paragraph) {
        if (paragraph)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("Paragraph %1: ").arg(paragraph), bold);
        for (int i = 0; i < 4; ++i)
            cursor.insertText(sentence, plain);
        // The count is checked once per whole paragraph, and characterCount also counts a
        // separator for each block.
        written = document.characterCount();
    }
    return Words::RtfWriter::write(document);
}

// Wall time shows what the user waits; processor time shows the editor's own share when
// the machine is busy with other work.
double cpuMs()
{
    timespec now{};
    // This clock counts only the calling thread, so work done on any other thread is left out of
    // the processor figure.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// mean and worst are wall milliseconds per keystroke; cpu is the average thread processor
// milliseconds per keystroke.
struct Keystrokes {
    double mean = 0, worst = 0, cpu = 0;
};

Keystrokes typeAt(Ui::TorvoRichEdit &editor, int position, int count)
{
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(position);
    editor.setTextCursor(cursor);
    // Lets the scrolling and painting that follow the cursor move finish first, so that work is
    // not added to the first keystroke's time.
    QCoreApplication::processEvents();
    Keystrokes result;
    double total = 0;
    const double cpuStart = cpuMs();
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&editor, &release);
        // repaint paints right away rather than scheduling it, so each keystroke's time includes
        // drawing the visible page.
        editor.viewport()->repaint();
        QCoreApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        total += ms;
        result.worst = std::max(result.worst, ms);
    }
    // count must be above zero; every caller here passes 100.
    result.mean = total / count;
    result.cpu = (cpuMs() - cpuStart) / count;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.rtf"));
    {
        QFile file(path);
        // Writing stops at the closing brace, which closes the file so everything is on disk
        // before it is read back.
        if (!file.open(QIODevice::WriteOnly) || file.write(bigRtf(4'900'000)) < 0)
            return 1;
    }

    Ui::TorvoRichEdit editor;
    editor.resize(1000, 700);
    editor.show();
    // The editor is laid out and painted while empty, so the shown time below measures only the
    // handover of the document.
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    QString error;
    std::unique_ptr<QTextDocument> document = Words::DocumentFile::read(path, false, error);
    if (!document) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double readMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    // The editor takes ownership here; release leaves unique_ptr holding nothing.
    document->setParent(&editor);
    editor.showDocument(document.release());
    editor.viewport()->repaint();
    QCoreApplication::processEvents();
    const double shownMs = timer.nsecsElapsed() / 1e6;

    // This length is taken before any typing; the middle position comes from it, while the end
    // position is read again after 200 characters have been inserted.
    const int length = int(editor.length());
    const Keystrokes start = typeAt(editor, 0, 100);
    const Keystrokes middle = typeAt(editor, length / 2, 100);
    const Keystrokes end = typeAt(editor, int(editor.length()), 100);
    std::printf(
        "wordstyping: %d characters; read %.0f ms, shown %.0f ms; keystroke mean/worst ms: "
        "start %.1f/%.1f, middle %.1f/%.1f, end %.1f/%.1f; processor ms a keystroke: %.1f, %.1f, %.1f\n",
        length, readMs, shownMs, start.mean, start.worst, middle.mean, middle.worst, end.mean, end.worst,
        start.cpu, middle.cpu, end.cpu);
    return 0;
}

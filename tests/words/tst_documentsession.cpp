/*
 * Exercises DocumentSession end to end without a window. init gives every test a new temporary
 * folder with program/Docs, a ScriptedPrompter that answers file choosers and questions from
 * queues filled beforehand and logs what it shows, a FakePrintTarget, and a session built over
 * these with Docs as its folder. Tests drive the session only through its public calls, using put
 * to write fixture files, type to edit the current document and messages to read back the prompts.
 * They check document counts, signal spies, captions, busy state and the files left on disk, and
 * cleanup tears everything down in reverse order.
 */
#include "core/words/DocumentSession.h"
#include "core/words/RtfReader.h"
#include "core/words/TMargin.h"
#include "support/FakePrintTarget.h"
#include "support/PdfText.h"
#include "support/ScriptedPrompter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

using namespace Orvo;
using Words::DocumentSession;
using Button = Platform::Prompter::Button;
using SaveResult = DocumentSession::SaveResult;

/// The document rules without any window: a session over QTextDocuments, a scripted
/// prompter and a fake printer.
class TestDocumentSession : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newReusesOnlyAnEmptyUnchangedDocument();
    void openReadsOffThreadAndHandsTheDocumentOver();
    void openFailures_data();
    void openFailures();
    void saveWritesASnapshotOffThread();
    void exitDuringAQuestionKeepsTheDocument_data();
    void exitDuringAQuestionKeepsTheDocument();
    void close_data();
    void close();
    void closingTheLastDocumentEmptiesIt();
    void closeAllStopsAtCancel();
    void closeAllAnswersOnceForAll_data();
    void closeAllAnswersOnceForAll();
    void insertRespectsTheLimit();
    void printsToPrinterOrPdf_data();
    void printsToPrinterOrPdf();

private:
    QString put(const QString &name, const QByteArray &bytes);
    QString docs() const { return m_dir->path() + QStringLiteral("/program/Docs"); }
    void type(const QString &text);
    /// The messages and questions shown, without the file choosers' titles.
    QStringList messages() const;

    // Declared in the order init builds them: the session is created last, from the prompter, the
    // printer and the Docs path, and cleanup releases them in reverse.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Test::ScriptedPrompter> m_prompter;
    std::unique_ptr<Test::FakePrintTarget> m_printer;
    std::unique_ptr<DocumentSession> m_session;
};

void TestDocumentSession::init()
{
    // QtTest calls init before each test function and each data row, so every case starts in a new
    // temporary directory; closeAllAnswersOnceForAll compares the whole Docs listing and depends
    // on that.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(docs()));
    m_prompter = std::make_unique<Test::ScriptedPrompter>();
    m_printer = std::make_unique<Test::FakePrintTarget>(m_dir->path() + QStringLiteral("/program/"), false,
                                                        m_dir->filePath(QStringLiteral("printer.pdf")));
    // Docs must exist before this line; the session starts with one empty untitled document, which
    // newReusesOnlyAnEmptyUnchangedDocument checks first.
    m_session = std::make_unique<DocumentSession>(*m_prompter, *m_printer, docs());
}

void TestDocumentSession::cleanup()
{
    // The session goes first because it was built over the prompter and printer; the directory
    // goes last, removing the written files once nothing refers to them.
    m_session.reset();
    m_printer.reset();
    m_prompter.reset();
    m_dir.reset();
}

// Writes a fixture into Docs, replacing any file of that name, and returns its full path for
// queueing as a file choice; a failed open or a short write ends the whole run through qFatal
// rather than failing one test.
QString TestDocumentSession::put(const QString &name, const QByteArray &bytes)
{
    QFile file(QDir(docs()).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return file.fileName();
}

void TestDocumentSession::type(const QString &text)
{
    // Appends at the end of whatever document is current through an ordinary cursor edit, so the
    // text goes on the undo stack and the document counts as modified, which is what makes the
    // session ask before closing it.
    QTextCursor cursor(m_session->current());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

QStringList TestDocumentSession::messages() const
{
    QStringList texts;
    // Keeps the text of every log entry whose kind is anything but Plain, in the order shown.
    for (const Test::ScriptedPrompter::Shown &entry : m_prompter->log) {
        if (entry.kind != Platform::Prompter::Kind::Plain)
            texts << entry.text;
    }
    return texts;
}

void TestDocumentSession::newReusesOnlyAnEmptyUnchangedDocument()
{
    // The spies are attached after init, so the untitled document created with the session is not
    // counted in them.
    QSignalSpy added(m_session.get(), &DocumentSession::documentAdded);
    QSignalSpy current(m_session.get(), &DocumentSession::currentChanged);
    QCOMPARE(m_session->count(), 1);
    QCOMPARE(m_session->currentCaption(), QStringLiteral("[Untitled]"));
    // An empty, unchanged current document is reused: no second document and no documentAdded.
    m_session->newDocument();
    QCOMPARE(m_session->count(), 1);
    QVERIFY(added.isEmpty());

    type("x");
    QTextDocument *first = m_session->current();
    m_session->newDocument();
    QCOMPARE(m_session->count(), 2);
    QCOMPARE(added.count(), 1);
    // The signal's first argument is the index of the new document, here 1 after the one at index
    // 0.
    QCOMPARE(added.first().first().toInt(), 1);
    QCOMPARE(current.count(), 1);
    QCOMPARE(m_session->currentIndex(), 1);
    QVERIFY(m_session->current() != first);
    QVERIFY(m_session->fileName(1).isEmpty());

    // A changed document that was emptied again is not reused either.
    m_session->setCurrent(0);
    // After the deletion the text is empty but QTextDocument still reports it modified, since the
    // edits remain on its undo stack; the session therefore appends a third document instead of
    // reusing this one.
    QTextCursor all(first);
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    m_session->newDocument();
    QCOMPARE(m_session->count(), 3);
}

void TestDocumentSession::openReadsOffThreadAndHandsTheDocumentOver()
{
    // A document of a few million characters takes long enough to read that the caller's
    // events must keep coming meanwhile.
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ";
    // Each paragraph gives 79 letters and one paragraph break, so 30,000 of them make 2,400,000
    // characters before the bold "last"; the length check below compares against that product.
    const QByteArray paragraph = QByteArray(79, 'w') + "\\par\n";
    for (int i = 0; i < 30'000; ++i)
        rtf += paragraph;
    rtf += "{\\b last}\\par}";
    const QString path = put("big.rtf", rtf);

    QSignalSpy busy(m_session.get(), &DocumentSession::busyChanged);
    QSignalSpy changed(m_session.get(), &DocumentSession::documentChanged);
    int ticksWhileBusy = 0;
    QTimer ticker;
    // The 1 ms ticker can only fire while open() is running if events are delivered during the
    // call, and it counts only the ticks that find the session busy.
    connect(&ticker, &QTimer::timeout, this, [&] { ticksWhileBusy += m_session->isBusy() ? 1 : 0; });
    ticker.start(1);
    QTextDocument *before = m_session->current();
    // The prompter hands out queued paths in order, one per file chooser shown; this one answers
    // the open dialog.
    m_prompter->files.enqueue(path);
    QVERIFY(m_session->open());
    ticker.stop();

    QVERIFY2(ticksWhileBusy > 0, "the event loop stood still while the file was read");
    // busyChanged fires exactly twice: true with the "Opening" caption before the read, false
    // after it.
    QCOMPARE(busy.count(), 2);
    QCOMPARE(busy.at(0).at(0).toBool(), true);
    QCOMPARE(busy.at(0).at(1).toString(), QStringLiteral("Opening big.rtf"));
    QCOMPARE(busy.at(1).at(0).toBool(), false);
    QVERIFY(!m_session->isBusy());
    // The untitled slot is reused, yet the session puts a new QTextDocument into it, hence the
    // pointer differs.
    QCOMPARE(m_session->count(), 1); // the empty document was reused
    QVERIFY(!changed.isEmpty());
    QVERIFY(m_session->current() != before);
    QTextDocument *document = m_session->current();
    // Whatever thread read the file, the finished document must live on the test's thread and be
    // owned by the session, with its layout also created here.
    QCOMPARE(document->thread(), QThread::currentThread());
    QCOMPARE(document->parent(), m_session.get());
    QCOMPARE(m_session->currentCaption(), QStringLiteral("big.rtf"));
    QCOMPARE(m_session->currentFileName(), path);
    QVERIFY(!m_session->isPlainText(0));
    QVERIFY(!document->isModified());
    QVERIFY(m_session->currentLength() > qint64(30'000 * 80));
    QVERIFY(m_session->text().endsWith(QStringLiteral("last")));
    // Laid out here, on the thread that shows it.
    QCOMPARE(document->documentLayout()->thread(), QThread::currentThread());
    QVERIFY(messages().isEmpty());
}

void TestDocumentSession::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // 5,000,001 characters is one more than the limit the message names.
    QTest::newRow("too long") << "long.txt" << QByteArray(5'000'001, 'a')
                              << "Cannot open long.txt: it holds more than 5,000,000 characters.";
    // Three bytes including a NUL, under a .doc name, count as neither plain text nor RTF.
    QTest::newRow("binary") << "bin.doc" << QByteArray("\0\1\2", 3)
                            << "Cannot open bin.doc: it is neither a text nor an RTF document.";
}

void TestDocumentSession::openFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    m_prompter->files.enqueue(put(name, bytes));
    // A refused file leaves the current document empty and without a file name, shows the message
    // once, and clears the busy state.
    QVERIFY(!m_session->open());
    QCOMPARE(messages(), QStringList{message});
    QCOMPARE(m_session->currentLength(), qint64(0));
    QVERIFY(m_session->currentFileName().isEmpty());
    QVERIFY(!m_session->isBusy());

    // A cancelled choice drops the document prepared for it, unless it is the only one.
    type("kept");
    // An empty optional is how the prompter reports a cancelled file chooser.
    m_prompter->files.enqueue(std::nullopt);
    QVERIFY(!m_session->open());
    QCOMPARE(m_session->count(), 1);
    QCOMPARE(m_session->text(), QStringLiteral("kept"));
}

void TestDocumentSession::saveWritesASnapshotOffThread()
{
    QString text;
    // 20,000 lines of about 30 characters each give roughly 600,000 characters, enough for the
    // write to take time.
    for (int i = 0; i < 20'000; ++i)
        text += QStringLiteral("line %1 of the saved document\n").arg(i);
    type(text);
    QSignalSpy busy(m_session.get(), &DocumentSession::busyChanged);
    // Typing that arrives while the file is written is not in the file and leaves the
    // document changed.
    QTimer::singleShot(0, this, [this] {
        if (m_session->isBusy())
            type(QStringLiteral("late"));
    });
    // The chosen name has no extension; the session appends .orvod, as the expected path shows.
    m_prompter->files.enqueue(docs() + QStringLiteral("/saved"));
    QCOMPARE(m_session->save(), SaveResult::Saved);
    const QString path = docs() + QStringLiteral("/saved.orvod");
    QCOMPARE(m_session->currentFileName(), path);
    QCOMPARE(m_session->currentCaption(), QStringLiteral("saved.orvod"));
    QCOMPARE(busy.count(), 2);
    QCOMPARE(busy.first().at(1).toString(), QStringLiteral("Saving saved.orvod"));
    QVERIFY2(m_session->text().endsWith(QStringLiteral("late")), "the edit did not come in during the save");
    // The session records as saved only the snapshot it wrote, so the later edit keeps the
    // document modified.
    QVERIFY(m_session->current()->isModified());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument reread;
    QString error;
    // The .orvod file is read back as RTF; its text must contain the last line and not the edit
    // made during the write.
    QVERIFY2(Words::RtfReader::read(file.readAll(), reread, error), qPrintable(error));
    QVERIFY(reread.toPlainText().contains(QStringLiteral("line 19999 of the saved document")));
    QVERIFY(!reread.toPlainText().contains(QStringLiteral("late")));

    // Saved again with nothing typed since: unchanged, and then said so.
    m_prompter->files.enqueue(path);
    QCOMPARE(m_session->save(), SaveResult::Saved);
    QVERIFY(!m_session->current()->isModified());
    QCOMPARE(m_session->save(), SaveResult::Unchanged);
    QCOMPARE(m_prompter->shown.last(), QStringLiteral("saved.orvod\r\nhas not been changed!"));
}

// An exit that arrives (from the tray) while the save dialog, with its replace question, or
// the save-changes question is on screen must not close the document under that question:
// the file then got an emptied document in place of the user's text.
void TestDocumentSession::exitDuringAQuestionKeepsTheDocument_data()
{
    QTest::addColumn<bool>("duringExit");
    QTest::newRow("while the save dialog asks to replace the file") << false;
    QTest::newRow("while an exit asks to save the changes") << true;
}

void TestDocumentSession::exitDuringAQuestionKeepsTheDocument()
{
    QFETCH(bool, duringExit);
    // An existing file with old contents, so choosing this path makes the save replace it.
    const QString path = put(QStringLiteral("report.orvod"), "{\\rtf1 the old report}");
    const QString text = QStringLiteral("the report as the user wrote it");
    type(text);
    // Document 1 is also changed, so closeAll has two documents to ask about; document 0 is then
    // made current again.
    m_session->newDocument();
    type(QStringLiteral("another document"));
    m_session->setCurrent(0);

    // Starting exitedMeanwhile at true and the count at 0 makes the checks below fail unless the
    // callback ran at least once.
    bool exitedMeanwhile = true;
    int documentsMeanwhile = 0;
    // The prompter calls whileOpen while it shows something, so a nested closeAll runs inside the
    // dialog or question; it must return false and leave both documents in place.
    m_prompter->whileOpen = [&](const QString &) {
        exitedMeanwhile = m_session->closeAll();
        documentsMeanwhile = m_session->count();
    };
    m_prompter->files.enqueue(path); // the replace question is answered Yes inside the dialog
    if (duringExit) {
        // Yes saves document 0 into report.orvod and closes it; Cancel at document 1 makes
        // closeAll return false with document 1 still open.
        m_prompter->answers << Button::Yes << Button::Cancel; // Cancel at the other document
        QVERIFY(!m_session->closeAll());
    } else {
        QCOMPARE(m_session->save(), SaveResult::Saved);
    }
    QVERIFY(!exitedMeanwhile);
    QCOMPARE(documentsMeanwhile, 2);
    QVERIFY(messages().contains(QStringLiteral("A question about [Untitled] is still open.\r\n"
                                               "Answer it before closing or replacing a document.")));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument reread;
    QString error;
    QVERIFY2(Words::RtfReader::read(file.readAll(), reread, error), qPrintable(error));
    // The replaced file must hold exactly the typed text, neither the old report nor an emptied
    // document.
    QCOMPARE(reread.toPlainText(), text);
    // The other document was never asked about, let alone closed.
    QCOMPARE(m_session->text(), duringExit ? QStringLiteral("another document") : text);
}

void TestDocumentSession::close_data()
{
    QTest::addColumn<Button>("answer");
    QTest::addColumn<bool>("saveChosen");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("closed");
    // Each row gives the answer to the save-changes question, whether a file name is chosen,
    // whether its folder exists, and whether the document should end up closed; cancelling the
    // save dialog after Yes still closes, a failed write keeps it.
    QTest::newRow("no") << Button::No << false << true << true;
    QTest::newRow("cancel") << Button::Cancel << false << true << false;
    QTest::newRow("yes, saved") << Button::Yes << true << true << true;
    QTest::newRow("yes, save dialog cancelled") << Button::Yes << false << true << true;
    QTest::newRow("yes, save failed") << Button::Yes << true << false << false;
}

void TestDocumentSession::close()
{
    QFETCH(Button, answer);
    QFETCH(bool, saveChosen);
    QFETCH(bool, writable);
    QFETCH(bool, closed);
    type("first");
    m_session->newDocument();
    type("second");
    QSignalSpy closedSpy(m_session.get(), &DocumentSession::documentClosed);
    QSignalSpy current(m_session.get(), &DocumentSession::currentChanged);
    m_prompter->answers.enqueue(answer);
    const QString target =
        docs() + (writable ? QStringLiteral("/second.rtf") : QStringLiteral("/no/second.rtf"));
    if (answer == Button::Yes)
        m_prompter->files.enqueue(saveChosen ? std::optional<QString>(target) : std::nullopt);
    // Document 1, holding "second", is current and changed, so closing it asks first in every row.
    QCOMPARE(m_session->closeCurrent(), closed);
    QCOMPARE(m_prompter->shown.first(),
             QStringLiteral("[Untitled] has been changed.\r\nDo you want to save the changes?"));
    QCOMPARE(m_session->count(), closed ? 1 : 2);
    QCOMPARE(closedSpy.count(), closed ? 1 : 0);
    if (closed) {
        // documentClosed carries the closed index 1, and the session then shows document 0.
        QCOMPARE(closedSpy.first().first().toInt(), 1);
        QCOMPARE(current.count(), 1);
        QCOMPARE(m_session->currentIndex(), 0);
        QCOMPARE(m_session->text(), QStringLiteral("first"));
    } else {
        QCOMPARE(m_session->text(), QStringLiteral("second"));
    }
    // A file appears only when Yes was answered, a name chosen and its folder exists.
    QCOMPARE(QFile::exists(target), answer == Button::Yes && saveChosen && writable);
}

void TestDocumentSession::closingTheLastDocumentEmptiesIt()
{
    m_prompter->files.enqueue(put("notes.txt", "plain words"));
    // Opening a .txt file reuses the empty untitled document and marks it plain text.
    QVERIFY(m_session->open());
    QVERIFY(m_session->isPlainText(0));
    QCOMPARE(m_session->currentCaption(), QStringLiteral("notes.txt"));
    QSignalSpy closed(m_session.get(), &DocumentSession::documentClosed);
    // Closing the only document does not remove it: no documentClosed, the count stays 1, and it
    // is reset to an empty untitled rich-text document with no file name.
    QVERIFY(m_session->closeCurrent()); // unchanged: no question
    QVERIFY(messages().isEmpty());
    QVERIFY(closed.isEmpty());
    QCOMPARE(m_session->count(), 1);
    QCOMPARE(m_session->currentCaption(), QStringLiteral("[Untitled]"));
    QVERIFY(m_session->currentFileName().isEmpty());
    QVERIFY(!m_session->isPlainText(0));
    QCOMPARE(m_session->currentLength(), qint64(0));
    // Its undo history is cleared too, so Undo cannot bring back the text of notes.txt.
    QVERIFY(!m_session->current()->isUndoAvailable());
}

void TestDocumentSession::closeAllStopsAtCancel()
{
    // Document 0 holds "a"; the next newDocument adds an empty document 1, the one after reuses it
    // and it gets "b"; the last call adds an empty document 2.
    type("a");
    m_session->newDocument();
    m_session->newDocument(); // reused: the new one is empty
    type("b");
    m_session->newDocument();
    QCOMPARE(m_session->count(), 3);
    // closeAll goes front to back: No closes document 0, Cancel stops at document 1, leaving "b"
    // at index 0 and the empty one after it.
    m_prompter->answers << Button::No << Button::Cancel;
    QVERIFY(!m_session->closeAll());
    QCOMPARE(m_session->count(), 2);
    QCOMPARE(m_session->currentIndex(), 0);
    QCOMPARE(m_session->text(), QStringLiteral("b"));
    m_prompter->answers << Button::No;
    // After No for "b" the empty document closes without a question, and closeAll ends with one
    // empty document.
    QVERIFY(m_session->closeAll());
    QCOMPARE(m_session->count(), 1);
    QCOMPARE(m_session->currentLength(), qint64(0));
}

void TestDocumentSession::closeAllAnswersOnceForAll_data()
{
    // Columns: the answers in order, the names queued for save dialogs, how many save-changes
    // questions appear, and the files expected in Docs afterwards.
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<QStringList>("saveAs");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("no to all drops the rest unasked")
        << QList<Button>{Button::NoToAll} << QStringList{} << 1 << QStringList{};
    QTest::newRow("yes to all saves each, asking only its name")
        << QList<Button>{Button::YesToAll} << QStringList{"a.orvod", "b.orvod", "c.orvod"} << 1
        << QStringList{"a.orvod", "b.orvod", "c.orvod"};
    QTest::newRow("one by one, then no to all") << QList<Button>{Button::Yes, Button::NoToAll}
                                                << QStringList{"a.orvod"} << 2 << QStringList{"a.orvod"};
    QTest::newRow("one by one to the end") << QList<Button>{Button::No, Button::No, Button::Yes}
                                           << QStringList{"c.orvod"} << 3 << QStringList{"c.orvod"};
}

void TestDocumentSession::closeAllAnswersOnceForAll()
{
    QFETCH(QList<Button>, answers);
    QFETCH(QStringList, saveAs);
    QFETCH(int, questions);
    QFETCH(QStringList, written);
    for (const char *text : {"a", "b", "c"}) {
        // The first call reuses the initial empty document, so documents 0 to 2 hold a, b and c.
        m_session->newDocument();
        type(QString::fromLatin1(text));
    }
    m_session->newDocument(); // unchanged: closed without a question
    m_prompter->answers << answers;
    for (const QString &name : saveAs)
        m_prompter->files << QDir(docs()).filePath(name);
    // Every row ends with closeAll succeeding and one empty document left.
    QVERIFY(m_session->closeAll());
    QCOMPARE(m_session->count(), 1);
    QCOMPARE(m_session->currentLength(), qint64(0));
    QStringList asked;
    QList<Platform::Prompter::Buttons> offered;
    for (const Test::ScriptedPrompter::Shown &entry : m_prompter->log) {
        if (entry.kind == Platform::Prompter::Kind::Confirmation) {
            asked << entry.text;
            offered << entry.buttons;
        }
    }
    QCOMPARE(asked.size(), questions);
    QCOMPARE(asked.first(),
             QStringLiteral("[Untitled] has been changed.\r\nDo you want to save the changes?"));
    // "to all" is offered only while another changed document follows.
    const Platform::Prompter::Buttons one = Button::Yes | Button::No | Button::Cancel;
    // Documents 0 and 1 each have a changed document after them, so their questions offer the
    // to-all buttons; the question for c, the last changed one, offers only Yes, No and Cancel,
    // the unchanged document 3 not counting.
    for (int i = 0; i < offered.size(); ++i)
        QCOMPARE(offered[i], i < 2 ? one | Button::YesToAll | Button::NoToAll : one);
    // Docs started empty for this row, so its name-sorted listing must equal exactly the files
    // saved.
    QStringList files = QDir(docs()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, written);
    for (const QString &name : written) {
        QFile file(QDir(docs()).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Files saved under .orvod still begin with an RTF header.
        QVERIFY(file.readAll().startsWith("{\\rtf"));
    }
}

void TestDocumentSession::insertRespectsTheLimit()
{
    type(QStringLiteral("AB"));
    m_prompter->files.enqueue(put("middle.rtf", "{\\rtf1\\ansi mid{\\i dle}}"));
    QTextCursor cursor(m_session->current());
    // Position 1 lies between A and B.
    cursor.setPosition(1);
    QVERIFY(m_session->insertFile(cursor));
    // The RTF "mid" plus italic "dle" goes in as text, giving 8 characters.
    QCOMPARE(m_session->text(), QStringLiteral("AmiddleB"));

    // 8 + 4,999,992 = 5,000,000, exactly at the limit.
    type(QString(4'999'992, QLatin1Char('a')));
    QCOMPARE(m_session->currentLength(), qint64(5'000'000));
    m_prompter->files.enqueue(put("tail.txt", "xy"));
    cursor.movePosition(QTextCursor::End);
    // Two more characters would make 5,000,002, so the insert is refused and the length stays.
    QVERIFY(!m_session->insertFile(cursor));
    QCOMPARE(
        m_prompter->shown.last(),
        QStringLiteral("Cannot insert tail.txt: the document would hold more than 5,000,000 characters."));
    QCOMPARE(m_session->currentLength(), qint64(5'000'000));
    // Replacing a selection as long as the file makes room for it.
    m_prompter->files.enqueue(put("tail.txt", "xy"));
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
    QVERIFY(m_session->insertFile(cursor));
    QVERIFY(m_session->text().endsWith(QStringLiteral("axy")));
}

void TestDocumentSession::printsToPrinterOrPdf_data()
{
    QTest::addColumn<bool>("printer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("printer, untitled") << true << false;
    QTest::newRow("printer, saved") << true << true;
    QTest::newRow("no printer, untitled") << false << false;
    QTest::newRow("no printer, saved") << false << true;
}

void TestDocumentSession::printsToPrinterOrPdf()
{
    QFETCH(bool, printer);
    QFETCH(bool, saved);
    // Set before anything else, so the session meets the row's printer state when print is called.
    m_printer->printerPresent = printer;
    type(QStringLiteral("Printed words"));
    if (saved) {
        m_prompter->files.enqueue(docs() + QStringLiteral("/letter.rtf"));
        QCOMPARE(m_session->save(), SaveResult::Saved);
    }
    // A default TMargin is passed; with a printer the dialog is shown once and the job is named
    // after the caption.
    QVERIFY(m_session->print(Words::TMargin()));
    const QString caption = saved ? QStringLiteral("letter.rtf") : QStringLiteral("[Untitled]");
    const QString docsPdf =
        docs() + (saved ? QStringLiteral("/letter.pdf") : QStringLiteral("/Untitled.pdf"));
    QString pdf = docsPdf;
    if (printer) {
        pdf = m_printer->printerOutput;
        QCOMPARE(m_printer->dialogsShown, 1);
        QCOMPARE(m_printer->jobTitles, QStringList{caption});
        QVERIFY(messages().isEmpty());
        QVERIFY(!QFile::exists(docsPdf));
    } else {
        QCOMPARE(messages(),
                 QStringList{QStringLiteral("No printer is installed, so the printout was saved as\r\n")
                             + docsPdf});
    }
    // Either way the PDF's text, joined over all pages, must contain the typed words.
    QVERIFY(Test::pdfPages(pdf).join(QString()).contains(QStringLiteral("Printed words")));
}

// QTEST_MAIN supplies main, and the moc file included below holds the meta-object code for the
// Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(TestDocumentSession)
#include "tst_documentsession.moc"

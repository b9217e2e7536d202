/*
 * Drives the word-processor page through its click handlers and keys, with a ProgramFixture
 * supplying the data store, a scripted prompter for file choosers and message boxes, a link opener
 * and a fake print target. Each test gets a fresh fixture, a Docs folder inside it and a new
 * TWordsPage built on the fixture's context; put() writes input files into Docs. Tests queue the
 * prompter's file choices and button answers before an action, then check the tabs' captions, the
 * current editor's text and flags, the files written and the prompter's log of what was shown.
 * Queued answers are consumed in the order in which the page asks.
 */
#include "core/store/TDataMod.h"
#include "core/words/WordsTexts.h"
#include "support/PdfText.h"
#include "support/ProgramFixture.h"
#include "ui/widgets/DbGrid.h"
#include "ui/shell/TMnForm.h"
#include "ui/words/DocumentTabs.h"
#include "ui/words/TFindReplaceForm.h"
#include "ui/words/TWordsPage.h"
#include "ui/words/TWpStartLtrForm.h"
#include "ui/words/TorvoRichEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QtTest>

using namespace Orvo;
using Button = Platform::Prompter::Button;
using Kind = Platform::Prompter::Kind;
using SaveResult = Ui::TWordsPage::SaveResult;

/// The word-processor page driven through its commands, with a scripted prompter.
class TestWordsPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newReusesOnlyAnEmptyUnchangedDocument();
    void desktopKeys();
    void open_data();
    void open();
    void openCancelledDropsThePreparedTab();
    void openRefusesBadFiles_data();
    void openRefusesBadFiles();
    void saveAsksEveryTimeAndWritesByFlag_data();
    void saveAsksEveryTimeAndWritesByFlag();
    void saveOfUnchangedDocumentOnlyTells();
    void failedSaveKeepsDocumentModified();
    void close_data();
    void close();
    void closingTheOnlyTabEmptiesIt();
    void closeAllStopsAtCancel();
    void tabsMarkChangedDocumentsAndKeepTheirCaption();
    void longNamesAreShortenedInTheMiddle_data();
    void longNamesAreShortenedInTheMiddle();
    void exitOfMainWindowAsksForEachDocument();
    void letterAddressesTheChosenContact();
    void letterCancelDropsThePreparedTab();
    void insertFileGoesInAtTheCaret();
    void editorRefusesTextBeyondTheLimit();
    void ctrlClickOpensWebLinks();
    void printsWithOneInchMargins_data();
    void printsWithOneInchMargins();

private:
    // Writes a fixture file into Docs and returns its full path.
    QString put(const QString &name, const QByteArray &bytes);
    void type(const QString &text);
    // The caption the page keeps for each tab, not the shortened text drawn on the tab.
    QStringList captions() const;
    QString docs() const { return m_fixture->folder() + QStringLiteral("Docs"); }

    // Both are replaced in init and released in cleanup.
    std::unique_ptr<Test::ProgramFixture> m_fixture;
    std::unique_ptr<Ui::TWordsPage> m_page;
};

void TestWordsPage::init()
{
    m_fixture = std::make_unique<Test::ProgramFixture>();
    QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    // Open and save choosers are expected to start in this folder, as the fileFolders checks below
    // show.
    QVERIFY(QDir().mkpath(docs()));
    m_page = std::make_unique<Ui::TWordsPage>(m_fixture->context());
}

void TestWordsPage::desktopKeys()
{
    // Shortcuts arrive as real key events, so the page must be shown and active before the keys
    // are sent.
    m_page->show();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    m_page->RichEdit()->setFocus();
    QTest::keyClicks(m_page->RichEdit(), QStringLiteral("first"));
    // Ctrl+N adds a tab, since the first document now has text, and makes the new one current.
    QTest::keyClick(m_page->RichEdit(), Qt::Key_N, Qt::ControlModifier);
    QTabWidget *tabs = m_page->PageControl1();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 1);
    QTest::keyClick(m_page->RichEdit(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 0);
    QTest::keyClick(m_page->RichEdit(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    // The new document is still empty: neither Ctrl+Tab nor Ctrl+Shift+Tab may insert a tab
    // character.
    QCOMPARE(m_page->RichEdit()->toPlainText(), QString()); // Ctrl+Tab typed nothing

    m_fixture->prompter.files.enqueue(std::nullopt); // Ctrl+O asks for a file: cancelled
    QTest::keyClick(m_page->RichEdit(), Qt::Key_O, Qt::ControlModifier);
    // The emptied queue shows Ctrl+O reached the chooser and took its cancelled answer.
    QVERIFY(m_fixture->prompter.files.isEmpty());
    QTest::keyClick(m_page->RichEdit(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(m_page->findReplaceForm() && m_page->findReplaceForm()->isVisible());
    m_page->findReplaceForm()->close();
}

void TestWordsPage::cleanup()
{
    // The page goes before the fixture whose context it was built on.
    m_page.reset();
    m_fixture.reset();
}

QString TestWordsPage::put(const QString &name, const QByteArray &bytes)
{
    QFile file(QDir(docs()).filePath(name));
    // A failed or short write aborts the run, since every later check would rest on the file's
    // content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return file.fileName();
}

void TestWordsPage::type(const QString &text) { QTest::keyClicks(m_page->RichEdit(), text); }

QStringList TestWordsPage::captions() const
{
    QStringList all;
    for (int i = 0; i < m_page->PageControl1()->count(); ++i)
        all << m_page->captionOf(i);
    return all;
}

void TestWordsPage::newReusesOnlyAnEmptyUnchangedDocument()
{
    Ui::TorvoRichEdit *first = m_page->RichEdit();
    QCOMPARE(first->objectName(), QStringLiteral("RichEdit"));
    // New on the single empty, unchanged document keeps it: no tab is added and the editor stays
    // the same.
    m_page->WpBtnFileNewClick();
    QCOMPARE(m_page->PageControl1()->count(), 1);
    QCOMPARE(m_page->RichEdit(), first);

    type("x");
    QVERIFY(first->isModified());
    Store::SettingsRecord &settings = m_fixture->data().settings();
    // Font settings apply to editors made by New from here on; the size reaches both the widget
    // font and the document's default font.
    settings.setLine(Store::Setting::WordsFontName, "Arial");
    settings.setLine(Store::Setting::WordsFontSize, "14");
    m_page->WpBtnFileNewClick();
    QCOMPARE(m_page->RichEdit()->font().family(), QStringLiteral("Arial"));
    QCOMPARE(m_page->RichEdit()->font().pointSize(), 14);
    QCOMPARE(m_page->RichEdit()->document()->defaultFont().pointSize(), 14);
    QCOMPARE(captions(), QStringList({"[Untitled]", "[Untitled]"}));
    QVERIFY(m_page->RichEdit() != first);
    QCOMPARE(m_page->TabSheet(), m_page->PageControl1()->widget(1));
    QCOMPARE(m_page->PageControl1()->currentIndex(), 1);
    QVERIFY(m_page->RichEdit()->isEmpty());

    // A size that is not a number keeps the editor's own size.
    settings.setLine(Store::Setting::WordsFontSize, "big");
    // Typing makes the current document changed, so the next New must add a tab.
    type("y");
    m_page->WpBtnFileNewClick();
    // 12 is the size an editor keeps when the size setting cannot be read as a number.
    QCOMPARE(m_page->RichEdit()->font().pointSize(), 12);
    QCOMPARE(m_page->PageControl1()->count(), 3);

    // Clicking a tab makes it the current document.
    m_page->PageControl1()->setCurrentIndex(0);
    QCOMPARE(m_page->RichEdit(), first);
}

void TestWordsPage::open_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("text");
    // The plain flag follows the extension, compared without case: a .txt file loads as plain text
    // and shows RTF markup as it is, while .doc, .rtf and .orvod load as rich text, parsing RTF
    // and taking other text unchanged.
    const QByteArray rtf = "{\\rtf1\\ansi {\\b Hello} world\\par}";
    QTest::newRow("notes.TxT is plain") << "notes.TxT" << QByteArray("one\ntwo") << true << "one\ntwo";
    QTest::newRow("rtf named .txt shows its markup") << "raw.txt" << rtf << true << QString::fromLatin1(rtf);
    QTest::newRow("report.doc with text") << "report.doc" << QByteArray("just text") << false << "just text";
    QTest::newRow("rtf file") << "letter.rtf" << rtf << false << "Hello world";
    QTest::newRow("orvod holding rtf") << "mine.orvod" << rtf << false << "Hello world";
}

void TestWordsPage::open()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, plain);
    QFETCH(QString, text);
    // Both flags start opposite to the expected ones, so the checks show that Open sets them from
    // the file.
    m_page->CkBoxText()->setChecked(!plain);
    m_page->RichEdit()->setPlainTextMode(!plain);
    m_fixture->prompter.files.enqueue(put(name, bytes));
    m_page->WpBtnFileOpenClick();
    QCOMPARE(m_fixture->prompter.fileFolders, QStringList{docs()});
    QCOMPARE(captions(), QStringList{name}); // the empty document was reused
    QCOMPARE(m_page->RichEdit()->isPlainTextMode(), plain);
    QCOMPARE(m_page->CkBoxText()->isChecked(), plain);
    QCOMPARE(m_page->RichEdit()->toPlainText(), text);
    QVERIFY(!m_page->RichEdit()->isModified());
    // Only the chooser is logged; a successful open shows no message.
    QCOMPARE(m_fixture->prompter.log.size(), 1); // the chooser only, no message
}

void TestWordsPage::openCancelledDropsThePreparedTab()
{
    type("kept");
    m_page->WpBtnFileNewClick(); // an empty second tab, which Open will reuse
    QCOMPARE(m_page->PageControl1()->count(), 2);
    m_fixture->prompter.files.enqueue(std::nullopt); // no file chosen
    m_page->WpBtnFileOpenClick();
    // Cancelling the chooser removes the tab Open had prepared, leaving the changed document
    // current.
    QCOMPARE(m_page->PageControl1()->count(), 1);
    QCOMPARE(m_page->RichEdit()->toPlainText(), QStringLiteral("kept"));

    m_fixture->prompter.files.enqueue(std::nullopt);
    m_page->WpBtnFileOpenClick(); // a changed document is never the one reused
    QCOMPARE(m_page->PageControl1()->count(), 1);
    QCOMPARE(m_page->RichEdit()->toPlainText(), QStringLiteral("kept"));

    // No discards "kept", so the only tab is emptied rather than removed.
    m_fixture->prompter.answers.enqueue(Button::No);
    m_page->WpBtnFileCloseClick();
    m_fixture->prompter.files.enqueue(std::nullopt);
    m_page->WpBtnFileOpenClick(); // a single empty tab is left alone
    QCOMPARE(captions(), QStringList{"[Untitled]"});
}

void TestWordsPage::openRefusesBadFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: the file does not exist
    QTest::addColumn<QString>("message");
    // Each refusal names the file. The size limit is 5,000,000 characters, one fewer than this
    // file holds, and a missing file shows the system's error text.
    QTest::newRow("binary") << "photo.doc" << QByteArray("GIF89a\0\0\x01\x02", 10)
                            << "Cannot open photo.doc: it is neither a text nor an RTF document.";
    QTest::newRow("5,000,001 characters") << "huge.txt" << QByteArray(5'000'001, 'a')
                                          << "Cannot open huge.txt: it holds more than 5,000,000 characters.";
    QTest::newRow("unreadable") << "vanished.rtf" << QByteArray()
                                << "Cannot open vanished.rtf: No such file or directory";
}

void TestWordsPage::openRefusesBadFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = bytes.isNull() ? QDir(docs()).filePath(name) : put(name, bytes);
    m_fixture->prompter.files.enqueue(path);
    m_page->WpBtnFileOpenClick();
    // The chooser plus one error message; the empty document stays empty and unchanged.
    QCOMPARE(m_fixture->prompter.log.size(), 2);
    QCOMPARE(m_fixture->prompter.log.last().kind, Kind::Error);
    QCOMPARE(m_fixture->prompter.log.last().text, message);
    QVERIFY(m_page->RichEdit()->isEmpty());
    QVERIFY(!m_page->RichEdit()->isModified());
}

void TestWordsPage::saveAsksEveryTimeAndWritesByFlag_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // The written format follows the plain flag, not the chosen extension, and a name without an
    // extension gets .orvod.
    QTest::newRow("rich text into a .txt name") << false << "a.txt"
                                                << "a.txt";
    QTest::newRow("plain text into .orvod") << true << "b.orvod"
                                            << "b.orvod";
    QTest::newRow("default extension") << false << "c"
                                       << "c.orvod";
}

void TestWordsPage::saveAsksEveryTimeAndWritesByFlag()
{
    QFETCH(bool, plain);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    type("Body text");
    // One click turns plain mode on and a second turns it off again, so the box drives the
    // editor's flag.
    m_page->CkBoxText()->click();
    if (!plain)
        m_page->CkBoxText()->click();
    QCOMPARE(m_page->RichEdit()->isPlainTextMode(), plain);

    m_fixture->prompter.files.enqueue(QDir(docs()).filePath(chosen));
    m_page->WpBtnFileSaveClick();
    // The first save suggests the untitled caption inside Docs.
    QCOMPARE(m_fixture->prompter.fileFolders, QStringList{docs() + "/[Untitled]"});
    QCOMPARE(captions(), QStringList{written});
    QVERIFY(!m_page->RichEdit()->isModified());
    QFile file(QDir(docs()).filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // RTF output starts with "{\rtf"; plain output does not.
    QCOMPARE(bytes.startsWith("{\\rtf"), !plain);
    QVERIFY(bytes.contains("Body text"));

    // The next save asks again, suggesting the new name in "Docs".
    type("!");
    m_fixture->prompter.files.enqueue(std::nullopt);
    m_page->WpBtnFileSaveClick();
    QCOMPARE(m_fixture->prompter.fileFolders.last(), docs() + "/" + written);
    QVERIFY(m_page->RichEdit()->isModified()); // that dialog was cancelled
}

void TestWordsPage::saveOfUnchangedDocumentOnlyTells()
{
    // An untouched document opens no chooser; the only prompt is an information message naming it.
    m_page->WpBtnFileSaveClick();
    QCOMPARE(m_fixture->prompter.log.size(), 1);
    QCOMPARE(m_fixture->prompter.log.first().kind, Kind::Information);
    QCOMPARE(m_fixture->prompter.log.first().text, QStringLiteral("[Untitled]\r\nhas not been changed!"));
}

void TestWordsPage::failedSaveKeepsDocumentModified()
{
    type("precious");
    // A folder that does not exist makes the write fail.
    m_fixture->prompter.files.enqueue(docs() + "/missing-folder/p.rtf");
    // A failed save shows an error naming the file and keeps both the changed flag and the
    // untitled caption.
    QCOMPARE(m_page->saveCurrentDocument(), SaveResult::Failed);
    QCOMPARE(m_fixture->prompter.log.last().kind, Kind::Error);
    QVERIFY(m_fixture->prompter.log.last().text.startsWith("Cannot save p.rtf: "));
    QVERIFY(m_page->RichEdit()->isModified());
    QCOMPARE(captions(), QStringList{"[Untitled]"});

    // Close answered Yes with a failing save keeps the document.
    m_fixture->prompter.answers.enqueue(Button::Yes);
    m_fixture->prompter.files.enqueue(docs() + "/missing-folder/p.rtf");
    QVERIFY(!m_page->closeCurrentDocument());
    QCOMPARE(m_page->RichEdit()->toPlainText(), QStringLiteral("precious"));
}

void TestWordsPage::close_data()
{
    QTest::addColumn<Button>("answer");
    QTest::addColumn<bool>("saveChosen");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<bool>("saved");
    // No closes the draft unsaved and Cancel keeps both tabs; Yes opens the save chooser, where a
    // chosen name writes draft.orvod and a cancelled chooser still closes the draft unsaved.
    QTest::newRow("no") << Button::No << false << QStringList{"first.txt"} << false;
    QTest::newRow("cancel keeps it") << Button::Cancel << false << QStringList{"first.txt", "[Untitled]"}
                                     << false;
    QTest::newRow("yes and save") << Button::Yes << true << QStringList{"first.txt"} << true;
    QTest::newRow("yes, save dialog cancelled") << Button::Yes << false << QStringList{"first.txt"} << false;
}

void TestWordsPage::close()
{
    QFETCH(Button, answer);
    QFETCH(bool, saveChosen);
    QFETCH(QStringList, left);
    QFETCH(bool, saved);
    // Open reuses the empty first tab for first.txt; New then adds the draft's tab.
    m_fixture->prompter.files.enqueue(put("first.txt", "plain one"));
    m_page->WpBtnFileOpenClick();
    m_page->WpBtnFileNewClick();
    type("draft");
    // Clears the log so that its first entry is the close question.
    m_fixture->prompter.clear();
    m_fixture->prompter.answers.enqueue(answer);
    if (answer == Button::Yes) // the save chooser opens: a name is chosen or it is cancelled
        m_fixture->prompter.files.enqueue(
            saveChosen ? std::optional<QString>(QDir(docs()).filePath("draft.orvod")) : std::nullopt);
    m_page->WpBtnFileCloseClick();
    QCOMPARE(m_fixture->prompter.log.first().kind, Kind::Confirmation);
    QCOMPARE(m_fixture->prompter.log.first().text,
             QStringLiteral("[Untitled] has been changed.\r\nDo you want to save the changes?"));
    QCOMPARE(captions(), left);
    QCOMPARE(QFile::exists(QDir(docs()).filePath("draft.orvod")), saved);
    if (answer == Button::Cancel) {
        QCOMPARE(m_fixture->prompter.log.size(), 1); // a silent abort
        QCOMPARE(m_page->RichEdit()->toPlainText(), QStringLiteral("draft"));
    } else {
        // The first tab is current again, and the box shows its plain-text flag.
        QCOMPARE(m_page->TabSheet(), m_page->PageControl1()->widget(0));
        QVERIFY(m_page->CkBoxText()->isChecked());
        QCOMPARE(m_page->RichEdit()->toPlainText(), QStringLiteral("plain one"));
    }
}

void TestWordsPage::closingTheOnlyTabEmptiesIt()
{
    m_fixture->prompter.files.enqueue(put("memo.log", "log line"));
    m_page->WpBtnFileOpenClick();
    Ui::TorvoRichEdit *editor = m_page->RichEdit();
    // A margin set before the close must survive it.
    editor->Margins().setLeft(500);
    type("more");
    m_fixture->prompter.answers.enqueue(Button::No);
    QVERIFY(m_page->closeCurrentDocument());
    QCOMPARE(captions(), QStringList{"[Untitled]"});
    // The same editor stays and is reset: empty, unchanged and back to rich text, with the box
    // unchecked.
    QCOMPARE(m_page->RichEdit(), editor);
    QVERIFY(editor->isEmpty());
    QVERIFY(!editor->isModified());
    QVERIFY(!editor->isPlainTextMode());
    QVERIFY(!m_page->CkBoxText()->isChecked());
    QCOMPARE(editor->Margins().Left(), 500);
}

void TestWordsPage::closeAllStopsAtCancel()
{
    // The first New reuses the empty tab, so three texts make three tabs.
    for (const char *text : {"one", "two", "three"}) {
        m_page->WpBtnFileNewClick();
        type(QString::fromLatin1(text));
    }
    QCOMPARE(m_page->PageControl1()->count(), 3);
    m_page->PageControl1()->setCurrentIndex(2);
    // One No per document: three prompts are logged, and the last close leaves the single empty
    // tab.
    m_fixture->prompter.answers << Button::No << Button::No << Button::No;
    QVERIFY(m_page->closeAllDocuments());
    QCOMPARE(m_fixture->prompter.log.size(), 3);
    QCOMPARE(captions(), QStringList{"[Untitled]"});
    QVERIFY(m_page->RichEdit()->isEmpty());
}

void TestWordsPage::tabsMarkChangedDocumentsAndKeepTheirCaption()
{
    const QString path = put("memo.rtf", "{\\rtf1 memo}");
    m_fixture->prompter.files.enqueue(path);
    m_page->WpBtnFileOpenClick();
    QTabWidget *tabs = m_page->PageControl1();
    // An unchanged document has no icon and its native path as tooltip; a change adds an icon and
    // a second tooltip line.
    QVERIFY(tabs->tabIcon(0).isNull());
    QCOMPARE(tabs->tabToolTip(0), QDir::toNativeSeparators(path));
    type("more ");
    QVERIFY(!tabs->tabIcon(0).isNull());
    QVERIFY(tabs->tabToolTip(0).startsWith(QDir::toNativeSeparators(path) + "\n"));
    QCOMPARE(captions(), QStringList{"memo.rtf"}); // the caption itself is untouched
    QCOMPARE(tabs->tabText(0), QStringLiteral("memo.rtf"));

    // Saved: the mark goes; undone to the saved state or typed again, it follows the document.
    m_fixture->prompter.files.enqueue(QDir(docs()).filePath("memo2.rtf"));
    QCOMPARE(m_page->saveCurrentDocument(), SaveResult::Saved);
    QVERIFY(tabs->tabIcon(0).isNull());
    QCOMPARE(tabs->tabToolTip(0), QDir::toNativeSeparators(QDir(docs()).filePath("memo2.rtf")));
    m_page->WpBtnFileNewClick();
    QVERIFY(tabs->tabIcon(1).isNull());
    type("x");
    QVERIFY(!tabs->tabIcon(1).isNull());
    QVERIFY(tabs->tabIcon(0).isNull());
    // An untitled changed document shows its caption and a note in the tooltip.
    QCOMPARE(tabs->tabToolTip(1), QStringLiteral("[Untitled]\n(changed, not saved)"));
}

void TestWordsPage::longNamesAreShortenedInTheMiddle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("short name whole") << "memo.rtf" << false;
    QTest::newRow("long name") << "quarterly-report-for-the-board-of-directors-final-draft.rtf" << true;
    QTest::newRow("long name with spaces")
        << "Letter to the county planning office about the fence.txt" << true;
}

void TestWordsPage::longNamesAreShortenedInTheMiddle()
{
    QFETCH(QString, name);
    QFETCH(bool, shortened);
    m_fixture->prompter.files.enqueue(put(name, "text"));
    m_page->WpBtnFileOpenClick();
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    auto *tabs = qobject_cast<Ui::DocumentTabs *>(m_page->PageControl1());
    QVERIFY(tabs);
    QCOMPARE(m_page->captionOf(0), name);
    QVERIFY(tabs->tabToolTip(0).endsWith(name));
    // shownText is what the tab draws; the caption and tooltip keep the full name.
    const QString shown = tabs->shownText(0);
    if (!shortened) {
        QCOMPARE(shown, name);
        return;
    }
    // A shortened name keeps at least four characters of each end around one U+2026 ellipsis, so
    // the tail still shows the extension.
    QVERIFY2(shown.size() < name.size() && shown.contains(QChar(0x2026)), qPrintable(shown));
    const QStringList ends = shown.split(QChar(0x2026));
    QCOMPARE(ends.size(), 2);
    QVERIFY2(ends[0].size() >= 4 && name.startsWith(ends[0]), qPrintable(shown));
    QVERIFY2(ends[1].size() >= 4 && name.endsWith(ends[1]), qPrintable(shown)); // the extension shows
}

void TestWordsPage::exitOfMainWindowAsksForEachDocument()
{
    // The main window makes its own words page, separate from m_page, on the same fixture.
    Ui::TMnForm window(m_fixture->context());
    Ui::TWordsPage *page = window.wordsPage();
    QVERIFY(page);
    for (const char *text : {"one", "two", "three"}) {
        page->WpBtnFileNewClick();
        QTest::keyClicks(page->RichEdit(), QString::fromLatin1(text));
    }
    // Page 3 is current when closing begins, so the check below shows the close moving to page 0.
    window.pages()->setCurrentIndex(3);
    // The first changed document is answered No and closed; Cancel on the second stops the exit,
    // so the third is never asked about.
    m_fixture->prompter.answers << Button::No << Button::Cancel;
    QVERIFY(!window.close());
    QCOMPARE(window.pages()->currentIndex(), 0);
    QCOMPARE(m_fixture->prompter.log.size(), 2);
    QCOMPARE(page->PageControl1()->count(), 2);
    QCOMPARE(page->RichEdit()->toPlainText(), QStringLiteral("two")); // the first one is gone
}

void TestWordsPage::letterAddressesTheChosenContact()
{
    Store::Table &contacts = m_fixture->data().CbContTbl();
    // Two contacts, each with a record number, greeting, names, company and first address line.
    const struct {
        int number;
        const char *greeting, *first, *last, *company, *address1;
    } rows[] = {{1, "Mr.", "John", "Smith", "", "12 Elm Street"},
                {2, "Ms.", "Ann", "Baker", "Acme", "1 Main St"}};
    for (const auto &row : rows) {
        QVERIFY(contacts.append());
        QVERIFY(contacts.setValue("RecordNumber", row.number));
        QVERIFY(contacts.setValue("Greeting", row.greeting));
        QVERIFY(contacts.setValue("FirstName", row.first));
        QVERIFY(contacts.setValue("LastName", row.last));
        QVERIFY(contacts.setValue("CompanyName", row.company));
        QVERIFY(contacts.setValue("Address1", row.address1));
        QVERIFY2(contacts.post(), qPrintable(contacts.lastError()));
    }
    // The current document has text, so the letter needs a new tab.
    type("an older text");
    bool sawDialog = false;
    // A zero timer fires once the modal dialog's own event loop runs; it inspects the dialog,
    // picks a contact and presses OK.
    QTimer::singleShot(0, this, [&] {
        auto *form = qobject_cast<Ui::TWpStartLtrForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        sawDialog = true;
        // While the dialog is open the grid shows both rows and the contact table is filtered.
        sawDialog = sawDialog && form->grid()->model().rowCount() == 2 && contacts.isFiltered();
        contacts.moveTo(1); // by last name: Baker, Smith
        form->findChild<QPushButton *>("WpStartLtrBtnOK")->click();
    });
    m_page->WpBtnStartLtrClick();
    QVERIFY(sawDialog);
    QCOMPARE(m_page->PageControl1()->count(), 2);
    // The letter: the date line, two blank lines, the name and first address line, three blank
    // lines, the greeting with the last name, and an empty last line.
    QCOMPARE(m_page->RichEdit()->toPlainText().split('\n'),
             QStringList(
                 {"December 12, 2026", "", "", "John Smith", "12 Elm Street", "", "", "", "Mr. Smith:", ""}));
    QVERIFY(m_page->RichEdit()->isModified());
    // Afterwards the filter is removed and the table is left on the last-name index.
    QVERIFY(!contacts.isFiltered());
    QCOMPARE(contacts.indexName(), QStringLiteral("lastname.idx"));
}

void TestWordsPage::letterCancelDropsThePreparedTab()
{
    type("keep me");
    for (bool closeBox : {false, true}) {
        // The dialog is ended either through its Cancel button or by close(), which stands for the
        // close box.
        QTimer::singleShot(0, this, [closeBox] {
            if (auto *form = qobject_cast<Ui::TWpStartLtrForm *>(QApplication::activeModalWidget())) {
                if (closeBox)
                    form->close();
                else
                    form->findChild<QPushButton *>("WpStartLtrBtnCancel")->click();
            }
        });
        m_page->WpBtnStartLtrClick();
        // Cancel drops the tab made for the letter; the close box leaves it.
        QCOMPARE(m_page->PageControl1()->count(), closeBox ? 2 : 1);
    }
    // Cancel left one tab and the close box then added a second; tab 0 still holds the first text.
    m_page->PageControl1()->setCurrentIndex(0);
    QCOMPARE(m_page->RichEdit()->toPlainText(), QStringLiteral("keep me"));
}

void TestWordsPage::insertFileGoesInAtTheCaret()
{
    // The clipboard is filled first to show that inserting a file does not go through it.
    QApplication::clipboard()->setText(QStringLiteral("clipboard stays"));
    type("AB");
    QTextCursor cursor = m_page->RichEdit()->textCursor();
    // Caret between "A" and "B".
    cursor.setPosition(1);
    m_page->RichEdit()->setTextCursor(cursor);
    m_fixture->prompter.files.enqueue(put("part.rtf", "{\\rtf1\\ansi {\\i middle}\\par}"));
    m_page->InsertFile1Click();
    QCOMPARE(m_fixture->prompter.fileFolders, QStringList{docs()});
    const QString text = m_page->RichEdit()->toPlainText();
    QVERIFY2(text.startsWith("Amiddle") && text.endsWith("B"), qPrintable(text));
    QTextCursor inserted(m_page->RichEdit()->document());
    // Offset 2 lies inside "middle", whose italic came from the RTF.
    inserted.setPosition(2);
    QVERIFY(inserted.charFormat().fontItalic());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clipboard stays"));
    // Inserting does not rename the document.
    QCOMPARE(captions(), QStringList{"[Untitled]"});

    // A binary file is refused with the same message Open gives.
    m_fixture->prompter.files.enqueue(put("bin.doc", QByteArray("\0\1\2", 3)));
    m_page->InsertFile1Click();
    QCOMPARE(m_fixture->prompter.log.last().text,
             QStringLiteral("Cannot open bin.doc: it is neither a text nor an RTF document."));
}

void TestWordsPage::ctrlClickOpensWebLinks()
{
    Ui::TorvoRichEdit *editor = m_page->RichEdit();
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    editor->setHtml(QStringLiteral("<p><a href=\"https://example.org/x\">web link</a> and "
                                   "<a href=\"file:///usr/bin/xterm\">file link</a></p>"));
    // A point inside the given text: two characters past its start, at the centre of the caret
    // rectangle there.
    const auto pointAt = [editor](const QString &text) {
        QTextCursor cursor = editor->document()->find(text);
        cursor.setPosition(cursor.selectionStart() + 2);
        return editor->cursorRect(cursor).center();
    };
    // A plain click only places the caret: the link text is there to be edited.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt("web link"));
    QVERIFY(m_fixture->opener.opened.isEmpty());
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt("web link"));
    // Ctrl+click hands the web link to the fixture's opener.
    QCOMPARE(m_fixture->opener.opened, QList<QUrl>{QUrl("https://example.org/x")});
    // A local file is not run from a document.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt("file link"));
    QCOMPARE(m_fixture->opener.opened.size(), 1);

    // The editor's menu offers the link it opens on, by the mouse and by the menu key.
    QAction *openLink = m_page->WpMenu()->findChild<QAction *>(QStringLiteral("OpenLink1"));
    QVERIFY(openLink);
    // Whether the menu, once shown, offers to open a link (nothing when it never shows).
    const auto menuAt = [&](const QPoint &at) -> std::optional<bool> {
        // A mouse context-menu event at the point; qWaitFor keeps events running until the menu
        // shows or the wait ends.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor->viewport()->mapToGlobal(at));
        QApplication::sendEvent(editor->viewport(), &event);
        if (!QTest::qWaitFor([&] { return m_page->WpMenu()->isVisible(); }))
            return std::nullopt;
        const bool offered = openLink->isVisible();
        m_page->WpMenu()->hide();
        return offered;
    };
    // The link action is hidden off a link and on the file link, and shown on the web link;
    // triggering it opens that link a second time.
    QCOMPARE(menuAt(pointAt("and")), std::optional(false));
    QCOMPARE(menuAt(pointAt("file link")), std::optional(false));
    QCOMPARE(menuAt(pointAt("web link")), std::optional(true));
    openLink->trigger();
    QCOMPARE(m_fixture->opener.opened.size(), 2);
    QCOMPARE(m_fixture->opener.opened.last(), QUrl("https://example.org/x"));
    QTextCursor inLink = editor->document()->find(QStringLiteral("web link"));
    inLink.setPosition(inLink.selectionStart() + 2);
    editor->setTextCursor(inLink);
    // With the caret inside the web link, both the Menu key and Shift+F10 must open the menu with
    // the action offered.
    for (const auto &[key, modifiers] :
         {std::pair(Qt::Key_Menu, Qt::NoModifier), std::pair(Qt::Key_F10, Qt::ShiftModifier)}) {
        QTest::keyClick(editor, key, modifiers);
        QTRY_VERIFY(m_page->WpMenu()->isVisible());
        QVERIFY(openLink->isVisible());
        m_page->WpMenu()->hide();
    }
}

void TestWordsPage::editorRefusesTextBeyondTheLimit()
{
    Ui::TorvoRichEdit *editor = m_page->RichEdit();
    // Lines of a usual length: one paragraph of millions of characters would take the
    // layout minutes whenever events run.
    QString text;
    text.reserve(5'000'000);
    // 62,499 lines of 79 letters and a newline, plus a last line of 79: 62,499 × 80 + 79 =
    // 4,999,999 characters.
    for (int i = 0; i < 62'499; ++i)
        text += QString(79, QLatin1Char('a')) + QLatin1Char('\n');
    text += QString(79, QLatin1Char('a'));
    editor->setPlainText(text);
    QCOMPARE(editor->length(), qint64(4'999'999));
    editor->moveCursor(QTextCursor::End);
    // Only "b" fits: the length reaches 5,000,000 and "cd" is dropped.
    QTest::keyClicks(editor, "bcd");
    QCOMPARE(editor->length(), qint64(5'000'000));
    QVERIFY(editor->toPlainText().endsWith("ab"));
    auto *mime = new QMimeData;
    mime->setText(QStringLiteral("more"));
    QApplication::clipboard()->setMimeData(mime);
    // A paste that would pass the limit inserts nothing.
    editor->paste();
    QCOMPARE(editor->length(), qint64(5'000'000));
    // Replacing a selection frees its room.
    editor->moveCursor(QTextCursor::End);
    // Selecting the last character and typing over it keeps the length at the limit.
    editor->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    QTest::keyClicks(editor, "z");
    QVERIFY(editor->toPlainText().endsWith("az"));

    // A file that would carry the document past the limit is not inserted at all.
    m_fixture->prompter.files.enqueue(put("tail.txt", "xy"));
    m_page->InsertFile1Click();
    QCOMPARE(
        m_fixture->prompter.log.last().text,
        QStringLiteral("Cannot insert tail.txt: the document would hold more than 5,000,000 characters."));
    QCOMPARE(editor->length(), qint64(5'000'000));
}

void TestWordsPage::printsWithOneInchMargins_data()
{
    QTest::addColumn<bool>("printer");
    QTest::newRow("printer installed") << true;
    QTest::newRow("no printer") << false;
}

void TestWordsPage::printsWithOneInchMargins()
{
    QFETCH(bool, printer);
    // The fake target decides whether a printer exists, counts print dialogs, records job titles
    // and names the file a printer job writes.
    Test::FakePrintTarget &target = m_fixture->printTarget();
    target.printerPresent = printer;
    m_fixture->prompter.files.enqueue(put("report.rtf",
                                          "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 "
                                          "Quarterly\\par second line\\par}"));
    m_page->WpBtnFileOpenClick();
    // Clears the log so that only prompts from printing are checked.
    m_fixture->prompter.clear();
    const QString docsPdf = QDir(docs()).filePath("report.pdf");
    if (printer) {
        // The print dialog comes first; its Cancel prints nothing.
        target.cancelDialog = true;
        m_page->WpBtnFilePrintClick();
        QCOMPARE(target.dialogsShown, 1);
        QVERIFY(target.jobTitles.isEmpty());
        QVERIFY(!QFile::exists(target.printerOutput));
        target.cancelDialog = false;
    }
    m_page->WpBtnFilePrintClick();
    // With a printer the job's output is read; without one the page writes a PDF beside the
    // document in Docs and says so.
    const QString pdf = printer ? target.printerOutput : docsPdf;
    if (printer) {
        QCOMPARE(target.dialogsShown, 2);
        QCOMPARE(target.jobTitles, QStringList{"report.rtf"});
        QVERIFY(m_fixture->prompter.shown.isEmpty());
        QVERIFY(!QFile::exists(docsPdf));
    } else {
        QCOMPARE(m_fixture->prompter.shown,
                 QStringList{"No printer is installed, so the printout was saved as\r\n" + docsPdf});
    }

    QProcess text;
    // pdftotext -bbox writes HTML giving each word's box in points; "-" sends it to standard
    // output.
    text.start("pdftotext", {"-bbox", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString html = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(html.contains("<title>report.rtf</title>"), qPrintable(html.left(400)));
    // Captures the left and top edges of the word "Quarterly".
    const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>Quarterly</word>)re");
    const QRegularExpressionMatch found = word.match(html);
    QVERIFY2(found.hasMatch(), qPrintable(html.left(600)));
    // One inch is 72 points; the text starts there, not at the paper's edge or 2 cm in.
    QVERIFY2(qAbs(found.captured(1).toDouble() - 72.0) < 2.0, qPrintable(found.captured(1)));
    // The top edge must lie at the one-inch margin or at most 8 points below it.
    QVERIFY2(found.captured(2).toDouble() >= 72.0 && found.captured(2).toDouble() < 80.0,
             qPrintable(found.captured(2)));
    // The second paragraph is printed as well.
    QVERIFY(html.contains(">second</word>"));
}

QTEST_MAIN(TestWordsPage)
#include "tst_wordspage.moc"

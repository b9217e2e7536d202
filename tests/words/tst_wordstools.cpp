/*
 * Drives the word processor page through its editing tools and checks each outcome: the pop-up
 * menu and its paragraph formats, clipboard and undo, the character map, the status strip with its
 * clickable sections, go-to-line, the find/replace dialog and the spell checker in several
 * languages. Each test gets a fresh ProgramFixture and TWordsPage from init, and cleanup releases
 * them. Text is typed through real key events or inserted directly. Modal dialogs are handled by
 * callbacks registered with Test::onNextModal before the triggering call. Messages and answers
 * pass through the fixture's prompter, whose shown list records every notice so tests can compare
 * it.
 */
#include "core/platform/InterfaceLanguage.h"
#include "core/platform/KeyboardLocks.h"
#include "core/words/SpellLanguage.h"
#include "support/Mnemonics.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "ui/words/TFindReplaceForm.h"
#include "ui/words/TWordsPage.h"
#include "ui/words/TorvoRichEdit.h"
#include "ui/words/WpStatusBar.h"

#include <QAccessible>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextList>
#include <QToolButton>
#include <QtTest>

using namespace Orvo;
using Button = Platform::Prompter::Button;
using Kind = Platform::Prompter::Kind;
using Lock = Platform::KeyboardLocks::Lock;

namespace {

// Keeps the Caps and Num Lock states in two public fields, so a test can change a lock and then
// read back what the page sets.
class MemoryLocks final : public Platform::KeyboardLocks {
public:
    // Starts with Caps off and Num on, which is why the strip first reads "caps" and "NUM".
    bool caps = false, num = true;
    // Any lock other than Caps reads the num field.
    std::optional<bool> isOn(Lock lock) const override { return lock == Lock::Caps ? caps : num; }
    bool set(Lock lock, bool on) override
    {
        (lock == Lock::Caps ? caps : num) = on;
        // Always reports success, so a page toggling a lock through this object never meets a
        // failure path.
        return true;
    }
};

// Lists a menu's entries in order for comparison; separators carry no text, so they appear as
// their object name followed by " -".
QStringList namesOf(const QMenu *menu)
{
    QStringList names;
    for (const QAction *action : menu->actions())
        names << (action->isSeparator() ? action->objectName() + QStringLiteral(" -") : action->text());
    return names;
}

} // namespace

/// The word processor's editing tools through the page: the pop-up menu, undo, the status
/// strip, the find dialog and the spelling check with its dialog.
class TestWordsTools : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void popupMenuEntries();
    void formatLooksFollowClicksAndTabs();
    void clipboardAndSelectAll();
    void insertCharacterOpensTheCharacterMap();
    void statusStripFollowsTheEditor();
    void statusStripClicks();
    void goToLineThroughTheStrip();
    void findDialogIsModelessAndKeepsItsFields();
    void findDialogFollowsTheCurrentDocument();
    void replaceAllThroughTheDialogUndoesAtOnce();
    void spellCheckWithoutDictionary();
    void spellCheckInFrench();
    void spellCheckCancelled();
    void spellDialogLettersInEachLanguage_data();
    void spellDialogLettersInEachLanguage();

private:
    // Types text key by key into the current editor, turning each newline into a Return press so
    // paragraphs split as a user's typing would.
    void type(const QString &text)
    {
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Return only goes between lines: "a\nb" gives one Return, and a trailing newline
            // would add an empty last paragraph.
            if (i > 0)
                QTest::keyClick(m_page->RichEdit(), Qt::Key_Return);
            QTest::keyClicks(m_page->RichEdit(), lines[i]);
        }
    }
    // Reads one status strip section; as the tests use them, 0 is the font family, 1 line and
    // column, 2 Num Lock, 3 Caps Lock, 4 insert or overwrite, and 5 the date.
    QString section(int index) const { return m_page->statusBar()->text(index); }
    QAction *action(const char *name) const
    {
        // Finds an action by object name among all descendants of the pop-up menu, which returns
        // null when no such action exists.
        return m_page->WpMenu()->findChild<QAction *>(QString::fromLatin1(name));
    }
    // Copies a language's .dct and .aff files from the build tree's ship/Dict folder into the
    // fixture folder's Dict/, where the spell checker looks for them.
    void layDictionary(const QString &language);

    // The page is built from the fixture's context, so cleanup releases the page before the
    // fixture.
    std::unique_ptr<Test::ProgramFixture> m_fixture;
    std::unique_ptr<Ui::TWordsPage> m_page;
    // Passed to the page by reference in init, so tests change these fields and the page reads
    // them on its next key release or click.
    MemoryLocks m_locks;
};

void TestWordsTools::init()
{
    m_fixture = std::make_unique<Test::ProgramFixture>();
    // Stops the test with the fixture's own error text when the fixture could not be set up.
    QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    m_page = std::make_unique<Ui::TWordsPage>(m_fixture->context());
    // Resets the lock states left by an earlier test before the page is given them.
    m_locks = MemoryLocks();
    m_page->setKeyboardLocks(m_locks);
    m_page->resize(900, 600);
    m_page->show();
    // Mouse clicks and cursorRect need a mapped window, so the tests wait for it to be exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestWordsTools::cleanup()
{
    m_page.reset();
    m_fixture.reset();
}

void TestWordsTools::layDictionary(const QString &language)
{
    const QString dict = m_fixture->folder() + QStringLiteral("Dict/");
    QVERIFY(QDir().mkpath(dict));
    for (const QString &suffix : {QStringLiteral(".dct"), QStringLiteral(".aff")})
        QVERIFY(QFile::copy(QStringLiteral(ORVO_BINARY_DIR "/ship/Dict/") + language + suffix,
                            dict + language + suffix));
}

void TestWordsTools::popupMenuEntries()
{
    QMenu *menu = m_page->WpMenu();
    QCOMPARE(menu->objectName(), QStringLiteral("WpMenu"));
    // Order counts: the two unnamed separators are told apart by their N1 and N2 object names.
    QCOMPARE(namesOf(menu),
             (QStringList{"Open Link", "OpenLinkSeparator -", "Cut", "Copy", "Paste", "Select All", "N1 -",
                          "Format", "N2 -", "Insert"}));
    QCOMPARE(namesOf(menu->findChild<QMenu *>(QStringLiteral("Format1"))),
             (QStringList{"Left", "Center", "Right", "Bullet"}));
    QCOMPARE(namesOf(menu->findChild<QMenu *>(QStringLiteral("Insert1"))),
             (QStringList{"Character", "File"}));
    for (const char *name : {"Cut1", "Copy1", "Paste1", "SelectAll1", "Left1", "Center1", "Right1", "Bullet1",
                             "Character1", "InsertFile1"})
        QVERIFY2(action(name), name);
    // A new document's paragraph is left-aligned, so Left starts checked.
    QVERIFY(action("Left1")->isChecked());
}

void TestWordsTools::formatLooksFollowClicksAndTabs()
{
    type("one\ntwo\nthree");
    Ui::TorvoRichEdit *first = m_page->RichEdit();
    QTextCursor cursor = first->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(5, QTextCursor::KeepAnchor); // touches "one" and "two"
    first->setTextCursor(cursor);
    // Centering applies to every paragraph the selection touches, here blocks 0 and 1 but not
    // block 2.
    action("Center1")->trigger();
    QTextDocument *document = first->document();
    QCOMPARE(document->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QCOMPARE(document->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QVERIFY(!(document->findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHCenter));
    // The alignment actions behave as one exclusive group.
    QVERIFY(action("Center1")->isChecked() && !action("Left1")->isChecked());

    // Bullet makes both selected paragraphs share one disc list, sets them left-aligned and
    // unchecks Center.
    action("Bullet1")->trigger();
    QVERIFY(document->findBlockByNumber(0).textList());
    QCOMPARE(document->findBlockByNumber(0).textList(), document->findBlockByNumber(1).textList());
    QCOMPARE(document->findBlockByNumber(0).textList()->format().style(), QTextListFormat::ListDisc);
    QVERIFY(document->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignLeft);
    QVERIFY(action("Bullet1")->isChecked() && !action("Center1")->isChecked());

    action("Right1")->trigger(); // numbering none, then right
    QVERIFY(!document->findBlockByNumber(0).textList());
    QVERIFY(document->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignRight);
    QVERIFY(action("Right1")->isChecked());

    // Moving the caret leaves the check; a tab change looks at the paragraph at the caret.
    cursor.setPosition(document->findBlockByNumber(2).position());
    first->setTextCursor(cursor);
    QVERIFY(action("Right1")->isChecked());
    // The new document's paragraph is left-aligned, so the check moves to Left; switching back to
    // tab 0 with the caret at 0 (block 0, right-aligned) checks Right again.
    m_page->WpBtnFileNewClick();
    QVERIFY(action("Left1")->isChecked());
    cursor.setPosition(0);
    first->setTextCursor(cursor);
    m_page->PageControl1()->setCurrentIndex(0);
    QVERIFY(action("Right1")->isChecked());
}

void TestWordsTools::clipboardAndSelectAll()
{
    type("alpha beta");
    action("SelectAll1")->trigger();
    QCOMPARE(m_page->RichEdit()->textCursor().selectedText(), QStringLiteral("alpha beta"));
    action("Copy1")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("alpha beta"));
    QTextCursor cursor = m_page->RichEdit()->textCursor();
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    m_page->RichEdit()->setTextCursor(cursor);
    // Positions 6 to 10 of "alpha beta" are "beta", so the cut leaves "alpha " and puts "beta" on
    // the clipboard.
    action("Cut1")->trigger();
    QCOMPARE(m_page->RichEdit()->toPlainText(), QStringLiteral("alpha "));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("beta"));
    action("Paste1")->trigger();
    action("Paste1")->trigger();
    QCOMPARE(m_page->RichEdit()->toPlainText(), QStringLiteral("alpha betabeta"));
    // One undo takes back only the second paste: "alpha betabeta" becomes "alpha beta".
    m_page->WpBtnUndoClick();
    QCOMPARE(m_page->RichEdit()->toPlainText(), QStringLiteral("alpha beta"));
}

void TestWordsTools::insertCharacterOpensTheCharacterMap()
{
    // The callback must be registered before the action runs, because the dialog blocks inside
    // trigger; the returned handle is kept until the test ends.
    const auto dialog = Test::onNextModal([](QDialog *shown) {
        QCOMPARE(shown->windowTitle(), QStringLiteral("Insert Character"));
        shown->reject();
    });
    action("Character1")->trigger();
    // Opening the character map raises no prompter message.
    QVERIFY(m_fixture->prompter.shown.isEmpty());
}

void TestWordsTools::statusStripFollowsTheEditor()
{
    QCOMPARE(m_page->statusBar()->objectName(), QStringLiteral("WpStatusBar"));
    QCOMPARE(section(5), QStringLiteral("December 12, 2026")); // the fixture's day
    QCOMPARE(section(3), QStringLiteral("caps"));
    QCOMPARE(section(2), QStringLiteral("NUM"));
    // Line and column count from 1, with two spaces between them.
    QCOMPARE(section(1), QStringLiteral("Line 1  Col 1"));
    QCOMPARE(section(0), m_page->RichEdit()->font().family());
    type("ab\ncdef");
    // After "ab", Return and "cdef" the caret is on the second line behind four characters, which
    // gives column 5.
    QCOMPARE(section(1), QStringLiteral("Line 2  Col 5"));
    // The keyboard alone moves the caret without a refresh; a click refreshes.
    QTest::keyClick(m_page->RichEdit(), Qt::Key_Up);
    QCOMPARE(section(1), QStringLiteral("Line 2  Col 5"));
    const QRect first = m_page->RichEdit()->cursorRect(QTextCursor(m_page->RichEdit()->document()));
    QTest::mouseClick(m_page->RichEdit()->viewport(), Qt::LeftButton, {}, first.center() + QPoint(1, 0));
    QCOMPARE(section(1), QStringLiteral("Line 1  Col 1"));

    // Insert switches the editor to typing over; the key's release shows it.
    QTest::keyClick(m_page->RichEdit(), Qt::Key_Insert);
    QVERIFY(m_page->RichEdit()->overwriteMode());
    // Called directly to stand for the key's release, which is when the page reads overwrite mode
    // and the lock states.
    m_page->FormKeyUp(Qt::Key_Insert);
    QCOMPARE(section(4), QStringLiteral("OverWrite"));
    // The lock sections follow the MemoryLocks fields only when a key release for that key
    // arrives.
    m_locks.caps = true;
    m_page->FormKeyUp(Qt::Key_CapsLock);
    QCOMPARE(section(3), QStringLiteral("CAPS"));
    m_locks.num = false;
    m_page->FormKeyUp(Qt::Key_NumLock);
    QCOMPARE(section(2), QStringLiteral("nonum"));
    // A tab change puts the new document back into inserting.
    m_page->WpBtnFileNewClick();
    QCOMPARE(section(4), QStringLiteral("Insert"));
    QVERIFY(!m_page->RichEdit()->overwriteMode());
    // The new document's caret also resets the line and column section.
    QCOMPARE(section(1), QStringLiteral("Line 1  Col 1"));
}

void TestWordsTools::statusStripClicks()
{
    Ui::WpStatusBar *strip = m_page->statusBar();
    // Emitting the signal stands for a click on a section: 3 toggles Caps, 2 toggles Num and 4
    // toggles overwrite, each updating its text at once.
    emit strip->sectionClicked(3);
    QVERIFY(m_locks.caps);
    QCOMPARE(section(3), QStringLiteral("CAPS"));
    emit strip->sectionClicked(2);
    QVERIFY(!m_locks.num);
    QCOMPARE(section(2), QStringLiteral("nonum"));
    emit strip->sectionClicked(4);
    QVERIFY(m_page->RichEdit()->overwriteMode());
    QCOMPARE(section(4), QStringLiteral("OverWrite"));
    // A second click on section 4 goes back to inserting.
    emit strip->sectionClicked(4);
    QCOMPARE(section(4), QStringLiteral("Insert"));
    // The date replaces a selected word.
    type("Dear word,");
    QTextCursor cursor = m_page->RichEdit()->textCursor();
    cursor.setPosition(5);
    // Positions 5 to 9 of "Dear word," select "word", so the date text replaces it and the comma
    // stays.
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    m_page->RichEdit()->setTextCursor(cursor);
    emit strip->sectionClicked(5);
    QCOMPARE(m_page->RichEdit()->toPlainText(), QStringLiteral("Dear December 12, 2026,"));
    // Section 0 only shows the font name; clicking it raises no message.
    emit strip->sectionClicked(0); // shows only
    QVERIFY(m_fixture->prompter.shown.isEmpty());
}

void TestWordsTools::goToLineThroughTheStrip()
{
    type("one\ntwo\nthree");
    m_fixture->prompter.inputs.enqueue(QStringLiteral("2"));
    emit m_page->statusBar()->sectionClicked(1);
    QCOMPARE(m_page->RichEdit()->textCursor().position(), 4);
    QCOMPARE(section(1), QStringLiteral("Line 2  Col 1"));
    // What assistive technology reads of the strip follows it.
    QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(m_page->statusBar());
    QVERIFY(strip);
    const QString read = strip->text(QAccessible::Name);
    QVERIFY2(read.startsWith(QStringLiteral("Status: ")) && read.contains(QStringLiteral("Line 2  Col 1"))
                 && read.contains(QStringLiteral("Insert")),
             qPrintable(read));
    // The log keeps the first prompt's text, which checks what the input box asked.
    QCOMPARE(m_fixture->prompter.log.first().text, QStringLiteral("Go to Line Number:"));
    m_fixture->prompter.inputs.enqueue(QStringLiteral("4"));
    emit m_page->statusBar()->sectionClicked(1);
    m_fixture->prompter.inputs.enqueue(QStringLiteral("x"));
    emit m_page->statusBar()->sectionClicked(1);
    QCOMPARE(m_page->RichEdit()->textCursor().position(), 4);
    // mid(1) skips the first prompt; each failed entry records the prompt followed by its error
    // notice.
    QCOMPARE(m_fixture->prompter.shown.mid(1),
             (QStringList{"Go to Line Number:", "Only 3 lines in this document",
                          "Go to Line Number:", "\"x\"\r\nis not a valid Line Number"}));
}

void TestWordsTools::findDialogIsModelessAndKeepsItsFields()
{
    type("a cat and a Cat");
    m_page->WpBtnReplaceClick();
    Ui::TFindReplaceForm *form = m_page->findReplaceForm();
    QVERIFY(form && form->isVisible());
    QVERIFY(!form->isModal());
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form->windowTitle(), QStringLiteral("Find / Replace"));
    auto *find = form->findChild<QLineEdit *>(QStringLiteral("FEdit"));
    auto *next = form->findChild<QPushButton *>(QStringLiteral("BtnFindNext"));
    auto *all = form->findChild<QPushButton *>(QStringLiteral("BtnReplaceAll"));
    auto *top = form->findChild<QCheckBox *>(QStringLiteral("starttop"));
    // Find Next and Replace All stay disabled while the find field is empty.
    QVERIFY(!next->isEnabled() && !all->isEnabled());
    find->setText(QStringLiteral("cat"));
    QVERIFY(next->isEnabled() && all->isEnabled());
    top->setChecked(true);
    form->findChild<QCheckBox *>(QStringLiteral("mcase"))->setChecked(true);
    next->click();
    QVERIFY(!top->isChecked()); // it worked once
    // "a cat and a Cat": with match case the first hit starts at 2, and the next search does not
    // match "Cat", so it reports the word as missing.
    QCOMPARE(m_page->RichEdit()->textCursor().selectionStart(), 2);
    next->click();
    QCOMPARE(m_fixture->prompter.shown, QStringList{"\"cat\" cannot be found"});

    form->findChild<QPushButton *>(QStringLiteral("BtnCancel"))->click();
    QVERIFY(!form->isVisible());
    m_page->WpBtnReplaceClick();
    // Cancel only hides the form; the page reuses the same instance, so the field text and check
    // boxes survive.
    QCOMPARE(m_page->findReplaceForm(), form);
    QCOMPARE(find->text(), QStringLiteral("cat"));
    QVERIFY(form->findChild<QCheckBox *>(QStringLiteral("mcase"))->isChecked());
    find->clear();
    QVERIFY(!next->isEnabled());
}

void TestWordsTools::findDialogFollowsTheCurrentDocument()
{
    type("first dog");
    m_page->WpBtnFileNewClick();
    type("second dog");
    m_page->WpBtnReplaceClick();
    Ui::TFindReplaceForm *form = m_page->findReplaceForm();
    form->findChild<QLineEdit *>(QStringLiteral("FEdit"))->setText(QStringLiteral("dog"));
    form->findChild<QCheckBox *>(QStringLiteral("starttop"))->setChecked(true);
    // Switching to tab 0 before searching makes the dialog search "first dog", where "dog" starts
    // at 6; in "second dog" it would start at 7.
    m_page->PageControl1()->setCurrentIndex(0);
    form->findChild<QPushButton *>(QStringLiteral("BtnFindNext"))->click();
    QCOMPARE(m_page->RichEdit()->textCursor().selectedText(), QStringLiteral("dog"));
    QCOMPARE(m_page->RichEdit()->textCursor().selectionStart(), 6);
    // Focus goes back to the editor after a hit, so typing continues there.
    QVERIFY(m_page->RichEdit()->hasFocus());
}

void TestWordsTools::replaceAllThroughTheDialogUndoesAtOnce()
{
    type("cat cat cat");
    m_page->WpBtnReplaceClick();
    Ui::TFindReplaceForm *form = m_page->findReplaceForm();
    form->findChild<QLineEdit *>(QStringLiteral("FEdit"))->setText(QStringLiteral("cat"));
    form->findChild<QLineEdit *>(QStringLiteral("REdit"))->setText(QStringLiteral("a cat"));
    // Searching up, the replacements run from the end toward the start, so the caret ends after
    // the first "a cat", at position 5.
    form->findChild<QCheckBox *>(QStringLiteral("searchup"))->setChecked(true);
    form->findChild<QPushButton *>(QStringLiteral("BtnReplaceAll"))->click();
    QCOMPARE(m_page->RichEdit()->toPlainText(), QStringLiteral("a cat a cat a cat"));
    QCOMPARE(m_page->RichEdit()->textCursor().position(), 5);
    // The run ends with a not-found notice once no "cat" of the original text remains.
    QCOMPARE(m_fixture->prompter.shown, QStringList{"\"cat\" not found"});
    m_page->WpBtnUndoClick();
    // A single undo takes back all three replacements at once.
    QCOMPARE(m_page->RichEdit()->toPlainText(), QStringLiteral("cat cat cat"));
}

void TestWordsTools::spellCheckWithoutDictionary()
{
    m_page->WpBtnSpellCkClick();
    // Without a dictionary in the fixture's Dict folder the check stops with this notice, naming
    // the English file path.
    QCOMPARE(m_fixture->prompter.shown,
             QStringList{"Can not find dictionary\r\n\"" + m_fixture->folder() + "Dict/english.dct\""});
}

void TestWordsTools::spellCheckInFrench()
{
    layDictionary(QStringLiteral("french"));
    // Switching the interface language to French also sets the spell check language and the dialog
    // texts.
    QVERIFY(m_fixture->language.setIndex(Platform::InterfaceLanguage::French));
    m_page->RichEdit()->insertPlainText(QStringLiteral("Le chat est trés mignon et le blorfic aussi."));
    // The Yes answer is taken by the question whether to add "blorfic" to the personal list.
    m_fixture->prompter.answers.enqueue(Button::Yes); // add blorfic
    const auto dialog = Test::onNextModal([this](QDialog *spell) {
        QCOMPARE(spell->windowTitle(), QStringLiteral("Vérification orthographique"));
        auto *word = spell->findChild<QLabel *>(QStringLiteral("SpWord"));
        // The check runs while the dialog is open, so the test waits up to twenty seconds for the
        // first unknown word.
        QTRY_COMPARE_WITH_TIMEOUT(word->text(), QStringLiteral("trés"), 20000);
        QCOMPARE(m_page->RichEdit()->textCursor().selectedText(), QStringLiteral("trés"));
        QVERIFY(spell->findChild<QLabel *>(QStringLiteral("SpContext"))->text().contains(u"trés"));
        auto *changeTo = spell->findChild<QLineEdit *>(QStringLiteral("SpEditChangeTo"));
        auto *list = spell->findChild<QListWidget *>(QStringLiteral("SpListSuggest"));
        // The suggestion list is never empty for this word and holds at most ten entries.
        QVERIFY(list->count() > 0 && list->count() <= 10);
        // "tr" and the accent button's è.
        changeTo->setText(QStringLiteral("tr"));
        auto *grave = spell->findChild<QToolButton *>(QStringLiteral("SpBtnAccent4"));
        QCOMPARE(grave->text(), QStringLiteral("è"));
        grave->click();
        // "tr", then the accent button inserts "è" at the field's cursor, then "s" makes "très",
        // which Replace writes over "trés" in the text.
        changeTo->insert(QStringLiteral("s"));
        spell->findChild<QPushButton *>(QStringLiteral("SpBtnReplace"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(word->text(), QStringLiteral("blorfic"), 20000);
        spell->findChild<QPushButton *>(QStringLiteral("SpBtnAdd"))->click();
    });
    m_page->WpBtnSpellCkClick();
    QCOMPARE(m_page->RichEdit()->toPlainText(),
             QStringLiteral("Le chat est très mignon et le blorfic aussi."));
    QCOMPARE(m_fixture->prompter.shown,
             (QStringList{"Ajouter « blorfic » au dictionnaire personnel ?",
                          "La vérification orthographique est terminée."}));
    // Adding a word writes it to french.usr in the fixture's Dict folder, one word per line.
    QFile list(m_fixture->folder() + QStringLiteral("Dict/french.usr"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), QByteArray("blorfic\n"));
}

void TestWordsTools::spellDialogLettersInEachLanguage_data()
{
    // The language is stored as an int so the row can be passed to both SpellLanguage::of and
    // setIndex.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("changeTo");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("English") << int(Platform::InterfaceLanguage::English) << "Change to:"
                             << "Cancel";
    QTest::newRow("French") << int(Platform::InterfaceLanguage::French) << "Remplacer par :"
                            << "Annuler";
    QTest::newRow("German") << int(Platform::InterfaceLanguage::German) << "Ändern in:"
                            << "Abbrechen";
    QTest::newRow("Italian") << int(Platform::InterfaceLanguage::Italian) << "Cambia in:"
                             << "Annulla";
    QTest::newRow("Spanish") << int(Platform::InterfaceLanguage::Spanish) << "Cambiar a:"
                             << "Cancelar";
}

// The spell dialog in each language: its texts read as before, and each button and field
// label has a letter of its own.
void TestWordsTools::spellDialogLettersInEachLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, changeTo);
    QFETCH(QString, cancel);
    // Lays the dictionary named by SpellLanguage::of for the row's language, so the check can
    // start and show the dialog.
    layDictionary(Words::SpellLanguage::of(language).word);
    QVERIFY(m_fixture->language.setIndex(language));
    // "Qxzvbk" is found in no dictionary, so the dialog always opens on it.
    m_page->RichEdit()->insertPlainText(QStringLiteral("Qxzvbk."));
    QStringList faults;
    const auto dialog = Test::onNextModal([&](QDialog *spell) {
        auto *word = spell->findChild<QLabel *>(QStringLiteral("SpWord"));
        QTRY_COMPARE_WITH_TIMEOUT(word->text(), QStringLiteral("Qxzvbk"), 20000);
        auto *field = spell->findChild<QLineEdit *>(QStringLiteral("SpEditChangeTo"));
        QLabel *label = nullptr;
        // The "change to" label is found as the buddy of the change field; the last such label
        // wins.
        for (QLabel *each : spell->findChildren<QLabel *>())
            if (each->buddy() == field)
                label = each;
        QVERIFY(label);
        QCOMPARE(Test::plainText(label->text()), changeTo);
        auto *stop = spell->findChild<QPushButton *>(QStringLiteral("SpBtnCancel"));
        QCOMPARE(Test::plainText(stop->text()), cancel);
        // Faults are gathered while the dialog is still open and judged only after Cancel has
        // closed it.
        faults = Test::mnemonicFaults(*spell);
        stop->click();
    });
    m_page->WpBtnSpellCkClick();
    // Every fault is listed in the failure message, joined by "; ".
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestWordsTools::spellCheckCancelled()
{
    layDictionary(QStringLiteral("english"));
    type("A wrongg word.");
    // The dialog is cancelled at the first unknown word.
    const auto dialog = Test::onNextModal([](QDialog *spell) {
        QVERIFY(spell->findChildren<QToolButton *>().isEmpty()); // no accent buttons in English
        auto *word = spell->findChild<QLabel *>(QStringLiteral("SpWord"));
        QTRY_COMPARE_WITH_TIMEOUT(word->text(), QStringLiteral("wrongg"), 20000);
        spell->findChild<QPushButton *>(QStringLiteral("SpBtnCancel"))->click();
    });
    m_page->WpBtnSpellCkClick();
    QCOMPARE(m_page->RichEdit()->toPlainText(), QStringLiteral("A wrongg word."));
    // Cancelling leaves the text as it was and shows no completion notice, unlike a finished
    // check.
    QVERIFY(m_fixture->prompter.shown.isEmpty()); // no completion notice
}

QTEST_MAIN(TestWordsTools)
#include "tst_wordstools.moc"

/*
 * Drives the insert-character dialog through the words page and checks what ends up in its rich
 * edit. Most tests register a handler with Test::onNextModal that receives the shown dialog, then
 * open it with DataModuleFormCharacter1Click and compare the text afterwards. The drag and
 * property tests instead build a TCharMapForm or TCharMap alone and feed it raw mouse events. init
 * makes a fresh fixture and page for every test, and caretInsideAb sets a known text, caret and
 * unmodified state before a test compares them.
 */
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "ui/words/TCharMap.h"
#include "ui/words/TCharMapForm.h"
#include "ui/words/TWordsPage.h"
#include "ui/words/TorvoRichEdit.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextCursor>
#include <QtTest>

using namespace Orvo;

/// The insert-character dialog on the current document: picking a cell with the mouse,
/// dragging, the character set, and what OK, a double-click and Cancel insert.
class TestCharMapForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void okInsertsTheClickedCharacterAtTheCaret();
    void doubleClickInsertsAndCloses();
    void draggingFollowsThePointerAndKeepsTheLastCell();
    void charsetDecidesTheCharacter();
    void selectedCharProperty();
    void nothingVisibleAndCancelInsertNothing();

private:
    // Aims at a cell's centre, away from the borders that neighbouring cells share, so the hit
    // test cannot pick the neighbour.
    static QPoint middleOf(Ui::TCharMap *grid, int column, int row)
    {
        return grid->cellRect(column, row).center();
    }
    // Builds the mouse event by hand so the held buttons can be set: a move carries no button of
    // its own but does carry held, so a move with LeftButton held is a drag and one with NoButton
    // is a hover; sendEvent delivers it at once.
    static void send(QWidget *to, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, to->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }
    /// "ab" with the caret between a and b.
    void caretInsideAb();
    QString text() const { return m_page->RichEdit()->toPlainText(); }

    std::unique_ptr<Test::ProgramFixture> m_fixture;
    std::unique_ptr<Ui::TWordsPage> m_page;
};

void TestCharMapForm::init()
{
    m_fixture = std::make_unique<Test::ProgramFixture>();
    // A fixture that failed to set up fails the test here with its own error text.
    QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    m_page = std::make_unique<Ui::TWordsPage>(m_fixture->context());
}

void TestCharMapForm::cleanup()
{
    // The page was built from the fixture's context, so it is released first, in reverse order of
    // creation.
    m_page.reset();
    m_fixture.reset();
}

void TestCharMapForm::caretInsideAb()
{
    m_page->RichEdit()->setPlainText(QStringLiteral("ab"));
    QTextCursor cursor(m_page->RichEdit()->document());
    // Position 1 is between a and b, so an insert lands in the middle.
    cursor.setPosition(1);
    m_page->RichEdit()->setTextCursor(cursor);
    // Cleared so that a later isModified check sees only what the dialog did.
    m_page->RichEdit()->setModified(false);
}

void TestCharMapForm::okInsertsTheClickedCharacterAtTheCaret()
{
    caretInsideAb();
    const auto dialog = Test::onNextModal([](QDialog *shown) {
        auto *form = qobject_cast<Ui::TCharMapForm *>(shown);
        QVERIFY(form);
        // These checks pin the dialog's starting state: its title, the default set among 18
        // entries, code 32 selected and the grid's background.
        QCOMPARE(form->windowTitle(), QStringLiteral("Insert Character"));
        QCOMPARE(form->CmBxCharset->currentText(), QStringLiteral("DEFAULT_CHARSET"));
        QCOMPARE(form->CmBxCharset->count(), 18);
        QCOMPARE(form->CharMap->SelectedChar(), 32);
        QCOMPARE(form->CharMap->palette().color(QPalette::Window), QColor(254, 254, 218));
        // Cell (3, 0) is code 32 + 3 = 35, which the default set shows as '#'.
        QTest::mouseClick(form->CharMap, Qt::LeftButton, {}, middleOf(form->CharMap, 3, 0));
        QCOMPARE(form->CharMap->SelectedChar(), 35);
        form->BtnOK->click();
    });
    m_page->DataModuleFormCharacter1Click();
    // The character went in at position 1 and the caret moved past it to 2.
    QCOMPARE(text(), QStringLiteral("a#b"));
    QCOMPARE(m_page->RichEdit()->textCursor().position(), 2);
}

void TestCharMapForm::doubleClickInsertsAndCloses()
{
    caretInsideAb();
    // A selection is replaced by the character.
    QTextCursor all(m_page->RichEdit()->document());
    all.select(QTextCursor::Document);
    m_page->RichEdit()->setTextCursor(all);
    const auto dialog = Test::onNextModal([](QDialog *shown) {
        auto *form = qobject_cast<Ui::TCharMapForm *>(shown);
        // Cell (1, 1) is code 32 + 25 + 1 = 58, a colon; the double-click alone must insert it and
        // close the dialog, with no OK pressed.
        QTest::mouseDClick(form->CharMap, Qt::LeftButton, {}, middleOf(form->CharMap, 1, 1));
        QVERIFY(!form->isVisible());
    });
    m_page->DataModuleFormCharacter1Click();
    // The whole-document selection "ab" was replaced by the single character.
    QCOMPARE(text(), QStringLiteral(":"));
}

void TestCharMapForm::draggingFollowsThePointerAndKeepsTheLastCell()
{
    // Built and shown directly, without the page, so the grid has a real size for cellRect and the
    // raw events below reach it.
    Ui::TCharMapForm form(QFont(QStringLiteral("Liberation Serif"), 12));
    form.show();
    Ui::TCharMap *grid = form.CharMap;
    // Counts OnCharChange emissions; the selection starts at code 32, which is cell (0, 0).
    QSignalSpy changes(grid, &Ui::TCharMap::OnCharChange);
    send(grid, QEvent::MouseButtonPress, middleOf(grid, 0, 0), Qt::LeftButton);
    QCOMPARE(changes.count(), 0); // the same cell again is no change
    send(grid, QEvent::MouseMove, middleOf(grid, 1, 0), Qt::LeftButton);
    // One pixel further stays inside cell (1, 0) and emits nothing, so only the moves into (1, 0)
    // and (2, 3) are counted.
    send(grid, QEvent::MouseMove, middleOf(grid, 1, 0) + QPoint(1, 0), Qt::LeftButton);
    send(grid, QEvent::MouseMove, middleOf(grid, 2, 3), Qt::LeftButton);
    QCOMPARE(grid->selectedCell(), QPoint(2, 3));
    QCOMPARE(changes.count(), 2);
    // Out of the grid: nothing is hit, the last cell stays, also after the release there.
    const QPoint outside(grid->width() + 30, 5);
    send(grid, QEvent::MouseMove, outside, Qt::LeftButton);
    // send gives a release LeftButton as its own button, with nothing held any more.
    send(grid, QEvent::MouseButtonRelease, outside, Qt::NoButton);
    QCOMPARE(grid->selectedCell(), QPoint(2, 3));
    // Released, moves select nothing.
    send(grid, QEvent::MouseMove, middleOf(grid, 5, 5), Qt::NoButton);
    QCOMPARE(grid->selectedCell(), QPoint(2, 3));
    QCOMPARE(changes.count(), 2);
}

void TestCharMapForm::charsetDecidesTheCharacter()
{
    const auto dialog = Test::onNextModal([](QDialog *shown) {
        auto *form = qobject_cast<Ui::TCharMapForm *>(shown);
        form->CmBxCharset->setCurrentText(QStringLiteral("RUSSIAN_CHARSET"));
        QCOMPARE(form->CharMap->charset(), 204);
        form->CharMap->setSelectedChar(192); // code 0xC0
        // 192 - 32 = 160 = 6 rows of 25 plus 10, hence cell (10, 6).
        QCOMPARE(form->CharMap->selectedCell(), QPoint(10, 6));
        form->BtnOK->click();
    });
    m_page->DataModuleFormCharacter1Click();
    // What is inserted depends on the set chosen, not on the code alone.
    QCOMPARE(text(), QString(QChar(0x0410)));
}

void TestCharMapForm::selectedCharProperty()
{
    Ui::TCharMap grid;
    grid.resize(350, 200);
    QCOMPARE(grid.property("SelectedChar").toInt(), 32);
    grid.setProperty("SelectedChar", 241);
    // 241 - 32 = 209 = 8 rows of 25 plus 9.
    QCOMPARE(grid.selectedCell(), QPoint(9, 8));
    // Each of these values is refused and leaves 241 selected: 31 lies below code 32, and 242 and
    // 256 lie above what the setter takes.
    for (int ignored : {31, 242, 256})
        grid.setSelectedChar(ignored);
    QCOMPARE(grid.SelectedChar(), 241);
    // The last cell reads 256, though it cannot be written.
    send(&grid, QEvent::MouseButtonPress, QPoint(345, 195), Qt::LeftButton);
    send(&grid, QEvent::MouseButtonRelease, QPoint(345, 195), Qt::NoButton);
    QCOMPARE(grid.SelectedChar(), 256);
}

void TestCharMapForm::nothingVisibleAndCancelInsertNothing()
{
    caretInsideAb();
    {
        // Each onNextModal result lives only in its own block, so each handler is scoped to the
        // one opening it serves.
        const auto dialog = Test::onNextModal([](QDialog *shown) {
            auto *form = qobject_cast<Ui::TCharMapForm *>(shown);
            QTest::mouseClick(form->CharMap, Qt::LeftButton, {}, middleOf(form->CharMap, 24, 8)); // code 0
            form->BtnOK->click();
        });
        m_page->DataModuleFormCharacter1Click();
    }
    {
        const auto dialog = Test::onNextModal([](QDialog *shown) {
            auto *form = qobject_cast<Ui::TCharMapForm *>(shown);
            QTest::mouseClick(form->CharMap, Qt::LeftButton, {}, middleOf(form->CharMap, 5, 2));
            form->BtnCancel->click();
        });
        m_page->DataModuleFormCharacter1Click();
    }
    // Code 0 gives no character and Cancel discards the pick, so the text and its unmodified state
    // survive both openings.
    QCOMPARE(text(), QStringLiteral("ab"));
    QVERIFY(!m_page->RichEdit()->isModified());
}

QTEST_MAIN(TestCharMapForm)
#include "tst_charmapform.moc"

/*
 * Tests the word processor's font dialog, both on a selection in the words page and as the font
 * chooser behind the Qt prompter. Most tests first format and select the middle word of a
 * three-word line with selectTwo. They then hand Test::onNextModal a callback that receives the
 * next modal dialog, inspects and drives it, and ends it with OK, Cancel or reject. WpBtnFontClick
 * then opens the dialog, and formatOfTwo reads back what was applied. init builds a fresh fixture
 * and words page for every test function, and cleanup tears them down in reverse order.
 */
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "ui/desktop/QtPrompter.h"
#include "ui/words/ColorPickerButton.h"
#include "ui/words/TFontForm.h"
#include "ui/words/TWordsPage.h"
#include "ui/words/TorvoRichEdit.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>
#include <QtTest>

using namespace Orvo;
using Kind = Platform::Prompter::Kind;

/// The font dialog on the word processor's selection and as the Setup dialog's font chooser.
class TestFontForm : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function. QVERIFY2 stops the test with the fixture's own error text
    // when the fixture could not be set up, so nothing later runs on a broken fixture.
    void init();
    void cleanup();
    void opensOnTheSelectionAndOkKeepsOrMapsIt_data();
    void opensOnTheSelectionAndOkKeepsOrMapsIt();
    void typedStylePreviewsButTheListApplies();
    void appliesNameSizeColourAndBackground();
    void backgroundIsNotSavedWithTheDocument();
    void sizeThatIsNoSizeIsRefused();
    void otherColourComesFromTheColourChooser();
    void setupUsesNameAndSizeOnly();

private:
    /// "one two three" with "two" selected and formatted as given.
    void selectTwo(const QTextCharFormat &format);
    QTextCharFormat formatOfTwo() const;

    std::unique_ptr<Test::ProgramFixture> m_fixture;
    std::unique_ptr<Ui::TWordsPage> m_page;
};

void TestFontForm::init()
{
    m_fixture = std::make_unique<Test::ProgramFixture>();
    QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    // The Docs subfolder exists before the page is built. mkpath also returns true when the folder
    // is already there.
    QVERIFY(QDir().mkpath(m_fixture->folder() + QStringLiteral("Docs")));
    m_page = std::make_unique<Ui::TWordsPage>(m_fixture->context());
}

void TestFontForm::cleanup()
{
    // The page goes before the fixture whose context it was constructed with, which is the reverse
    // of the order init creates them in.
    m_page.reset();
    m_fixture.reset();
}

// mergeCharFormat adds the given properties on top of the word's existing format rather than
// replacing it. setTextCursor makes the range the editor's live selection, which the dialog then
// opens on.
void TestFontForm::selectTwo(const QTextCharFormat &format)
{
    Ui::TorvoRichEdit *editor = m_page->RichEdit();
    editor->setPlainText(QStringLiteral("one two three"));
    QTextCursor cursor(editor->document());
    // In "one two three", position 4 lies just after "one " and position 7 just after "two", so
    // the anchored range covers exactly the three letters of the middle word.
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
    editor->setTextCursor(cursor);
}

// Any position from 5 to 7 would read a letter of the selected word. Position 4 would instead read
// the unformatted space in front of it.
QTextCharFormat TestFontForm::formatOfTwo() const
{
    QTextCursor cursor(m_page->RichEdit()->document());
    cursor.setPosition(6); // the format of the character before: 'w'
    return cursor.charFormat();
}

void TestFontForm::opensOnTheSelectionAndOkKeepsOrMapsIt_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("boldAfter");
    QTest::addColumn<bool>("italicAfter");
    QTest::newRow("plain stays plain") << false << false << false << "Regular" << false << false;
    QTest::newRow("bold stays bold") << true << false << false << "Bold" << true << false;
    QTest::newRow("italic stays italic") << false << true << false << "Italic" << false << true;
    // An underline alone has no style entry of its own, so the dialog shows "Bold Italic".
    // Accepting that unchanged turns the word bold and italic and drops the underline, which the
    // end of the test checks.
    QTest::newRow("underlined becomes bold italic")
        << false << false << true << "Bold Italic" << true << true;
}

void TestFontForm::opensOnTheSelectionAndOkKeepsOrMapsIt()
{
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(QString, selected);
    QFETCH(bool, boldAfter);
    QFETCH(bool, italicAfter);
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setFontUnderline(underline);
    // A family and a 14 pt size are set so the test can check that the name and size fields, as
    // well as both lists, open on the selection's values.
    format.setFontFamilies({QStringLiteral("Liberation Serif")});
    format.setFontPointSize(14);
    selectTwo(format);
    const auto dialog = Test::onNextModal([&](QDialog *shown) {
        auto *form = qobject_cast<Ui::TFontForm *>(shown);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Font"));
        QCOMPARE(form->FontName->text(), QStringLiteral("Liberation Serif"));
        QCOMPARE(form->FontSize->text(), QStringLiteral("14"));
        QCOMPARE(form->FontSizeList->currentItem()->text(), QStringLiteral("14"));
        QVERIFY(form->FontNameList->count() > 0);
        QCOMPARE(form->FontNameList->currentItem()->text(), QStringLiteral("Liberation Serif"));
        QCOMPARE(form->FontStyleList->currentItem()->text(), selected);
        QCOMPARE(form->FontStyle->text(), selected);
        // The background button starts at the editor palette's Base colour, not at any property of
        // the text.
        QCOMPARE(form->BackgroundColor->color(), m_page->RichEdit()->palette().color(QPalette::Base));
        QTest::mouseClick(form->OKButton, Qt::LeftButton);
    });
    m_page->WpBtnFontClick();
    const QTextCharFormat after = formatOfTwo();
    // The check accepts any weight at or above Bold as bold, so it does not depend on the exact
    // weight value that was applied.
    QCOMPARE(after.fontWeight() >= QFont::Bold, boldAfter);
    QCOMPARE(after.fontItalic(), italicAfter);
    // The underline is cleared in every row, including the one that started underlined.
    QVERIFY(!after.fontUnderline());
    QCOMPARE(after.fontPointSize(), 14.0);
}

void TestFontForm::typedStylePreviewsButTheListApplies()
{
    selectTwo(QTextCharFormat());
    const auto dialog = Test::onNextModal([](QDialog *shown) {
        auto *form = qobject_cast<Ui::TFontForm *>(shown);
        // The style entries are ordered Regular, Italic, Bold, Bold Italic, so row 1 is Italic.
        form->FontStyleList->setCurrentRow(1); // "Italic"
        QCOMPARE(form->FontStyle->text(), QStringLiteral("Italic"));
        QVERIFY(form->previewFont().italic() && !form->previewFont().bold());
        // Typing into the style field changes only the preview. On OK the entry selected in the
        // list is what gets applied, so the word ends up italic and not bold.
        form->FontStyle->setText(QStringLiteral("Bold"));
        QVERIFY(form->previewFont().bold() && !form->previewFont().italic());
        form->OKButton->click();
    });
    m_page->WpBtnFontClick();
    QVERIFY(formatOfTwo().fontItalic());
    QVERIFY(formatOfTwo().fontWeight() < QFont::Bold);
}

void TestFontForm::appliesNameSizeColourAndBackground()
{
    selectTwo(QTextCharFormat());
    const auto dialog = Test::onNextModal([](QDialog *shown) {
        auto *form = qobject_cast<Ui::TFontForm *>(shown);
        // A name the screen does not have leaves the list without a selection but applies.
        form->FontName->setText(QStringLiteral("No Such Face"));
        // FormShow runs again after the name text changes. The test then checks how the name list
        // follows that text: an unknown family leaves the list with no selected item, yet the name
        // is still applied on OK.
        form->FormShow();
        QVERIFY(form->FontNameList->selectedItems().isEmpty());
        // The last size entry is "72", and choosing it copies the text into the size field.
        form->FontSizeList->setCurrentRow(form->FontSizeList->count() - 1); // "72"
        QCOMPARE(form->FontSize->text(), QStringLiteral("72"));
        // The palette swatches are tool buttons inside the colour picker buttons, found by object
        // name.
        form->FontColor->findChild<QToolButton *>(QStringLiteral("PaletteColor1"))->click();        // red
        form->BackgroundColor->findChild<QToolButton *>(QStringLiteral("PaletteColor11"))->click(); // yellow
        QCOMPARE(form->FontColor->color(), QColor(255, 0, 0));
        form->OKButton->click();
    });
    m_page->WpBtnFontClick();
    const QTextCharFormat after = formatOfTwo();
    QCOMPARE(after.fontFamilies().toStringList(), QStringList({"No Such Face"}));
    QCOMPARE(after.fontPointSize(), 72.0);
    QCOMPARE(after.foreground().color(), QColor(255, 0, 0));
    // The background goes into the editor palette's Base colour, not into the character format of
    // the selection.
    QCOMPARE(m_page->RichEdit()->palette().color(QPalette::Base), QColor(255, 255, 0));
    // Only the selection changed.
    QTextCursor first(m_page->RichEdit()->document());
    // Position 2 falls inside the first word, outside the selection, so its size must be
    // unchanged.
    first.setPosition(2);
    QVERIFY(first.charFormat().fontPointSize() != 72.0);
}

void TestFontForm::backgroundIsNotSavedWithTheDocument()
{
    selectTwo(QTextCharFormat());
    // The standard colour is captured before the dialog changes it, so the reopened document can
    // be compared against it.
    const QColor standard = m_page->RichEdit()->palette().color(QPalette::Base);
    const auto dialog = Test::onNextModal([](QDialog *shown) {
        auto *form = qobject_cast<Ui::TFontForm *>(shown);
        form->BackgroundColor->setColor(QColor(0, 0, 127));
        form->OKButton->click();
    });
    m_page->WpBtnFontClick();
    QCOMPARE(m_page->RichEdit()->palette().color(QPalette::Base), QColor(0, 0, 127));

    const QString saved = m_fixture->folder() + QStringLiteral("Docs/blue.rtf");
    // The scripted prompter answers the save-file question with this path.
    m_fixture->prompter.files << saved;
    QCOMPARE(m_page->saveCurrentDocument(), Ui::TWordsPage::SaveResult::Saved);
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // In RTF this colour would be written to the colour table as \red0\green0\blue127. Its absence
    // shows that the background did not go into the file.
    QVERIFY2(!file.readAll().contains("\\red0\\green0\\blue127"), "the background went into the file");

    // The same path is queued again to answer the open-file question.
    m_fixture->prompter.files << saved;
    m_page->WpBtnFileOpenClick();
    // After the file opens in a second tab, the editor returned by RichEdit has the colour
    // captured before the dialog, so the background did not come back from the file.
    QCOMPARE(m_page->PageControl1()->count(), 2);
    QCOMPARE(m_page->RichEdit()->palette().color(QPalette::Base), standard);
}

void TestFontForm::sizeThatIsNoSizeIsRefused()
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    selectTwo(bold);
    const auto dialog = Test::onNextModal([this](QDialog *shown) {
        auto *form = qobject_cast<Ui::TFontForm *>(shown);
        form->FontName->setText(QStringLiteral("Liberation Mono"));
        // The size text cannot be parsed as a size, so OK must refuse it.
        form->FontSize->setText(QStringLiteral("big"));
        form->FontStyleList->setCurrentRow(0);
        form->OKButton->click();
        // A refused OK leaves the dialog open and reports the bad text through the prompter as an
        // error. Cancel is then the only way out.
        QVERIFY(form->isVisible());
        QCOMPARE(m_fixture->prompter.shown, QStringList({"'big' is not a valid font size"}));
        QCOMPARE(m_fixture->prompter.log.first().kind, Kind::Error);
        form->CancelButton->click();
    });
    m_page->WpBtnFontClick();
    // Nothing at all was applied: not even the name.
    QVERIFY(formatOfTwo().fontWeight() >= QFont::Bold);
    QVERIFY(!formatOfTwo().fontFamilies().toStringList().contains(QStringLiteral("Liberation Mono")));
}

void TestFontForm::otherColourComesFromTheColourChooser()
{
    // The form is built directly on the scripted prompter, without a words page, to test the
    // colour button by itself.
    Ui::TFontForm form(m_fixture->prompter);
    QSignalSpy changed(form.FontColor, &Ui::ColorPickerButton::colorChanged);
    const auto chooser = Test::onNextModal([](QDialog *shown) {
        auto *colours = qobject_cast<QColorDialog *>(shown);
        QVERIFY(colours);
        // The first custom colour slot holds white by the time the colour chooser is shown.
        QCOMPARE(QColorDialog::customColor(0), QColor(Qt::white));
        colours->setCurrentColor(QColor(12, 34, 56));
        colours->accept();
    });
    // The PaletteOther button opens a QColorDialog. The colour accepted there becomes the button's
    // colour and emits colorChanged exactly once.
    form.FontColor->findChild<QPushButton *>(QStringLiteral("PaletteOther"))->click();
    QCOMPARE(form.FontColor->color(), QColor(12, 34, 56));
    QCOMPARE(changed.count(), 1);
}

void TestFontForm::setupUsesNameAndSizeOnly()
{
    // A real QtPrompter is used here because its chooseFont shows the same TFontForm, which the
    // callback then drives.
    Ui::QtPrompter real;
    const auto dialog = Test::onNextModal([](QDialog *shown) {
        auto *form = qobject_cast<Ui::TFontForm *>(shown);
        QVERIFY(form);
        QCOMPARE(form->FontName->text(), QStringLiteral("Times New Roman"));
        QCOMPARE(form->FontSize->text(), QStringLiteral("12"));
        QCOMPARE(form->FontStyle->text(), QStringLiteral("Regular"));
        // As a font chooser the form leaves style and colours disabled, so only the name and size
        // can change.
        for (QWidget *off : std::initializer_list<QWidget *>{form->FontStyle, form->FontStyleList,
                                                             form->FontColor, form->BackgroundColor})
            QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
        form->FontName->setText(QStringLiteral("Liberation Sans"));
        form->FontSizeList->setCurrentItem(
            form->FontSizeList->findItems(QStringLiteral("28"), Qt::MatchExactly).first());
        form->OKButton->click();
    });
    // chooseFont opens on the given family and size and returns the accepted name and size.
    const auto chosen = real.chooseFont({QStringLiteral("Times New Roman"), 12});
    QVERIFY(chosen);
    QCOMPARE(chosen->family, QStringLiteral("Liberation Sans"));
    QCOMPARE(chosen->pointSize, 28);

    // Rejecting the dialog instead of accepting it makes chooseFont return nothing.
    const auto cancelled = Test::onNextModal([](QDialog *shown) { shown->reject(); });
    QVERIFY(!real.chooseFont({QStringLiteral("Arial"), 10}));
}

QTEST_MAIN(TestFontForm)
#include "tst_fontform.moc"

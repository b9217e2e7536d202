// The main window in five languages: what the language combo changes and what it leaves,
// the way back to English, the month combo's selection, the saved language at start-up
// (and the index that is not one), captions that fit in the longer languages, and Alt+letters
// that stay unique in every language.
#include "core/languages/TMultiLang.h"
#include "support/Mnemonics.h"
#include "support/ProgramFixture.h"
#include "ui/shell/TMnForm.h"
#include "ui/setup/TSetupForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace Orvo;
using Platform::Prompter;

namespace {

// findChild searches all descendants, not only direct children, and returns null when no object
// has the given name.
template <typename T>
T *named(QWidget &root, const char *name)
{
    return root.findChild<T *>(QString::fromLatin1(name));
}

QComboBox *languageCombo(Ui::TMnForm &window) { return named<QComboBox>(window, "MnComboBoxLang"); }

QString tabText(Ui::TMnForm &window, const char *page)
{
    // Looks up the page widget by its object name and finds its tab index; plainText removes the
    // Alt+letter marks, so callers compare the caption as it reads.
    return Test::plainText(window.pages()->tabText(window.pages()->indexOf(named<QWidget>(window, page))));
}

/// Every text the window shows or tells assistive tools, widget by widget, in a fixed order.
QStringList texts(QWidget &window)
{
    // Starts with the window title, then adds one line per descendant widget in findChildren
    // order, so two snapshots of the same window can be compared line by line.
    QStringList all{window.windowTitle()};
    const auto widgets = window.findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // The class and object names are included so that each line names its widget and two
        // widgets with equal texts still give different lines.
        QStringList own{w->metaObject()->className(), w->objectName(), w->toolTip(), w->accessibleName()};
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            own << button->text();
        if (auto *label = qobject_cast<QLabel *>(w))
            own << label->text();
        if (auto *group = qobject_cast<QGroupBox *>(w))
            own << group->title();
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                own << combo->itemText(i);
            // The current index is recorded too, so a selection that moves during a language
            // switch also shows up as a difference.
            own << QString::number(combo->currentIndex());
        }
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                own << tabs->tabText(i);
        // A table without a model contributes only its common fields; its column headers are read
        // only when a model is set.
        if (auto *grid = qobject_cast<QTableView *>(w); grid && grid->model())
            for (int i = 0; i < grid->model()->columnCount(); ++i)
                own << grid->model()->headerData(i, Qt::Horizontal).toString();
        // The widget's texts are joined with '|' into one line.
        all << own.join(QLatin1Char('|'));
    }
    return all;
}

} // namespace

class TestLanguageSwitch final : public QObject {
    Q_OBJECT

private slots:
    void germanAndBackRestoresEveryEnglishText()
    {
        // The fixture can fail to set up; QVERIFY2 then reports its error and the test stops
        // before any window is built.
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TMnForm window(fixture.context());
        // Taken before any switch, so the English snapshot can be compared with the one taken
        // after switching back.
        const QStringList english = texts(window);
        QCOMPARE(tabText(window, "CbTabSheet"), QString("Contacts"));

        // French first: the language names change too, and "Allemand" leads to German.
        languageCombo(window)->setCurrentIndex(1);
        // With French active, the language names in the combo are French too, so item 2 reads
        // "Allemand".
        QCOMPARE(languageCombo(window)->itemText(2), QString("Allemand"));
        QCOMPARE(languageCombo(window)->currentText(), QString("Français"));
        QCOMPARE(fixture.language.index(), 1);
        languageCombo(window)->setCurrentIndex(2);
        // The fixture's language object follows the combo index.
        QCOMPARE(fixture.language.index(), 2);
        QCOMPARE(tabText(window, "CbTabSheet"), QString("Kontakts"));
        QCOMPARE(tabText(window, "WpTabSheet"), QString("Orvo Worts"));
        QCOMPARE(tabText(window, "RfTabSheet"), QString("Bedienung"));
        auto *contacts = named<QTableView>(window, "CbDBGridContacts");
        QCOMPARE(contacts->model()->headerData(0, Qt::Horizontal).toString(), QString("Name"));
        QCOMPARE(named<QToolButton>(window, "MnBtnSetup")->toolTip(), QString("Konfigieren"));
        // This button has a tool tip but no caption, and it gets no caption in German either.
        QCOMPARE(named<QToolButton>(window, "MnBtnSetup")->text(), QString()); // no caption in any language
        QCOMPARE(named<QToolButton>(window, "CbBtnAdd")->accessibleName(),
                 QString("Neuen Kontakt hinzufügen"));
        QCOMPARE(Test::plainText(named<QAbstractButton>(window, "BtnRefDocFile")->text()),
                 QString("Zufugen-Editieren-Tilgt"));
        QCOMPARE(Test::plainText(named<QAbstractButton>(window, "RfBtnDocSrch")->text()),
                 QString("    Dokument lesen"));
        QCOMPARE(Test::plainText(named<QAbstractButton>(window, "BtnSysInfo")->text()),
                 QString("    System"));
        // The combo's own items are translated, so English reads "Englisch" while German is
        // active.
        QCOMPARE(languageCombo(window)->itemText(0), QString("Englisch"));
        // Controls the table does not hold, and the dialogs the window owns, stay English.
        QCOMPARE(tabText(window, "MlTabSheet"), QString("Email"));
        QCOMPARE(Test::plainText(named<QAbstractButton>(window, "BtnDrvInfo")->text()),
                 QString("    Drives"));
        // The Setup dialog belongs to the window but is not covered by the window's table, so its
        // title and language list stay English.
        QCOMPARE(window.setupForm()->windowTitle(), QString("Orvo Office Setup"));
        QCOMPARE(named<QComboBox>(*window.setupForm(), "CmBxLang")->itemText(2), QString(" German"));
        QVERIFY(texts(window) != english);

        languageCombo(window)->setCurrentIndex(0);
        QCOMPARE(fixture.language.index(), 0);
        // Returning to index 0 restores every line of the snapshot exactly, including combo items
        // and selections.
        QCOMPARE(texts(window), english);
        // None of the three switches showed a message through the prompter.
        QVERIFY(fixture.prompter.shown.isEmpty());
    }

    void monthStaysSelectedWhileItsNameChanges()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TMnForm window(fixture.context());
        auto *month = named<QComboBox>(window, "ClComboBoxMonth");
        QVERIFY(month);
        // Index 4 selects the fifth month; the spy is created after this, so only changes made
        // during the language switches are counted.
        month->setCurrentIndex(4);
        QSignalSpy changes(month, &QComboBox::currentIndexChanged);
        // Index 4 is Spanish and index 3 is Italian, as the month names checked below show.
        languageCombo(window)->setCurrentIndex(4);
        QCOMPARE(month->currentIndex(), 4);
        QCOMPARE(month->currentText(), QString("Mayo"));
        QCOMPARE(month->itemText(11), QString("Diciembre"));
        languageCombo(window)->setCurrentIndex(3);
        QCOMPARE(month->currentText(), QString("Maggio"));
        languageCombo(window)->setCurrentIndex(0);
        QCOMPARE(month->currentText(), QString("May"));
        // Three switches rename every item, yet currentIndexChanged never fires, so the selection
        // does not move, not even for a moment.
        QCOMPARE(changes.count(), 0);
    }

    void savedLanguageAtStartUp_data()
    {
        // Each row gives the stored setting text, the combo index expected once the window is
        // shown, the expected Contacts tab caption, and whether a refusal message is expected.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("comboIndex");
        QTest::addColumn<QString>("contactsTab");
        QTest::addColumn<bool>("refused");
        QTest::newRow("German") << "2" << 2 << "Kontakts" << false;
        QTest::newRow("English") << "0" << 0 << "Contacts" << false;
        // Index 7 is outside the five languages: the combo ends with no selection (-1) and the
        // window stays English.
        QTest::newRow("index 7") << "7" << -1 << "Contacts" << true;
    }

    void savedLanguageAtStartUp()
    {
        QFETCH(QString, line);
        QFETCH(int, comboIndex);
        QFETCH(QString, contactsTab);
        QFETCH(bool, refused);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        fixture.data().settings().setLine(Store::Setting::LanguageIndex, line);
        QString error;
        // The setting is saved before the window is built, so the window reads it from storage
        // when it loads.
        QVERIFY2(fixture.data().settings().save(error), qPrintable(error));
        if (refused)
            fixture.prompter.answers << Prompter::Button::Cancel;

        Ui::TMnForm window(fixture.context());                        // its Setup dialog loads the values
        QCOMPARE(tabText(window, "CbTabSheet"), QString("Contacts")); // English on load
        window.show();
        // The saved language takes effect only once the window is shown; up to this point the tab
        // is still English.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(languageCombo(window)->currentIndex(), comboIndex);
        QCOMPARE(tabText(window, "CbTabSheet"), contactsTab);
        // qMax maps -1 to 0, because a refused index leaves the active language at English.
        QCOMPARE(fixture.language.index(), qMax(comboIndex, 0));
        if (refused) {
            QCOMPARE(fixture.prompter.shown,
                     QStringList{"Value must not be higher than\rnumber of available languages."});
            QCOMPARE(fixture.prompter.log.first().kind, Prompter::Kind::Information);
            // After the refusal, the combo items keep the table's English texts, including the
            // leading space.
            QCOMPARE(languageCombo(window)->itemText(0), QString(" English"));
        } else {
            QVERIFY(fixture.prompter.shown.isEmpty());
        }
    }

    void altLettersInEveryLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("page");
        const char *languages[] = {"English", "French", "German", "Italian", "Spanish"};
        // Five languages times seven pages gives 35 rows, one per language and page in front.
        for (int language = 0; language < 5; ++language)
            for (int page = 0; page < 7; ++page)
                QTest::addRow("%s, page %d", languages[language], page) << language << page;
    }

    // Every page tab and every captioned button, check box and field label of the page in
    // front has an Alt+letter, and none is shared with another control shown with it.
    void altLettersInEveryLanguage()
    {
        QFETCH(int, language);
        QFETCH(int, page);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TMnForm window(fixture.context());
        // The page is brought to the front before the language switch, so the mnemonic check runs
        // on this page's controls.
        window.pages()->setCurrentIndex(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        languageCombo(window)->setCurrentIndex(language);
        // Lets pending events run, so the controls show their new texts before they are checked.
        QApplication::processEvents();
        const QStringList faults = Test::mnemonicFaults(window);
        // mnemonicFaults returns one line per fault; the joined list is printed if any fault was
        // found.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void captionsFitInEveryLanguage_data()
    {
        QTest::addColumn<int>("language");
        // One row per language index from 0 to 4, named after the index.
        for (int language = 0; language < 5; ++language)
            QTest::newRow(qPrintable(QString::number(language))) << language;
    }

    void captionsFitInEveryLanguage()
    {
        QFETCH(int, language);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TMnForm window(fixture.context());
        // A fixed size of 1024 by 700, so every language is checked against the same window size.
        window.resize(1024, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        languageCombo(window)->setCurrentIndex(language);
        QStringList clipped;
        for (int page = 0; page < window.pages()->count(); ++page) {
            window.pages()->setCurrentIndex(page);
            QApplication::processEvents();
            const auto widgets = window.pages()->widget(page)->findChildren<QWidget *>();
            for (QWidget *w : widgets) {
                // Hidden widgets and widgets that sit in another top-level window are skipped.
                if (!w->isVisible() || w->window() != &window)
                    continue;
                QString text;
                int needed = 0;
                // Labels that wrap are skipped, since they can grow in height instead of being cut
                // off.
                if (auto *label = qobject_cast<QLabel *>(w); label && !label->wordWrap()) {
                    text = label->text();
                    needed = label->sizeHint().width();
                } else if (auto *button = qobject_cast<QAbstractButton *>(w);
                           button && !button->text().isEmpty()) {
                    text = button->text();
                    needed = button->sizeHint().width();
                } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
                    text = group->title();
                    // A group box title needs its text width plus 16 pixels, so a title 120 pixels
                    // wide needs a box at least 136 wide.
                    needed = group->fontMetrics().horizontalAdvance(text) + 16;
                } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
                    text = combo->currentText();
                    needed = combo->minimumSizeHint().width();
                } else if (auto *grid = qobject_cast<QTableView *>(w); grid && grid->model()) {
                    // Column titles are measured in bold plus 8 pixels, so a title 60 pixels wide
                    // in bold needs a section of at least 68.
                    QFont bold = grid->horizontalHeader()->font();
                    bold.setBold(true);
                    for (int c = 0; c < grid->model()->columnCount(); ++c) {
                        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
                        if (grid->horizontalHeader()->sectionSize(c)
                            < QFontMetrics(bold).horizontalAdvance(title) + 8)
                            clipped << w->objectName() + ": " + title;
                    }
                    // Tables report each column themselves, so they skip the common width check
                    // below.
                    continue;
                }
                // Each visible widget with text that is narrower than it needs is listed with its
                // name, text, actual width and needed width.
                if (!text.isEmpty() && w->width() < needed)
                    clipped << QStringLiteral("%1 \"%2\": %3 < %4")
                                   .arg(w->objectName(), text)
                                   .arg(w->width())
                                   .arg(needed);
            }
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestLanguageSwitch)
#include "tst_languageswitch.moc"

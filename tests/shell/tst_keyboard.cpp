// The keyboard through the real windows: Tab goes round the controls in the order they stand
// on screen and leaves a grid instead of walking its cells; Enter in Setup saves an account
// being typed without closing Setup, and moves on to the next field elsewhere; Alt+letter
// brings a page to the front and presses a button, in the interface language shown.
#include "core/mail/MailAccounts.h"
#include "core/store/TDataMod.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "ui/organizer/TCalendarPage.h"
#include "ui/organizer/TContactsPage.h"
#include "ui/shell/TMnForm.h"
#include "ui/setup/TSetupForm.h"
#include "ui/utilities/TConvertForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace Orvo;

// Each slot shows real windows built on a fresh fixture; focus and key presses go through QTest so
// they pass the same event path as a keyboard.
class TestKeyboard final : public QObject {
    Q_OBJECT

    /// The objectNames focus passes through, from `start`, one Tab at a time.
    static QStringList tabChain(QWidget &window, const QString &start, int steps)
    {
        window.show();
        // Returns a marker entry instead of failing here, so the caller's comparison shows why the
        // chain is short.
        if (!QTest::qWaitForWindowActive(&window))
            return {"<window not active>"};
        auto *first = window.findChild<QWidget *>(start);
        if (!first)
            return {"<no " + start + ">"};
        // TabFocusReason makes the start widget take focus as if reached by Tab, which some
        // widgets treat differently from a mouse click.
        first->setFocus(Qt::TabFocusReason);
        // The chain always has steps + 1 entries: the start, then one per Tab; a step that leaves
        // no widget focused records an empty string.
        QStringList chain{QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                      : QString()};
        for (int i = 0; i < steps; ++i) {
            // Each Tab goes to whichever widget holds focus now, as a real key press would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            chain << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        return chain;
    }

private slots:
    void tabFollowsTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("chain");
        // Each row gives the expected objectNames in focus order; "*" only demands that focus left
        // the previous widget.
        QTest::newRow("converter: From, Quantity, To, Result")
            << "converter"
            << "CmBxFromUnits"
            << QStringList{"CmBxFromUnits", "EditFrom", "CmBxToUnits", "EditResult", "BtnExit"};
        QTest::newRow("contacts grid is left by Tab")
            << "contacts"
            << "CbDBGridContacts" << QStringList{"CbDBGridContacts", "*"};
        QTest::newRow("appointment grid is left by Tab")
            << "calendar"
            << "ClDBGridAppts" << QStringList{"ClDBGridAppts", "*"};
    }

    void tabFollowsTheScreen()
    {
        QFETCH(QString, window);
        QFETCH(QString, start);
        QFETCH(QStringList, chain);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        std::unique_ptr<QWidget> shown;
        if (window == "converter")
            shown = std::make_unique<Ui::TConvertForm>(fixture.prompter);
        else if (window == "contacts")
            shown = std::make_unique<Ui::TContactsPage>(fixture.context());
        else
            shown = std::make_unique<Ui::TCalendarPage>(fixture.context());
        // One Tab fewer than names, since the first name is where focus starts: five converter
        // names mean four Tabs.
        const QStringList walked = tabChain(*shown, start, int(chain.size()) - 1);
        for (int i = 0; i < chain.size(); ++i) {
            if (chain[i] == "*") // anywhere but where it was
                QVERIFY2(walked.value(i) != walked.value(i - 1), qPrintable(walked.join(", ")));
            else
                QCOMPARE(walked.value(i), chain[i]);
        }
    }

    void altLetterOpensPageAndPressesButton_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<char>("tabKey");
        QTest::addColumn<char>("buttonKey");
        // The language column is the index in the language combo box; the two letters are the page
        // and button mnemonics in that language.
        QTest::newRow("English: Utilities, Convert US <--> Metric") << 0 << 'u' << 'm';
        QTest::newRow("German: Dienstprogramme, Umrechnen") << 2 << 'n' << 'u';
        QTest::newRow("Spanish: Utilidades, Convertir ... Metrico") << 4 << 'u' << 'm';
    }

    void altLetterOpensPageAndPressesButton()
    {
        QFETCH(int, language);
        QFETCH(char, tabKey);
        QFETCH(char, buttonKey);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TMnForm window(fixture.context());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QComboBox *>("MnComboBoxLang")->setCurrentIndex(language);
        // Page 0 is current first, so reaching the utilities page proves the Alt letter switched
        // pages.
        QCOMPARE(window.pages()->currentIndex(), 0);

        QTest::keyClick(&window, tabKey, Qt::AltModifier);
        QCOMPARE(window.pages()->currentWidget()->objectName(), QString("TabUtils"));

        QString opened;
        // The dialog is rejected as soon as it opens, so its modal loop ends and the test can read
        // the recorded name.
        const auto converter = Test::onNextModal([&](QDialog *dialog) {
            opened = dialog->objectName();
            dialog->reject();
        });
        QTest::keyClick(&window, buttonKey, Qt::AltModifier);
        QTRY_COMPARE(opened, QString("TConvertForm")); // a button pressed by its letter clicks a moment later
    }

    void enterInSetup_data()
    {
        QTest::addColumn<bool>("typingAnAccount");
        QTest::newRow("in an account being typed: saves it, Setup stays") << true;
        QTest::newRow("in a setup field: on to the next field") << false;
    }

    void enterInSetup()
    {
        QFETCH(bool, typingAnAccount);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TSetupForm form(fixture.context());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QLineEdit *field = nullptr;
        if (typingAnAccount) {
            // Switches to the second setup page, where the Add button and the SMTP server field
            // are looked up.
            form.findChild<QTabWidget *>("SetupPageControl")->setCurrentIndex(1);
            form.findChild<QToolButton *>("BtnAdd")->click();
            // Polls until the field exists and is editable, since adding an account may only
            // enable it after the event loop runs.
            QTRY_VERIFY((field = form.findChild<QLineEdit *>("DBEditSmtpServer")) && !field->isReadOnly());
        } else {
            // value(0) gives a null pointer when the form has no line edits, which the next check
            // catches.
            field = form.findChildren<QLineEdit *>().value(0);
            QVERIFY(field);
        }
        field->setFocus();
        QTest::keyClicks(field, "smtp.example.net");
        QTest::keyClick(field, Qt::Key_Return);
        // In both cases Return must not close Setup the way a dialog's default button would.
        QVERIFY(form.isVisible());
        if (typingAnAccount) {
            QVERIFY(!form.accounts().isEditing());
            // One stored account carrying the typed server shows that Return posted the account
            // rather than only ending the edit.
            QCOMPARE(fixture.data().MlAcctTbl().recordCount(), 1);
            QCOMPARE(fixture.data().MlAcctTbl().text("SmtpServer"), QString("smtp.example.net"));
        } else {
            // Focus moved on to another widget, and the typed text stayed in the field it left.
            QVERIFY(QApplication::focusWidget() && QApplication::focusWidget() != field);
            QCOMPARE(field->text(), QString("smtp.example.net"));
        }
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"

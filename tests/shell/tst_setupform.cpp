// The Setup dialog's wiring: named controls, write-back from typing, the three ways of
// cancelling, the spam list guard, the choosers and the account toolbar through its buttons.
#include "core/store/TDataMod.h"
#include "support/Mnemonics.h"
#include "support/ProgramFixture.h"
#include "ui/setup/TSetupForm.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace Orvo;
using Platform::Prompter;

namespace {

// Looks up a descendant of root by object name and type, and returns null when no child has that
// name or the child is not a T. Tests that dereference the result straight away assume the control
// exists.
template <typename T>
T *named(QWidget &root, const char *name)
{
    return root.findChild<T *>(QString::fromLatin1(name));
}

// Reads a line back through a fresh Database opened on the fixture's data folder, not from the
// in-memory settings the dialog edits, so it shows only what was actually saved. If opening or
// loading fails, it returns the error in angle brackets, so the comparison fails and shows the
// message.
QString storedLine(Test::ProgramFixture &fx, int line)
{
    Store::Database db;
    QString error;
    Store::SettingsRecord record(db);
    if (!db.openFolder(fx.dataFolder(), error) || !record.load(error))
        return "<" + error + ">";
    return record.line(line);
}

void storeLines(Test::ProgramFixture &fx, const QMap<int, QString> &lines)
{
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        fx.data().settings().setLine(it.key(), it.value());
    QString error;
    QVERIFY2(fx.data().settings().save(error), qPrintable(error));
}

} // namespace

// Each slot builds its own fixture and dialog, and reaches every control by object name. That is
// why the first test pins those names down.
class TestSetupForm final : public QObject {
    Q_OBJECT

private slots:
    void controlsAreNamedAndLabelled()
    {
        Test::ProgramFixture fx;
        // Stops at once with the fixture's message, before any dialog is built on a data folder
        // that failed to set up.
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        Ui::TSetupForm form(fx.context());
        form.show();
        QCOMPARE(form.windowTitle(), QString("Orvo Office Setup"));
        auto *pages = form.findChild<QTabWidget *>();
        QVERIFY(pages);
        QStringList tabs;
        for (int i = 0; i < pages->count(); ++i)
            tabs << Test::plainText(pages->tabText(i));
        // Index 1 is the Email page and index 3 is the Spam Filter page; later tests select pages
        // by these indexes.
        QCOMPARE(tabs, (QStringList{"User", "Email", "Email -2", "Spam Filter"}));

        for (const char *edit : {"EditName", "EditAdd1", "EditAdd2", "EditAdd3", "EditFaxSender",
                                 "EditFaxNumber", "EditFaxCoverPage", "EditYourEmailAdd", "EditSigFile"})
            QVERIFY2(named<QLineEdit>(form, edit), edit);
        for (const char *label : {"LblFontName", "RtnAddFontSize", "LblNumEmlAccts", "LabelSpamWarning"})
            QVERIFY2(named<QLabel>(form, label), label);
        // Each toolbar button must be a QToolButton and must also carry a non-empty accessible
        // name, not merely exist.
        for (const char *button : {"BtnFont", "BtnAdd", "BtnDelete", "BtnEdit", "BtnOK", "BtnCancel"}) {
            auto *tool = named<QToolButton>(form, button);
            QVERIFY2(tool && !tool->accessibleName().isEmpty(), button);
        }
        QCOMPARE(named<QLabel>(form, "LblFontName")->palette().color(QPalette::Window),
                 QColor(254, 254, 218));
        QCOMPARE(named<QComboBox>(form, "CmBxLang")->itemText(4), QString(" Spanish"));
        QCOMPARE(named<QComboBox>(form, "SetupComboBoxComPort")->count(), 4);
        QCOMPARE(named<QComboBox>(form, "SetupComboBoxTone")->itemText(1), QString("Pulse"));
        QCOMPARE(Test::plainText(named<QCheckBox>(form, "CkBxSkipFetched")->text()),
                 QString("Skip mail fetched before"));
        QVERIFY(!named<QCheckBox>(form, "CkBxSkipFetched")->isChecked());
        QCOMPARE(named<QLabel>(form, "LabelSpamWarning")->text(),
                 QString("    Important!  Please read the information in the\r\n      Help file before "
                         "making Spam Filter entries."));
        QVERIFY(named<QPlainTextEdit>(form, "MemoSpamSubject")
                && named<QPlainTextEdit>(form, "MemoSpamAddresses"));
        QVERIFY(named<QWidget>(form, "GpBxOrvoWords"));
        // The shipped record has an empty font line: the dialog shows the default.
        QCOMPARE(named<QLabel>(form, "LblFontName")->text(), QString("Times New Roman"));
        {
            // ... whole, at the size Setup opens with.
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            auto *font = named<QLabel>(form, "LblFontName");
            // contentsRect already excludes the frame, so only the label's margin on both sides is
            // taken off. For example, a 120-pixel contents width with a margin of 2 leaves 116
            // pixels, which must be at least the advance of "Times New Roman" in the label's font.
            QVERIFY2(font->contentsRect().width() - 2 * font->margin()
                         >= font->fontMetrics().horizontalAdvance(font->text()),
                     qPrintable(QString::number(font->contentsRect().width())));
        }

        // Every edit and memo is named for assistive tools by a buddy label.
        QSet<QWidget *> buddied;
        // Collects every widget that some label names as its buddy. Each line edit must be in that
        // set.
        for (QLabel *label : form.findChildren<QLabel *>())
            if (label->buddy())
                buddied << label->buddy();
        for (QLineEdit *edit : form.findChildren<QLineEdit *>())
            QVERIFY2(buddied.contains(edit), qPrintable(edit->objectName()));
    }

    void cancelRestores_data()
    {
        // Each row picks one way of dismissing the dialog; all three must end the same way.
        QTest::addColumn<int>("how"); // 0 Cancel button, 1 Esc, 2 close box
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }

    void cancelRestores()
    {
        QFETCH(int, how);
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        // "Ann" goes to disk before the form exists, so it is the value both the controls and
        // Cancel fall back to.
        storeLines(fx, {{0, "Ann"}});
        Ui::TSetupForm form(fx.context());
        form.show();
        auto *name = named<QLineEdit>(form, "EditName");
        QCOMPARE(name->text(), QString("Ann"));
        QTest::keyClicks(name, " Lee");
        named<QComboBox>(form, "SetupComboBoxComPort")->setCurrentIndex(2);
        QCOMPARE(fx.data().settings().line(0), QString("Ann Lee"));
        QCOMPARE(fx.data().settings().line(6), QString("2"));
        if (how == 0)
            named<QPushButton>(form, "SetupCancelBtn")->click();
        else if (how == 1)
            QTest::keyClick(name, Qt::Key_Escape);
        else
            form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(storedLine(fx, 0), QString("Ann"));
        QCOMPARE(storedLine(fx, 6), QString("0"));
        QCOMPARE(name->text(), QString("Ann")); // the controls are reloaded at once
    }

    void okSavesTypedValues()
    {
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        Ui::TSetupForm form(fx.context());
        form.show();
        QTest::keyClicks(named<QLineEdit>(form, "EditYourEmailAdd"), "me@example.org");
        QTest::keyClick(named<QLineEdit>(form, "EditYourEmailAdd"), Qt::Key_Return);
        // Enter in a line edit must not accept the dialog; only the OK button saves and closes it
        // here.
        QVERIFY(form.isVisible()); // Enter in an edit does not close the dialog
        named<QCheckBox>(form, "CkBoxQuoteReply")->click();
        // CkBxSkipFetched starts unchecked (see controlsAreNamedAndLabelled), so one click makes
        // it ticked, which is stored as "Yes".
        named<QCheckBox>(form, "CkBxSkipFetched")->click();
        named<QPushButton>(form, "SetupOkBtn")->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(storedLine(fx, 13), QString("me@example.org"));
        QCOMPARE(storedLine(fx, 28), QString("Yes"));
        QCOMPARE(storedLine(fx, 30), QString("Yes"));
        QCOMPARE(storedLine(fx, 4), QString("Times New Roman"));
    }

    void programmaticToggleSavesLikeAClick_data()
    {
        QTest::addColumn<QString>("box");
        // The settings line that each check box writes back to.
        QTest::addColumn<int>("line");
        QTest::newRow("leave on server") << "CkBxLvOnServer" << 26;
        QTest::newRow("full headers") << "CkBoxFullHeaders" << 27;
        QTest::newRow("quote reply") << "CkBoxQuoteReply" << 28;
        QTest::newRow("skip fetched") << "CkBxSkipFetched" << 30;
    }

    void programmaticToggleSavesLikeAClick()
    {
        // Assistive technology and the keyboard change the state without a mouse click.
        QFETCH(QString, box);
        QFETCH(int, line);
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        Ui::TSetupForm form(fx.context());
        form.show();
        auto *check = form.findChild<QCheckBox *>(box);
        QVERIFY(check);
        const bool before = check->isChecked();
        // setChecked fires no clicked signal, so storing the value must not depend on a click.
        check->setChecked(!before);
        named<QPushButton>(form, "SetupOkBtn")->click();
        // The stored word is the opposite of the starting state: a box that starts unchecked has
        // before false, is set checked, and must save "Yes".
        QCOMPARE(storedLine(fx, line), QString(before ? "No" : "Yes"));
    }

    void spamListGuardAndFocusOut()
    {
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        Ui::TSetupForm form(fx.context());
        form.show();
        // Focus only moves inside an active window, and the focus-out at the end depends on it.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        named<QTabWidget>(form, "SetupPageControl")->setCurrentIndex(3);
        auto *memo = named<QPlainTextEdit>(form, "MemoSpamSubject");
        memo->setFocus();
        QTest::keyClicks(memo, "lottery");
        QStringList sixty;
        for (int i = 0; i < 60; ++i)
            sixty << QString("junk%1").arg(i);
        // The whole insertion must be refused, not cut down to fit: the memo keeps exactly
        // "lottery".
        memo->insertPlainText("\n" + sixty.join('\n')); // a paste: refused as a whole
        QCOMPARE(memo->toPlainText(), QString("lottery"));
        QCOMPARE(fx.data().settings().line(50), QString());
        named<QPlainTextEdit>(form, "MemoSpamAddresses")->setFocus(); // leaving the list stores it
        // Moving focus to the other memo is the focus-out that stores the list.
        QCOMPARE(fx.data().settings().line(50), QString("lottery"));
    }

    void choosersFillThePathEdits()
    {
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        Ui::TSetupForm form(fx.context());
        form.show();
        // The answer is queued on the fixture's prompter before the action that asks for it. The
        // cover-page chooser opens from a click in the edit itself.
        fx.prompter.files << QString("/home/me/cover.rtf");
        QTest::mouseClick(named<QLineEdit>(form, "EditFaxCoverPage"), Qt::LeftButton);
        QCOMPARE(named<QLineEdit>(form, "EditFaxCoverPage")->text(), QString("/home/me/cover.rtf"));
        // The prompter also records the title of each chooser or message it shows.
        QCOMPARE(fx.prompter.shown, QStringList{"Select Fax Cover Page File"});
        fx.prompter.fonts << Prompter::FontChoice{"Liberation Sans", 16};
        named<QToolButton>(form, "BtnFont")->click();
        QCOMPARE(named<QLabel>(form, "LblFontName")->text(), QString("Liberation Sans"));
        // The size from the font chooser shows as plain text in its own label.
        QCOMPARE(named<QLabel>(form, "RtnAddFontSize")->text(), QString("16"));

        // However long the name, Setup stays within the screen.
        const QString longName(3000, 'W');
        fx.prompter.fonts << Prompter::FontChoice{longName, 12};
        named<QToolButton>(form, "BtnFont")->click();
        // The tooltip carries the full 3000-character name.
        QCOMPARE(named<QLabel>(form, "LblFontName")->toolTip(), longName);
        QVERIFY2(form.sizeHint().width() <= form.screen()->availableGeometry().width(),
                 qPrintable(QString::number(form.sizeHint().width())));
        // Both the size hint and the actual width must fit the screen's available width, so a long
        // name cannot force a dialog wider than the screen.
        QVERIFY(form.width() <= form.screen()->availableGeometry().width());
    }

    void accountToolbarThroughButtons()
    {
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        Ui::TSetupForm form(fx.context());
        form.show();
        named<QTabWidget>(form, "SetupPageControl")->setCurrentIndex(1);
        auto *add = named<QToolButton>(form, "BtnAdd");
        auto *ok = named<QToolButton>(form, "BtnOK");
        auto *count = named<QLabel>(form, "LblNumEmlAccts");
        QCOMPARE(count->text(), QString("0"));
        // With no account open, only Add is offered; OK belongs to an account edit in progress.
        QVERIFY(add->isEnabled() && !ok->isEnabled());

        add->click();
        // While an account is being added, Add and Delete are off and OK is on.
        QVERIFY(!add->isEnabled() && ok->isEnabled() && !named<QToolButton>(form, "BtnDelete")->isEnabled());
        // The account fields become editable on a later turn of the event loop, so QTRY polls
        // instead of checking once.
        QTRY_VERIFY(named<QLineEdit>(form, "DBEditSmtpServer")
                    && !named<QLineEdit>(form, "DBEditSmtpServer")->isReadOnly());
        QTest::keyClicks(named<QLineEdit>(form, "DBEditSmtpServer"), "smtp.mine.net");
        QTest::keyClicks(named<QLineEdit>(form, "DBEditPopServer"), "pop.mine.net");
        QTest::keyClicks(named<QLineEdit>(form, "DBEditPopPassword"), "Secret12");
        QCOMPARE(named<QLineEdit>(form, "DBEditPopPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(Test::plainText(named<QCheckBox>(form, "DBCkBxDialUp")->text()),
                 QString("Dial Up Account        "));
        named<QCheckBox>(form, "DBCkBxRtnAdd")->click();
        ok->click();
        QCOMPARE(count->text(), QString("1"));
        QVERIFY(add->isEnabled() && !ok->isEnabled());
        auto &table = fx.data().MlAcctTbl();
        // The stored password text is kept to show later that a discarded edit leaves it
        // unchanged. accounts().password() gives back the typed value.
        const QString scrambled = table.text("PopPassword");
        QCOMPARE(form.accounts().password(), QString("Secret12"));
        QVERIFY(table.value("ReturnAddress").toBool());

        // An account edit left open is discarded by the dialog's OK.
        named<QToolButton>(form, "BtnEdit")->click();
        QTRY_VERIFY(!named<QLineEdit>(form, "DBEditSmtpServer")->isReadOnly());
        QTest::keyClicks(named<QLineEdit>(form, "DBEditSmtpServer"), ".changed");
        // The dialog's own OK ends an account edit that is still open by dropping it, not by
        // saving it.
        named<QPushButton>(form, "SetupOkBtn")->click();
        // refresh re-reads the table, so the comparisons below see stored values and not what the
        // edit fields hold.
        QVERIFY(table.refresh());
        QCOMPARE(table.text("SmtpServer"), QString("smtp.mine.net"));
        QCOMPARE(table.text("PopPassword"), scrambled);

        // A new password replaces the masked scrambled form instead of being typed beside it.
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        named<QToolButton>(form, "BtnEdit")->click();
        QTRY_VERIFY(!named<QLineEdit>(form, "DBEditPopPassword")->isReadOnly());
        QTest::mouseClick(named<QLineEdit>(form, "DBEditPopPassword"), Qt::LeftButton);
        // A click in the password edit selects its whole masked text, so typing replaces the
        // stored form instead of adding to it.
        QTRY_VERIFY(named<QLineEdit>(form, "DBEditPopPassword")->hasSelectedText());
        QTest::keyClicks(named<QLineEdit>(form, "DBEditPopPassword"), "NewPass9");
        ok->click();
        QCOMPARE(form.accounts().password(), QString("NewPass9"));

        fx.prompter.answers << Prompter::Button::Yes;
        named<QToolButton>(form, "BtnDelete")->click();
        // The confirmation joins the SMTP and POP server names, and the rest of the text is
        // compared exactly. The queued Yes lets the delete go ahead, bringing the count back to 0.
        QCOMPARE(fx.prompter.shown.last(),
                 QString("Are you sure you want to delete\r\nsmtp.mine.net  pop.mine.net\r\n" + QString("   ")
                         + " ?"));
        QCOMPARE(count->text(), QString("0"));
        form.close();
    }

    void accountTypedByAssistiveTechnology()
    {
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        Ui::TSetupForm form(fx.context());
        form.show();
        named<QTabWidget>(form, "SetupPageControl")->setCurrentIndex(1);
        named<QToolButton>(form, "BtnAdd")->click();
        QTRY_VERIFY(named<QLineEdit>(form, "DBEditSmtpServer")
                    && !named<QLineEdit>(form, "DBEditSmtpServer")->isReadOnly());
        // A screen reader finds each field by its name and sets its whole text at once, as
        // AT-SPI's SetTextContents does: no key is typed and no editing signal comes.
        const struct {
            const char *name;
            const char *accessible;
            const char *text;
        } fields[] = {
            {"DBEditSmtpServer", "SMTP Server", "smtp.reader.net"},
            {"DBEditPopServer", "POP Server", "pop.reader.net"},
            {"DBEditPopUserName", "POP User Name", "reader"},
            {"DBEditPopPassword", "POP Password", "Spoken42"},
        };
        for (const auto &field : fields) {
            QAccessibleInterface *edit =
                QAccessible::queryAccessibleInterface(named<QLineEdit>(form, field.name));
            QVERIFY(edit && edit->editableTextInterface());
            // The accessible name must match the field's caption, or a reader could not find the
            // field by name.
            QCOMPARE(edit->text(QAccessible::Name), QString(field.accessible));
            // Replacing from 0 to characterCount swaps out the whole text in one step, with no key
            // events.
            edit->editableTextInterface()->replaceText(0, edit->textInterface()->characterCount(),
                                                       QString(field.text));
        }
        named<QToolButton>(form, "BtnOK")->click();
        auto &table = fx.data().MlAcctTbl();
        // The account must be saved from text set this way alone, and exactly one record must
        // exist.
        QCOMPARE(table.recordCount(), 1);
        QCOMPARE(table.text("SmtpServer"), QString("smtp.reader.net"));
        QCOMPARE(table.text("PopServer"), QString("pop.reader.net"));
        QCOMPARE(table.text("PopUserName"), QString("reader"));
        QCOMPARE(form.accounts().password(), QString("Spoken42"));
        form.close();
    }

    void clickOnAnotherPanelCancelsAndSelects()
    {
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        Ui::TSetupForm form(fx.context());
        for (const char *server : {"smtp.first.net", "smtp.second.net"}) {
            // Accounts are added through the form's account API before the dialog is shown. After
            // the loop, the last one saved is the current record.
            QVERIFY(form.accounts().addAccount());
            QVERIFY(form.accounts().setField("SmtpServer", QString(server)));
            QVERIFY(form.accounts().saveAccount());
        }
        form.show();
        named<QTabWidget>(form, "SetupPageControl")->setCurrentIndex(1);
        auto &table = fx.data().MlAcctTbl();
        QCOMPARE(table.text("SmtpServer"), QString("smtp.second.net"));
        named<QToolButton>(form, "BtnEdit")->click();
        QTRY_VERIFY(named<QLineEdit>(form, "DBEditSmtpServer")
                    && !named<QLineEdit>(form, "DBEditSmtpServer")->isReadOnly());
        QTest::keyClicks(named<QLineEdit>(form, "DBEditSmtpServer"), ".typed");

        // Finds the visible widget whose accountRow property equals row. Widgets without that
        // property return an invalid QVariant, which never equals an int, so they are skipped.
        auto panelOfRow = [&form](int row) -> QWidget * {
            for (QWidget *panel : form.findChildren<QWidget *>())
                if (panel->isVisible() && panel->property("accountRow") == QVariant(row))
                    return panel;
            return nullptr;
        };
        QTRY_VERIFY(panelOfRow(0));
        QWidget *firstPanel = panelOfRow(0);
        // Clicking a different account's panel during an edit must cancel the edit and select that
        // row.
        QTest::mouseClick(firstPanel, Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_COMPARE(table.text("SmtpServer"), QString("smtp.first.net"));
        QVERIFY(!form.accounts().isEditing());
        QVERIFY(named<QToolButton>(form, "BtnEdit")->isEnabled());
        QVERIFY(table.moveTo(1));
        // Row 1 still holds its saved server, so the ".typed" text was never written.
        QCOMPARE(table.text("SmtpServer"), QString("smtp.second.net")); // the edit was discarded
    }

    // Three panels show the same captions: only the current one's carry letters, which reach
    // that panel's fields and boxes and clash with nothing else on the page.
    void accountLettersReachTheCurrentPanel_data()
    {
        // The Alt letter to press and the control it must reach.
        QTest::addColumn<char>("letter");
        QTest::addColumn<QString>("control");
        QTest::newRow("Alt+V: SMTP server") << 'v' << "DBEditSmtpServer";
        QTest::newRow("Alt+N: SMTP user name") << 'n' << "DBEditSmtpUserName";
        QTest::newRow("Alt+P: POP server") << 'p' << "DBEditPopServer";
        QTest::newRow("Alt+M: POP user name") << 'm' << "DBEditPopUserName";
        QTest::newRow("Alt+W: POP password") << 'w' << "DBEditPopPassword";
        QTest::newRow("Alt+D: Dial Up Account") << 'd' << "DBCkBxDialUp";
        QTest::newRow("Alt+R: Use Address") << 'r' << "DBCkBxRtnAdd";
    }

    void accountLettersReachTheCurrentPanel()
    {
        QFETCH(char, letter);
        QFETCH(QString, control);
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        Ui::TSetupForm form(fx.context());
        for (const char *server : {"smtp.first.net", "smtp.second.net", "smtp.third.net"}) {
            QVERIFY(form.accounts().addAccount());
            QVERIFY(form.accounts().setField("SmtpServer", QString(server)));
            QVERIFY(form.accounts().saveAccount());
        }
        // Making the second of three accounts current puts panels on both sides of it, so each
        // letter must reach only the current panel.
        QVERIFY(fx.data().MlAcctTbl().moveTo(1));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        named<QTabWidget>(form, "SetupPageControl")->setCurrentIndex(1);
        named<QToolButton>(form, "BtnEdit")->click();
        QTRY_VERIFY(named<QLineEdit>(form, "DBEditSmtpServer")
                    && !named<QLineEdit>(form, "DBEditSmtpServer")->isReadOnly());
        QTRY_COMPARE(named<QLineEdit>(form, "DBEditSmtpServer")->text(), QString("smtp.second.net"));
        // Looks for clashing Alt letters across the whole dialog while the edit panel is shown.
        const QStringList faults = Test::mnemonicFaults(form);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));

        QWidget *target = named<QWidget>(form, qPrintable(control));
        QVERIFY(target);
        // The new panel appears on the next turn of the event loop, as it would for a user.
        QTRY_VERIFY(target->isVisible());
        // Focus starts on OK, so landing on the target proves that the letter moved focus.
        named<QPushButton>(form, "SetupOkBtn")->setFocus();
        QTest::keyClick(&form, letter, Qt::AltModifier);
        if (auto *box = qobject_cast<QCheckBox *>(target)) {
            // A check box's letter ticks it, as a click would, and the account takes it.
            QTRY_VERIFY(box->isChecked());
            QVERIFY(box->hasFocus());
            // The table field that the check box writes to.
            const char *field = control == "DBCkBxDialUp" ? "DialUp" : "ReturnAddress";
            QVERIFY(form.accounts().saveAccount());
            QCOMPARE(fx.data().MlAcctTbl().value(field).toBool(), true);
            // SmtpServer is still the second account's, so the tick went to the record being
            // edited.
            QCOMPARE(fx.data().MlAcctTbl().text("SmtpServer"), QString("smtp.second.net"));
        } else {
            QTRY_COMPARE(QApplication::focusWidget(), target);
        }
    }

    void brokenNumberLineStillBuildsTheDialog()
    {
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        storeLines(fx, {{9, "French"}, {0, "Ann"}});
        Ui::TSetupForm form(fx.context());
        // Building the form shows one message for the bad line and does not stop construction.
        QCOMPARE(fx.prompter.shown, QStringList{"'French' is not a valid integer value (settings line 9)"});
        QCOMPARE(named<QLineEdit>(form, "EditName")->text(), QString("Ann"));
        // Other lines still load. The combo fed by the bad line is left with no selection.
        QCOMPARE(named<QComboBox>(form, "CmBxLang")->currentIndex(), -1);
    }
};

// Creates the QApplication that the widget tests need and runs every private slot in order. The
// moc include follows because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestSetupForm)
#include "tst_setupform.moc"

// The main window: its pages and tray menu, start-up folders, the missing-data path,
// the exit sequence and the names exposed to assistive tools.
#include "core/platform/ProgramFolder.h"
#include "core/words/RtfReader.h"
#include "support/Mnemonics.h"
#include "support/ProgramFixture.h"
#include "ui/desktop/A11yIds.h"
#include "ui/shell/TAboutForm.h"
#include "ui/shell/THelpForm.h"
#include "ui/shell/TMnForm.h"
#include "ui/setup/TSetupForm.h"
#include "ui/words/TWordsPage.h"
#include "ui/words/TorvoRichEdit.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QSerialPort>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

using namespace Orvo;

// Each slot starts from its own ProgramFixture, and every window is built from the fixture's
// context, so prompts, files and settings stay inside the fixture.
class TestMainWindow final : public QObject {
    Q_OBJECT

private slots:
    void pagesInOrderWithTheirNames()
    {
        Test::ProgramFixture fixture;
        // The folder is prepared before the window is built, in the order start-up uses.
        QVERIFY(Ui::TMnForm::prepareProgramFolder(fixture.context()));
        Ui::TMnForm window(fixture.context());
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvo Office 1.2"));
        QTabWidget *pages = window.findChild<QTabWidget *>(QStringLiteral("MnPageControl"));
        QVERIFY(pages);
        const QStringList names = {"WpTabSheet", "CbTabSheet", "ClTabSheet", "MlTabSheet",
                                   "WmTabSheet", "RfTabSheet", "TabUtils"};
        const QStringList captions = {"Orvo Words", "Contacts",  "Calendar", "Email",
                                      "Webmarks",   "Reference", "Utilities"};
        QCOMPARE(pages->count(), 7);
        // Both the order of the pages and their captions are fixed, seven of each.
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(pages->widget(i)->objectName(), names[i]);
            QCOMPARE(Test::plainText(pages->tabText(i)), captions[i]);
        }
        QCOMPARE(pages->currentIndex(), 0);
        auto *language = window.findChild<QComboBox *>(QStringLiteral("MnComboBoxLang"));
        QVERIFY(language);
        // The leading space is part of the item text, and index 4 is the Spanish entry the
        // keyboard test also selects.
        QCOMPARE(language->itemText(4), QStringLiteral(" Spanish"));
        for (const char *name : {"BtnNetConnect", "MnBtnSetup", "MnBtnHelp", "MnBtnAbout", "MnBtnExit"}) {
            auto *button = window.findChild<QToolButton *>(QString::fromLatin1(name));
            QVERIFY2(button, name);
            QVERIFY2(!button->accessibleName().isEmpty(), name); // icon-only: named by its hint
        }
    }

    void trayMenuEntries()
    {
        Test::ProgramFixture fixture;
        Ui::TMnForm window(fixture.context());
        QStringList captions;
        // Separators are skipped, so only commands are compared, in menu order.
        for (QAction *action : window.trayMenu()->actions()) {
            if (!action->isSeparator())
                captions << action->text();
        }
        QCOMPARE(
            captions,
            (QStringList{"Add a New Contact", "Add a New WebMark", "Add a Calendar Task",
                         "Add an Appointment", "Reference Documents", "View Sent Fax Log", "View Sent Faxes",
                         "View Received Fax Log", "View Received Faxes", "System Information",
                         "Memory Information", "Drives Information", "Video Information",
                         "Payment Calculator", "Orvo Zip", "Convert US <--> Metric", "Exit"}));
        // The last entry leaves the program the way the Exit button does.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The last action is Exit, triggered directly rather than through a click on the menu.
        window.trayMenu()->actions().last()->trigger();
        QVERIFY(!window.isVisible());
    }

    void quickCommandsMenuIsOnTheAccessibilityTree()
    {
        Test::ProgramFixture fixture;
        Ui::TMnForm window(fixture.context());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QMenu *menu = window.trayMenu();
        // When no such button exists, only the pop-up checks below run.
        if (auto *button = window.findChild<QToolButton *>(QStringLiteral("MnBtnTrayMenu"))) {
            // Without a tray the button that opens the menu owns it and says it opens a menu.
            QCOMPARE(button->menu(), menu);
            QCOMPARE(menu->parentWidget(), button);
            QAccessibleInterface *opener = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(opener->role(), QAccessible::ButtonMenu);
            QVERIFY(opener->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::showMenuAction()));
        }
        // Open, the menu is a pop-up of the application under its own name, as screen readers
        // announce it.
        menu->popup(window.mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Quick commands"));
        QCOMPARE(node->role(), QAccessible::PopupMenu);
        // The menu's accessible parent must be the application itself, not the main window.
        QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
        QCOMPARE(node->parent(), application);
        // Every action, separators included, must appear as one accessible child.
        QCOMPARE(node->childCount(), menu->actions().size());
        // Hidden so the pop-up does not outlive the window it was opened over.
        menu->hide();
    }

    void startCreatesMissingFoldersOnly()
    {
        Test::ProgramFixture fixture;
        // fixture.folder() ends in a separator, so names are appended to it directly.
        const QString docs = fixture.folder() + QStringLiteral("Docs");
        QVERIFY(QDir().mkpath(docs));
        QFile keep(docs + QStringLiteral("/letter.orvod"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        // A file with content inside an existing working folder must survive start-up, which shows
        // the existing folder was neither remade nor emptied.
        keep.write("kept");
        keep.close();

        QVERIFY(Ui::TMnForm::prepareProgramFolder(fixture.context()));
        for (const QString &name : Platform::ProgramFolder::workingFolders())
            QVERIFY2(QFileInfo(fixture.folder() + name).isDir(), qPrintable(name));
        QVERIFY(QFile::exists(docs + QStringLiteral("/letter.orvod")));
        // No prompt is shown when every folder already exists or could be made.
        QVERIFY(fixture.prompter.shown.isEmpty());
    }

    void missingDataIsReportedAndStartGoesOn()
    {
        Test::ProgramFixture fixture(false);
        // With the data folder gone, preparing the folder returns false after its report.
        QVERIFY(QDir(fixture.dataFolder()).removeRecursively());
        QVERIFY(!Ui::TMnForm::prepareProgramFolder(fixture.context()));
        QCOMPARE(fixture.prompter.shown, QStringList{"Data files are missing!"});
        QCOMPARE(fixture.prompter.log.first().caption, QStringLiteral("Orvo Office 1.2"));
        // No working folder such as Mail is made once data is found missing.
        QVERIFY(!QFileInfo(fixture.folder() + QStringLiteral("Mail")).exists());

        // Without data the window still opens, with every page present.
        Ui::TMnForm window(fixture.context());
        QCOMPARE(window.pages()->count(), 7);
        QCOMPARE(window.pages()->widget(1)->objectName(), QStringLiteral("CbTabSheet"));

        // Setup has nothing to show, and says why.
        fixture.prompter.clear();
        // Setup is tried against the missing data and must give one error prompt that names the
        // data store.
        window.findChild<QToolButton *>(QStringLiteral("MnBtnSetup"))->click();
        QCOMPARE(fixture.prompter.log.size(), 1);
        QCOMPARE(fixture.prompter.log.first().kind, Platform::Prompter::Kind::Error);
        QVERIFY(fixture.prompter.shown.first().contains(QStringLiteral("data store")));
    }

    void desktopKeysForHelpAndExit()
    {
        Test::ProgramFixture fixture;
        QVERIFY(Ui::TMnForm::prepareProgramFolder(fixture.context()));
        Ui::TMnForm window(fixture.context());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // F1 opens help as a child of the main window, which is how findChild finds it.
        QTest::keyClick(&window, Qt::Key_F1);
        auto *help = window.findChild<Ui::THelpForm *>();
        QVERIFY(help && help->isVisible());
        help->close();
        // The main window must be active again so that Ctrl+Q reaches it rather than the closed
        // help window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        // QTRY_VERIFY keeps polling because the window may close only after the event loop runs.
        QTRY_VERIFY(!window.isVisible());
    }

    void folderThatCannotBeMadeIsAnError()
    {
        Test::ProgramFixture fixture;
        // A plain file where the folder should be.
        QFile blocker(fixture.folder() + QStringLiteral("Fax-Recv"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A folder that cannot be made still lets preparation return true, unlike missing data,
        // but it is reported as one error naming the folder.
        QVERIFY(Ui::TMnForm::prepareProgramFolder(fixture.context()));
        QCOMPARE(fixture.prompter.log.size(), 1);
        QCOMPARE(fixture.prompter.log.first().kind, Platform::Prompter::Kind::Error);
        QVERIFY(fixture.prompter.shown.first().contains(QStringLiteral("Fax-Recv")));
        // Mail is left unmade as well after the failure.
        QVERIFY(!QFileInfo(fixture.folder() + QStringLiteral("Mail")).exists());
    }

    void namesReachAssistiveTools()
    {
        // The variable is set before apply and unset right after, so it cannot reach later tests.
        qputenv("ORVO_A11Y_IDS", "1");
        Test::ProgramFixture fixture;
        Ui::TMnForm window(fixture.context());
        // Applying the ids copies each objectName into the accessible description, as the checks
        // below show for a button and a page.
        Ui::A11yIds::apply(&window);
        qunsetenv("ORVO_A11Y_IDS");
        auto *setup = window.findChild<QToolButton *>(QStringLiteral("MnBtnSetup"));
        QCOMPARE(setup->accessibleDescription(), QStringLiteral("MnBtnSetup"));
        QCOMPARE(window.pages()->widget(6)->accessibleDescription(), QStringLiteral("TabUtils"));
    }

    void a11yFilterCoversLaterWindows()
    {
        Ui::A11yIds filter;
        // The filter sits on the application, so a window created and shown after installing it
        // still gets its names.
        qApp->installEventFilter(&filter);
        QWidget later;
        later.setObjectName(QStringLiteral("TLaterForm"));
        auto *child = new QToolButton(&later);
        child->setObjectName(QStringLiteral("LaterBtn"));
        later.show();
        // The filter is removed right after show, so the names must already be set by then.
        qApp->removeEventFilter(&filter);
        QCOMPARE(child->accessibleDescription(), QStringLiteral("LaterBtn"));
        QCOMPARE(later.accessibleDescription(), QStringLiteral("TLaterForm"));
    }

    void helpShowsTheShippedFileWithContents()
    {
        Test::ProgramFixture fixture;
        QVERIFY(QDir().mkpath(fixture.folder() + QStringLiteral("Help")));
        // The shipped help file is copied to the path HelpFile names under the fixture's folder,
        // where the help form looks.
        QVERIFY(QFile::copy(QStringLiteral(ORVO_SOURCE_DIR "/data/help/OrvoHelp.html"),
                            fixture.folder() + QString::fromLatin1(Ui::THelpForm::HelpFile)));
        Ui::THelpForm help(fixture.folder());
        QVERIFY(help.isLoaded());
        QVERIFY(help.topics().contains(QStringLiteral("Spam filter")));
        QVERIFY(help.topics().contains(QStringLiteral("Setup")));

        // A folder without the file leaves the form unloaded instead of failing to build.
        Ui::THelpForm missing(fixture.folder() + QStringLiteral("nowhere/"));
        QVERIFY(!missing.isLoaded());
    }

    void aboutOpensTheWebAddress()
    {
        Test::ProgramFixture fixture;
        Ui::TAboutForm about(fixture.opener);
        QCOMPARE(about.windowTitle(), QStringLiteral("About . . . "));
        auto *web = about.findChild<QLabel *>(QStringLiteral("WebAddress"));
        QVERIFY(web);
        // Emitting linkActivated stands for a click on the link; the fixture's opener only records
        // each URL it is asked to open.
        emit web->linkActivated(QString::fromLatin1(Ui::TAboutForm::WebAddress));
        QCOMPARE(fixture.opener.opened, QList<QUrl>{QUrl(QString::fromLatin1(Ui::TAboutForm::WebAddress))});
    }

    void comPortBusyFollowsTheSetupValues()
    {
        Test::ProgramFixture fixture;
        // A pseudo-terminal stands in for the modem's serial port.
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
        const QString device = QString::fromLocal8Bit(ptsname(master));
        QString error;
        // COM2 points at the pseudo-terminal and COM1 at a path that does not exist.
        QVERIFY(fixture.registry().setValue(QStringLiteral("Ports/COM2"), device, error));
        QVERIFY(fixture.registry().setValue(QStringLiteral("Ports/COM1"),
                                            fixture.folder() + QStringLiteral("no-such-tty"), error));

        Ui::TMnForm window(fixture.context());
        // The dialog's control edits the values; the check reads the values, whatever the
        // control is called.
        auto *port = window.setupForm()->findChild<QComboBox *>(QStringLiteral("SetupComboBoxComPort"));
        QVERIFY(port);
        // Index 1 is COM2, and choosing it writes the port into the setup values at once.
        port->setCurrentIndex(1);
        QCOMPARE(fixture.setup().values().portIndex, 1);
        // Renaming the real combo box and adding a decoy under its old name, set to COM 1, makes
        // the check fail if it read a widget found by name instead of the setup values.
        port->setObjectName(QStringLiteral("Renamed"));
        auto *decoy = new QComboBox(&window);
        decoy->setObjectName(QStringLiteral("SetupComboBoxComPort"));
        decoy->addItems({"COM 1", "COM 2"});
        decoy->setCurrentIndex(0);
        // Nobody holds the device open, so the port reads as free.
        QVERIFY(!window.ComPortBusy());
        {
            // Opening the device here makes it busy; leaving the block closes it again.
            QSerialPort holder(device);
            QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
            QVERIFY(window.ComPortBusy());
        }
        QVERIFY(!window.ComPortBusy());
        // Index 0 is COM1, whose path does not exist, and a missing device counts as busy.
        fixture.setup().setIndex(Store::Setting::ModemPortIndex, 0);
        QVERIFY(window.ComPortBusy()); // no such device
        ::close(master);
    }

    void exitClosesTheWindow()
    {
        Test::ProgramFixture fixture;
        Ui::TMnForm window(fixture.context());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The click handler is called directly, without a click event.
        window.MnBtnExitClick();
        QVERIFY(!window.isVisible());
    }

    // The tray's Exit arriving while the save dialog, with its replace question, is open:
    // the window stays, the document is not emptied, and the file gets the user's text.
    void trayExitDuringSaveKeepsTheDocument()
    {
        Test::ProgramFixture fixture;
        Ui::TMnForm window(fixture.context());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString text = QStringLiteral("the report as the user wrote it");
        window.wordsPage()->RichEdit()->insertPlainText(text);
        const QString path = fixture.folder() + QStringLiteral("report.orvod");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("{\\rtf1 the old report}");
        old.close();

        // The queued path answers the save dialog, and whileOpen fires the tray's Exit while that
        // prompt is open.
        fixture.prompter.files.enqueue(path);
        fixture.prompter.whileOpen = [&](const QString &) { window.trayMenu()->actions().last()->trigger(); };
        window.wordsPage()->WpBtnFileSaveClick();
        QVERIFY(window.isVisible());
        // The refusal names the document, here [Untitled] as it has not been saved before.
        QVERIFY(fixture.prompter.shown.contains(
            QStringLiteral("A question about [Untitled] is still open.\r\nAnswer it before closing or "
                           "replacing a document.")));
        QCOMPARE(window.wordsPage()->RichEdit()->toPlainText(), text);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QTextDocument reread;
        QString error;
        // The file is read back as RTF, so the check is on the text the user typed, not on the old
        // file's text.
        QVERIFY2(Words::RtfReader::read(saved.readAll(), reread, error), qPrintable(error));
        QCOMPARE(reread.toPlainText(), text);

        // Saved, the document no longer holds the exit back.
        window.MnBtnExitClick();
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

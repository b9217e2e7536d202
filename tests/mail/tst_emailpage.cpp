// The e-mail page: its busy state around a real fetch, the account dialog, and
// "Connect to Internet" over pppd with a fake peers folder and fake pon/poff.
#include "core/mail/MailFetch.h"
#include "core/mail/PppDialUp.h"
#include "core/mail/TVeilEncryption.h"
#include "core/store/TDataMod.h"
#include "support/MailRig.h"
#include "support/ProgramFixture.h"
#include "ui/mail/TEmailPage.h"
#include "ui/mail/TSelectRASForm.h"
#include "ui/shell/DbGrid.h"
#include "ui/shell/QtPrompter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QAbstractButton>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

using namespace Orvo;

class TestEmailPage final : public QObject {
    Q_OBJECT

    static void writeScript(const QString &path, const QByteArray &body)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    static QString readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void busyStateDuringAFetch()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Test::PopRig pop;
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        QVERIFY(pop.addMessage("From: Ann Lee <ann@example.org>\r\nSubject: Lunch\r\n"
                               "Date: Fri, 11 Dec 2026 12:00:00 +0000\r\n\r\nAt noon?\r\n"));
        Store::Table &accounts = fixture.data().MlAcctTbl();
        QVERIFY(accounts.append());
        QVERIFY(accounts.setValue("PopServer", pop.server()));
        QVERIFY(accounts.setValue("PopUserName", Test::PopRig::user()));
        // Typed as the user types it: the accounts' scrambler stores it scrambled.
        QVERIFY(accounts.setValue("PopPassword", Test::PopRig::password()));
        QVERIFY(accounts.post());
        QVERIFY(accounts.append()); // an account that cannot receive is not offered
        QVERIFY(accounts.setValue("SmtpServer", "smtp.example.org"));
        QVERIFY(accounts.post());

        Ui::TEmailPage page(fixture.context());
        page.resize(760, 420);
        page.show();
        int offered = -1;
        page.execDialog = [&offered](QWidget *dialog) {
            offered = dialog->findChild<Ui::DbGrid *>("DBGrid1")->model().rowCount();
            return dialog->windowTitle() == "Select POP Server";
        };
        auto *get = page.findChild<QPushButton *>("MlBtnGetNewMail");
        auto *cancel = page.findChild<QPushButton *>("MlBtnCancel");
        auto *list = page.findChild<Ui::DbGrid *>("MlDBListView");
        auto *tree = page.findChild<QTreeWidget *>("MlTreeView");
        auto *status = page.findChild<QLabel *>("MlStatusPanel0");
        QVERIFY(get && cancel && list && tree && status);
        QCOMPARE(get->text(), "Get email");
        QVERIFY(cancel->isHidden());

        bool sawBusy = false;
        connect(&page.fetch(), &Mail::MailFetch::statusChanged, this, [&](const QString &text) {
            if (text == "Checking for Messages ...") {
                sawBusy = !get->isEnabled() && cancel->isVisible() && !list->isEnabled() && !tree->isEnabled()
                    && cancel->text() == "Cancel mail transfer" && page.fetch().isMailBusy();
            }
        });
        QSignalSpy ended(&page.fetch(), &Mail::MailFetch::ended);
        get->click();
        QVERIFY(!ended.isEmpty() || ended.wait(30000));
        QCOMPARE(offered, 1);
        QVERIFY(sawBusy);
        QVERIFY(get->isEnabled() && cancel->isHidden() && list->isEnabled() && tree->isEnabled());
        QCOMPARE(status->text(), "");
        QCOMPARE(list->model().rowCount(), 1);
        QCOMPARE(list->model().index(0, 2).data().toString(), "Lunch");
        QCOMPARE(fixture.prompter.shown, QStringList{"There are no (more) messages waiting"});
    }

    // The real message boxes, as the program shows them: every fetch ends with exactly one
    // box, its end box or its error, however often it runs and however it ends.
    void everyFetchEndsWithOneBox_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("box");
        QTest::newRow("normal") << "normal"
                                << "There are no (more) messages waiting";
        QTest::newRow("cancel") << "cancel"
                                << "Mail transfer canceled";
        QTest::newRow("error") << "error"
                               << "POP3 server";
    }
    void everyFetchEndsWithOneBox()
    {
        QFETCH(QString, path);
        QFETCH(QString, box);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Test::PopRig pop;
        QString error;
        QVERIFY2(pop.start(error), qPrintable(error));
        Store::Table &accounts = fixture.data().MlAcctTbl();
        QVERIFY(accounts.append());
        QVERIFY(accounts.setValue("PopServer", pop.server()));
        QVERIFY(accounts.setValue("PopUserName", Test::PopRig::user()));
        QVERIFY(accounts.setValue("PopPassword", path == "error" ? "wrong" : Test::PopRig::password()));
        QVERIFY(accounts.post());
        if (path == "cancel") { // the spam pause is a moment the fetch surely waits in
            fixture.data().settings().setLine(Store::Setting::SpamSubjects, "Lunch");
            QVERIFY(fixture.data().settings().save(error));
        }
        Ui::QtPrompter boxes;
        const AppContext &given = fixture.context();
        AppContext context{given.programFolder, given.registry,    given.data,     boxes,      given.clock,
                           given.opener,        given.printTarget, given.language, given.setup};
        Ui::TEmailPage page(context);
        page.show();
        page.execDialog = [](QWidget *) { return true; };
        auto *get = page.findChild<QAbstractButton *>("MlBtnGetNewMail");
        QStringList seen;
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, this, [&seen] {
            if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                shown && shown->isVisible()) {
                seen << shown->text();
                shown->accept();
            }
        });
        closer.start();
        connect(&page.fetch(), &Mail::MailFetch::statusChanged, this, [&](const QString &text) {
            if (text.startsWith("Deleting message with Subject containing:"))
                page.findChild<QAbstractButton *>("MlBtnCancel")->click();
        });
        for (int run = 1; run <= 3; ++run) {
            QVERIFY(pop.addMessage(QStringLiteral("From: Ann <ann@example.org>\r\nSubject: Lunch %1\r\n\r\n"
                                                  "At noon?\r\n")
                                       .arg(run)
                                       .toUtf8()));
            seen.clear();
            QSignalSpy ended(&page.fetch(), &Mail::MailFetch::ended);
            get->click();
            QVERIFY(!ended.isEmpty() || ended.wait(30000));
            QTest::qWait(300); // a box coming late would be counted too
            QCOMPARE(seen.size(), 1);
            QVERIFY2(seen.at(0).startsWith(box), qPrintable(seen.at(0)));
            QVERIFY(get->isEnabled());
            QVERIFY(!page.fetch().isBusy());
        }
        QCOMPARE(fixture.data().EmailTbl().recordCount(), path == "normal" ? 3 : 0);
    }

    void connectToInternet_data()
    {
        QTest::addColumn<QStringList>("peers");
        QTest::addColumn<bool>("chooseOk");
        QTest::addColumn<int>("ponExit");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("flag");
        const QString title = "Orvo Office 1.2";
        QTest::newRow("no peers") << QStringList{} << true << 0
                                  << QStringList{"No Dial Up connections are set up"} << title << false;
        QTest::newRow("choice cancelled")
            << QStringList{"isp", "work"} << false << 0 << QStringList{} << title << false;
        QTest::newRow("dialling fails")
            << QStringList{"isp"} << true << 1 << QStringList{"Unable to Connect"} << title << false;
        QTest::newRow("dialled") << QStringList{"work", "isp"} << true << 0 << QStringList{}
                                 << title + " -         Dialing - isp" << true;
    }
    void connectToInternet()
    {
        QFETCH(QStringList, peers);
        QFETCH(bool, chooseOk);
        QFETCH(int, ponExit);
        QFETCH(QStringList, shown);
        QFETCH(QString, caption);
        QFETCH(bool, flag);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("peers"));
        for (const QString &peer : peers) {
            QFile file(dir.filePath("peers/" + peer));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString log = dir.filePath("log");
        writeScript(dir.filePath("pon"),
                    QStringLiteral("echo \"pon $*\" >> '%1'\nexit %2\n").arg(log).arg(ponExit).toUtf8());
        writeScript(dir.filePath("poff"), QStringLiteral("echo \"poff $*\" >> '%1'\n").arg(log).toUtf8());
        Mail::PppDialUp dialUp;
        dialUp.peersFolder = dir.filePath("peers");
        dialUp.ponProgram = dir.filePath("pon");
        dialUp.poffProgram = dir.filePath("poff");
        dialUp.linkUp = [] { return false; };
        Ui::TEmailPage page(fixture.context(), nullptr, &dialUp);
        page.setWindowTitle("Orvo Office 1.2");
        QStringList listed;
        page.execDialog = [&](QWidget *dialog) {
            auto *entries = dialog->findChild<QListWidget *>("LbRasEntries");
            for (int i = 0; i < entries->count(); ++i)
                listed << entries->item(i)->text();
            if (!chooseOk)
                return false;
            dialog->findChild<QPushButton *>("BtnOK")->click();
            return true;
        };
        QElapsedTimer clock;
        clock.start();
        page.BtnNetConnectClick();
        QVERIFY(clock.elapsed() < 1000); // pon runs in the background
        QTRY_COMPARE(fixture.prompter.shown, shown);
        QTRY_COMPARE(page.windowTitle(), caption);
        QTRY_COMPARE(page.dialUpFlag(), flag);
        if (!peers.isEmpty())
            QCOMPARE(listed, (QStringList{"isp", "work"}.mid(0, peers.size())));
        if (flag) {
            QTRY_COMPARE(readAll(log), "pon isp\n");
            page.BtnNetConnectClick(); // hangs up
            QTRY_COMPARE(readAll(log), "pon isp\npoff isp\n");
            QCOMPARE(page.windowTitle(), "Orvo Office 1.2");
            QVERIFY(!page.dialUpFlag());
        }
    }

    void linkStateShowsInTheCaption()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("peers"));
        QFile(dir.filePath("peers/isp")).open(QIODevice::WriteOnly);
        const QString link = dir.filePath("link-up");
        writeScript(dir.filePath("pon"), QStringLiteral("touch '%1'\n").arg(link).toUtf8());
        writeScript(dir.filePath("poff"), QByteArray("true\n"));
        Mail::PppDialUp dialUp;
        dialUp.peersFolder = dir.filePath("peers");
        dialUp.ponProgram = dir.filePath("pon");
        dialUp.poffProgram = dir.filePath("poff");
        dialUp.linkUp = [link] { return QFile::exists(link); };
        dialUp.pollMs = 50;
        Ui::TEmailPage page(fixture.context(), nullptr, &dialUp);
        page.execDialog = [](QWidget *dialog) {
            dialog->findChild<QPushButton *>("BtnOK")->click();
            return true;
        };
        page.BtnNetConnectClick();
        QTRY_COMPARE(page.windowTitle(), "Orvo Office 1.2 -         Connected - isp");
        QVERIFY(dialUp.isConnected());
        QFile::remove(link); // the line drops without the user asking
        QTRY_COMPARE(page.windowTitle(), "Orvo Office 1.2 -         isp  Disconnected");
        QTRY_COMPARE(page.windowTitle(), "Orvo Office 1.2");
        QVERIFY(page.dialUpFlag()); // the next click only clears the flag
        page.BtnNetConnectClick();
        QVERIFY(!page.dialUpFlag());
    }
};

QTEST_MAIN(TestEmailPage)
#include "tst_emailpage.moc"

// The mail-account toolbar: states, delete question and counter, listing filters, and the
// password rule (scrambled exactly when typed, untouched stays byte for byte).
#include "core/mail/MailAccounts.h"
#include "core/mail/TVeilEncryption.h"
#include "support/ProgramFixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Orvo;
using Mail::MailAccounts;
using Mail::TVeilEncryption;
using Platform::Prompter;

namespace {

// The five text fields one test account needs; an empty password means the helper below never
// calls setPassword, so the account is saved without one.
struct Account {
    QString smtpServer, smtpUser, popServer, popUser, password;
};

// Runs the whole add sequence: addAccount, one setField per text field, an optional setPassword,
// then saveAccount. The && chain stops at the first step that returns false, so later steps are
// skipped and the helper reports false; true means every step succeeded and the row is stored.
bool addAccount(MailAccounts &accounts, const Account &a)
{
    return accounts.addAccount() && accounts.setField("SmtpServer", a.smtpServer)
        && accounts.setField("SmtpUserName", a.smtpUser) && accounts.setField("PopServer", a.popServer)
        && accounts.setField("PopUserName", a.popUser)
        && (a.password.isEmpty() || accounts.setPassword(a.password)) && accounts.saveAccount();
}

} // namespace

class TestMailAccounts final : public QObject {
    Q_OBJECT

private slots:
    // Walks the toolbar through its states: add enters editing, save leaves it and reports the new
    // count, typing while idle is refused, cancel discards edits, and a cancelled add stores
    // nothing.
    void toolbarStatesAndCounter()
    {
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        // The object works on the fixture's own table, so reading MlAcctTbl() afterwards shows
        // exactly what saveAccount wrote.
        MailAccounts accounts(fx.data().MlAcctTbl(), fx.registry(), fx.prompter);
        // Created before the first add so that counts.size() counts every countChanged emission in
        // this test.
        QSignalSpy counts(&accounts, &MailAccounts::countChanged);
        QVERIFY(!accounts.isEditing());

        QVERIFY(accounts.addAccount());
        QVERIFY(accounts.isEditing());
        QVERIFY(accounts.setField("SmtpServer", "smtp.example.org"));
        QVERIFY(accounts.setField("DialUp", true));
        QVERIFY(accounts.saveAccount());
        QVERIFY(!accounts.isEditing());
        QCOMPARE(accounts.count(), 1);
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts.last().at(0).toInt(), 1);
        // The DialUp tick set while editing reaches the table as a boolean true.
        QCOMPARE(fx.data().MlAcctTbl().value("DialUp").toBool(), true);

        // Fields are written only in the editing state.
        QVERIFY(!accounts.setField("SmtpServer", "typed while idle"));

        QVERIFY(accounts.editAccount());
        QVERIFY(accounts.setField("SmtpServer", "changed.example.org"));
        accounts.cancelAccountEdit();
        QVERIFY(!accounts.isEditing());
        // Cancel after editAccount leaves the previously saved value in the table, not the one
        // typed afterwards.
        QCOMPARE(fx.data().MlAcctTbl().text("SmtpServer"), QString("smtp.example.org"));

        // Untouched boxes are stored unticked, never empty.
        QVERIFY(accounts.addAccount());
        QVERIFY(accounts.setField("SmtpServer", "smtp.two.org"));
        QVERIFY(accounts.saveAccount());
        // Neither box was touched for this second account; each stored value must be non-null and
        // false.
        for (const char *box : {"DialUp", "ReturnAddress"}) {
            const QVariant stored = fx.data().MlAcctTbl().value(box);
            QVERIFY2(!stored.isNull() && !stored.toBool(), box);
        }

        QVERIFY(accounts.addAccount());
        accounts.cancelAccountEdit();
        // The cancelled add left no row behind, so the two saved accounts remain.
        QCOMPARE(accounts.count(), 2);
    }

    // Each row gives the button the scripted prompter answers with and how many of the two added
    // accounts should remain.
    void deleteAsksAndCounts_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("yes deletes") << int(Prompter::Button::Yes) << 1;
        QTest::newRow("cancel keeps") << int(Prompter::Button::Cancel) << 2;
    }

    void deleteAsksAndCounts()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        MailAccounts accounts(fx.data().MlAcctTbl(), fx.registry(), fx.prompter);
        QVERIFY(addAccount(accounts, {"smtp.one.net", "ann", "pop.one.net", "ann.p", {}}));
        QVERIFY(addAccount(accounts, {"smtp.two.net", "bob", "pop.two.net", "bob.p", {}}));
        // Makes the first stored account the current row, so deleteAccount works on it and its
        // SMTP server can later show that the current row moved.
        QVERIFY(fx.data().MlAcctTbl().moveTo(0));
        const QString first = fx.data().MlAcctTbl().text("SmtpServer");
        QCOMPARE(first, QString("smtp.one.net"));
        QSignalSpy counts(&accounts, &MailAccounts::countChanged);
        // The answer is queued before the call; the prompter hands answers out in order.
        fx.prompter.answers << Prompter::Button(answer);
        // deleteAccount returns true only when the row was removed, which here is the Yes row.
        QCOMPARE(accounts.deleteAccount(), left == 1);
        QCOMPARE(fx.prompter.log.size(), 1);
        QCOMPARE(fx.prompter.log.first().kind, Prompter::Kind::Confirmation);
        // The question puts SMTP server and POP server on one line and the two user names on the
        // next, joined by CRLF, ending with " ?".
        QCOMPARE(fx.prompter.log.first().text,
                 QString("Are you sure you want to delete\r\nsmtp.one.net  pop.one.net\r\nann   ann.p ?"));
        QCOMPARE(accounts.count(), left);
        // countChanged fires only on an actual delete; answering Cancel emits nothing.
        QCOMPARE(counts.size(), left == 1 ? 1 : 0);
        if (left == 1) {
            QCOMPARE(counts.last().at(0).toInt(), 1);
            QVERIFY(fx.data().MlAcctTbl().text("SmtpServer") != first);
            // Deleting the last account brings the counter to 0.
            fx.prompter.answers << Prompter::Button::Yes;
            QVERIFY(accounts.deleteAccount());
            QCOMPARE(counts.last().at(0).toInt(), 0);
            // With no rows left, deleteAccount returns false without asking, so the log holds only
            // the two earlier questions.
            QVERIFY(!accounts.deleteAccount()); // nothing left: no question
            QCOMPARE(fx.prompter.log.size(), 2);
        }
    }

    void password_data()
    {
        // A null QString and an empty one are different rows: null means setPassword is never
        // called, empty means the password is cleared.
        QTest::addColumn<QString>("typed"); // null: the password edit is not touched
        QTest::newRow("untouched") << QString();
        QTest::newRow("changed") << QString("n3wSecret");
        QTest::newRow("cleared") << QString("");
        QTest::newRow("long, not cut") << QString("a passphrase of forty characters, or so!");
        QTest::newRow("non-latin") << QString("pässwörd€");
    }

    void password()
    {
        QFETCH(QString, typed);
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        MailAccounts accounts(fx.data().MlAcctTbl(), fx.registry(), fx.prompter);
        QVERIFY(addAccount(accounts, {"smtp.a.net", "me", "pop.a.net", "me", "OldPass1"}));
        auto &table = fx.data().MlAcctTbl();
        const QString before = table.text("PopPassword");
        // Stored form is 2 + 2 characters per UTF-8 byte, uppercase hex; "OldPass1" is 8 bytes, so
        // 2 + 16 = 18.
        QCOMPARE(before.size(), 18);
        QCOMPARE(accounts.password(), QString("OldPass1"));

        QVERIFY(accounts.editAccount());
        QVERIFY(accounts.setField("PopServer", "pop.b.net"));
        // For the untouched row setPassword is skipped, so saveAccount must keep PopPassword byte
        // for byte even though PopServer changed.
        if (!typed.isNull())
            QVERIFY(accounts.setPassword(typed));
        QVERIFY(accounts.saveAccount());
        // Re-reads storage so the check sees what was written rather than the edit buffer.
        QVERIFY(table.refresh());
        const QString stored = table.text("PopPassword");
        if (typed.isNull()) {
            QCOMPARE(stored, before);
            QCOMPARE(accounts.password(), QString("OldPass1"));
        } else if (typed.isEmpty()) {
            QVERIFY(stored.isEmpty());
        } else {
            QVERIFY(stored != typed);
            // Counts UTF-8 bytes, not characters: "n3wSecret" is 9 bytes, giving 20; "pässwörd€"
            // is 9 characters but 13 bytes (ä and ö take 2, € takes 3), giving 28; the
            // 40-character row gives 82, showing nothing is cut.
            QCOMPARE(stored.size(), 2 + 2 * int(typed.toUtf8().size()));
            QVERIFY(QRegularExpression("^[0-9A-F]+$").match(stored).hasMatch());
            QCOMPARE(accounts.password(), typed);
        }
        // None of these passwords, including the long one, produces a message.
        QVERIFY(fx.prompter.shown.isEmpty());
    }

    void tooLongPasswordRefused()
    {
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        MailAccounts accounts(fx.data().MlAcctTbl(), fx.registry(), fx.prompter);
        QVERIFY(accounts.addAccount());
        // One byte over the limit is accepted by setPassword; saveAccount then refuses with a "too
        // long" message, stays in editing and stores no row.
        QVERIFY(accounts.setPassword(QString(MailAccounts::MaxPasswordBytes + 1, 'x')));
        QVERIFY(!accounts.saveAccount());
        QVERIFY(accounts.isEditing());
        QCOMPARE(accounts.count(), 0);
        QCOMPARE(fx.prompter.shown.size(), 1);
        QVERIFY(fx.prompter.shown.first().contains("too long"));
        // Exactly MaxPasswordBytes is accepted and password() returns it whole.
        QVERIFY(accounts.setPassword(QString(MailAccounts::MaxPasswordBytes, 'x')));
        QVERIFY(accounts.saveAccount());
        QCOMPARE(accounts.password(), QString(MailAccounts::MaxPasswordBytes, 'x'));
    }

    void keyFromRegistry()
    {
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        QString error;
        // With no KeySetting in the registry, key() falls back to DefaultKey.
        QCOMPARE(MailAccounts::key(fx.registry()), QString::fromLatin1(TVeilEncryption::DefaultKey));
        // Set before the MailAccounts object is built, so the password saved next is scrambled
        // with this key and only this key recovers it.
        QVERIFY(fx.registry().setValue(QString::fromLatin1(TVeilEncryption::KeySetting), "2468", error));
        MailAccounts accounts(fx.data().MlAcctTbl(), fx.registry(), fx.prompter);
        QVERIFY(addAccount(accounts, {"s", "u", "p", "u", "Secret12"}));
        const QString stored = fx.data().MlAcctTbl().text("PopPassword");
        QCOMPARE(TVeilEncryption::unscramble(stored, "2468"), QString("Secret12"));
        QVERIFY(TVeilEncryption::unscramble(stored, QString::fromLatin1(TVeilEncryption::DefaultKey))
                != "Secret12");
    }

    void listingFilters_data()
    {
        QTest::addColumn<int>("use");
        QTest::addColumn<QStringList>("listed"); // SMTP user names, in stored order
        QTest::newRow("fetch") << int(MailAccounts::Use::Fetch) << QStringList{"full", "pop-only"};
        QTest::newRow("send") << int(MailAccounts::Use::Send) << QStringList{"full", "o'smtp"};
        QTest::newRow("setup") << int(MailAccounts::Use::Setup)
                               << QStringList{"full", "pop-only", "o'smtp", "blank"};
    }

    void listingFilters()
    {
        QFETCH(int, use);
        QFETCH(QStringList, listed);
        Test::ProgramFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        MailAccounts accounts(fx.data().MlAcctTbl(), fx.registry(), fx.prompter);
        // Four accounts: both servers, POP only, SMTP server with a POP server but an empty POP
        // user, and neither; Fetch leaves out the third, so a POP server alone does not list an
        // account there.
        QVERIFY(addAccount(accounts, {"smtp.x", "full", "pop.x", "me", {}}));
        QVERIFY(addAccount(accounts, {"", "pop-only", "pop.y", "me", {}}));
        QVERIFY(addAccount(accounts, {"smtp.z", "o'smtp", "pop.z", "", {}}));
        QVERIFY(addAccount(accounts, {"", "blank", "", "", {}}));
        // Another place's filter is in force when this one sets its own.
        MailAccounts::listFor(fx.data().MlAcctTbl(), MailAccounts::Use::Send);
        MailAccounts::listFor(fx.data().MlAcctTbl(), MailAccounts::Use(use));
        auto &table = fx.data().MlAcctTbl();
        QStringList seen;
        // recordCount and moveTo reflect the filter now in force, so this walk sees only the
        // listed rows in stored order.
        for (int i = 0; i < table.recordCount(); ++i) {
            QVERIFY(table.moveTo(i));
            seen << table.text("SmtpUserName");
        }
        QCOMPARE(seen, listed);
    }
};

QTEST_GUILESS_MAIN(TestMailAccounts)
#include "tst_mailaccounts.moc"

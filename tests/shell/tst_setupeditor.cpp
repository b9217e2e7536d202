// The Setup rules without widgets: load order, write-back into the pending record, OK and
// Cancel, the spam lists, the choosers, the font, and a broken number line.
#include "core/mail/MailAccounts.h"
#include "core/setup/SetupEditor.h"
#include "support/ProgramFixture.h"

#include <QtTest>

using namespace Orvo;
using Platform::Prompter;
using Setup::SetupEditor;
using Store::Setting;
using Store::SettingsRecord;

namespace {

/// A fixture with the account logic and the editor on a fresh program folder.
struct EditorRig {
    // Members initialise in declaration order, so fx must come first: the accounts and the editor
    // are built from its data, registry, prompter and folder.
    Test::ProgramFixture fx;
    Mail::MailAccounts accounts{fx.data().MlAcctTbl(), fx.registry(), fx.prompter};
    SetupEditor editor{fx.data().settings(), accounts, fx.prompter, fx.folder()};

    SettingsRecord &settings() { return fx.data().settings(); }
    /// Lines written straight into the stored record, as an earlier run left them.
    void store(const QMap<int, QString> &lines)
    {
        // Each key is a settings line number; the record is saved so the editor reads these lines
        // as stored values.
        for (auto it = lines.cbegin(); it != lines.cend(); ++it)
            settings().setLine(it.key(), it.value());
        QString error;
        // A failing QVERIFY here returns only from store, not from the test that called it.
        QVERIFY2(settings().save(error), qPrintable(error));
    }
    /// The record as stored, read through a second connection.
    QString stored(int line)
    {
        // A second connection to the same data folder sees only what was saved, not the pending
        // record; errors come back in angle brackets so the comparison fails showing the reason.
        Store::Database db;
        QString error;
        if (!db.openFolder(fx.dataFolder(), error))
            return "<" + error + ">";
        SettingsRecord record(db);
        if (!record.load(error))
            return "<" + error + ">";
        return record.line(line);
    }
};

// For example lines(3) gives "spam0\nspam1\nspam2", with no final break.
QString lines(int count, const QString &stem = "spam")
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << stem + QString::number(i);
    return out.join('\n');
}

} // namespace

class TestSetupEditor final : public QObject {
    Q_OBJECT

private slots:
    void loadsEveryControl()
    {
        EditorRig s;
        QVERIFY2(s.fx.isValid(), qPrintable(s.fx.error()));
        s.store({{0, "Ann Lee"},
                 {1, "1 Main St"},
                 {3, "Springfield"},
                 {4, "Liberation Sans"},
                 {5, "14"},
                 {6, "2"},
                 {7, "1"},
                 {9, "3"},
                 {10, "Ann's fax"},
                 {11, "555-1234"},
                 {12, "/tmp/cover.txt"},
                 {13, "ann@example.org"},
                 {14, "/tmp/sig.txt"},
                 {27, "Yes"},
                 {30, "Yes"}});
        // open is used here rather than load, the call most other tests make.
        QVERIFY(s.editor.open());
        const auto &v = s.editor.values();
        QCOMPARE(v.name, QString("Ann Lee"));
        QCOMPARE(v.address1, QString("1 Main St"));
        QCOMPARE(v.address2, QString());
        QCOMPARE(v.address3, QString("Springfield"));
        QCOMPARE(v.fontName, QString("Liberation Sans"));
        QCOMPARE(v.fontSize, QString("14"));
        // The port, dial and language lines are read as combo box indexes: "2" gives 2, "1" gives
        // 1, "3" gives 3.
        QCOMPARE(v.portIndex, 2);
        QCOMPARE(v.dialTypeIndex, 1);
        QCOMPARE(v.languageIndex, 3);
        QCOMPARE(v.faxSender, QString("Ann's fax"));
        QCOMPARE(v.faxNumber, QString("555-1234"));
        QCOMPARE(v.coverPageFile, QString("/tmp/cover.txt"));
        QCOMPARE(v.emailAddress, QString("ann@example.org"));
        QCOMPARE(v.signatureFile, QString("/tmp/sig.txt"));
        QVERIFY(!v.leaveOnServer);
        QVERIFY(v.fullHeaders);
        QVERIFY(!v.quoteReply);
        QVERIFY(v.skipFetched);
        QVERIFY(s.fx.prompter.shown.isEmpty());
        QVERIFY(!s.settings().isEditing()); // loading a full record changes nothing
    }

    void checkBoxesExactlyYes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checked");
        // Only the exact text Yes checks the box; case, spaces and empty text all leave it
        // unchecked.
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("lower case yes") << "yes" << false;
        QTest::newRow("trailing space") << "Yes " << false;
        QTest::newRow("No") << "No" << false;
        QTest::newRow("empty") << "" << false;
    }

    void checkBoxesExactlyYes()
    {
        QFETCH(QString, text);
        QFETCH(bool, checked);
        EditorRig s;
        s.store({{26, text}});
        QVERIFY(s.editor.load());
        QCOMPARE(s.editor.values().leaveOnServer, checked);
    }

    void comboIndexes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::newRow("in range") << "3" << 3;
        // 3 is still in range while 4 falls past the list, so both 4 and a negative number give
        // -1, no selection.
        QTest::newRow("past the list") << "4" << -1;
        QTest::newRow("negative") << "-1" << -1;
    }

    void comboIndexes()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        EditorRig s;
        s.store({{6, text}});
        QVERIFY(s.editor.load());
        QCOMPARE(s.editor.values().portIndex, index);
    }

    void emptyFontLinesDefaultAndStoreOnOk()
    {
        EditorRig s;
        s.store({{4, ""}, {5, ""}});
        QVERIFY(s.editor.load());
        // Empty font lines load as the default font and size, which go into the pending record
        // only.
        QCOMPARE(s.editor.values().fontName, QString("Times New Roman"));
        QCOMPARE(s.editor.values().fontSize, QString("12"));
        QCOMPARE(s.stored(4), QString()); // pending until OK
        QVERIFY(s.editor.saveSetup());
        QCOMPARE(s.stored(4), QString("Times New Roman"));
        QCOMPARE(s.stored(5), QString("12"));
    }

    void writeBackThenOkOrCancel_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK saves") << true;
        QTest::newRow("Cancel restores") << false;
    }

    void writeBackThenOkOrCancel()
    {
        QFETCH(bool, ok);
        EditorRig s;
        s.store({{0, "Ann"}, {6, "0"}, {26, "No"}});
        QVERIFY(s.editor.open());
        // Each setter writes into the pending record at once; nothing is stored until OK.
        s.editor.setText(Setting::ReturnName, "Bob");
        s.editor.setIndex(Setting::ModemPortIndex, 3);
        s.editor.setChecked(Setting::LeaveOnServer, true);
        s.editor.setChecked(Setting::SkipFetchedMail, true);
        // Every change is in the pending record at once, and nothing is stored yet.
        QCOMPARE(s.settings().line(Setting::ReturnName), QString("Bob"));
        QCOMPARE(s.settings().line(Setting::ModemPortIndex), QString("3"));
        QCOMPARE(s.settings().line(Setting::LeaveOnServer), QString("Yes"));
        QVERIFY(s.settings().isYes(Setting::SkipFetchedMail));
        QCOMPARE(s.stored(0), QString("Ann"));

        if (ok) {
            QVERIFY(s.editor.saveSetup());
        } else {
            // Cancel reloads the controls from the stored record.
            s.editor.cancelSetup();
            // The controls show the stored values again at once.
            QCOMPARE(s.editor.values().name, QString("Ann"));
            QCOMPARE(s.editor.values().portIndex, 0);
            QVERIFY(!s.editor.values().leaveOnServer);
        }
        // OK and Cancel both leave the record out of editing.
        QVERIFY(!s.settings().isEditing());
        QCOMPARE(s.stored(0), ok ? QString("Bob") : QString("Ann"));
        QCOMPARE(s.stored(6), ok ? QString("3") : QString("0"));
        QCOMPARE(s.stored(26), ok ? QString("Yes") : QString("No"));
        QCOMPARE(s.stored(30), ok ? QString("Yes") : QString("No"));
    }

    void spamGapsDroppedAndStoredCompact()
    {
        EditorRig s;
        s.store({{50, "win money"},
                 {51, ""},
                 {52, "cheap"},
                 {53, "offer"},
                 {100, "a@spam.test"},
                 {102, "b@spam.test"}});
        QVERIFY(s.editor.load());
        QCOMPARE(s.editor.values().spamSubjects, (QStringList{"win money", "cheap", "offer"}));
        QCOMPARE(s.editor.values().spamAddresses, (QStringList{"a@spam.test", "b@spam.test"}));

        // Leaving an unmodified list writes nothing.
        s.editor.leaveSpamList(Setting::SpamAddresses);
        // A list left unchanged does not even open the record for editing.
        QVERIFY(!s.settings().isEditing());

        // The final break adds no empty entry, so three subjects stay three.
        QVERIFY(s.editor.setSpamText(Setting::SpamSubjects, "win money\ncheap\noffer\n"));
        // Leaving the list writes it back compact into the pending record; the save then stores
        // it.
        s.editor.leaveSpamList(Setting::SpamSubjects);
        QVERIFY(s.editor.saveSetup());
        QCOMPARE(s.stored(50), QString("win money"));
        QCOMPARE(s.stored(51), QString("cheap"));
        QCOMPARE(s.stored(52), QString("offer"));
        QCOMPARE(s.stored(53), QString());
        QCOMPARE(s.stored(101), QString()); // the other list keeps its gap
        QCOMPARE(s.stored(102), QString("b@spam.test"));
    }

    void spamListLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // Fifty lines is the limit; a final break adds no line and CRLF counts as one break, so
        // both 50-line variants pass.
        QTest::newRow("50 lines") << lines(50) << true;
        QTest::newRow("50 lines and a final break") << lines(50) + "\n" << true;
        QTest::newRow("51 lines") << lines(51) << false;
        QTest::newRow("60-line paste") << lines(60) << false;
        QTest::newRow("CRLF breaks") << lines(50).replace("\n", "\r\n") << true;
    }

    void spamListLimit()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        EditorRig s;
        s.store({{100, "kept@spam.test"}});
        QVERIFY(s.editor.load());
        QCOMPARE(s.editor.setSpamText(Setting::SpamAddresses, text), accepted);
        s.editor.leaveSpamList(Setting::SpamAddresses);
        QVERIFY(s.editor.saveSetup());
        if (accepted) {
            QCOMPARE(s.editor.values().spamAddresses.size(), 50);
            QCOMPARE(s.stored(100), QString("spam0"));
            QCOMPARE(s.stored(149), QString("spam49"));
        } else {
            // Refused as a whole: the list and the record keep what they had.
            QCOMPARE(s.editor.values().spamAddresses, QStringList{"kept@spam.test"});
            QCOMPARE(s.stored(100), QString("kept@spam.test"));
            QCOMPARE(s.stored(101), QString());
        }
        QCOMPARE(s.stored(99), QString()); // never spills into the subject lines
        QCOMPARE(s.stored(29), QString("0"));
    }

    void okStoresListStillBeingEdited()
    {
        EditorRig s;
        QVERIFY(s.editor.load());
        // The list is never left, yet OK still stores it.
        QVERIFY(s.editor.setSpamText(Setting::SpamSubjects, "lottery"));
        QVERIFY(s.editor.saveSetup());
        QCOMPARE(s.stored(50), QString("lottery"));
    }

    void brokenNumberLineStopsTheLoad_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("port") << 6 << "abc";
        QTest::newRow("dial type") << 7 << "1x";
        QTest::newRow("language empty") << 9 << "";
    }

    void brokenNumberLineStopsTheLoad()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        EditorRig s;
        // Lines both before and after the broken number line are stored, so the checks can tell
        // which load steps ran.
        s.store({{line, text}, {0, "Ann"}, {10, "Fax sender"}, {26, "Yes"}, {50, "spam"}});
        QVERIFY(!s.editor.load());
        QCOMPARE(s.fx.prompter.log.size(), 1);
        QCOMPARE(s.fx.prompter.log.first().kind, Prompter::Kind::Error);
        QCOMPARE(s.fx.prompter.log.first().text,
                 QString("'%1' is not a valid integer value (settings line %2)").arg(text).arg(line));
        // Steps before the number lines ran; the ones after were skipped.
        QCOMPARE(s.editor.values().name, QString("Ann"));
        QCOMPARE(s.editor.values().faxSender, QString());
        QVERIFY(!s.editor.values().leaveOnServer);
        QVERIFY(s.editor.values().spamSubjects.isEmpty());
        // In the port and dial rows the language line is never reached, and in the last row it is
        // the broken line, so the index stays -1 throughout.
        QCOMPARE(s.editor.values().languageIndex, -1);
    }

    void fileChoosers_data()
    {
        QTest::addColumn<bool>("signature");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("cover page chosen") << false << "Select Fax Cover Page File" << true;
        QTest::newRow("cover page cancelled") << false << "Select Fax Cover Page File" << false;
        QTest::newRow("signature chosen") << true << "Select Email Signature File" << true;
        QTest::newRow("signature cancelled") << true << "Select Email Signature File" << false;
    }

    void fileChoosers()
    {
        QFETCH(bool, signature);
        QFETCH(QString, title);
        QFETCH(bool, chosen);
        EditorRig s;
        const int line = signature ? 14 : 12;
        s.store({{line, "/old/path.txt"}});
        QVERIFY(s.editor.load());
        const QString file = s.fx.folder() + "Docs/mine.txt";
        // An empty optional answers the file dialog as if the user cancelled it.
        s.fx.prompter.files << (chosen ? std::optional<QString>(file) : std::nullopt);
        signature ? s.editor.chooseSignatureFile() : s.editor.chooseFaxCoverPage();
        QCOMPARE(s.fx.prompter.log.first().caption, title);
        // The chooser opens in the Docs folder under the program folder.
        QCOMPARE(s.fx.prompter.fileFolders, QStringList{s.fx.folder() + "Docs"});
        // Cancelling empties the path rather than keeping /old/path.txt.
        const QString expected = chosen ? file : QString();
        QCOMPARE(signature ? s.editor.values().signatureFile : s.editor.values().coverPageFile, expected);
        // The pending record takes the same value at once, before any OK.
        QCOMPARE(s.settings().line(line), expected);
    }

    void fontChoice()
    {
        EditorRig s;
        s.store({{4, "Liberation Serif"}, {5, "11"}});
        QVERIFY(s.editor.load());
        // Two answers are queued: the first call is cancelled and the second picks a font and
        // size.
        s.fx.prompter.fonts << std::nullopt << Prompter::FontChoice{"Liberation Sans", 14};
        s.editor.chooseFont(); // cancelled: nothing changes
        QVERIFY(!s.settings().isEditing());
        s.editor.chooseFont();
        // Each call shows the current font once, and both show the old one because the first
        // choice was cancelled.
        QCOMPARE(s.fx.prompter.shown,
                 (QStringList{"font: Liberation Serif 11", "font: Liberation Serif 11"}));
        QCOMPARE(s.editor.values().fontName, QString("Liberation Sans"));
        QCOMPARE(s.settings().line(Setting::WordsFontName), QString("Liberation Sans"));
        QCOMPARE(s.settings().line(Setting::WordsFontSize), QString("14"));
    }

    void okAndCancelDiscardAccountEdit_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void okAndCancelDiscardAccountEdit()
    {
        QFETCH(bool, ok);
        EditorRig s;
        QVERIFY(s.editor.open());
        // An account is started but never saved, so it is still being edited when OK or Cancel
        // arrives.
        QVERIFY(s.accounts.addAccount());
        QVERIFY(s.accounts.setField("SmtpServer", "smtp.pending.net"));
        s.editor.setText(Setting::ReturnName, "Ann");
        if (ok)
            QVERIFY(s.editor.saveSetup());
        else
            s.editor.cancelSetup();
        QVERIFY(!s.accounts.isEditing());
        // OK too drops the pending account instead of posting it, while Setup's own text is stored
        // on OK only.
        QCOMPARE(s.accounts.count(), 0);
        QCOMPARE(s.stored(0), ok ? QString("Ann") : QString());
    }

    void openListsEveryAccount()
    {
        EditorRig s;
        QVERIFY(s.accounts.addAccount());
        QVERIFY(s.accounts.setField("SmtpServer", "smtp.only"));
        QVERIFY(s.accounts.saveAccount());
        QCOMPARE(s.editor.values().accountCount, 1); // follows every post
        // Listing for fetching filters the shared accounts table, which hides this account with
        // only an SMTP server, so the count drops to 0 until open lists every account again and
        // lifts the filter.
        Mail::MailAccounts::listFor(s.fx.data().MlAcctTbl(), Mail::MailAccounts::Use::Fetch);
        QCOMPARE(s.accounts.count(), 0);
        QVERIFY(s.editor.open());
        QCOMPARE(s.editor.values().accountCount, 1);
        QVERIFY(!s.fx.data().MlAcctTbl().isFiltered());
    }
};

// A QCoreApplication is enough here, since these tests show no widgets.
QTEST_GUILESS_MAIN(TestSetupEditor)
#include "tst_setupeditor.moc"

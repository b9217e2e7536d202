// The language table without widgets: the shipped table's shape and telling texts, the
// fallback to English, and the walk that decides which text goes to which control, run
// against a window of fake controls.
#include "core/languages/LanguageTarget.h"
#include "core/languages/TMultiLang.h"
#include "support/Mnemonics.h"
#include "support/ScriptedPrompter.h"

#include <QMap>
#include <QtTest>

using namespace Orvo;
using Languages::LanguageTable;
using Languages::LanguageTarget;
using Languages::TMultiLang;
using Platform::Prompter;

namespace {

/// A window of named fake controls that records what it is given.
class FakeWindow final : public LanguageTarget {
public:
    // shape is what find() reports for the control; caption, text, hint and items record what the
    // language walk assigned to it.
    struct Fake {
        Control shape;
        QString caption, text, hint;
        QStringList items;
    };
    // Keyed by control name; a lookup with an unknown name finds nothing.
    QMap<QString, Fake> controls;
    // Starts with a marker text, so a test can tell whether setWindowCaption was ever called.
    QString windowCaption = "design caption";

    void add(const QString &name, Kind kind, int items = 0, bool caption = false, bool text = false)
    {
        Fake fake;
        // Items are filled in as "item 0", "item 1" and so on, so any item the walk leaves alone
        // keeps its marker text.
        fake.shape = Control{kind, items, caption, text, true};
        for (int i = 0; i < items; ++i)
            fake.items << QStringLiteral("item %1").arg(i);
        controls.insert(name, fake);
    }
    Control find(const QString &name) const override
    {
        // An unknown name gives a default-constructed Control, which is how the walk learns that
        // no such control exists.
        return controls.contains(name) ? controls[name].shape : Control{};
    }
    void setWindowCaption(const QString &text) override { windowCaption = text; }
    // The setters use operator[], which adds an empty Fake if the name was never added.
    void setCaption(const QString &name, const QString &text) override { controls[name].caption = text; }
    void setText(const QString &name, const QString &text) override { controls[name].text = text; }
    // Overwrites the first texts.size() items in place and never adds items, so any items after
    // them keep their earlier texts.
    void setItems(const QString &name, const QStringList &texts) override
    {
        QStringList &items = controls[name].items;
        for (int i = 0; i < texts.size(); ++i)
            items[i] = texts[i];
    }
    void setHint(const QString &name, const QString &text) override { controls[name].hint = text; }
};

/// A two-language table from "key|english|other" lines.
LanguageTable table2(const QStringList &records)
{
    // Each record becomes one tab-separated line, so "Btn|Open|" becomes "Btn\tOpen\t" plus a
    // newline, with an empty second-language text.
    QByteArray text;
    for (const QString &record : records)
        text += QString(record).replace('|', '\t').toUtf8() + '\n';
    QString error;
    // Parsed as two languages; if parsing fails, qFatal aborts the test run with the parser's
    // error.
    auto table = LanguageTable::fromText(text, 2, error);
    if (!table)
        qFatal("%s", qPrintable(error));
    return *table;
}

} // namespace

class TestMultiLang final : public QObject {
    Q_OBJECT

private slots:
    void shippedTableHasItsRecordsInOrder()
    {
        const LanguageTable table = LanguageTable::mainWindow();
        QCOMPARE(table.languageCount(), 5);
        // 171 records in total: the 84 component keys listed below, plus the ditto and hint
        // records that follow them.
        QCOMPARE(table.size(), 171);
        QStringList components;
        for (int i = 0; i < table.size(); ++i) {
            const QString &key = table.key(i);
            QCOMPARE(table.record(i).texts.size(), 5);
            // Ditto and hint records carry further texts for the control before them, so only the
            // remaining keys name components.
            if (!LanguageTable::isDitto(key) && !LanguageTable::isHint(key))
                components << key;
            // Only a control without caption has an empty English text, and its tool tip follows.
            if (table.record(i).texts[0].isEmpty()) {
                // A record with an empty English text must be followed by a hint record, and all
                // five of its texts must be empty.
                QVERIFY2(i + 1 < table.size() && LanguageTable::isHint(table.key(i + 1)), qPrintable(key));
                QCOMPARE(table.record(i).texts, QStringList(5, QString()));
            }
        }
        const QStringList expected = {
            "MnBtnSetup",      "MnBtnHelp",        "MnBtnAbout",       "MnBtnExit",       "BtnNetConnect",
            "MnComboBoxLang",  "WpTabSheet",       "WpBtnFileNew",     "WpBtnStartLtr",   "WpBtnFileOpen",
            "WpBtnFileSave",   "WpBtnFileClose",   "WpBtnFilePrint",   "WpBtnFileEmail",  "BtnFax",
            "WpBtnReplace",    "WpBtnUndo",        "WpBtnSpellCk",     "WpBtnFont",       "CkBoxText",
            "CbTabSheet",      "CbLabelContacts",  "CbBtnAdd",         "CbBtnDelete",     "CbBtnEdit",
            "CbBtnPhone",      "CbBtnPrint",       "CbLabelNotes",     "CbBtnAddNote",    "CbBtnNoteDelete",
            "CbBtnImport",     "CbBtnExport",      "CbDBGridContacts", "CbDBGridNotes",   "ClTabSheet",
            "ClBtnTaskAdd",    "ClBtnTaskDelete",  "ClBtnApptAdd",     "ClBtnApptDelete", "ClLabelTasks",
            "ClLabelAppts",    "ClBtnPrint",       "ClBtnSearch",      "BtnYearCal",      "ClBtnImport",
            "ClBtnExport",     "ClCheckBoxSearch", "ClDBGridTasks",    "ClComboBoxMonth", "ClDBGridAppts",
            "MlBtnGetNewMail", "MlBtnCancel",      "MlBtnPrint",       "MlBtnReply",      "MlBtnContBkAdd",
            "MlBtnNewFolder",  "BtnEmptyTrash",    "WmLabelSort",      "WmBtnDelete",     "WmBtnAdd",
            "WmBtnPrint",      "WmBtnEdit",        "WmBtnSearch",      "WmComboBoxSort",  "WmCheckBoxSearch",
            "WmBtnTransfer",   "WmDBGrid",         "RfTabSheet",       "GpBxRefDocs",     "RfBtnDocSrch",
            "BtnRefDocFile",   "GpBxSysInfo",      "BtnSysInfo",       "BtnMemInfo",      "GpBxSendFax",
            "BtnSentFaxLog",   "BtnViewSentFaxes", "GpBxRecvFax",      "BtnRecvFaxLog",   "BtnViewRecvFaxes",
            "TabUtils",        "BtnConvert",       "BtnAmort",         "BtnRecvFax"};
        // Compared as an ordered list, because the walk pairs records with controls by their
        // position.
        QCOMPARE(components, expected);
        // Every language has a text of its own wherever English has one.
        for (int i = 0; i < table.size(); ++i)
            for (int language = 1; language < 5; ++language)
                QVERIFY2(table.record(i).texts[0].isEmpty() || !table.record(i).texts[language].isEmpty(),
                         qPrintable(QStringLiteral("record %1 language %2").arg(i).arg(language)));
    }

    void tellingRecords_data()
    {
        QTest::addColumn<QString>("key");
        // 0 selects the control's own record and 1 selects the record after it, which is a ditto
        // or hint record.
        QTest::addColumn<int>("offset"); // 0 the control's own record, 1 the record after it
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("WpTabSheet") << "WpTabSheet" << 0
                                    << QStringList{"Orvo Words", "Orvo Mots", "Orvo Worts", "Orvo Parole",
                                                   "Orvo Palabres"};
        // The Setup button's own record is empty in all five languages; its texts are in the hint
        // record that follows.
        QTest::newRow("MnBtnSetup") << "MnBtnSetup" << 0 << QStringList(5, QString());
        QTest::newRow("MnBtnSetup hint")
            << "MnBtnSetup" << 1
            << QStringList{"Setup", "Configurer", "Konfigieren", "Preparare", "Preparer"};
        QTest::newRow("MnComboBoxLang")
            << "MnComboBoxLang" << 0 << QStringList{" English", "Anglais", "Englisch", "Inglese", "Ingles"};
        // The combo's second item comes from the ditto record that follows its key.
        QTest::newRow("MnComboBoxLang 2")
            << "MnComboBoxLang" << 1
            << QStringList{" French", "Français", "Franzosisch", "Francese", "Frances"};
        QTest::newRow("CbDBGridContacts")
            << "CbDBGridContacts" << 0 << QStringList{"First Name", "Nom", "Name", "Nomare", "Nombre"};
        QTest::newRow("CbDBGridNotes")
            << "CbDBGridNotes" << 0 << QStringList{"Date", "Date", "Datum", "Data", "Datil"};
        QTest::newRow("CbDBGridNotes 2")
            << "CbDBGridNotes" << 1 << QStringList{"Notes", "Annotes", "Noten:", "Appunti:", "Notas:"};
        QTest::newRow("RfTabSheet") << "RfTabSheet" << 0
                                    << QStringList{"Reference", "Reference", "Bedienung", "Riferimento",
                                                   "Referencia"};
        QTest::newRow("BtnRefDocFile")
            << "BtnRefDocFile" << 0
            << QStringList{"    Add - Edit - Delete", "Ajouter-Editer-Effacer", "Zufugen-Editieren-Tilgt",
                           "Aggiungere-Alternare-Estinguere", "Suplementar-Alterar-Cancular"};
        QTest::newRow("BtnSysInfo") << "BtnSysInfo" << 0
                                    << QStringList{"    System", "    Systeme", "    System", "    System",
                                                   "    System"};
        QTest::newRow("CbTabSheet") << "CbTabSheet" << 0
                                    << QStringList{"Contacts", "Contacts", "Kontakts", "Contatti",
                                                   "Contactos"};
    }

    void tellingRecords()
    {
        QFETCH(QString, key);
        QFETCH(int, offset);
        QFETCH(QStringList, texts);
        const LanguageTable table = LanguageTable::mainWindow();
        int at = -1;
        // Stops at the first record with the key, so offsets are counted from that first
        // occurrence.
        for (int i = 0; i < table.size() && at < 0; ++i)
            if (table.key(i) == key)
                at = i;
        QVERIFY(at >= 0);
        QStringList shown; // as read, without the marks of the Alt+letters
        for (const QString &text : table.record(at + offset).texts)
            shown << Test::plainText(text);
        QCOMPARE(shown, texts);
    }

    void fallbackToTheDefaultLanguage()
    {
        LanguageTable table = table2({"Btn|Open|", "Lbl||Offen"});
        // The second language of "Btn" is empty, so text(0, 1) falls back to the English "Open".
        QCOMPARE(table.text(0, 1), QString("Open"));
        // An empty English text has nothing to fall back on, so text(1, 0) is empty even though
        // German has "Offen".
        QCOMPARE(table.text(1, 0), QString());
        QCOMPARE(table.text(1, 1), QString("Offen"));
        table.setDefaultEnabled(false);
        // With the default disabled, an empty text stays empty instead of falling back to English.
        QCOMPARE(table.text(0, 1), QString());
    }

    void malformedLinesAreRefusedWithTheirNumber()
    {
        QString error;
        QVERIFY(!LanguageTable::fromText("# note\nBtn\tOpen\tOffen\nLbl\tOnly one\n", 2, error));
        QVERIFY2(error.contains("line 3"), qPrintable(error));
        // A line with an empty key is refused as well.
        QVERIFY(!LanguageTable::fromText("\tno key\tkein\n", 2, error));
        // Spaces at either end belong to the texts; a CR before the line break does not.
        const auto table = LanguageTable::fromText("Btn\t  Two \t x\r\n", 2, error);
        QVERIFY(table);
        // The \r before the newline is removed, while spaces at either end stay part of the texts.
        QCOMPARE(table->record(0).texts, (QStringList{"  Two ", " x"}));
    }

    void walkGivesEachKindItsRecords()
    {
        FakeWindow window;
        // Button expects a caption, Edit expects a text, and Captionless expects a caption but has
        // a record whose texts are all empty.
        window.add("Button", LanguageTarget::Kind::Plain, 0, true);
        window.add("Edit", LanguageTarget::Kind::Plain, 0, false, true);
        window.add("Captionless", LanguageTarget::Kind::Plain, 0, true);
        window.add("Combo", LanguageTarget::Kind::Combo, 4);
        window.add("Grid", LanguageTarget::Kind::Grid, 3);
        window.add("Status", LanguageTarget::Kind::StatusBar, 2);
        window.add("Tree", LanguageTarget::Kind::Tree, 3);
        window.add("Short", LanguageTarget::Kind::List, 1);
        Test::ScriptedPrompter prompter;
        // The records are read in order: "%Form%" sets the window caption, a key names a control,
        // the records marked with a quote after it give further items, and a hint record gives its
        // tool tip; "Nothing" matches no control, so it and the records after it are skipped.
        TMultiLang multi(table2({"%Form%|Window|Fenster",
                                 "Button|Open|Offen",
                                 "\".HINT|Open a file|Datei öffnen",
                                 "Edit|typed|getippt",
                                 "Captionless||",
                                 "\".Hint|Setup|Konfigieren",
                                 "Nothing|x|y",
                                 "\"|x|y",
                                 "\".Hint|x|y",
                                 "Combo|One|Eins",
                                 "\"|Two|Zwei",
                                 "Grid|A|Ah",
                                 "\"|B|",
                                 "Status|simple|einfach",
                                 "\"|panel 0|Feld 0",
                                 "\"|panel 1|Feld 1",
                                 "\"|panel 2|Feld 2",
                                 "Tree|root|Wurzel",
                                 "\"|child|Kind",
                                 "Short|only|nur",
                                 "\"|left over|übrig",
                                 "\".Hint|short|kurz"}),
                         window, prompter);
        // Switching to language 1 returns true and runs the whole walk once.
        QVERIFY(multi.setActiveLanguage(1));
        QCOMPARE(multi.activeLanguage(), 1);
        QCOMPARE(window.windowCaption, QString("Fenster"));
        QCOMPARE(window.controls["Button"].caption, QString("Offen"));
        QCOMPARE(window.controls["Button"].hint, QString("Datei öffnen")); // hint key in any case
        QCOMPARE(window.controls["Edit"].text, QString("getippt"));
        // Five empty texts: the caption stays as designed (empty), the tool tip follows.
        QCOMPARE(window.controls["Captionless"].caption, QString());
        QCOMPARE(window.controls["Captionless"].hint, QString("Konfigieren"));
        // Items past the last record become empty; the selection is the window's to keep.
        QCOMPARE(window.controls["Combo"].items, (QStringList{"Eins", "Zwei", "", ""}));
        // An empty text falls back to English.
        QCOMPARE(window.controls["Grid"].items, (QStringList{"Ah", "B", "item 2"}));
        // The status bar's first record sets its text, and its two items take the first two panel
        // records; the third panel record has no item to fill.
        QCOMPARE(window.controls["Status"].text, QString("einfach"));
        QCOMPARE(window.controls["Status"].items, (QStringList{"Feld 0", "Feld 1"}));
        // The tree has three items but only two records, so item 2 keeps its marker text.
        QCOMPARE(window.controls["Tree"].items, (QStringList{"Wurzel", "Kind", "item 2"}));
        // Ditto records beyond a control's items are passed over, and so is the hint after them.
        QCOMPARE(window.controls["Short"].items, QStringList{"nur"});
        // The hint after the surplus ditto record is skipped along with it, so Short gets no tool
        // tip.
        QCOMPARE(window.controls["Short"].hint, QString());
        // The walk ran without showing any message.
        QVERIFY(prompter.shown.isEmpty());
    }

    void walkEndsWhereARecordIsMissing()
    {
        FakeWindow window;
        window.add("First", LanguageTarget::Kind::Plain, 0, true);
        window.add("Both", LanguageTarget::Kind::Plain, 0, true, true); // needs two records
        Test::ScriptedPrompter prompter;
        TMultiLang multi(table2({"First|one|eins", "Both|caption|Titel"}), window, prompter);
        QVERIFY(multi.setActiveLanguage(1));
        QCOMPARE(window.controls["First"].caption, QString("eins"));
        QCOMPARE(window.controls["Both"].caption, QString("Titel"));
        // The table ends after the caption record of Both, so the walk stops there and Both gets
        // no text.
        QCOMPARE(window.controls["Both"].text, QString());
    }

    void indexOutsideTheLanguagesIsRefused_data()
    {
        QTest::addColumn<int>("language");
        // -1 means no selection, and 2 is one past the last index of the two-language table.
        QTest::newRow("no selection") << -1;
        QTest::newRow("one past") << 2;
        QTest::newRow("seven") << 7;
    }

    void indexOutsideTheLanguagesIsRefused()
    {
        QFETCH(int, language);
        FakeWindow window;
        window.add("Button", LanguageTarget::Kind::Plain, 0, true);
        Test::ScriptedPrompter prompter;
        prompter.answers << Prompter::Button::Cancel;
        TMultiLang multi(table2({"Button|Open|Offen"}), window, prompter);
        // loaded() applies English first, so the refused switch below has visible texts that it
        // must leave unchanged.
        multi.loaded();
        QCOMPARE(window.controls["Button"].caption, QString("Open"));
        // The refused switch returns false, shows the message as Information, leaves the caption
        // alone and keeps English active.
        QVERIFY(!multi.setActiveLanguage(language));
        QCOMPARE(prompter.shown,
                 QStringList{"Value must not be higher than\rnumber of available languages."});
        QCOMPARE(prompter.log.first().kind, Prompter::Kind::Information);
        QCOMPARE(window.controls["Button"].caption, QString("Open"));
        QCOMPARE(multi.activeLanguage(), 0);
    }
};

QTEST_MAIN(TestMultiLang)
#include "tst_multilang.moc"

// The webmarks: the three orders, searching (the text is data, never SQL; the trigram index
// and the plain scan agree), the entry and delete rules, opening an address, the printed
// list, and the page's search mode.
#include "core/organizer/WebmarkList.h"
#include "core/store/TDataMod.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ProgramFixture.h"
#include "ui/organizer/TWebmarksPage.h"
#include "ui/widgets/DbGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Orvo;
using Organizer::WebmarkList;
using Platform::Prompter;

// Tests `WebmarkList` directly against each test's fresh fixture database, and `TWebmarksPage`
// through its widgets. In this helper, a failing `QVERIFY` or `QCOMPARE` returns from the helper
// only; the calling test goes on but is already marked failed.
class TestWebmarks final : public QObject {
    Q_OBJECT

    static void add(WebmarkList &list, const QString &name, const QString &url, const QString &category,
                    const QString &notes)
    {
        QVERIFY(list.beginNew());
        QCOMPARE(list.saveEntry({{"Name", name}, {"URL", url}, {"Category", category}, {"Notes", notes}}),
                 WebmarkList::Outcome::Saved);
    }

    // Each sample carries a trap used by the search rows: a percent sign, an underscore in
    // "user_id", an apostrophe, double quotes with SQL text, and accented letters.
    static void addSamples(WebmarkList &list)
    {
        add(list, "Weather", "https://weather.example/today", "Home", "Rain 50% chance");
        add(list, "Ledger", "https://bank.example/o'neil", "Money", "user_id in notes");
        add(list, "Alpha", "https://alpha.example", "Work", "Daily NEWS");
        add(list, "Quotes", "https://q.example/?q=\"x\"", "Fun", "say \"hi\"; DROP TABLE webmarks; --");
        add(list, "Café", "https://cafe.example", "Food", "crème brûlée");
    }

    // Walks from `first()` through `next()` until it returns false, so the list follows the
    // table's current order and filter; an empty table gives an empty list. The cursor is left
    // past the last record.
    static QStringList names(Store::Table &table)
    {
        QStringList values;
        for (bool more = table.first(); more; more = table.next())
            values << table.text("Name");
        return values;
    }

private slots:
    void sortOrders_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("name") << 0 << QStringList{"Alpha", "Café", "Ledger", "Quotes", "Weather"};
        QTest::newRow("address") << 1 << QStringList{"Alpha", "Ledger", "Café", "Quotes", "Weather"};
        // Category order: Food (Café), Fun (Quotes), Home (Weather), Money (Ledger), Work (Alpha).
        QTest::newRow("category") << 2 << QStringList{"Café", "Quotes", "Weather", "Ledger", "Alpha"};
    }

    void sortOrders()
    {
        QFETCH(int, index);
        QFETCH(QStringList, order);
        Test::ProgramFixture fixture;
        WebmarkList list(fixture.data(), fixture.prompter, fixture.opener);
        addSamples(list);
        // Indexes 0, 1 and 2 select name, address and category order, as in the data rows.
        QVERIFY(list.setSortIndex(index));
        QCOMPARE(names(list.table()), order);
        // The printed list follows the same order.
        QTemporaryDir dir;
        QString error;
        QVERIFY2(list.report().writePdf(dir.filePath("w.pdf"), error), qPrintable(error));
        const QString text = Test::pdfPages(dir.filePath("w.pdf")).join(QString());
        QVERIFY(text.contains("Webmarks List"));
        qsizetype at = 0;
        for (const QString &name : order) {
            // Each search starts just after the previous hit, so the names must appear in the PDF
            // text in this order. `\s+` allows any spacing or line break between label and value,
            // and `escape` keeps each name literal.
            const qsizetype found =
                text.indexOf(QRegularExpression("Name\\s+" + QRegularExpression::escape(name)), at);
            QVERIFY2(found >= 0, qPrintable(name));
            at = found + 1;
        }
        // Checks that one record prints its Category and Notes as label and value pairs in
        // sequence.
        QVERIFY(text.contains(QRegularExpression("Category\\s+Money\\s+Notes\\s+user_id in notes")));
    }

    void searchIsCaseBlindAndLiteral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<bool>("asciiOnly"); // the plain scan folds only ASCII letters
        QTest::newRow("accented capitals") << "CRÈME BRÛ" << QStringList{"Café"} << false;
        QTest::newRow("notes only, any case") << "news" << QStringList{"Alpha"} << true;
        QTest::newRow("percent is a percent") << "50%" << QStringList{"Weather"} << true;
        // A lone "%" must match only Weather's "50%"; if it were a LIKE wildcard it would match
        // every row.
        QTest::newRow("lone percent") << "%" << QStringList{"Weather"} << true;
        // "r_i" must match only "user_id"; as a one-character wildcard it would also match "Rai"
        // in Weather's notes, since the search is case-blind.
        QTest::newRow("underscore is an underscore") << "r_i" << QStringList{"Ledger"} << true;
        QTest::newRow("apostrophe") << "o'neil" << QStringList{"Ledger"} << true;
        QTest::newRow("double quotes") << "\"hi\"" << QStringList{"Quotes"} << true;
        QTest::newRow("SQL text") << "; DROP TABLE" << QStringList{"Quotes"} << true;
        // Taken as literal text, this appears nowhere; as a full-text query it would find both
        // Alpha and Weather.
        QTest::newRow("FTS operators") << "NEWS OR Rain" << QStringList{} << true;
        QTest::newRow("star") << "alph*" << QStringList{} << true;
        // Two letters is shorter than a trigram, yet it is still found: "NEWS" in Alpha's notes
        // and "o'neil" in Ledger's URL.
        QTest::newRow("short text") << "NE" << QStringList{"Alpha", "Ledger"} << true;
        QTest::newRow("category") << "mone" << QStringList{"Ledger"} << true;
        // Weather's category "Home" and notes "Rain…" are matched field by field, never joined
        // into one string.
        QTest::newRow("across fields never") << "HomeRain" << QStringList{} << true;
        QTest::newRow("address") << "EXAMPLE/TODAY" << QStringList{"Weather"} << true;
        QTest::newRow("nothing") << "zzz" << QStringList{} << true;
    }

    void searchIsCaseBlindAndLiteral()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QFETCH(bool, asciiOnly);
        Test::ProgramFixture fixture;
        WebmarkList list(fixture.data(), fixture.prompter, fixture.opener);
        addSamples(list);
        list.setSearching(true);
        QVERIFY(list.search(text));
        // The results are kept apart from the table: the table still holds all five rows, and no
        // message was shown.
        QCOMPARE(names(list.results()), found);
        QVERIFY(fixture.prompter.shown.isEmpty());
        QCOMPARE(list.table().recordCount(), 5);

        // The plain scan over the table answers the same where letters are ASCII.
        if (!asciiOnly)
            return;
        Store::Table scan(fixture.data().db(), "webmarks");
        // The Name index orders the scan's rows like the expected lists, which are in name order.
        QVERIFY(scan.setIndexName("wmname"));
        scan.setFilter(Store::Filter::where(QString(), Store::Filter::Op::AnyTextContains, text));
        scan.setFiltered(true);
        QCOMPARE(names(scan), found);
    }

    void searchIndexFollowsEditsAndDeletes()
    {
        Test::ProgramFixture fixture;
        WebmarkList list(fixture.data(), fixture.prompter, fixture.opener);
        addSamples(list);
        list.setSearching(true);
        QVERIFY(list.search("weather"));
        QCOMPARE(names(list.results()), QStringList{"Weather"});
        QVERIFY(list.table().first());
        list.setSearching(false);
        // After leaving search mode, the table's current record is the one picked in the results.
        QCOMPARE(list.table().text("Name"), QStringLiteral("Weather")); // the match stays picked
        QVERIFY(list.table().first());                                  // Alpha
        QVERIFY(list.beginEdit());
        // Alpha's notes now contain "weather", so the later search must find Alpha through the
        // edited notes.
        QCOMPARE(list.saveEntry({{"Notes", "weather radar"}, {"URL", "https://alpha.example"}}),
                 WebmarkList::Outcome::Saved);
        // The queued Yes answers the delete confirmation.
        fixture.prompter.answers.enqueue(Prompter::Button::Yes);
        QVERIFY(list.table().last()); // Weather
        QVERIFY(list.remove());
        list.setSearching(true);
        QVERIFY(list.search("WEATHER"));
        // Weather is gone and Alpha is found through its new notes, so the index followed both the
        // update and the delete.
        QCOMPARE(names(list.results()), QStringList{"Alpha"});
    }

    void dataWithoutTheSearchIndexStillSearches()
    {
        Test::ProgramFixture fixture;
        QSqlQuery drop(fixture.data().db().connection());
        // Dropping the three triggers and the full-text table leaves a database without the search
        // index; search must still find the match and show no message.
        for (const char *statement : {"DROP TRIGGER webmarks_fts_insert", "DROP TRIGGER webmarks_fts_delete",
                                      "DROP TRIGGER webmarks_fts_update", "DROP TABLE webmarks_fts"})
            QVERIFY2(drop.exec(QString::fromLatin1(statement)), statement);
        WebmarkList list(fixture.data(), fixture.prompter, fixture.opener);
        addSamples(list);
        list.setSearching(true);
        QVERIFY(list.search("NEWS"));
        QCOMPARE(names(list.results()), QStringList{"Alpha"});
        QVERIFY(fixture.prompter.shown.isEmpty());
    }

    void entryDeleteAndOpenRules()
    {
        Test::ProgramFixture fixture;
        WebmarkList list(fixture.data(), fixture.prompter, fixture.opener);
        QVERIFY(!list.remove());
        // `remove` on an empty list fails and shows this message.
        QCOMPARE(fixture.prompter.shown.last(), QStringLiteral("No entry to delete!"));

        QVERIFY(list.beginEdit()); // empty list: a new webmark
        QCOMPARE(list.table().state(), Store::Table::State::Insert);
        // A missing URL is refused with a warning and leaves the record in insert state; the next
        // `saveEntry` then stores it.
        QCOMPARE(list.saveEntry({{"Name", "No address"}, {"URL", ""}}), WebmarkList::Outcome::Refused);
        QCOMPARE(fixture.prompter.shown.last(), QStringLiteral("Address (URL) must have a value!"));
        QCOMPARE(fixture.prompter.log.last().kind, Prompter::Kind::Warning);
        // An empty name is accepted; only the URL is required.
        QCOMPARE(list.saveEntry({{"Name", ""}, {"URL", "www.example.org"}}), WebmarkList::Outcome::Saved);
        QCOMPARE(list.table().recordCount(), 1);
        QVERIFY(list.openSelected());
        QCOMPARE(fixture.opener.opened, QList<QUrl>{QUrl("http://www.example.org")});

        add(list, "O'Reilly", "https://oreilly.example", "", "");
        // Locating the current row id leaves the cursor on the record just added.
        QVERIFY(list.table().locate(list.table().rowId()));
        QCOMPARE(list.table().text("Name"), QStringLiteral("O'Reilly"));
        list.setSearching(true);
        QVERIFY(!list.remove()); // no deleting while searching, and nothing asked
        QCOMPARE(list.table().recordCount(), 2);
        // Empty search text is refused with a message, and `search` returns false.
        QVERIFY(!list.search(QString()));
        QCOMPARE(fixture.prompter.shown.last(), QStringLiteral("Must enter something to search for!"));
        list.setSearching(false);
        fixture.prompter.answers.enqueue(Prompter::Button::No);
        // Answering No keeps the record, and `remove` returns false; the question quotes the name
        // after "\r\n".
        QVERIFY(!list.remove());
        QCOMPARE(fixture.prompter.shown.last(),
                 QStringLiteral("Are you sure you want to delete\r\nO'Reilly ?"));
        QCOMPARE(list.table().recordCount(), 2);
    }

    void pageSearchModeAndTrayAdd()
    {
        Test::ProgramFixture fixture;
        Ui::TWebmarksPage page(fixture.context());
        addSamples(page.list());
        auto *mode = page.findChild<QCheckBox *>("WmCheckBoxSearch");
        auto *text = page.findChild<QLineEdit *>("WmEditSearch");
        auto *grid = page.findChild<Ui::DbGrid *>("WmDBGrid");
        QVERIFY(!text->isEnabled());
        // Category order, checked again after the tray add as index name "wmcategory".
        page.findChild<QComboBox *>("WmComboBoxSort")->setCurrentIndex(2); // by category

        mode->setChecked(true); // as assistive technology does it: no click
        QVERIFY(text->isEnabled());
        QVERIFY(!page.findChild<QToolButton *>("WmBtnDelete")->isEnabled());
        QVERIFY(!page.findChild<QComboBox *>("WmComboBoxSort")->isEnabled());
        QTest::keyClicks(text, "example");
        QTest::keyClick(text, Qt::Key_Return);
        // Every sample URL contains "example", so all five rows match.
        QCOMPARE(grid->model().rowCount(), 5);
        text->clear();
        QTest::keyClicks(text, "NEWS");
        page.findChild<QPushButton *>("WmBtnSearch")->click();
        // "NEWS" appears only in Alpha's notes.
        QCOMPARE(grid->model().rowCount(), 1);
        // The Delete key does nothing here; double-click opens the result's own address.
        QTest::keyClick(grid, Qt::Key_Delete);
        QVERIFY(fixture.prompter.shown.isEmpty());
        page.WmDBGridDblClick();
        // The opened address is Alpha's, the only result row.
        QCOMPARE(fixture.opener.opened, QList<QUrl>{QUrl("https://alpha.example")});

        // The tray's add leaves search mode first; the new webmark lands in the full list.
        const auto added = Test::onNextModal([](QDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Web Marks"));
            auto *name = dialog->findChild<QLineEdit *>("DBEditName");
            name->setFocus();
            QTest::keyClicks(name, "Zeta");
            QTest::keyClick(name, Qt::Key_Return);
            QTest::keyClicks(dialog->focusWidget(), "zeta.example");
            dialog->findChild<QPushButton *>("WmEntBtnOK")->click();
        });
        // Opens the entry dialog; the handler above fills it in and presses OK.
        page.WmBtnAddClick();
        QVERIFY(!mode->isChecked());
        QVERIFY(text->text().isEmpty());
        QVERIFY(!text->isEnabled());
        QVERIFY(page.findChild<QToolButton *>("WmBtnAdd")->isEnabled());
        // The new webmark is added to the full list of five; the sort order stays by category.
        QCOMPARE(grid->model().rowCount(), 6);
        QCOMPARE(page.list().table().indexName(), QStringLiteral("wmcategory"));
        QCOMPARE(page.list().table().text("URL"), QStringLiteral("zeta.example"));
    }
};

QTEST_MAIN(TestWebmarks)
#include "tst_webmarks.moc"

// Contacts and webmarks at 100,000 rows each: the letter-tab jump and paging of the contact
// grid, and a webmark search, each timed to the first rows painted in the grid. The search
// through the trigram index runs side by side with a plain LIKE scan over the four fields.
// Usage: bench_organizer [rows]   (run under QT_QPA_PLATFORM=offscreen or Xvfb)
#include "core/organizer/ContactBook.h"
#include "core/organizer/WebmarkList.h"
#include "core/platform/Opener.h"
#include "core/platform/Prompter.h"
#include "core/store/Database.h"
#include "core/store/TDataMod.h"
#include "support/ScriptedPrompter.h"
#include "ui/widgets/DbGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

using namespace Orvo;

namespace {

// Builds one grid column from a Latin-1 field name and title, left-aligned and vertically centred,
// with an empty QString as its fourth member.
Store::TableModel::Column col(const char *field, const char *title)
{
    return {QString::fromLatin1(field), QString::fromLatin1(title), Qt::AlignLeft | Qt::AlignVCenter,
            QString()};
}

// An Opener whose open accepts any URL and reports success, so a WebmarkList can be built without
// anything being opened during the run.
class NoOpener final : public Platform::Opener {
public:
    bool open(const QUrl &) override { return true; }
};

// Returns the same 600 distinct made-up words on every call, because the generator is seeded with
// 7; fill and the search terms in main both call it and so share one word list. Each word joins 2
// to 4 syllables (bounded(3) gives 0 to 2, plus 2), e.g. three parts "ka", "lo", "mi" give
// "kalomi". A repeated word is skipped, so the loop runs until 600 different words exist.
QStringList vocabulary()
{
    static const char *syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "to", "vi", "be", "da", "fo", "gu",
                                      "ha", "ji", "ko", "li", "mo", "nu", "pa", "re", "si", "ta", "we", "zo"};
    QStringList words;
    QRandomGenerator random(7);
    while (words.size() < 600) {
        QString word;
        const int parts = 2 + int(random.bounded(3));
        for (int i = 0; i < parts; ++i)
            word += QString::fromLatin1(syllables[random.bounded(24)]);
        if (!words.contains(word))
            words << word;
    }
    return words;
}

// Inserts `rows` contacts and then `rows` webmarks inside a single BEGIN/COMMIT, so all the
// inserts are committed together. The generator seeded with 42 makes every run fill the same data.
// The first insert that fails makes the function return false.
bool fill(Store::Database &db, int rows)
{
    const QStringList words = vocabulary();
    QRandomGenerator random(42);
    auto word = [&] { return words[int(random.bounded(qsizetype(words.size())))]; };
    QSqlQuery query(db.connection());
    query.exec(QStringLiteral("BEGIN"));
    query.prepare(
        QStringLiteral("INSERT INTO contacts (RecordNumber, LastName, FirstName, CompanyName, PhoneNumber, "
                       "EMailAddress, Category) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= rows; ++i) {
        QString last = word();
        // Capitalises the last name's first letter; the letter tabs that main later jumps through
        // run from 'A' to 'Z'.
        last[0] = last[0].toUpper();
        query.addBindValue(i);
        query.addBindValue(last.left(15));
        query.addBindValue(word().left(12));
        query.addBindValue((word() + QStringLiteral(" Ltd")).left(24));
        // Pads the row number to six digits, so each phone number differs, e.g. row 42 gives
        // "555-000042".
        query.addBindValue(QStringLiteral("555-%1").arg(i, 6, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("%1@%2.example").arg(word(), word()).left(32));
        query.addBindValue(word().left(12));
        if (!query.exec())
            return false;
    }
    // The same query object is prepared again; the values bound with addBindValue fill the four
    // placeholders in the order they are added.
    query.prepare(QStringLiteral("INSERT INTO webmarks (Name, URL, Category, Notes) VALUES (?, ?, ?, ?)"));
    for (int i = 1; i <= rows; ++i) {
        query.addBindValue(word() + QLatin1Char(' ') + word());
        query.addBindValue(QStringLiteral("https://%1%2.example.com/%3").arg(word()).arg(i).arg(word()));
        query.addBindValue(word());
        // Every webmark's Notes ends in " news", so that word occurs in every row.
        query.addBindValue(word() + QLatin1Char(' ') + word() + QLatin1Char(' ') + word()
                           + QStringLiteral(" news"));
        if (!query.exec())
            return false;
    }
    return query.exec(QStringLiteral("COMMIT"));
}

struct Stats {
    double median = 0, worst = 0;
};

// Sorts a copy of the samples and takes the middle one as the median and the last one as the
// worst. With an even count it takes the upper of the two middle values, e.g. index 30 of the 60
// page samples. An empty list gives 0 for both.
Stats stats(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples.isEmpty() ? 0 : samples[samples.size() / 2], samples.isEmpty() ? 0 : samples.last()};
}

// Turns nanoseconds into fractional milliseconds, e.g. 1,500,000 ns gives 1.5.
double msSince(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // An argument that is not a number gives 0 rows, not the default of 100,000.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTextStream out(stdout);
    QTemporaryDir dir;
    QString error;
    const QString folder = dir.filePath(QStringLiteral("Data"));
    if (!Store::Database::createEmpty(folder, error)) {
        out << error << Qt::endl;
        return 1;
    }
    {
        // Kept in its own block, so this connection is destroyed before TDataMod opens the same
        // folder and the time it takes to open is measured.
        Store::Database db;
        if (!db.openFolder(folder, error) || !fill(db, rows)) {
            out << "cannot fill the data: " << error << Qt::endl;
            return 1;
        }
    }
    QElapsedTimer timer;
    timer.start();
    Store::TDataMod data;
    if (!data.openFolder(folder, error)) {
        out << error << Qt::endl;
        return 1;
    }
    out << "rows: " << rows << " contacts, " << rows << " webmarks; all tables opened in "
        << QString::number(msSince(timer), 'f', 1) << " ms" << Qt::endl;

    // Nothing measured here asks; should a question come, it is cancelled and the run goes on.
    Test::ScriptedPrompter prompter;
    // Any fault is printed as a warning, and the measurements go on.
    prompter.onFault = [](const QString &message) { qWarning("%s", qPrintable(message)); };
    NoOpener opener;

    // Contacts: a letter-tab jump, timed until the grid has painted the rows around it.
    Organizer::ContactBook book(data, prompter);
    Ui::DbGrid contacts(book.contacts(),
                        {col("FirstName", "First Name"), col("LastName", "Last Name"),
                         col("CompanyName", "Company Name"), col("PhoneNumber", "Phone Number"),
                         col("EMailAddress", "Email Address"), col("Category", "Category")});
    // Sizing the grid, showing it and processing events first gives the grid a real viewport, so
    // the first timed repaint is not also its first layout.
    contacts.resize(1100, 600);
    contacts.show();
    app.processEvents();
    QList<double> jumps;
    // 3 rounds of 26 letters make the 78 samples that the summary line reports.
    for (int round = 0; round < 3; ++round) {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            timer.restart();
            book.jumpTo(QLatin1Char(letter));
            // repaint paints at once instead of queueing an update, so each sample includes the
            // painting.
            contacts.viewport()->repaint();
            jumps << msSince(timer);
        }
    }
    QList<double> pages;
    // Starts at the first record and moves 30 records at a time, 60 times, which is 1,800 records
    // in all; a position past the end is capped at the last record.
    book.contacts().first();
    for (int i = 0; i < 60; ++i) {
        timer.restart();
        book.contacts().moveTo(std::min(book.contacts().recordCount() - 1, book.contacts().position() + 30));
        contacts.viewport()->repaint();
        pages << msSince(timer);
    }

    // Webmarks: search to the first rows painted, indexed against a plain scan.
    Organizer::WebmarkList list(data, prompter, opener);
    list.setSearching(true);
    Ui::DbGrid marks(list.results(),
                     {col("Name", "Name"), col("URL", "Address (URL)"), col("Category", "Category"),
                      col("Notes", "Notes")});
    marks.resize(1100, 600);
    marks.show();
    // A second table over webmarks, filtered, gives the plain LIKE scan its own grid; the result
    // of setIndexName is discarded.
    Store::Table scan(data.db(), QStringLiteral("webmarks"));
    (void)scan.setIndexName(QStringLiteral("wmname"));
    scan.setFiltered(true);
    Ui::DbGrid scanned(scan,
                       {col("Name", "Name"), col("URL", "Address (URL)"), col("Category", "Category"),
                        col("Notes", "Notes")});
    scanned.resize(1100, 600);
    scanned.show();
    app.processEvents();

    const QStringList words = vocabulary();
    // The terms are a word from the list, an upper-cased word to test case, a four-letter prefix,
    // two strings that no generated field contains, and a fragment that crosses a URL's host and
    // path.
    const QStringList terms = {words[3],
                               words[100].toUpper(),
                               words[250].left(4),
                               QStringLiteral("zzqx"),
                               QStringLiteral("ltd"),
                               QStringLiteral(".example.com/") + words[9]};
    out << Qt::endl
        << "| search | matches | trigram index, to rows painted | LIKE scan, to rows painted | bare LIKE "
           "scan, count only |"
        << Qt::endl
        << "|---|---|---|---|---|" << Qt::endl;
    // The query as a plain scan would run it, without ordering or painting: the floor of
    // any approach that reads every row.
    QSqlQuery bare(data.db().connection());
    // The named placeholder :s is used four times, so one bound value serves all four fields.
    bare.prepare(
        QStringLiteral("SELECT count(*) FROM webmarks WHERE (UPPER(Name) LIKE :s OR UPPER(URL) LIKE :s "
                       "OR UPPER(Category) LIKE :s OR UPPER(Notes) LIKE :s)"));
    QList<double> indexedAll, scannedAll;
    for (const QString &term : terms) {
        QList<double> indexed, plain, floor;
        int matches = 0;
        for (int round = 0; round < 5; ++round) {
            timer.restart();
            list.search(term);
            marks.viewport()->repaint();
            indexed << msSince(timer);
            matches = list.results().recordCount();

            timer.restart();
            // The scan is timed in the same way as the indexed search, up to its rows painted, and
            // its row count is then checked against the indexed result.
            scan.setFilter(Store::Filter::where(QString(), Store::Filter::Op::AnyTextContains, term));
            scanned.viewport()->repaint();
            plain << msSince(timer);
            if (scan.recordCount() != matches)
                out << "MISMATCH for " << term << ": " << scan.recordCount() << " against " << matches
                    << Qt::endl;
            // Between rounds the scan switches to a WebMarkNumber-below-zero condition, so the
            // next round sets its search filter anew instead of repeating one that is already set.
            scan.setFilter(Store::Filter::where(QStringLiteral("WebMarkNumber"), Store::Filter::Op::Less, 0));

            timer.restart();
            // Both sides are upper-cased to match the query's UPPER(), which makes the match
            // ignore case, e.g. "ltd" becomes "%LTD%".
            bare.bindValue(QStringLiteral(":s"),
                           QString(QLatin1Char('%') + term.toUpper() + QLatin1Char('%')));
            bare.exec();
            // next steps onto the single count row; finish frees the query so it can be bound and
            // run again in the next round.
            bare.next();
            floor << msSince(timer);
            bare.finish();
        }
        // Each term gets the median and the slowest of its 5 rounds, for the indexed search, the
        // scan and the bare count.
        const Stats a = stats(indexed), b = stats(plain), c = stats(floor);
        // Collects every term's samples, 30 in all, for the overall medians.
        indexedAll << indexed;
        scannedAll << plain;
        out << "| \"" << term << "\" | " << matches << " | " << QString::number(a.median, 'f', 1) << " / "
            << QString::number(a.worst, 'f', 1) << " | " << QString::number(b.median, 'f', 1) << " / "
            << QString::number(b.worst, 'f', 1) << " | " << QString::number(c.median, 'f', 1) << " / "
            << QString::number(c.worst, 'f', 1) << " |" << Qt::endl;
    }
    const Stats jump = stats(jumps), page = stats(pages), all = stats(indexedAll),
                plainAll = stats(scannedAll);
    out << Qt::endl
        << "letter-tab jump to rows painted: median " << QString::number(jump.median, 'f', 2) << " ms, worst "
        << QString::number(jump.worst, 'f', 2) << " ms (78 jumps)" << Qt::endl
        << "page down (30 rows) to rows painted: median " << QString::number(page.median, 'f', 2)
        << " ms, worst " << QString::number(page.worst, 'f', 2) << " ms" << Qt::endl
        << "webmark search to rows painted: indexed median " << QString::number(all.median, 'f', 1)
        << " ms, plain scan median " << QString::number(plainAll.median, 'f', 1) << " ms" << Qt::endl;
    return 0;
}

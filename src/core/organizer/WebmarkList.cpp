/*
 * Carries the webmarks screen's rules over two cursors on the "webmarks" data. The store's table
 * serves edits, deletes and the printed list, and a second Table of its own holds only the search
 * matches. shown() picks between them by m_searching, so the grid and openSelected() follow the
 * mode. The sort choice is applied to both cursors together. Failures go through failed(), which
 * shows the store's error and returns false, so a call reads as `step() || failed(...)`.
 */
#include "core/organizer/WebmarkList.h"

#include "core/platform/Opener.h"
#include "core/platform/Prompter.h"
#include "core/store/TDataMod.h"

#include <QSqlQuery>
#include <QUrl>

namespace Orvo::Organizer {

using Platform::Prompter;
using Store::Filter;
using Store::Table;

const QStringList &WebmarkList::sortIndexes()
{
    static const QStringList names = {QStringLiteral("wmname"), QStringLiteral("wmaddress"),
                                      QStringLiteral("wmcategory")};
    return names;
}

const QStringList &WebmarkList::entryFields()
{
    static const QStringList fields = {QStringLiteral("Name"), QStringLiteral("URL"),
                                       QStringLiteral("Category"), QStringLiteral("Notes")};
    return fields;
}

WebmarkList::WebmarkList(Store::TDataMod &data, Platform::Prompter &prompter, Platform::Opener &opener)
    : m_data(data), m_prompter(prompter), m_opener(opener),
      m_results(std::make_unique<Table>(data.db(), QStringLiteral("webmarks")))
{
    // Data made before the search index existed still searches, by reading every row.
    QSqlQuery query(data.db().connection());
    // True only when the query runs and finds a schema entry named webmarks_fts; a failed exec
    // also counts as no index.
    m_haveIndex =
        query.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'webmarks_fts'")) && query.next();
    // The matches start empty: nothing has been searched for yet.
    m_results->setFilter(Filter::where(QStringLiteral("WebMarkNumber"), Filter::Op::Less, 0));
    // Filtering is switched on once here; later searches and leaving search mode only replace the
    // filter.
    m_results->setFiltered(true);
    // An index name the table already carries becomes m_sort; a name not in sortIndexes() gives
    // -1, which falls back to 0 (by name).
    const int current = int(sortIndexes().indexOf(table().indexName()));
    setSortIndex(current < 0 ? 0 : current);
}

WebmarkList::~WebmarkList() = default;

Table &WebmarkList::table() const { return m_data.WebMarksTbl(); }
Table &WebmarkList::shown() const { return m_searching ? *m_results : table(); }

bool WebmarkList::failed(const QString &error) const
{
    m_prompter.show(Prompter::Kind::Error, error);
    return false;
}

bool WebmarkList::setSortIndex(int index)
{
    // An index out of range leaves m_sort and both cursors as they were.
    if (index < 0 || index >= sortIndexes().size())
        return false;
    m_sort = index;
    // Both cursors get the same index name, so the matches sort like the whole list; the second
    // call is skipped when the first fails.
    if (!table().setIndexName(sortIndexes()[index]) || !m_results->setIndexName(sortIndexes()[index]))
        return failed(table().lastError());
    return true;
}

void WebmarkList::setSearching(bool on)
{
    // Setting the mode it already has does nothing.
    if (on == m_searching)
        return;
    m_searching = on;
    // Turning search on only sets the flag; the matches come from the next search().
    if (!on) {
        // The webmark picked among the matches stays picked in the whole list.
        const qint64 picked = m_results->rowId();
        // The matches are emptied with the same filter the constructor sets. The table is
        // refreshed and moved to the picked row id; a negative id, with no match picked, leaves it
        // where refresh put it.
        m_results->setFilter(Filter::where(QStringLiteral("WebMarkNumber"), Filter::Op::Less, 0));
        (void)table().refresh();
        if (picked >= 0)
            table().locate(picked);
    }
}

Filter WebmarkList::searchFilter(const QString &text) const
{
    const bool indexed = m_haveIndex && text.size() >= Filter::FullTextMinimum;
    return Filter::where(QString(), indexed ? Filter::Op::FullTextMatch : Filter::Op::AnyTextContains, text);
}

bool WebmarkList::search(const QString &text)
{
    if (text.isEmpty()) {
        m_prompter.show(Prompter::Kind::Information, QStringLiteral("Must enter something to search for!"));
        return false;
    }
    m_results->setFilter(searchFilter(text));
    // A refresh can return true and still leave an error text, so both are checked.
    if (!m_results->refresh() || !m_results->lastError().isEmpty())
        return failed(m_results->lastError());
    m_results->first();
    return true;
}

bool WebmarkList::beginNew() { return table().append() || failed(table().lastError()); }

bool WebmarkList::beginEdit()
{
    // With no row to edit, editing becomes adding.
    if (table().isEmpty())
        return beginNew();
    return table().edit() || failed(table().lastError());
}

WebmarkList::Outcome WebmarkList::saveEntry(const QMap<QString, QString> &values)
{
    // Checked before any field is set, so a refused entry leaves the row in edit untouched and
    // still open.
    if (values.value(QStringLiteral("URL")).isEmpty()) {
        m_prompter.show(Prompter::Kind::Warning, QStringLiteral("Address (URL) must have a value!"));
        return Outcome::Refused;
    }
    Table &rows = table();
    // Each key is used as a field name. The first field that cannot be set ends the save with
    // Failed, leaving the earlier fields set and the row not posted.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!rows.setValue(it.key(), it.value())) {
            failed(rows.lastError());
            return Outcome::Failed;
        }
    }
    if (!rows.post()) {
        failed(rows.lastError());
        return Outcome::Failed;
    }
    return Outcome::Saved;
}

void WebmarkList::cancelEntry() { table().cancel(); }

bool WebmarkList::remove()
{
    // In search mode the grid shows the matches, so the table's current row may not be the one on
    // screen.
    if (m_searching)
        return false;
    Table &rows = table();
    if (rows.isEmpty()) {
        m_prompter.show(Prompter::Kind::Information, QStringLiteral("No entry to delete!"));
        return false;
    }
    const QString question = QStringLiteral("Are you sure you want to delete\r\n")
        + rows.text(QStringLiteral("Name")) + QStringLiteral(" ?");
    // Only Yes goes on; any other button cancels the delete.
    if (m_prompter.ask(Prompter::Kind::Confirmation, question, Prompter::Button::Yes | Prompter::Button::No)
        != Prompter::Button::Yes)
        return false;
    // Either the delete or the refresh failing shows the table's error and returns false.
    return (rows.remove() && rows.refresh()) || failed(rows.lastError());
}

bool WebmarkList::openSelected()
{
    const Table &rows = shown();
    // A negative position means no current row.
    if (rows.position() < 0)
        return false;
    // Trimmed, so an address of only spaces counts as empty.
    const QString address = rows.text(QStringLiteral("URL")).trimmed();
    if (address.isEmpty())
        return false;
    // What the desktop's open would do with a bare "www.example.com": take it as a web address.
    m_opener.open(QUrl::fromUserInput(address));
    return true;
}

ListReport WebmarkList::report() const
{
    ListReport report(QStringLiteral("Webmarks List"));
    // Two right-aligned label columns, each before a wider value column holding two lines.
    report.setColumns({{QString(), 0.7, Qt::AlignRight},
                       {QString(), 2.0},
                       {QString(), 0.7, Qt::AlignRight},
                       {QString(), 2.6}});
    const Table &rows = table();
    const Store::TableInfo &info = rows.info();
    auto cell = [&](int row, const char *field) {
        return rows.valueAt(row, info.fieldIndex(QString::fromLatin1(field))).toString();
    };
    // Rows are read by position in the table's current order, so the report follows the chosen
    // sort.
    for (int row = 0; row < rows.recordCount(); ++row) {
        report.addRow(
            {QStringLiteral("Name\nCategory"), cell(row, "Name") + QLatin1Char('\n') + cell(row, "Category"),
             QStringLiteral("URL\nNotes"), cell(row, "URL") + QLatin1Char('\n') + cell(row, "Notes")});
    }
    return report;
}

} // namespace Orvo::Organizer

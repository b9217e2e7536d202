#pragma once

#include "core/organizer/ListReport.h"

#include <QMap>
#include <QString>
#include <memory>

namespace Orvo::Store {
class TDataMod;
class Table;
class Filter;
} // namespace Orvo::Store
namespace Orvo::Platform {
class Prompter;
class Opener;
} // namespace Orvo::Platform

namespace Orvo::Organizer {

/// The webmarks' rules: the three orders, search mode with its own cursor over the matches
/// (the search text is only ever a bound value), the entry with its required address,
/// delete with its question, opening an address through the desktop, the printed list.
class WebmarkList final {
public:
    enum class Outcome { Saved, Refused, Failed };
    static const QStringList &sortIndexes(); // "wmname", "wmaddress", "wmcategory"
    static const QStringList &entryFields(); // Name, URL, Category, Notes

    WebmarkList(Store::TDataMod &data, Platform::Prompter &prompter, Platform::Opener &opener);
    ~WebmarkList();

    Store::Table &table() const;
    /// The matches of the last search, in the chosen order.
    Store::Table &results() const { return *m_results; }
    /// What the grid shows: the matches in search mode, the table otherwise.
    Store::Table &shown() const;

    /// 0 by name, 1 by address, 2 by category; other indexes are ignored.
    bool setSortIndex(int index);
    int sortIndex() const { return m_sort; }

    bool isSearching() const { return m_searching; }
    /// Leaving search mode forgets the matches; the table is shown again in its order, on
    /// the webmark that was picked among the matches.
    void setSearching(bool on);
    /// Finds every webmark holding `text` in its name, address, category or notes, ignoring
    /// case; refuses an empty text.
    bool search(const QString &text);
    /// The filter for one search: the trigram index when it can answer, a scan otherwise.
    Store::Filter searchFilter(const QString &text) const;

    [[nodiscard]] bool beginNew();
    /// Edits the current webmark; on an empty list, a new one as beginNew().
    [[nodiscard]] bool beginEdit();
    Outcome saveEntry(const QMap<QString, QString> &values);
    void cancelEntry();
    /// Asks, then deletes the current webmark; never in search mode.
    bool remove();

    /// Hands the shown row's address to the desktop.
    bool openSelected();

    /// "Webmarks List" in the current order.
    ListReport report() const;

private:
    bool failed(const QString &error) const;

    Store::TDataMod &m_data;
    Platform::Prompter &m_prompter;
    Platform::Opener &m_opener;
    std::unique_ptr<Store::Table> m_results;
    bool m_haveIndex = false;
    bool m_searching = false;
    int m_sort = 0;
};

} // namespace Orvo::Organizer

/*
 * Two views on the refdocs table the data module shares with the settings record.
 * ReferenceDocuments reads the names with SQL, sorts them in the combo's order and filters the
 * table to one document. ReferenceDocumentFile filters the table to every document but the
 * settings record for as long as it lives. It runs add, edit, delete and accept against that
 * table, keeping whether a change is pending in m_changing and announcing it through
 * changingChanged. The table goes back through restRefDocs(): via rest() for the first class, in
 * the destructor for the second. Names reach the queries only as bound values.
 */
#include "core/organizer/ReferenceDocuments.h"

#include "core/store/SqlErrorText.h"

#include "core/platform/Prompter.h"
#include "core/store/TDataMod.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace Orvo::Organizer {

using Platform::Prompter;
using Store::Filter;
using Store::Table;

namespace {
const QString NameField = QStringLiteral("RecordName");
const QString TextField = QStringLiteral("Memo1");
} // namespace

ReferenceDocuments::ReferenceDocuments(Store::TDataMod &data) : m_data(data) {}

Table &ReferenceDocuments::table() const { return m_data.RefDocTbl(); }

// Exact comparison: a name that differs from the settings record's only in case is not reserved
// here.
bool ReferenceDocuments::isReservedName(const QString &name)
{
    return name == Store::SettingsRecord::RecordName;
}

bool ReferenceDocuments::lessThan(const QString &left, const QString &right)
{
    // "apple", "banana", "Apple" sort as "Apple", "apple", "banana": the case-blind compare ties
    // the first two, and the case-sensitive one puts the capital first.
    const int folded = QString::compare(left, right, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(left, right, Qt::CaseSensitive) < 0;
}

int ReferenceDocuments::sortedPosition(const QStringList &names, const QString &name)
{
    // lower_bound needs `names` already sorted by lessThan; an equal name already in the list gets
    // the position before it.
    return int(std::lower_bound(names.cbegin(), names.cend(), name, &ReferenceDocuments::lessThan)
               - names.cbegin());
}

QStringList ReferenceDocuments::names(QString &error) const
{
    QSqlQuery query(m_data.db().connection());
    // The settings record is left out in SQL; the sort happens afterwards so the order is
    // lessThan's, not the database's.
    query.prepare(QStringLiteral("SELECT RecordName FROM refdocs WHERE RecordName <> ?"));
    query.addBindValue(Store::SettingsRecord::RecordName);
    if (!query.exec()) {
        error =
            QStringLiteral("Cannot read the reference documents: %1").arg(Store::causeOf(query.lastError()));
        return {};
    }
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    std::sort(names.begin(), names.end(), &ReferenceDocuments::lessThan);
    return names;
}

void ReferenceDocuments::showOnly(const QString &name)
{
    Table &rows = table();
    // A pending insert or edit is dropped before the filter changes.
    rows.cancel();
    // The settings record is not a document, even when asked for by its name.
    rows.setFilter(Filter::where(NameField, Filter::Op::Equal, name)
                       .andWhere(NameField, Filter::Op::NotEqual, Store::SettingsRecord::RecordName));
    rows.setFiltered(true);
    // Makes the matching document current, or leaves the table empty when no document has that
    // name.
    rows.first();
}

void ReferenceDocuments::rest() { m_data.restRefDocs(); }

ReferenceDocumentFile::ReferenceDocumentFile(Store::TDataMod &data, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_prompter(prompter)
{
    Table &rows = table();
    rows.cancel();
    // Same preparation as showOnly(), without the name condition: every document is browsed.
    rows.setFilter(Filter::where(NameField, Filter::Op::NotEqual, Store::SettingsRecord::RecordName));
    rows.setFiltered(true);
    rows.first();
}

ReferenceDocumentFile::~ReferenceDocumentFile() { m_data.restRefDocs(); }

Table &ReferenceDocumentFile::table() const { return m_data.RefDocTbl(); }

void ReferenceDocumentFile::setChanging(bool on)
{
    // The signal is emitted only on a real change of state.
    if (m_changing == on)
        return;
    m_changing = on;
    emit changingChanged(on);
}

bool ReferenceDocumentFile::failed(const QString &error) const
{
    // Returning false lets callers end with `return failed(...)`.
    m_prompter.show(Prompter::Kind::Error, error);
    return false;
}

bool ReferenceDocumentFile::add()
{
    // A change already pending blocks a second one until accept() or cancel().
    if (m_changing)
        return false;
    if (!table().append())
        return failed(table().lastError());
    setChanging(true);
    return true;
}

bool ReferenceDocumentFile::edit()
{
    if (m_changing)
        return false;
    // Editing an empty list turns into adding, as the header promises.
    if (table().isEmpty())
        return add();
    if (!table().edit())
        return failed(table().lastError());
    setChanging(true);
    return true;
}

bool ReferenceDocumentFile::remove()
{
    if (m_changing)
        return false;
    Table &rows = table();
    // The name is read before asking, so it can still be announced after the row is gone.
    const QString name = rows.isEmpty() ? QString() : rows.text(NameField);
    const QString question =
        QStringLiteral("Are you sure you want to delete \r\n") + name + QStringLiteral(" ?");
    if (m_prompter.ask(Prompter::Kind::Confirmation, question,
                       Prompter::Button::Yes | Prompter::Button::Cancel)
        != Prompter::Button::Yes)
        return false;
    // The question is asked even on an empty list; the failure follows the user's Yes.
    if (rows.isEmpty())
        return failed(QStringLiteral("Cannot delete: there is no reference document."));
    if (!rows.remove())
        return failed(rows.lastError());
    // Emitted only after a successful delete, so listeners drop the name only once it is gone.
    emit nameRemoved(name);
    return true;
}

bool ReferenceDocumentFile::nameTaken(const QString &name, qint64 ownRowId, QString &error) const
{
    QSqlQuery query(m_data.db().connection());
    // Leaving out the row's own rowid lets an edited document keep its name; while inserting -1 is
    // passed.
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM refdocs WHERE RecordName = ? AND rowid <> ?"));
    query.addBindValue(name);
    query.addBindValue(ownRowId);
    // On failure the result is false with `error` set; accept() checks the error before trusting
    // the result.
    if (!query.exec() || !query.next()) {
        error =
            QStringLiteral("Cannot read the reference documents: %1").arg(Store::causeOf(query.lastError()));
        return false;
    }
    return query.value(0).toLongLong() > 0;
}

ReferenceDocumentFile::Outcome ReferenceDocumentFile::accept(const QString &typedName, const QString &memo)
{
    Table &rows = table();
    // Refused unless add() or edit() left the table in insert or edit state.
    if (!m_changing || rows.state() == Table::State::Browse)
        return Outcome::Refused;
    // Spaces around a name would make two entries of the combo look the same.
    const QString name = typedName.trimmed();
    if (name.isEmpty()) {
        m_prompter.show(Prompter::Kind::Information, QStringLiteral("Must enter a Document Name"));
        return Outcome::Refused;
    }
    const bool inserting = rows.state() == Table::State::Insert;
    // Only an existing row has a rowid and an old name to compare with.
    const qint64 ownRowId = inserting ? -1 : rows.rowId();
    const QString oldName = inserting ? QString() : rows.text(NameField);
    QString error;
    // A reserved name is refused without querying the table.
    const bool taken = ReferenceDocuments::isReservedName(name) || nameTaken(name, ownRowId, error);
    if (!error.isEmpty()) {
        failed(error);
        return Outcome::Failed;
    }
    if (taken) {
        m_prompter.show(Prompter::Kind::Plain,
                        QStringLiteral("There is already a document with the name \"") + name
                            + QLatin1Char('"'));
        return Outcome::Refused;
    }
    // The steps stop at the first failure; m_changing stays true so the user can correct and
    // accept again, or cancel.
    if (!rows.setValue(NameField, name) || !rows.setValue(TextField, memo) || !rows.post()) {
        failed(rows.lastError());
        return Outcome::Failed;
    }
    setChanging(false);
    if (inserting) {
        emit nameAdded(name);
    } else if (oldName != name) {
        emit nameRemoved(oldName);
        emit nameAdded(name);
    }
    return Outcome::Saved;
}

void ReferenceDocumentFile::cancel()
{
    // The table is cancelled first, and the state then reported as browsing even if nothing was
    // pending.
    table().cancel();
    setChanging(false);
}

} // namespace Orvo::Organizer

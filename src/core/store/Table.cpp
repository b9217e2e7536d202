/*
 * Implements the shared cursor. reload builds a WHERE clause from the bound filter and the master
 * value, runs one ordered query for rowids and replaces m_rowIds. Field values are read lazily, in
 * blocks around a position, into m_cache. Edits go into m_buffer in stored form, and post writes
 * only the modified columns inside a transaction, then reloads to stay on the written row. Every
 * move or filter change first passes checkBrowse, so leaving a pending row posts it.
 */
#include "core/store/Table.h"

#include "core/store/SqlErrorText.h"

#include "core/store/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Orvo::Store {

namespace {
// On a cache miss, 16 rows before and 48 after the wanted one are read, 64 in all, which favours
// scrolling forward. Past 4096 cached rows the cache is emptied, not trimmed.
constexpr int BlockBefore = 16;
constexpr int BlockAfter = 48;
constexpr int CacheLimit = 4096;

// Names are wrapped as SQL identifiers, so a field named like a keyword is still read as a column.
QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

bool isBlank(const QVariant &value)
{
    // Missing, null and empty text all count as blank. An Integer 0 is not blank, since its text
    // is "0".
    return !value.isValid() || value.isNull() || value.toString().isEmpty();
}
} // namespace

QVariant Row::value(const QString &field) const
{
    const int index = m_info.fieldIndex(field);
    // Values are indexed in field order, because reload reads the columns in m_info.fields order.
    // An unknown field yields an invalid value.
    return index < 0 ? QVariant() : fromStorage(m_info.fields[index], m_stored.value(index));
}

Table::Table(Database &db, const QString &name, QObject *parent)
    : QObject(parent), m_db(db), m_info(db.tableInfo(name))
{
    setObjectName(name);
    // The first read keeps no row and falls back to position 0. A failure only warns, leaving an
    // empty cursor with lastError set.
    if (!reload(-1, 0))
        qWarning("%s", qPrintable(m_error));
}

bool Table::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool Table::setIndexName(const QString &indexName)
{
    // The name is checked before anything is posted, so an unknown index leaves the table
    // untouched. The index's own spelling replaces the caller's, since lookups ignore case.
    if (!indexName.isEmpty() && !m_info.index(indexName))
        return fail(QStringLiteral("The table %1 has no index %2").arg(m_info.name, indexName));
    if (!checkBrowse())
        return false;
    m_indexName = indexName.isEmpty() ? QString() : m_info.index(indexName)->name;
    return reload(rowId(), 0);
}

void Table::setFilter(const Filter &filter)
{
    // An equal filter does nothing, not even a post. A new filter reloads only while filtering is
    // on; otherwise it waits for setFiltered(true).
    if (filter == m_filter || !checkBrowse())
        return;
    m_filter = filter;
    if (m_filtered)
        reload(rowId(), 0);
}

void Table::setFiltered(bool on)
{
    if (on == m_filtered || !checkBrowse())
        return;
    m_filtered = on;
    reload(rowId(), 0);
}

void Table::setRecordFilter(RecordFilter accept)
{
    if (!checkBrowse())
        return;
    m_recordFilter = std::move(accept);
    reload(rowId(), 0);
}

void Table::setMasterLink(Table *master, const QString &masterField, const QString &detailField)
{
    // Only this table's connections to the old master are dropped; the master's other listeners
    // keep theirs.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (master) {
        auto follow = [this] {
            const QVariant value =
                m_master->state() == State::Insert ? QVariant() : m_master->value(m_masterField);
            // The reload is skipped when the master's key is unchanged, so a master move within
            // the same key costs no query.
            if (value == m_masterValue && value.isValid() == m_masterValue.isValid())
                return;
            // A pending detail row belongs to the old key, so it is discarded, not posted.
            if (m_state != State::Browse)
                cancel();
            m_masterValue = value;
            reload(-1, 0);
        };
        connect(master, &Table::currentChanged, this, follow);
        connect(master, &Table::rowsReset, this, follow);
        m_masterValue = master->state() == State::Insert ? QVariant() : master->value(masterField);
    }
    // This runs even with a null master, so removing the link shows every row again.
    reload(-1, 0);
}

QString Table::orderBy() const
{
    QStringList parts;
    // Each index column keeps its own collation, so the sort here matches the index's.
    if (const IndexInfo *index = m_indexName.isEmpty() ? nullptr : m_info.index(m_indexName)) {
        for (int i = 0; i < index->columns.size(); ++i) {
            QString part = quoted(index->columns[i]);
            if (!index->collations.value(i).isEmpty())
                part += QStringLiteral(" COLLATE ") + index->collations[i];
            parts << part;
        }
    } else {
        for (const QString &key : m_info.primaryKey)
            parts << quoted(key);
    }
    // rowid is the final key, so rows equal on every other key keep a fixed order and positions
    // stay stable between reloads.
    parts << QStringLiteral("rowid");
    return parts.join(QStringLiteral(", "));
}

bool Table::whereClause(QString &sql, QVariantList &binds)
{
    QStringList parts;
    // The filter's bind values are added before the master's, matching the order of their
    // placeholders.
    if (m_filtered && !m_filter.isEmpty()) {
        QString filterSql;
        if (!m_filter.toSql(m_info, filterSql, binds, m_error))
            return false;
        parts << QLatin1Char('(') + filterSql + QLatin1Char(')');
    }
    if (m_master) {
        const int index = m_info.fieldIndex(m_detailField);
        if (index < 0)
            return fail(QStringLiteral("The table %1 has no field %2").arg(m_info.name, m_detailField));
        parts << quoted(m_info.fields[index].name) + QStringLiteral(" = ?");
        // The master value is converted to the detail field's stored form, so a Date key is
        // compared as ISO text.
        binds << toStorage(m_info.fields[index], m_masterValue);
    }
    sql = parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return true;
}

bool Table::reload(qint64 keepRowId, int fallbackPosition)
{
    QString where;
    QVariantList binds;
    // The cache is dropped on every reload, since rows may have been written or may have left the
    // filter.
    m_cache.clear();
    QVector<qint64> ids;
    bool ok = whereClause(where, binds);
    if (ok) {
        QStringList columns;
        // With a record filter, every field is read along with the rowid, so the callback sees the
        // row without a second query. Without one, only rowids are read.
        if (m_recordFilter) {
            for (const FieldInfo &field : m_info.fields)
                columns << quoted(field.name);
        }
        const QString select =
            QStringLiteral("SELECT rowid%1 FROM %2%3 ORDER BY %4")
                .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QLatin1Char(',')),
                     quoted(m_info.name), where, orderBy());
        QSqlQuery query(m_db.connection());
        query.setForwardOnly(true);
        query.prepare(select);
        for (const QVariant &bind : binds)
            query.addBindValue(bind);
        if (!query.exec()) {
            ok = fail(
                QStringLiteral("Cannot read the table %1: %2").arg(m_info.name, causeOf(query.lastError())));
        } else {
            const int fieldCount = int(m_info.fields.size());
            while (query.next()) {
                const qint64 id = query.value(0).toLongLong();
                if (m_recordFilter) {
                    QVariantList values;
                    values.reserve(fieldCount);
                    for (int i = 0; i < fieldCount; ++i)
                        values << query.value(i + 1);
                    if (!m_recordFilter(Row(m_info, values)))
                        continue;
                    // Rows that pass are cached here, up to CacheLimit, which spares a later
                    // fetchAround.
                    if (m_cache.size() < CacheLimit)
                        m_cache.insert(id, values);
                }
                ids << id;
            }
        }
    }
    // After a failure ids is empty, so the cursor becomes empty instead of keeping stale rows.
    m_rowIds = ids;
    // Example: keepRowId 42 found at index 7 gives position 7. If 42 no longer passes, fallback 10
    // over 5 rows clamps to 4.
    int position = keepRowId >= 0 ? int(m_rowIds.indexOf(keepRowId)) : -1;
    if (position < 0)
        position = std::clamp(fallbackPosition, 0, int(m_rowIds.size()) - 1);
    m_position = m_rowIds.isEmpty() ? -1 : position;
    m_eof = m_bof = m_rowIds.isEmpty();
    // Both signals fire even when the same row stays current, so views and detail tables redraw
    // after every reload.
    emit rowsReset();
    emit currentChanged();
    return ok;
}

bool Table::refresh()
{
    if (!checkBrowse())
        return false;
    // The current position is the fallback, so if the row has left the filter the cursor stays
    // near where it was.
    return reload(rowId(), m_position);
}

bool Table::checkBrowse()
{
    // Leaving a row that is being edited saves it first, as the pages expect.
    return m_state == State::Browse || post();
}

void Table::setPosition(int position)
{
    // The same position emits nothing, so first() on a cursor already at row 0 sends no
    // currentChanged.
    if (position == m_position)
        return;
    m_position = position;
    emit currentChanged();
}

bool Table::first()
{
    if (!checkBrowse())
        return false;
    m_eof = m_bof = m_rowIds.isEmpty();
    setPosition(m_rowIds.isEmpty() ? -1 : 0);
    return !m_rowIds.isEmpty();
}

bool Table::last()
{
    if (!checkBrowse())
        return false;
    m_eof = m_bof = m_rowIds.isEmpty();
    setPosition(int(m_rowIds.size()) - 1);
    return !m_rowIds.isEmpty();
}

bool Table::next()
{
    if (!checkBrowse())
        return false;
    // At the last row, next sets eof and keeps the position; bof is left as it was.
    if (m_position + 1 >= m_rowIds.size()) {
        m_eof = true;
        return false;
    }
    m_eof = m_bof = false;
    setPosition(m_position + 1);
    return true;
}

bool Table::prior()
{
    if (!checkBrowse())
        return false;
    if (m_position <= 0) {
        m_bof = true;
        return false;
    }
    m_eof = m_bof = false;
    setPosition(m_position - 1);
    return true;
}

bool Table::moveTo(int position)
{
    // The range is checked before checkBrowse, so a move out of range never posts a pending edit.
    if (position < 0 || position >= m_rowIds.size() || !checkBrowse())
        return false;
    m_eof = m_bof = false;
    setPosition(position);
    return true;
}

bool Table::locate(qint64 rowId)
{
    // Only rows in the current filtered set can be reached. Any other rowid returns false without
    // moving.
    const int position = int(m_rowIds.indexOf(rowId));
    return position >= 0 && moveTo(position);
}

qint64 Table::rowId() const { return rowIdAt(m_position); }

qint64 Table::rowIdAt(int position) const
{
    return position >= 0 && position < m_rowIds.size() ? m_rowIds[position] : -1;
}

bool Table::fetchAround(int position) const
{
    if (m_cache.size() > CacheLimit)
        m_cache.clear();
    QVector<qint64> wanted;
    const int from = std::max(0, position - BlockBefore);
    // Example: position 10 over 100 rows covers indices 0 to 57, and only the rowids not yet
    // cached go into the query.
    const int to = std::min(int(m_rowIds.size()), position + BlockAfter);
    for (int i = from; i < to; ++i) {
        if (!m_cache.contains(m_rowIds[i]))
            wanted << m_rowIds[i];
    }
    if (wanted.isEmpty())
        return true;
    QStringList columns, marks;
    for (const FieldInfo &field : m_info.fields)
        columns << quoted(field.name);
    for (int i = 0; i < wanted.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery query(m_db.connection());
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
            .arg(columns.join(QLatin1Char(',')), quoted(m_info.name), marks.join(QLatin1Char(','))));
    for (qint64 id : wanted)
        query.addBindValue(id);
    // On a failed read, valueAt finds no cache entry and returns an invalid value.
    if (!query.exec())
        return false;
    const int fieldCount = int(m_info.fields.size());
    while (query.next()) {
        QVariantList values;
        values.reserve(fieldCount);
        for (int i = 0; i < fieldCount; ++i)
            values << query.value(i + 1);
        m_cache.insert(query.value(0).toLongLong(), values);
    }
    return true;
}

QVariant Table::valueAt(int position, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= m_info.fields.size())
        return {};
    // A row being edited shows its pending values; a row being added is not among the stored
    // rows yet (value() reads it), so every stored row keeps showing its own.
    if (position == m_position && m_state == State::Edit)
        return fromStorage(m_info.fields[fieldIndex], m_buffer.value(fieldIndex));
    const qint64 id = rowIdAt(position);
    if (id < 0)
        return {};
    auto it = m_cache.constFind(id);
    if (it == m_cache.constEnd()) {
        fetchAround(position);
        it = m_cache.constFind(id);
        if (it == m_cache.constEnd())
            return {};
    }
    // Cached values are in stored form and are converted on each read, so a Date stored as ISO
    // text comes back as a QDate.
    return fromStorage(m_info.fields[fieldIndex], it->value(fieldIndex));
}

QVariant Table::value(const QString &field) const
{
    const int index = m_info.fieldIndex(field);
    if (index < 0)
        return {};
    // While editing or inserting, every field reads from the buffer, so fields of a new row that
    // were never set read as invalid.
    if (m_state != State::Browse)
        return fromStorage(m_info.fields[index], m_buffer.value(index));
    return valueAt(m_position, index);
}

bool Table::setValue(const QString &field, const QVariant &value)
{
    const int index = m_info.fieldIndex(field);
    if (index < 0)
        return fail(QStringLiteral("The table %1 has no field %2").arg(m_info.name, field));
    if (m_state == State::Browse)
        return fail(QStringLiteral("The table %1 is not being edited").arg(m_info.name));
    // The value is kept already converted, so Text longer than its width is cut here, before post.
    m_buffer[index] = toStorage(m_info.fields[index], value);
    // post writes only the fields marked here, and setValue marks a field even when the value is
    // unchanged.
    m_modified.insert(index);
    emit currentChanged();
    return true;
}

bool Table::isModified(const QString &field) const { return m_modified.contains(m_info.fieldIndex(field)); }

bool Table::edit()
{
    // Calling edit while already editing or inserting keeps the buffer as it is.
    if (m_state != State::Browse)
        return true;
    if (m_position < 0)
        return fail(QStringLiteral("The table %1 has no row to edit").arg(m_info.name));
    m_buffer.clear();
    for (int i = 0; i < m_info.fields.size(); ++i)
        m_buffer << toStorage(m_info.fields[i], valueAt(m_position, i));
    m_modified.clear();
    m_state = State::Edit;
    emit stateChanged();
    return true;
}

bool Table::append()
{
    if (!checkBrowse())
        return false;
    // A new row starts with every field invalid. Fields left unset are not named in the INSERT, so
    // the table's defaults apply.
    m_buffer = QVariantList(m_info.fields.size());
    m_modified.clear();
    m_state = State::Insert;
    if (m_master) {
        const int index = m_info.fieldIndex(m_detailField);
        // The link field is preset to the master's key and marked modified, so the new row is
        // written under the current master.
        m_buffer[index] = toStorage(m_info.fields[index], m_masterValue);
        m_modified.insert(index);
    }
    emit stateChanged();
    emit currentChanged();
    return true;
}

bool Table::post()
{
    if (m_state == State::Browse)
        return true;
    for (int i = 0; i < m_info.fields.size(); ++i) {
        // Required fields are checked on the values set so far, before beforePost runs.
        if (m_info.fields[i].required && isBlank(m_buffer[i]))
            return fail(QStringLiteral("Field '%1' must have a value.").arg(m_info.fields[i].name));
    }
    if (beforePost && !beforePost(*this))
        return false;

    QSqlDatabase db = m_db.connection();
    // Every path that returns before the commit keeps the state and buffer, so the row can be
    // corrected and posted again.
    Transaction transaction(db);
    QSqlQuery query(db);
    qint64 id = rowId();
    if (m_state == State::Insert) {
        QStringList columns, marks;
        QVariantList binds;
        for (int i = 0; i < m_info.fields.size(); ++i) {
            if (!m_modified.contains(i))
                continue;
            columns << quoted(m_info.fields[i].name);
            marks << QStringLiteral("?");
            binds << m_buffer[i];
        }
        query.prepare(columns.isEmpty()
                          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_info.name))
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoted(m_info.name), columns.join(QLatin1Char(',')),
                                     marks.join(QLatin1Char(','))));
        for (const QVariant &bind : binds)
            query.addBindValue(bind);
    } else if (!m_modified.isEmpty()) {
        QStringList sets;
        QVariantList binds;
        for (int i = 0; i < m_info.fields.size(); ++i) {
            if (!m_modified.contains(i))
                continue;
            sets << quoted(m_info.fields[i].name) + QStringLiteral(" = ?");
            binds << m_buffer[i];
        }
        query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                          .arg(quoted(m_info.name), sets.join(QLatin1Char(','))));
        for (const QVariant &bind : binds)
            query.addBindValue(bind);
        query.addBindValue(id);
    }
    if ((m_state == State::Insert || !m_modified.isEmpty()) && !query.exec())
        return fail(
            QStringLiteral("Cannot save the row in %1: %2").arg(m_info.name, causeOf(query.lastError())));
    if (m_state == State::Insert)
        id = query.lastInsertId().toLongLong();
    if (!transaction.commit(m_error))
        return false;
    m_state = State::Browse;
    m_buffer.clear();
    m_modified.clear();
    emit stateChanged();
    // The reload keeps the written row current if it still passes the filters; otherwise the old
    // position is the fallback. afterPost fires only after this.
    reload(id, m_position);
    emit afterPost();
    return true;
}

void Table::cancel()
{
    if (m_state == State::Browse)
        return;
    m_state = State::Browse;
    m_buffer.clear();
    m_modified.clear();
    emit stateChanged();
    emit currentChanged();
}

bool Table::remove()
{
    // A row being added is not stored yet, so deleting it just discards it.
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    // A pending edit is discarded before the stored row is deleted.
    cancel();
    const qint64 id = rowId();
    if (id < 0)
        return fail(QStringLiteral("The table %1 has no row to delete").arg(m_info.name));
    QSqlDatabase db = m_db.connection();
    Transaction transaction(db);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_info.name)));
    query.addBindValue(id);
    if (!query.exec())
        return fail(
            QStringLiteral("Cannot delete the row in %1: %2").arg(m_info.name, causeOf(query.lastError())));
    if (!transaction.commit(m_error))
        return false;
    // With the row gone, the same position falls on the row that followed it, or on the new last
    // row if it was at the end.
    reload(-1, m_position);
    emit afterDelete();
    return true;
}

bool Table::findNearest(const QVariant &value)
{
    if (!checkBrowse())
        return false;
    QString column, collation;
    // The search key is the first column of the current index, with its collation, or else the
    // first primary-key column.
    if (const IndexInfo *index = m_indexName.isEmpty() ? nullptr : m_info.index(m_indexName)) {
        column = index->columns.value(0);
        collation = index->collations.value(0);
    } else if (!m_info.primaryKey.isEmpty()) {
        column = m_info.primaryKey.first();
    } else {
        // With no index and no primary key there is no order to search, so it returns false
        // without moving.
        return false;
    }
    QString where;
    QVariantList binds;
    if (!whereClause(where, binds))
        return false;
    const int fieldIndex = m_info.fieldIndex(column);
    const QString condition =
        QStringLiteral("%1 >= ?%2")
            .arg(quoted(column), collation.isEmpty() ? QString() : QStringLiteral(" COLLATE ") + collation);
    where =
        where.isEmpty() ? QStringLiteral(" WHERE ") + condition : where + QStringLiteral(" AND ") + condition;
    binds << toStorage(m_info.fields[fieldIndex], value);

    QSqlQuery query(m_db.connection());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT rowid FROM %1%2 ORDER BY %3 LIMIT 1")
                      .arg(quoted(m_info.name), where, orderBy()));
    for (const QVariant &bind : binds)
        query.addBindValue(bind);
    if (!query.exec())
        return fail(causeOf(query.lastError()));
    if (query.next() && locate(query.value(0).toLongLong()))
        return true;
    // When no row is >= value, or the row found is not among the current rows, the cursor goes to
    // the last row. last returns false on an empty table.
    return last();
}

} // namespace Orvo::Store

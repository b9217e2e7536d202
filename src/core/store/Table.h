#pragma once

#include "core/store/Filter.h"
#include "core/store/TableInfo.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <functional>

namespace Orvo::Store {

class Database;

/// One row's values, as handed to a record-filter callback.
class Row final {
public:
    Row(const TableInfo &info, const QVariantList &stored) : m_info(info), m_stored(stored) {}
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }

private:
    const TableInfo &m_info;
    const QVariantList &m_stored;
};

/// A cursor over one table, shared by every page and dialog that shows it: a current row,
/// an order (a named index), a filter built from bound values, an optional record-filter
/// callback, an optional master link, and the browse/edit/insert states with post and
/// cancel. It keeps only the ordered row ids in memory and reads rows in small blocks, so a
/// table of 100,000 rows costs a few hundred kilobytes and opens in milliseconds.
class Table final : public QObject {
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };
    using RecordFilter = std::function<bool(const Row &)>;

    Table(Database &db, const QString &name, QObject *parent = nullptr);

    QString name() const { return m_info.name; }
    const TableInfo &info() const { return m_info; }
    Database &database() const { return m_db; }
    QString lastError() const { return m_error; }

    // Order. An empty name is the primary key's order (stored order without one).
    [[nodiscard]] bool setIndexName(const QString &indexName);
    QString indexName() const { return m_indexName; }

    // Filtering: the filter applies while `filtered` is on; the record filter whenever set.
    void setFilter(const Filter &filter);
    const Filter &filter() const { return m_filter; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    void setRecordFilter(RecordFilter accept);

    /// Restricts this table to the rows whose `detailField` equals the master's current
    /// `masterField`, following the master as it moves. A null master removes the link.
    void setMasterLink(Table *master, const QString &masterField, const QString &detailField);

    // Navigation over the rows that pass the filters, in the current order.
    int recordCount() const { return int(m_rowIds.size()); }
    bool isEmpty() const { return m_rowIds.isEmpty(); }
    int position() const { return m_position; } // -1 when empty
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool first();
    bool last();
    bool next();
    bool prior();
    bool moveTo(int position);
    bool locate(qint64 rowId);
    qint64 rowId() const;
    qint64 rowIdAt(int position) const;

    // Fields of the current row (or of the pending row while editing).
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    QVariant valueAt(int position, int fieldIndex) const;
    [[nodiscard]] bool setValue(const QString &field, const QVariant &value);
    bool isModified(const QString &field) const;

    // States.
    State state() const { return m_state; }
    [[nodiscard]] bool edit();
    [[nodiscard]] bool append();
    [[nodiscard]] bool post();
    void cancel();
    [[nodiscard]] bool remove();

    /// Reads the rows again, staying on the same row where it still passes the filters.
    [[nodiscard]] bool refresh();
    /// Moves to the first row whose first key of the current order is >= value.
    bool findNearest(const QVariant &value);

    /// Runs before a row is written; it may change fields, or refuse by returning false.
    std::function<bool(Table &)> beforePost;

signals:
    void rowsReset();      // the set or order of rows changed
    void currentChanged(); // another row is current, or its values changed
    void stateChanged();
    void afterPost();
    void afterDelete();

private:
    bool reload(qint64 keepRowId, int fallbackPosition);
    bool checkBrowse();
    void setPosition(int position);
    bool fetchAround(int position) const;
    QString orderBy() const;
    bool whereClause(QString &sql, QVariantList &binds);
    bool fail(const QString &error);

    Database &m_db;
    TableInfo m_info;
    QString m_indexName;
    Filter m_filter;
    bool m_filtered = false;
    RecordFilter m_recordFilter;
    QPointer<Table> m_master;
    QString m_masterField;
    QString m_detailField;
    QVariant m_masterValue;

    QVector<qint64> m_rowIds;
    mutable QHash<qint64, QVariantList> m_cache;
    int m_position = -1;
    bool m_eof = true;
    bool m_bof = true;

    State m_state = State::Browse;
    QVariantList m_buffer; // stored form, while editing
    QSet<int> m_modified;
    QString m_error;
};

} // namespace Orvo::Store

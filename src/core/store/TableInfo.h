#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Orvo::Store {

/// The kind of a field as declared in the schema.
enum class FieldType { Text, Integer, Date, Time, Boolean, Memo };

struct FieldInfo {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0;         // characters, for Text; 0 means unlimited
    bool required = false; // must hold a value before a row is saved
};

/// A named index, usable as an order: its key columns and their collations.
struct IndexInfo {
    QString name;
    QStringList columns;
    QStringList collations;
};

/// What a table looks like, read from the database's own catalogue.
struct TableInfo {
    QString name;
    QList<FieldInfo> fields;
    QStringList primaryKey;
    QList<IndexInfo> indexes;

    int fieldIndex(const QString &field) const; // -1 when the table has no such field
    const IndexInfo *index(const QString &indexName) const;
};

/// Storage form of a value: dates as 'yyyy-MM-dd', times as 'HH:mm:ss', Booleans as 0/1,
/// text cut to the field's width.
QVariant toStorage(const FieldInfo &field, const QVariant &value);
/// The value a caller sees: QDate, QTime, bool, qint64 or QString; null stays null.
QVariant fromStorage(const FieldInfo &field, const QVariant &stored);

} // namespace Orvo::Store

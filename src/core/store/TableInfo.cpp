/*
 * Looks up fields and indexes by name regardless of case, and converts values between the types
 * callers use and the form that is stored. Dates and times are stored as ISO text, booleans as 1
 * or 0, integers as 64-bit numbers, and text is cut to the field's width. A missing or null value
 * becomes an invalid QVariant in either direction.
 */
#include "core/store/TableInfo.h"

#include <QDate>
#include <QTime>

namespace Orvo::Store {

int TableInfo::fieldIndex(const QString &field) const
{
    for (int i = 0; i < fields.size(); ++i) {
        // The first match ignoring case wins, so "LastName" and "lastname" find the same field.
        if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const IndexInfo *TableInfo::index(const QString &indexName) const
{
    for (const IndexInfo &index : indexes) {
        if (index.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &index;
    }
    return nullptr;
}

QVariant toStorage(const FieldInfo &field, const QVariant &value)
{
    // Null and invalid values are stored as NULL, whatever the field's type.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::Date: {
        const QDate date = value.typeId() == QMetaType::QDate
            ? value.toDate()
            : QDate::fromString(value.toString(), Qt::ISODate);
        // Text that does not parse as an ISO date is stored as NULL rather than failing.
        return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
    }
    case FieldType::Time: {
        const QTime time = value.typeId() == QMetaType::QTime
            ? value.toTime()
            : QTime::fromString(value.toString(), Qt::ISODate);
        // Seconds are always written, so "09:30" is stored as "09:30:00".
        return time.isValid() ? QVariant(time.toString(QStringLiteral("HH:mm:ss"))) : QVariant();
    }
    case FieldType::Boolean:
        if (value.typeId() == QMetaType::QString)
            return value.toString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        return value.toBool() ? 1 : 0;
    case FieldType::Integer:
        return value.toLongLong();
    case FieldType::Text: {
        const QString text = value.toString();
        // A width of 0 or less means no limit. With width 10, "abcdefghijkl" is stored as
        // "abcdefghij".
        return field.width > 0 && text.size() > field.width ? text.left(field.width) : text;
    }
    case FieldType::Memo:
        return value.toString();
    }
    return value;
}

QVariant fromStorage(const FieldInfo &field, const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::Date:
        return QDate::fromString(stored.toString(), Qt::ISODate);
    case FieldType::Time:
        return QTime::fromString(stored.toString(), Qt::ISODate);
    case FieldType::Boolean:
        // Any stored number other than zero reads as true.
        return stored.toLongLong() != 0;
    case FieldType::Integer:
        return stored.toLongLong();
    case FieldType::Text:
    case FieldType::Memo:
        return stored.toString();
    }
    return stored;
}

} // namespace Orvo::Store

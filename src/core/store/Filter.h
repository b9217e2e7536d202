#pragma once

#include "core/store/TableInfo.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace Orvo::Store {

/// A row filter: conditions on named fields joined by AND. Values never become SQL text:
/// toSql() checks each field against the table and gives the values back as bound
/// parameters, so a folder or document name holding a quote is just a name.
class Filter final {
public:
    enum class Op {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Like,
        LikeNoCase,
        HasText,
        IsEmpty,
        // Whole-row text search; the condition's field is left empty.
        AnyTextContains, // the value anywhere in any text field, ignoring case
        FullTextMatch
    }; // the same through the table's trigram index <table>_fts

    struct Condition {
        QString field;
        Op op = Op::Equal;
        QVariant value;
    };

    Filter() = default;
    static Filter where(const QString &field, Op op, const QVariant &value = {});
    Filter &andWhere(const QString &field, Op op, const QVariant &value = {});

    bool isEmpty() const { return m_conditions.isEmpty(); }
    const QList<Condition> &conditions() const { return m_conditions; }

    /// "a LIKE pattern" matching `text` anywhere, with %, _ and \ in it taken literally.
    static QString containsPattern(const QString &text);

    /// Full-text matches need at least this many characters (the index holds trigrams).
    static constexpr int FullTextMinimum = 3;

    /// SQL for a WHERE clause with '?' placeholders; false when a field is not in the table.
    [[nodiscard]] bool toSql(const TableInfo &table, QString &sql, QVariantList &binds, QString &error) const;

    bool operator==(const Filter &other) const;

private:
    static bool textSearchSql(const TableInfo &table, const Condition &condition, QStringList &parts,
                              QVariantList &binds, QString &error);

    QList<Condition> m_conditions;
};

} // namespace Orvo::Store

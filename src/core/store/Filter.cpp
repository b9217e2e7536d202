/*
 * Collects AND-joined conditions and turns them into a WHERE clause checked against a TableInfo.
 * where() starts a filter and andWhere() appends to it, so conditions keep the order they were
 * added in. toSql() walks them in that order, pushing one SQL fragment into `parts` and its values
 * into `binds`, so each '?' lines up with its bound value. The two whole-row text searches go
 * through textSearchSql(), which expands either to one LIKE per text field or to a subquery on the
 * table's full-text index.
 */
#include "core/store/Filter.h"

namespace Orvo::Store {

Filter Filter::where(const QString &field, Op op, const QVariant &value)
{
    Filter filter;
    filter.andWhere(field, op, value);
    return filter;
}

Filter &Filter::andWhere(const QString &field, Op op, const QVariant &value)
{
    m_conditions.append({field, op, value});
    return *this;
}

// The backslash is escaped first; done later, it would double the backslashes added for % and _.
// Example: "50%_a" becomes "%50\%\_a%".
QString Filter::containsPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Appends exactly one part. FullTextMatch adds one bind. AnyTextContains adds one bind per Text or
// Memo field, in field order, matching its placeholders: a table with two text fields and one
// integer field gets two ORed LIKEs and two copies of the pattern.
bool Filter::textSearchSql(const TableInfo &table, const Condition &condition, QStringList &parts,
                           QVariantList &binds, QString &error)
{
    const QString text = condition.value.toString();
    if (condition.op == Op::FullTextMatch) {
        // "ab" is refused and "abc" accepted, since a trigram index has nothing to match shorter
        // text against.
        if (text.size() < FullTextMinimum) {
            error = QStringLiteral("A full-text search of %1 needs at least %2 characters")
                        .arg(table.name)
                        .arg(FullTextMinimum);
            return false;
        }
        // One quoted phrase: the trigram tokenizer then matches it as a plain substring,
        // whatever quotes, stars or operators it holds.
        const QString index = QLatin1Char('"') + table.name + QStringLiteral("_fts\"");
        parts << QStringLiteral("rowid IN (SELECT rowid FROM %1 WHERE %1 MATCH ?)").arg(index);
        QString phrase = text;
        // Quotes inside the text are doubled so the phrase stays one: a"b is bound as "a""b".
        phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        binds << QString(QLatin1Char('"') + phrase + QLatin1Char('"'));
        return true;
    }
    QStringList any;
    for (const FieldInfo &field : table.fields) {
        if (field.type != FieldType::Text && field.type != FieldType::Memo)
            continue;
        any << QStringLiteral("UPPER(\"%1\") LIKE UPPER(?) ESCAPE '\\'").arg(field.name);
        binds << containsPattern(text);
    }
    if (any.isEmpty()) {
        error = QStringLiteral("The table %1 has no text field to search").arg(table.name);
        return false;
    }
    parts << QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return true;
}

// On false, `binds` may already hold values from earlier conditions while `sql` is left
// unassigned. An empty filter gives an empty string and true.
bool Filter::toSql(const TableInfo &table, QString &sql, QVariantList &binds, QString &error) const
{
    QStringList parts;
    for (const Condition &condition : m_conditions) {
        if (condition.op == Op::AnyTextContains || condition.op == Op::FullTextMatch) {
            if (!textSearchSql(table, condition, parts, binds, error))
                return false;
            continue;
        }
        // Only a field found in the table is used, and the column is quoted from the table's own
        // name for it, never from the condition's text.
        const int index = table.fieldIndex(condition.field);
        if (index < 0) {
            error = QStringLiteral("The table %1 has no field %2").arg(table.name, condition.field);
            return false;
        }
        const FieldInfo &field = table.fields[index];
        const QString column = QLatin1Char('"') + field.name + QLatin1Char('"');
        // Comparisons bind the value converted for storage; the LIKE cases below bind the raw
        // string instead, so the caller's % and _ stay pattern characters.
        const QVariant stored = toStorage(field, condition.value);
        switch (condition.op) {
        case Op::Equal:
            parts << column + QLatin1String(" = ?");
            binds << stored;
            break;
        case Op::NotEqual:
            // Like the original engine, an empty field differs from every non-empty value.
            parts << QStringLiteral("IFNULL(%1, '') <> IFNULL(?, '')").arg(column);
            binds << stored;
            break;
        case Op::Less:
            parts << column + QLatin1String(" < ?");
            binds << stored;
            break;
        case Op::LessOrEqual:
            parts << column + QLatin1String(" <= ?");
            binds << stored;
            break;
        case Op::Greater:
            parts << column + QLatin1String(" > ?");
            binds << stored;
            break;
        case Op::GreaterOrEqual:
            parts << column + QLatin1String(" >= ?");
            binds << stored;
            break;
        case Op::Like:
            parts << column + QLatin1String(" LIKE ? ESCAPE '\\'");
            binds << condition.value.toString();
            break;
        case Op::LikeNoCase:
            parts << QStringLiteral("UPPER(%1) LIKE UPPER(?) ESCAPE '\\'").arg(column);
            binds << condition.value.toString();
            break;
        case Op::AnyTextContains:
        case Op::FullTextMatch:
            break; // handled above
        // HasText and IsEmpty bind nothing, so any value given with them is ignored; NULL and ''
        // both count as empty.
        case Op::HasText:
            parts << QStringLiteral("IFNULL(%1, '') <> ''").arg(column);
            break;
        case Op::IsEmpty:
            parts << QStringLiteral("IFNULL(%1, '') = ''").arg(column);
            break;
        }
    }
    sql = parts.join(QStringLiteral(" AND "));
    return true;
}

// Conditions are compared pairwise in order, so the same conditions added in a different order
// make unequal filters.
bool Filter::operator==(const Filter &other) const
{
    if (m_conditions.size() != other.m_conditions.size())
        return false;
    for (int i = 0; i < m_conditions.size(); ++i) {
        const Condition &a = m_conditions[i];
        const Condition &b = other.m_conditions[i];
        if (a.field != b.field || a.op != b.op || a.value != b.value)
            return false;
    }
    return true;
}

} // namespace Orvo::Store

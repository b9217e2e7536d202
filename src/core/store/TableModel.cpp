/*
 * Presents a Table's rows as a Qt table model. Each listed Column names a field, and that field is
 * resolved once to a field index so that stored rows can be read by position. While the table is
 * in Insert state, the model shows one extra row past recordCount, and that row is read from the
 * table's current values. The signals wired up in attach keep the model in step with the table:
 * rowsReset resets the model, a state change inserts or removes the extra row, and a current-row
 * change repaints one row.
 */
#include "core/store/TableModel.h"

#include "core/platform/DateTexts.h"
#include "core/store/Table.h"

#include <QDate>
#include <QFont>
#include <QLocale>
#include <QTime>

namespace Orvo::Store {

TableModel::TableModel(Table &table, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_table(&table), m_columns(std::move(columns))
{
    // data indexes m_fieldIndexes by column, so attach must fill it before any view asks for data.
    attach();
}

void TableModel::setTable(Table &table)
{
    // Pointing at the same table again returns early; otherwise attach would connect every signal
    // a second time and each change would be handled twice.
    if (&table == m_table)
        return;
    // Cuts every link from the old table to this model, including the lambdas, before the new
    // table is attached.
    disconnect(m_table, nullptr, this, nullptr);
    beginResetModel();
    m_table = &table;
    attach();
    endResetModel();
}

void TableModel::attach()
{
    // Field positions differ from table to table, and a field the table lacks maps to -1.
    m_fieldIndexes.clear();
    for (const Column &column : m_columns)
        m_fieldIndexes << m_table->info().fieldIndex(column.field);
    // Read before connecting, so a table that is already adding a row shows its extra row from the
    // start.
    m_adding = m_table->state() == Table::State::Insert;
    connect(m_table, &Table::rowsReset, this, [this] {
        beginResetModel();
        m_adding = m_table->state() == Table::State::Insert;
        endResetModel();
    });
    connect(m_table, &Table::stateChanged, this, &TableModel::followState);
    connect(m_table, &Table::currentChanged, this, [this] {
        // The row to repaint is the extra row while adding, else the table's position. For
        // example, with 5 stored rows and one being added, row 5 repaints. A position such as -1
        // repaints nothing.
        const int row = m_adding ? m_table->recordCount() : m_table->position();
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

// A row being added shows below the stored ones until it is posted or cancelled, as a grid
// over a table shows it; the stored rows stay in view meanwhile.
void TableModel::followState()
{
    const bool adding = m_table->state() == Table::State::Insert;
    // Only a switch into or out of Insert changes the row count; other state changes leave the
    // rows as they are.
    if (adding == m_adding)
        return;
    const int row = m_table->recordCount();
    if (adding) {
        beginInsertRows({}, row, row);
        // m_adding flips between begin and end, so rowCount already counts the new row when
        // endInsertRows notifies the views, and no longer counts it after endRemoveRows.
        m_adding = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_adding = false;
        endRemoveRows();
    }
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table->recordCount() + (m_adding ? 1 : 0);
}

bool TableModel::isNewRow(int row) const { return m_adding && row == m_table->recordCount(); }

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// With no format, dates and times take the grids' own form. A given format is applied in the
// English locale, so month and day names stay English. Booleans read True or False, and anything
// else uses QVariant's toString.
QString TableModel::displayText(const QVariant &value, const QString &format)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return format.isEmpty() ? Platform::DateTexts().date(value.toDate(), Platform::DateTexts::Place::Grid)
                                : QLocale(QLocale::English).toString(value.toDate(), format);
    case QMetaType::QTime:
        return format.isEmpty() ? Platform::DateTexts().time(value.toTime(), Platform::DateTexts::Place::Grid)
                                : QLocale(QLocale::English).toString(value.toTime(), format);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const Column &column = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // The row being added is not stored yet, so its value comes from the table's current
        // record, looked up by field name.
        if (isNewRow(index.row()))
            return displayText(m_table->value(column.field), column.format);
        return displayText(m_table->valueAt(index.row(), m_fieldIndexes[index.column()]), column.format);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    case Qt::BackgroundRole:
        // The callback is asked about each row every time a background is wanted; with no
        // callback, rows keep the view's background.
        if (m_highlight && m_highlight(index.row()))
            return m_highlightColour;
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags;
}

bool TableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    // Only titles of existing horizontal sections change; any other request returns false and
    // leaves the headers unchanged.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_columns[section].title = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

void TableModel::setHighlight(std::function<bool(int)> pick, const QColor &colour)
{
    // A reset makes views ask again for every row's background, since any row may now be picked.
    beginResetModel();
    m_highlight = std::move(pick);
    m_highlightColour = colour;
    endResetModel();
}

} // namespace Orvo::Store

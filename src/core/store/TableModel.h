#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <functional>

namespace Orvo::Store {

class Table;

/// Shows a table's rows in a grid: one column per listed field, rows in the table's order
/// under its filters. Rows are read on demand, so a long table scrolls without a pause.
class TableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QString format = {}; // for dates and times: a fixed QDateTime format; empty: the grids' own
    };

    TableModel(Table &table, QList<Column> columns, QObject *parent = nullptr);

    Table &table() const { return *m_table; }
    void setTable(Table &table); // a page may point its grid at a search query's table
    const QList<Column> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    /// Rows may be dragged: a view that allows dragging carries them (messages to a folder).
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    /// A column's title in another interface language.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

    /// Paints rows the callback picks with the given background (the calendar's day rows).
    void setHighlight(std::function<bool(int row)> pick, const QColor &colour);

    static QString displayText(const QVariant &value, const QString &format = {});
    /// True for the extra last row that shows a row being added, before it is stored.
    bool isNewRow(int row) const;

private:
    void attach();
    void followState();

    Table *m_table;
    QList<Column> m_columns;
    QList<int> m_fieldIndexes;
    std::function<bool(int)> m_highlight;
    QColor m_highlightColour;
    bool m_adding = false;
};

} // namespace Orvo::Store

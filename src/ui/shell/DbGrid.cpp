/*
 * Shows a Store::Table through a read-only TableModel and keeps the view's current row and the
 * table's position in step, both ways. A selection change moves the table; the table's
 * currentChanged signal and a model reset bring the selection back to the table's position. Both
 * directions share the m_syncing flag, so one move does not echo back through the other. setTable
 * swaps the table under the same model and rewires the currentChanged connection to the new table.
 */
#include "ui/shell/DbGrid.h"

#include "core/store/Table.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace Orvo::Ui {

DbGrid::DbGrid(Store::Table &table, QList<Store::TableModel::Column> columns, QWidget *parent)
    : QTableView(parent), m_model(new Store::TableModel(table, std::move(columns), this))
{
    setModel(m_model);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setAlternatingRowColors(false);
    // Addresses and notes stay on one line, cut at the column's edge, not wrapped out of view.
    setWordWrap(false);
    // Rows have a fixed height of one text line plus 6 pixels; a 14-pixel font height gives
    // 20-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    setStyleSheet(QStringLiteral(
        "QTableView { selection-background-color: rgb(221,215,176); selection-color: black; }"));

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The flag stops the echo: moving the table raises currentChanged, and followTable
                // would otherwise set the selection again while this handler is still running.
                if (m_syncing || !current.isValid())
                    return;
                m_syncing = true;
                m_model->table().moveTo(current.row());
                m_syncing = false;
            });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::followTable);
    connectTable();
    followTable();
}

void DbGrid::connectTable()
{
    // Drops the connection to the previous table first, so moves on that table no longer drive
    // this grid.
    disconnect(m_tableConnection);
    m_tableConnection = connect(&m_model->table(), &Store::Table::currentChanged, this, &DbGrid::followTable);
}

void DbGrid::setTable(Store::Table &table)
{
    m_model->setTable(table);
    connectTable();
    followTable();
}

void DbGrid::followTable()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const int row = m_model->table().position();
    // A position outside the rows, such as -1 on an empty table, clears the selection instead.
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex index = m_model->index(row, 0);
        selectionModel()->setCurrentIndex(index,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    } else {
        selectionModel()->clearSelection();
    }
    m_syncing = false;
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    // Delete is only reported; it is not passed on to the view.
    if (event->key() == Qt::Key_Delete) {
        emit deletePressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Only a double-click on a row is reported; a double-click on the blank area below the last
    // row is not.
    if (indexAt(event->position().toPoint()).isValid())
        emit rowDoubleClicked();
}

} // namespace Orvo::Ui

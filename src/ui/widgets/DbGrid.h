#pragma once

#include "core/store/TableModel.h"

#include <QTableView>
#include <functional>

class QMimeData;

namespace Orvo::Ui {

/// A read-only grid over a table, selecting whole rows: the selected row is the table's
/// current row and follows it both ways. Among several selected rows the current one is
/// outlined. The Delete key and a double-click are reported.
class DbGrid final : public QTableView {
    Q_OBJECT
public:
    DbGrid(Store::Table &table, QList<Store::TableModel::Column> columns, QWidget *parent = nullptr);

    Store::TableModel &model() const { return *m_model; }
    /// Points the grid at another table with the same columns (a search query's rows).
    void setTable(Store::Table &table);

    /// Lets the user select several rows (Shift and Ctrl with the mouse and the arrows,
    /// Ctrl+A) while the current row stays the table's current row.
    void allowSeveralRows();
    /// The table's row ids of the selected rows, in the grid's order.
    QList<qint64> selectedRowIds() const;
    /// Lets the selected rows be dragged once the mouse has moved past the drag threshold;
    /// `carry` makes what the drag carries.
    void allowRowDrag(std::function<QMimeData *()> carry);

signals:
    void deletePressed();
    void rowDoubleClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void followTable();
    void connectTable();
    static bool spansSeveralRows(const QItemSelection &selection);

    Store::TableModel *m_model;
    std::function<QMimeData *()> m_dragCarry;
    QMetaObject::Connection m_tableConnection;
    bool m_syncing = false;
};

} // namespace Orvo::Ui

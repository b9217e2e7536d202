#pragma once

#include "core/store/TableModel.h"

#include <QTableView>

namespace Orvo::Ui {

/// A read-only grid over a table, selecting whole rows: the selected row is the table's
/// current row and follows it both ways. The Delete key and a double-click are reported.
class DbGrid final : public QTableView {
    Q_OBJECT
public:
    DbGrid(Store::Table &table, QList<Store::TableModel::Column> columns, QWidget *parent = nullptr);

    Store::TableModel &model() const { return *m_model; }
    /// Points the grid at another table with the same columns (a search query's rows).
    void setTable(Store::Table &table);

signals:
    void deletePressed();
    void rowDoubleClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void followTable();
    void connectTable();

    Store::TableModel *m_model;
    QMetaObject::Connection m_tableConnection;
    bool m_syncing = false;
};

} // namespace Orvo::Ui

#include "ui/widgets/DbGrid.h"

#include "core/store/Table.h"

#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace Orvo::Ui {

DbGrid::DbGrid(Store::Table &table, QList<Store::TableModel::Column> columns, QWidget *parent)
    : QTableView(parent), m_model(new Store::TableModel(table, std::move(columns), this))
{
    setModel(m_model);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setAlternatingRowColors(false);
    // Tab moves on to the next control, as in any list; the arrow keys move between rows.
    setTabKeyNavigation(false);
    // Addresses and notes stay on one line, cut at the column's edge, not wrapped out of view.
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    setStyleSheet(QStringLiteral(
        "QTableView { selection-background-color: rgb(221,215,176); selection-color: black; }"));

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncing || !current.isValid() || m_model->isNewRow(current.row()))
                    return;
                m_syncing = true;
                m_model->table().moveTo(current.row());
                m_syncing = false;
            });
    // Assistive technology selects a row through the selection model without moving the
    // current index: the selected row becomes the current one all the same, so the commands
    // that act on the current row act on the one the user chose.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_syncing)
            return;
        // One row is one range; a selection of a whole large folder is not walked row by row.
        const QItemSelection selection = selectionModel()->selection();
        if (selection.isEmpty() || spansSeveralRows(selection))
            return;
        const QModelIndex row = m_model->index(selection.first().top(), 0);
        if (row.row() != selectionModel()->currentIndex().row())
            selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::followTable);
    connectTable();
    followTable();
}

void DbGrid::connectTable()
{
    disconnect(m_tableConnection);
    m_tableConnection = connect(&m_model->table(), &Store::Table::currentChanged, this, &DbGrid::followTable);
}

void DbGrid::setTable(Store::Table &table)
{
    m_model->setTable(table);
    connectTable();
    followTable();
}

void DbGrid::allowSeveralRows() { setSelectionMode(ExtendedSelection); }

QList<qint64> DbGrid::selectedRowIds() const
{
    // The ranges, not selectedRows(): a selection of every row of a large folder is one
    // range, not an index for each of its cells.
    QList<int> rows;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<qint64> ids;
    ids.reserve(rows.size());
    for (int row : std::as_const(rows)) {
        const qint64 id = m_model->isNewRow(row) ? -1 : m_model->table().rowIdAt(row);
        if (id >= 0)
            ids << id;
    }
    return ids;
}

void DbGrid::allowRowDrag(std::function<QMimeData *()> carry)
{
    m_dragCarry = std::move(carry);
    // The view's own drag keeps a selection of several rows when one of them is pressed, and
    // starts past the system's drag threshold.
    setDragEnabled(true);
    setDragDropMode(DragOnly);
}

void DbGrid::startDrag(Qt::DropActions)
{
    QMimeData *carried = m_dragCarry ? m_dragCarry() : nullptr;
    if (!carried)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(carried);
    drag->exec(Qt::MoveAction);
}

void DbGrid::followTable()
{
    if (m_syncing)
        return;
    m_syncing = true;
    // A row being added is the one the user works on, so it is the one marked.
    const Store::Table &table = m_model->table();
    const int row = table.state() == Store::Table::State::Insert ? table.recordCount() : table.position();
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

bool DbGrid::spansSeveralRows(const QItemSelection &selection)
{
    return selection.size() > 1
        || (selection.size() == 1 && selection.first().top() != selection.first().bottom());
}

void DbGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // With several rows selected they all share one colour, yet the preview and the commands
    // that act on one row (Reply, Print) follow the current one: outline it so it shows.
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !spansSeveralRows(selectionModel()->selection()))
        return;
    const QRect cell = visualRect(current);
    if (!cell.isValid())
        return;
    const QRect row(0, cell.top(), viewport()->width(), cell.height());
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DashLine));
    painter.drawRect(row.adjusted(0, 0, -1, -1));
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        emit deletePressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        emit rowDoubleClicked();
}

} // namespace Orvo::Ui

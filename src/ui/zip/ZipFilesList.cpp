/*
 * An owner-drawn list of the open archive's entries. ZipEntryModel holds its own copy of the
 * entries and resets the view whenever they are replaced. ZipFilesList shows that model in a
 * QListView and draws each row through RowPainter, which takes its column positions and widths
 * from a QHeaderView that lives outside the list. Resizing a header section repaints the viewport,
 * so the cells follow the header. data() gives a single joined string per row for display and
 * assistive text, although the painter draws its own per-column text. selectedRows() returns the
 * selection as sorted row numbers, and releasing Delete emits deleteReleased().
 */
#include "ui/zip/ZipFilesList.h"

#include "core/zip/ZipFormat.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace Orvo::Ui {

using Zip::ZipFormat::Column;

void ZipEntryModel::setEntries(const QList<Zip::ZipEntry> &entries)
{
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

int ZipEntryModel::rowCount(const QModelIndex &parent) const
{
    // This is a flat list model: only the invisible root has rows, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ZipEntryModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end get no data, which covers an index left over from before the entries were
    // replaced.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        // Assistive tools read the whole row.
        QStringList columns;
        // Columns 0 through Column::Disk, inclusive, are trimmed and joined with two spaces into
        // one line of text.
        for (int column = 0; column <= int(Column::Disk); ++column)
            columns << Zip::ZipFormat::columnText(m_entries[index.row()], Column(column)).trimmed();
        return columns.join(QStringLiteral("  "));
    }
    return {};
}

namespace {

class RowPainter final : public QStyledItemDelegate {
public:
    RowPainter(QHeaderView *header, ZipEntryModel &model, QObject *parent)
        : QStyledItemDelegate(parent), m_header(header), m_model(model)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        // The background is filled first with the highlight or base brush, so a row with no entry
        // still clears to the right colour.
        painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        if (index.row() >= m_model.entries().size())
            return;
        const Zip::ZipEntry &entry = m_model.entries()[index.row()];
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        for (int section = 0; section < m_header->count(); ++section) {
            // sectionViewportPosition follows the header's scroll offset and section order, so
            // each cell starts where its header section is drawn; cell left = row left + that
            // position.
            const int left = m_header->sectionViewportPosition(section);
            const QRect cell(option.rect.left() + left, option.rect.top(), m_header->sectionSize(section),
                             option.rect.height());
            // The section index is used directly as the Column, so the header's sections must be
            // in Column order.
            const Column column = Column(section);
            // Text is inset 4 px on each side, while the clip is the full cell, so long text is
            // cut at the column edge instead of running into the next one.
            const QRect inner = cell.adjusted(4, 0, -4, 0);
            // save() and restore() keep each cell's clip from carrying over to the next cell or to
            // the focus frame.
            painter->save();
            painter->setClipRect(cell);
            painter->drawText(inner,
                              Qt::AlignVCenter
                                  | (Zip::ZipFormat::leftAligned(column) ? Qt::AlignLeft : Qt::AlignRight),
                              Zip::ZipFormat::columnText(entry, column));
            painter->restore();
        }
        // The focused row gets a 1 px dotted frame in the text colour, inset by one pixel so it
        // stays inside the row.
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Each row is as wide as all header sections together and 16 px tall; setUniformItemSizes
        // lets the view rely on that one size.
        return {m_header->length(), 16};
    }

private:
    QHeaderView *m_header;
    ZipEntryModel &m_model;
};

} // namespace

ZipFilesList::ZipFilesList(QHeaderView *header, QWidget *parent) : QListView(parent), m_model(this)
{
    setModel(&m_model);
    setItemDelegate(new RowPainter(header, m_model, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    // The horizontal scroll bar is off because the row width follows the header.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont small = font();
    // The list uses a 10 px font, which fits the 16 px rows from sizeHint.
    small.setPixelSize(10);
    setFont(small);
    // A resized section changes every row's cells, so the whole viewport is repainted.
    connect(header, &QHeaderView::sectionResized, viewport(), qOverload<>(&QWidget::update));
}

QList<int> ZipFilesList::selectedRows() const
{
    QList<int> rows;
    // In this one-column list each selected row gives one index, so every row appears once.
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows << index.row();
    // Rows are sorted ascending whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ZipFilesList::keyReleaseEvent(QKeyEvent *event)
{
    // The signal is emitted on key release, before the base class handles the event.
    if (event->key() == Qt::Key_Delete)
        emit deleteReleased();
    QListView::keyReleaseEvent(event);
}

} // namespace Orvo::Ui

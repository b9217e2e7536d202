#pragma once

#include "core/zip/ZipTypes.h"

#include <QAbstractListModel>
#include <QListView>

class QHeaderView;

namespace Orvo::Ui {

/// The entries of the open archive, one row each, in the order the window sorted them.
class ZipEntryModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setEntries(const QList<Zip::ZipEntry> &entries);
    const QList<Zip::ZipEntry> &entries() const { return m_entries; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Zip::ZipEntry> m_entries;
};

/// The owner-drawn entry list: each row is painted column by column under the sections of
/// the header above it, clipped to each section.
class ZipFilesList final : public QListView {
    Q_OBJECT
public:
    ZipFilesList(QHeaderView *header, QWidget *parent = nullptr);
    ZipEntryModel &entries() { return m_model; }
    QList<int> selectedRows() const;

signals:
    void deleteReleased();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    ZipEntryModel m_model;
};

} // namespace Orvo::Ui

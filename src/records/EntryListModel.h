#pragma once

#include "RecordStore.h"

#include <QAbstractTableModel>
#include <QHash>
#include <vector>

// The entry list of a manager window. Opening reads only the ids the filter
// lists (one query); the texts of the rows are read a page at a time when a
// view first asks for them, so a book of 50,000 entries opens at the cost of
// its ids and the rows on screen. Rows are in id order, so a new entry is the
// last row.
class EntryListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int PageSize = 128;

    explicit EntryListModel(RecordStore& store, QObject* parent = nullptr);

    void open(const EntryFilter& filter);
    // Reads the same filter again.
    void refresh() { open(m_filter); }

    bool isEmpty() const { return m_ids.empty(); }
    int recordCount() const { return int(m_ids.size()); }
    // The entry id of a row (0 when out of range).
    qint64 idAt(int row) const;
    // The row of an entry id, -1 when the list does not hold it.
    int rowOfId(qint64 id) const;
    // The category id of a row (0 when out of range).
    qint64 categoryIdAt(int row) const;
    // The text of a list column of a row, by the column's stored field name.
    QString textAt(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const EntryListRow* rowAt(int row) const;

    RecordStore& m_store;
    EntryFilter m_filter;
    std::vector<qint64> m_ids;
    // Pages of rows read so far, by page number; dropped as a whole when too many.
    mutable QHash<int, QHash<qint64, EntryListRow>> m_pages;
};

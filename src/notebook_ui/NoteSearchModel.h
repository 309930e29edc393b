#pragma once

#include "NoteStore.h"

#include <QAbstractTableModel>
#include <vector>

// The search result of the notebook (qry2): the rows whose names matched,
// one column "标题". Rows cannot be added or removed through the grid.
class NoteSearchModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void Open(std::vector<NoteRow> rows);
    void Close();
    bool IsOpen() const { return m_open; }

    const NoteRow& Row(int row) const { return m_rows.at(size_t(row)); }
    bool HasRow(int row) const { return row >= 0 && row < int(m_rows.size()); }
    void SetName(int row, const QString& name);
    void SetParentNode(int row, qint64 lb);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<NoteRow> m_rows;
    bool m_open = false;
};

#pragma once

#include "NoteStore.h"

#include <QAbstractTableModel>
#include <vector>

// The search result of the notebook: the rows whose names matched,
// one column "标题". Rows cannot be added or removed through the grid.
class NoteSearchModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void open(std::vector<NoteRow> rows);
    void close();
    bool isOpen() const { return m_open; }

    const NoteRow& noteAt(int row) const { return m_rows.at(size_t(row)); }
    bool hasRow(int row) const { return row >= 0 && row < int(m_rows.size()); }
    void setName(int row, const QString& name);
    void setParentNode(int row, qint64 parentId);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<NoteRow> m_rows;
    bool m_open = false;
};

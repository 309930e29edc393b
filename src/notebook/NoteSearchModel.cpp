/*
 * A flat, one-column Qt table model over a list of NoteRow values, used to show note search
 * results. open and close replace the whole list and record whether a result set is showing.
 * setName and setParentNode change a single row in place. The overrides serve names to views and
 * add no rows of their own.
 */
#include "NoteSearchModel.h"

void NoteSearchModel::open(std::vector<NoteRow> rows)
{
    // Wrapping the swap in a model reset makes attached views drop every index they hold into the
    // old rows before m_rows is replaced.
    beginResetModel();
    m_rows = std::move(rows);
    m_open = true;
    endResetModel();
}

void NoteSearchModel::close()
{
    // Clearing is also a reset, so views never keep indexes into rows that no longer exist; m_open
    // going false is what isOpen reports afterwards.
    beginResetModel();
    m_rows.clear();
    m_open = false;
    endResetModel();
}

void NoteSearchModel::setName(int row, const QString& name)
{
    // Out-of-range rows, negative ones included, are ignored silently.
    if (!hasRow(row))
        return;
    m_rows[size_t(row)].name = name;
    // Only column 0 exists, so one index covers both the display and the tooltip roles that data()
    // derives from the name.
    emit dataChanged(index(row, 0), index(row, 0));
}

void NoteSearchModel::setParentNode(int row, qint64 parentId)
{
    // No dataChanged here: data() never shows parentId, so views have nothing to refresh.
    if (hasRow(row))
        m_rows[size_t(row)].parentId = parentId;
}

int NoteSearchModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a child level was asked for; the model is flat, so only the invisible
    // root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int NoteSearchModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant NoteSearchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !hasRow(index.row()) || index.column() != 0)
        return {};
    // The tooltip repeats the name, so a name too long for the column can still be read in full.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_rows[size_t(index.row())].name;
    return {};
}

QVariant NoteSearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return QStringLiteral("标题");
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags NoteSearchModel::flags(const QModelIndex& index) const
{
    // Cells can be selected but carry no editable flag, so the grid never edits names.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

/*
 * Serves a manager window's entry list from a RecordStore. open asks the store for the ids that
 * match a filter and resets the model. Cells are filled lazily by rowAt, which loads the whole
 * 128-row page that holds a row through entryRows and caches it by page number. m_pages is mutable
 * so that const view calls can fill it, and open clears it so that no page from an old filter
 * survives. Column count, titles and field lookup come from the store's BookInfo columns.
 */
#include "EntryListModel.h"

#include "UserError.h"

#include <algorithm>

namespace {
// At most 64 pages (8192 rows) are cached; when one more page is needed, all cached pages are
// dropped at once.
constexpr int MaxCachedPages = 64;
}

EntryListModel::EntryListModel(RecordStore& store, QObject* parent)
    : QAbstractTableModel(parent), m_store(store)
{}

void EntryListModel::open(const EntryFilter& filter)
{
    // The ids are read before beginResetModel, so if the store throws, the model and its views
    // stay as they were.
    std::vector<qint64> ids = m_store.entryIds(filter);
    beginResetModel();
    m_filter = filter;
    m_ids = std::move(ids);
    m_pages.clear();
    endResetModel();
}

qint64 EntryListModel::idAt(int row) const
{
    return row >= 0 && row < recordCount() ? m_ids[size_t(row)] : 0;
}

int EntryListModel::rowOfId(qint64 id) const
{
    // The binary search relies on m_ids being in ascending order. With ids {3,7,9}, id 7 gives row
    // 1; id 8 lands on 9, so the result is -1.
    const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    return it != m_ids.end() && *it == id ? int(it - m_ids.begin()) : -1;
}

const EntryListRow* EntryListModel::rowAt(int row) const
{
    if (row < 0 || row >= recordCount())
        return nullptr;
    // For example, row 300 is on page 2, which covers rows 256 to 383; with only 300 records, end
    // is clipped to 300.
    const int page = row / PageSize;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        if (m_pages.size() >= MaxCachedPages)
            m_pages.clear();
        const int begin = page * PageSize;
        const int end = std::min(recordCount(), begin + PageSize);
        const std::vector<qint64> ids(m_ids.begin() + begin, m_ids.begin() + end);
        QHash<qint64, EntryListRow> rows;
        try {
            rows = m_store.entryRows(ids);
        } catch (const UserError&) {
            // A failed read shows empty cells; the next refresh tries again.
        }
        // A failed read still caches an empty page, so its rows stay blank until open clears the
        // cache.
        it = m_pages.insert(page, std::move(rows));
    }
    const auto r = it->constFind(m_ids[size_t(row)]);
    // An id with no row in the page, such as an entry deleted since open, gives nullptr and an
    // empty cell.
    return r == it->constEnd() ? nullptr : &*r;
}

qint64 EntryListModel::categoryIdAt(int row) const
{
    const EntryListRow* r = rowAt(row);
    return r ? r->categoryId : 0;
}

QString EntryListModel::textAt(int row, const QString& field) const
{
    const EntryListRow* r = rowAt(row);
    if (!r)
        return {};
    const auto& columns = m_store.info().columns;
    // The field is matched against the list columns because texts are indexed by column position;
    // a field that is not a list column gives an empty string.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].field == field)
            return r->texts.value(int(i));
    return {};
}

int EntryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

int EntryListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_store.info().columns.size());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    // The tooltip shows the same text as the cell, so a cut-off value can be read in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const EntryListRow* r = rowAt(index.row());
    return r ? r->texts.value(index.column()) : QString();
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const auto& columns = m_store.info().columns;
    // Vertical headers and sections out of range fall back to the base class, which numbers the
    // rows.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns[size_t(section)].title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

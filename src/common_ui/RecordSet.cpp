/*
 * Holds table rows as field-name maps and exposes them as a Qt table model with a current row and
 * a Closed, Browse, Editing or Inserting state. The first change in Browse copies the row so that
 * cancel can restore it. post() passes a copy of the row through the hooks and only then stores
 * it; moving to another row, appending and sorting all post first and stop when that fails. The
 * vertical header shows a state mark on the current row, so every state or current-row change
 * emits headerDataChanged.
 */
#include "RecordSet.h"

#include <algorithm>
#include <numeric>

namespace {
// Header marks of the current row in Browse, Inserting and Editing.
const QString IndicatorBrowse = QStringLiteral("▶");
const QString IndicatorInserting = QStringLiteral("*");
const QString IndicatorEditing = QStringLiteral("I");
} // namespace

RecordSet::RecordSet(QList<RecordField> fields, QObject* parent)
    : QAbstractTableModel(parent), m_fields(std::move(fields))
{}

void RecordSet::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
}

void RecordSet::open(QList<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_before.clear();
    m_rowBeforeInsert = -1;
    m_state = State::Browse;
    // A newly opened set starts on its first row, or on none (-1) when it is empty.
    m_current = m_rows.isEmpty() ? -1 : 0;
    endResetModel();
    emit stateChanged();
    emit currentRowChanged(m_current);
}

void RecordSet::close()
{
    beginResetModel();
    m_rows.clear();
    m_before.clear();
    m_rowBeforeInsert = -1;
    m_state = State::Closed;
    m_current = -1;
    endResetModel();
    emit stateChanged();
    emit currentRowChanged(m_current);
}

int RecordSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name == name)
            return i;
    return -1;
}

bool RecordSet::setCurrentRow(int row)
{
    // While removeRowAt runs, a view's attempt to move its current row is answered with true and
    // has no effect, so only the record set picks the new current row.
    if (m_removingRow)
        return true;
    if (row < 0 || row >= m_rows.size())
        return false;
    if (row == m_current)
        return true;
    // A pending edit must post before its row is left; when a hook refuses, the current row stays
    // where it is.
    if (!post())
        return false;
    moveCurrent(row);
    return true;
}

RecordSet::Row RecordSet::currentValues() const
{
    return m_current >= 0 ? m_rows.at(m_current) : Row();
}

void RecordSet::setValue(const QString& field, const QVariant& value)
{
    if (m_current < 0)
        return;
    // Only the first change in Browse copies the untouched row for cancel(); later changes in
    // Editing keep that copy, and an inserted row needs none.
    if (m_state == State::Browse) {
        m_before = m_rows.at(m_current);
        setState(State::Editing);
    }
    // insert also accepts a name that is not a field; such a value has no column, so no
    // dataChanged is emitted for it.
    m_rows[m_current].insert(field, value);
    const int column = fieldIndex(field);
    if (column >= 0)
        emit dataChanged(index(m_current, column), index(m_current, column));
}

bool RecordSet::append()
{
    if (!isOpen() || !post())
        return false;
    // beforeInsert may veto the append; any pending edit has already been posted by then.
    if (m_hooks.beforeInsert && !m_hooks.beforeInsert())
        return false;
    Row row;
    for (const RecordField& f : m_fields)
        row.insert(f.name, QVariant());
    if (m_hooks.newRecord)
        m_hooks.newRecord(row);
    // The new row always goes at the end, whatever the sort order; with 3 rows it becomes row 3.
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(row);
    endInsertRows();
    // Remembered so that cancel() can return to this row.
    m_rowBeforeInsert = m_current;
    m_before.clear();
    setState(State::Inserting);
    moveCurrent(at);
    return true;
}

bool RecordSet::post()
{
    // In Browse or Closed there is nothing to post, which counts as success.
    if (!isEditing())
        return true;
    // The hooks work on a copy: a refusal or a failure leaves the user's input as it was typed.
    Row row = m_rows.at(m_current);
    if (m_hooks.beforePost && !m_hooks.beforePost(row))
        return false;
    const bool inserted = m_state == State::Inserting;
    // If save throws, the stored row and the state stay as they were, because nothing has been
    // assigned yet.
    if (m_hooks.save)
        m_hooks.save(row, inserted);
    m_rows[m_current] = row;
    m_before.clear();
    m_rowBeforeInsert = -1;
    emitRowChanged(m_current);
    setState(State::Browse);
    if (m_hooks.afterPost)
        m_hooks.afterPost(row);
    return true;
}

void RecordSet::cancel()
{
    if (m_state == State::Inserting) {
        const int at = m_current;
        removeRowAt(at);
        // Goes back to the row that was current before append; when that was -1 or is now out of
        // range, it goes to the last row. For example, -1 with 4 rows left gives 3, and an empty
        // set gives -1.
        const int back = m_rowBeforeInsert >= 0 && m_rowBeforeInsert < m_rows.size() ? m_rowBeforeInsert
                                                                                     : int(m_rows.size()) - 1;
        m_rowBeforeInsert = -1;
        // With the current row cleared, moveCurrent skips the removed row's header and emits
        // currentRowChanged for any target except -1.
        m_current = -1;
        setState(State::Browse);
        moveCurrent(back);
    } else if (m_state == State::Editing) {
        m_rows[m_current] = m_before;
        m_before.clear();
        emitRowChanged(m_current);
        setState(State::Browse);
    }
}

bool RecordSet::removeCurrent()
{
    // Deleting an unsaved new row only discards it, and no delete hooks run.
    if (m_state == State::Inserting) {
        cancel();
        return true;
    }
    // A pending edit is undone first, so the hooks receive the row as it was last saved.
    if (m_state == State::Editing)
        cancel();
    if (m_current < 0)
        return false;
    const Row row = m_rows.at(m_current);
    if (m_hooks.beforeDelete && !m_hooks.beforeDelete(row))
        return false;
    if (m_hooks.remove)
        m_hooks.remove(row);
    const int at = m_current;
    removeRowAt(at);
    m_current = -1;
    // Stays on the same index, which now holds the next row, or else moves to the new last row.
    // Deleting row 4 of 5 moves to row 3, and deleting the only row leaves -1.
    moveCurrent(std::min(at, int(m_rows.size()) - 1));
    if (m_hooks.afterDelete)
        m_hooks.afterDelete(row);
    return true;
}

QVariant RecordSet::sum(const QString& field) const
{
    // A value that does not convert to a number adds 0, and an empty set sums to 0.0.
    return std::accumulate(m_rows.cbegin(), m_rows.cend(), 0.0,
                           [&](double total, const Row& row) { return total + row.value(field).toDouble(); });
}

QString RecordSet::indicatorMark(int row) const
{
    // Only the current row gets a mark; every other row's header is empty.
    if (row != m_current || row < 0)
        return {};
    switch (m_state) {
    case State::Inserting:
        return IndicatorInserting;
    case State::Editing:
        return IndicatorEditing;
    default:
        return IndicatorBrowse;
    }
}

int RecordSet::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordSet::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant RecordSet::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const RecordField& field = m_fields.at(index.column());
    const QVariant value = m_rows.at(index.row()).value(field.name);
    switch (role) {
    case Qt::DisplayRole:
        // A field with decimals >= 0 is shown with fixed decimals, so 2 turns 3.5 into "3.50";
        // null or empty values stay blank.
        if (field.decimals >= 0 && !value.isNull() && !value.toString().isEmpty())
            return QString::number(value.toDouble(), 'f', field.decimals);
        return value.toString();
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        if (field.decimals >= 0)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant RecordSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_fields.size() ? m_fields.at(section).caption : QString();
    // Vertical sections show the current row's state mark.
    return indicatorMark(section);
}

Qt::ItemFlags RecordSet::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_fields.at(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordSet::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the current row takes edits; other rows return false even for editable fields.
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
        index.row() != m_current || !m_fields.at(index.column()).editable)
        return false;
    const QString& name = m_fields.at(index.column()).name;
    // An empty string is stored as null, so clearing a cell leaves a null value.
    const QVariant stored =
        value.typeId() == QMetaType::QString && value.toString().isEmpty() ? QVariant() : value;
    // The null comparison stops a null and a non-null value that compare equal from counting as
    // unchanged.
    if (stored == m_rows.at(m_current).value(name) &&
        stored.isNull() == m_rows.at(m_current).value(name).isNull())
        return true; // unchanged: leaving a cell without typing starts no edit
    setValue(name, stored);
    return true;
}

void RecordSet::sort(int column, Qt::SortOrder order)
{
    // Sorting posts a pending edit first; a refused post or an unknown column leaves the order as
    // it is.
    if (column < 0 || column >= m_fields.size() || !post())
        return;
    const QString& name = m_fields.at(column).name;
    emit layoutAboutToBeChanged();
    QList<int> positions(m_rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    // Values that QVariant cannot order are compared as text, and stable_sort keeps equal rows in
    // their previous order in both directions.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        const QVariant va = m_rows.at(a).value(name);
        const QVariant vb = m_rows.at(b).value(name);
        const auto c = QVariant::compare(va, vb);
        const bool less = c == QPartialOrdering::Less ||
                          (c == QPartialOrdering::Unordered && va.toString() < vb.toString());
        const bool greater = c == QPartialOrdering::Greater ||
                             (c == QPartialOrdering::Unordered && va.toString() > vb.toString());
        return order == Qt::AscendingOrder ? less : greater;
    });
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    int newCurrent = -1;
    // positions[i] is the old index of the row that now sits at i, so the current row follows its
    // record.
    for (int i = 0; i < positions.size(); ++i) {
        sorted.append(m_rows.at(positions.at(i)));
        if (positions.at(i) == m_current)
            newCurrent = i;
    }
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& idx : before)
        after.append(index(int(positions.indexOf(idx.row())), idx.column()));
    m_rows = std::move(sorted);
    changePersistentIndexList(before, after);
    emit layoutChanged();
    if (newCurrent != m_current) {
        m_current = newCurrent;
        // The whole vertical header is refreshed because the mark moved to another index.
        emit headerDataChanged(Qt::Vertical, 0, int(m_rows.size()) - 1);
        emit currentRowChanged(m_current);
    }
}

void RecordSet::setState(State state)
{
    // No signal is emitted when the state does not change.
    if (m_state == state)
        return;
    m_state = state;
    if (m_current >= 0)
        emit headerDataChanged(Qt::Vertical, m_current, m_current);
    emit stateChanged();
}

void RecordSet::moveCurrent(int row)
{
    const int old = m_current;
    m_current = row;
    // The old row's header is refreshed only while that row still exists, so a row that was just
    // removed is skipped.
    if (old >= 0 && old < m_rows.size())
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
    if (old != row)
        emit currentRowChanged(row);
}

void RecordSet::removeRowAt(int at)
{
    // Views move their current row off the row while its removal is
    // announced; setCurrentRow() ignores that move (see there).
    m_removingRow = true;
    beginRemoveRows({}, at, at);
    m_rows.removeAt(at);
    endRemoveRows();
    m_removingRow = false;
}

void RecordSet::emitRowChanged(int row)
{
    // Nothing is emitted with no current row or no fields, since the last column index would then
    // be -1.
    if (row >= 0 && !m_fields.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
}

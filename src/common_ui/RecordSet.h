#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// One column of a record set.
struct RecordField
{
    QString name;    // field name as stored, e.g. "xmmc"
    QString caption; // header text, e.g. "项目名称"
    bool editable = true;
    int decimals = -1; // >= 0: numbers are shown with that many decimals
};

// Rows of named values with the editing protocol of a data set: one current
// row, browse / insert / edit states, post and cancel, and hooks through which
// the owner checks and persists each change. The current row is edited in
// place; the row as it was before the edit is kept, so cancel restores it and a
// refused or failed post leaves the user's input where it was.
class RecordSet : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Row = QVariantMap;
    enum class State { Closed, Browse, Inserting, Editing };

    struct Hooks
    {
        std::function<bool()> beforeInsert;   // false: the append is refused silently
        std::function<void(Row&)> newRecord;  // fills the defaults of a new row
        std::function<bool(Row&)> beforePost; // may change the row; false refuses silently; may throw
        std::function<void(Row& row, bool inserted)> save; // persists; may throw; may set fields
        std::function<bool(const Row&)> beforeDelete;      // false refuses the delete silently
        std::function<void(const Row&)> remove;            // deletes from the store; may throw
        std::function<void(const Row&)> afterPost;
        std::function<void(const Row&)> afterDelete; // gets the deleted row
    };

    explicit RecordSet(QList<RecordField> fields, QObject* parent = nullptr);

    void setHooks(Hooks hooks);

    // Replaces the rows: state Browse, current row 0 (-1 when empty).
    void open(QList<Row> rows);
    // No rows, state Closed: nothing can be appended.
    void close();
    bool isOpen() const { return m_state != State::Closed; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Inserting || m_state == State::Editing; }

    const QList<RecordField>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when unknown

    int rowCountOfSet() const { return int(m_rows.size()); }
    // The row as shown: for the current row while editing, the user's input.
    const Row& rowAt(int row) const { return m_rows.at(row); }
    int currentRow() const { return m_current; }
    // Posts a pending edit first. False when that post was refused or the row
    // does not exist (the move does not happen); throws what post() throws.
    // While a row is being removed (a cancelled insert, a delete) a request
    // is ignored and true: a view moving its current row off the row that
    // leaves must not post it; the set chooses the next current row itself
    // once the row is gone.
    bool setCurrentRow(int row);
    // The edit buffer while editing, else the current row (empty when none).
    Row currentValues() const;
    // Edits the current row, entering Editing from Browse. Ignored without a current row.
    void setValue(const QString& field, const QVariant& value);

    // False when closed, when a pending edit could not be posted or when
    // beforeInsert refused; else a new row at the end filled by newRecord, state Inserting.
    bool append();
    // True when nothing was pending or the row was saved; false when
    // beforePost refused. Throws what beforePost/save throw. On false or a
    // throw the row stays in edit mode with the user's input.
    bool post();
    // Drops the pending insert or edit.
    void cancel();
    // Removes the current row through the remove hook, then from the set,
    // then runs afterDelete. A pending insert is only dropped, a pending edit
    // dropped first. Throws what remove throws (the row stays). False when
    // there is no row to remove.
    bool removeCurrent();

    // Sum of the field's numeric values over all rows, as a double.
    QVariant sum(const QString& field) const;

    // The mark the indicator column shows for a row.
    QString indicatorMark(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Edits the current row through setValue; an empty text becomes a null value.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Posts a pending edit (a refusal keeps the order), then orders the rows
    // stably; the current row stays the same record.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void currentRowChanged(int row);
    void stateChanged();

private:
    void setState(State state);
    void moveCurrent(int row);
    void emitRowChanged(int row);
    void removeRowAt(int at);

    QList<RecordField> m_fields;
    QList<Row> m_rows;
    Hooks m_hooks;
    State m_state = State::Closed;
    int m_current = -1;
    Row m_before; // the current row as it was before the edit
    int m_rowBeforeInsert = -1;
    bool m_removingRow = false;
};

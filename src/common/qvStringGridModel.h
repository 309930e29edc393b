#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TSgColumns;
class TQVStringGridModel;

// Data type of a grid column, checked when the user leaves a cell.
enum TDataType { DataType_string = 0, DataType_integer = 1, DataType_double = 2, DataType_datetime = 3 };

// The description of one grid column: its type and bounds, whether it is read
// only or summed, its header caption and the input control shown over its
// cells instead of the in-place editor.
class TSgColumn
{
public:
    explicit TSgColumn(TSgColumns* owner = nullptr) : m_owner(owner) {}
    TSgColumn(const TSgColumn&) = delete;
    TSgColumn& operator=(const TSgColumn&) = delete;
    ~TSgColumn();

    // Copies every property (not the owner).
    void Assign(const TSgColumn& other);

    QWidget* DispCtrl() const { return m_dispCtrl; }
    void SetDispCtrl(QWidget* control);
    bool Sum() const { return m_sum; }
    void SetSum(bool sum) { m_sum = sum; }
    TDataType DataType() const { return m_dataType; }
    // Clears MaxValue and MinValue.
    void SetDataType(TDataType type);
    QString Caption() const { return m_caption; }
    // Stored trimmed and written into the header cell of the column.
    void SetCaption(const QString& caption);
    QString MaxValue() const { return m_maxValue; }
    QString MinValue() const { return m_minValue; }
    // Kept only for integer and double columns, and only when the text is a
    // number of the column's type (otherwise the type message is shown).
    void SetMaxValue(const QString& value);
    void SetMinValue(const QString& value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    int Index() const;

private:
    friend class TSgColumns;
    bool acceptBound(const QString& value, QString* stored) const;

    TSgColumns* m_owner = nullptr;
    QPointer<QWidget> m_dispCtrl;
    bool m_sum = false;
    TDataType m_dataType = DataType_string;
    QString m_caption;
    QString m_maxValue;
    QString m_minValue;
    bool m_readOnly = false;
};

// The ordered column descriptions of a grid; item i describes grid column i.
class TSgColumns
{
public:
    explicit TSgColumns(TQVStringGridModel* grid = nullptr) : m_grid(grid) {}
    TSgColumns(const TSgColumns&) = delete;
    TSgColumns& operator=(const TSgColumns&) = delete;

    TSgColumn& Add();
    int Count() const { return int(m_items.size()); }
    TSgColumn& operator[](int i) { return *m_items.at(size_t(i)); }
    const TSgColumn& operator[](int i) const { return *m_items.at(size_t(i)); }
    // The item of column i, or nullptr when the grid has fewer items.
    TSgColumn* Find(int i) const { return i >= 0 && i < Count() ? m_items[size_t(i)].get() : nullptr; }
    void Clear();
    // Replaces the items with copies of other's.
    void Assign(const TSgColumns& other);
    TQVStringGridModel* Grid() const { return m_grid; }

private:
    friend class TSgColumn;
    int indexOf(const TSgColumn* column) const;

    TQVStringGridModel* m_grid;
    std::vector<std::unique_ptr<TSgColumn>> m_items;
};

// The cells of the editable string grid and everything done to them: row 0 is
// the fixed header row, rows 1 .. RowCount-1 hold data, and with Sum set the
// last row is the sum row ("合计" in column 0). Indices follow the grid's own
// convention, Cells(col, row). Works without any window: type and range
// failures are reported through Dialogs, owned by MessageOwner().
//
// As a Qt model it presents the data rows (row r of the model is grid row
// r + FixedRows) with the header row as the horizontal header.
class TQVStringGridModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int FixedRows = 1;

    explicit TQVStringGridModel(QObject* parent = nullptr);
    ~TQVStringGridModel() override;

    // ---- cells and size ----
    int RowCount() const { return int(m_cells.size()); }
    void SetRowCount(int rows); // at least FixedRows + 1
    int ColCount() const { return m_colCount; }
    void SetColCount(int cols); // at least 1
    QString Cells(int col, int row) const;
    // Plain store, no checks and no sums (what a window does when it loads rows).
    void SetCells(int col, int row, const QString& text);
    // The in-place editor's path: stores the text, then recomputes the sums.
    // False when a sum could not be formed (the message was shown).
    bool SetEditText(int col, int row, const QString& text);

    // ---- current cell ----
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    void SetCurrent(int col, int row);

    // ---- properties ----
    TSgColumns& Column() { return m_columns; }
    const TSgColumns& Column() const { return m_columns; }
    bool Sum() const { return m_sum; }
    void SetSum(bool sum);
    bool DisplayPopMenu() const { return m_displayPopMenu; }
    void SetDisplayPopMenu(bool display) { m_displayPopMenu = display; }
    QWidget* MessageOwner() const { return m_messageOwner; }
    void SetMessageOwner(QWidget* owner) { m_messageOwner = owner; }

    // ---- row operations of the grid's menu ----
    void AppendRow();
    void InsertRow();
    // False when refused: the current row is the sum row, or it is the only data row.
    bool DeleteCurrentRow();
    void ClearTable();
    bool CanDeleteRow() const { return RowCount() - FixedRows > 1; }
    bool IsSumRow(int row) const { return m_sum && row == RowCount() - 1; }

    // ---- checks ----
    bool RecomputeSums();
    // The value one cell adds to its column's sum (an empty number counts as
    // "0", an empty date as today); nullopt after a failed check.
    std::optional<QString> SumCellValue(int col, int row) const;
    // Whether the user may leave the current cell; hides its display control.
    bool ValidateCellOnLeave();
    // Whether a cell may be edited in place: not the sum row, not a read-only
    // column, not a column shown through a display control.
    bool CanEditInPlace(int col, int row) const;

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The checks shared with the columns: whether text is an integer, a number
    // or a date of the run-time format.
    static bool IsIntegerText(const QString& text, double* value = nullptr);
    static bool IsNumberText(const QString& text, double* value = nullptr);
    static bool IsDateText(const QString& text);

signals:
    // A sum could not be formed: the grid takes the focus back.
    void editAborted();
    // A column's display control was replaced (old may be null, now may be null).
    void dispCtrlChanged(QWidget* old, QWidget* now);

private:
    friend class TSgColumn;
    void warn(const QString& text) const;
    void cellsChanged(int firstRow, int lastRow);
    void applyCaptions();

    std::vector<std::vector<QString>> m_cells; // [row][col]
    int m_colCount = 5;
    int m_row = FixedRows;
    int m_col = 0;
    TSgColumns m_columns;
    bool m_sum = true;
    bool m_displayPopMenu = true;
    QPointer<QWidget> m_messageOwner;
};

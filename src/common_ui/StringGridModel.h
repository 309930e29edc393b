#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GridColumns;
class StringGridModel;

// Data type of a grid column, checked when the user leaves a cell.
enum class CellType { String = 0, Integer = 1, Double = 2, DateTime = 3 };

// The description of one grid column: its type and bounds, whether it is read
// only or summed, its header caption and the input control shown over its
// cells instead of the in-place editor.
class GridColumn
{
public:
    explicit GridColumn(GridColumns* owner = nullptr) : m_owner(owner) {}
    GridColumn(const GridColumn&) = delete;
    GridColumn& operator=(const GridColumn&) = delete;
    ~GridColumn();

    // Copies every property (not the owner).
    void assign(const GridColumn& other);

    QWidget* overlayControl() const { return m_overlayControl; }
    void setOverlayControl(QWidget* control);
    bool sum() const { return m_sum; }
    void setSum(bool sum) { m_sum = sum; }
    CellType dataType() const { return m_dataType; }
    // Clears MaxValue and MinValue.
    void setDataType(CellType type);
    QString caption() const { return m_caption; }
    // Stored trimmed and written into the header cell of the column.
    void setCaption(const QString& caption);
    QString maxValue() const { return m_maxValue; }
    QString minValue() const { return m_minValue; }
    // Kept only for integer and double columns, and only when the text is a
    // number of the column's type (otherwise the type message is shown).
    void setMaxValue(const QString& value);
    void setMinValue(const QString& value);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    int index() const;

private:
    friend class GridColumns;
    bool acceptBound(const QString& value, QString* stored) const;

    GridColumns* m_owner = nullptr;
    QPointer<QWidget> m_overlayControl;
    bool m_sum = false;
    CellType m_dataType = CellType::String;
    QString m_caption;
    QString m_maxValue;
    QString m_minValue;
    bool m_readOnly = false;
};

// The ordered column descriptions of a grid; item i describes grid column i.
class GridColumns
{
public:
    explicit GridColumns(StringGridModel* grid = nullptr) : m_grid(grid) {}
    GridColumns(const GridColumns&) = delete;
    GridColumns& operator=(const GridColumns&) = delete;

    GridColumn& add();
    int count() const { return int(m_items.size()); }
    GridColumn& operator[](int i) { return *m_items.at(size_t(i)); }
    const GridColumn& operator[](int i) const { return *m_items.at(size_t(i)); }
    // The item of column i, or nullptr when the grid has fewer items.
    GridColumn* find(int i) const { return i >= 0 && i < count() ? m_items[size_t(i)].get() : nullptr; }
    void clear();
    // Replaces the items with copies of other's.
    void assign(const GridColumns& other);
    StringGridModel* Grid() const { return m_grid; }

private:
    friend class GridColumn;
    int indexOf(const GridColumn* column) const;

    StringGridModel* m_grid;
    std::vector<std::unique_ptr<GridColumn>> m_items;
};

// The cells of the editable string grid and everything done to them: row 0 is
// the fixed header row, rows 1 .. RowCount-1 hold data, and with Sum set the
// last row is the sum row ("合计" in column 0). Indices follow the grid's own
// convention, cell(col, row). Works without any window: type and range
// failures are reported through Dialogs, owned by messageOwner().
//
// As a Qt model it presents the data rows (row r of the model is grid row
// r + FixedRows) with the header row as the horizontal header.
class StringGridModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int FixedRows = 1;

    explicit StringGridModel(QObject* parent = nullptr);
    ~StringGridModel() override;

    // ---- cells and size ----
    int gridRowCount() const { return int(m_cells.size()); }
    void setGridRowCount(int rows); // at least FixedRows + 1
    int gridColumnCount() const { return m_colCount; }
    void setGridColumnCount(int cols); // at least 1
    QString cell(int col, int row) const;
    // Plain store, no checks and no sums (what a window does when it loads rows).
    void setCell(int col, int row, const QString& text);
    // The in-place editor's path: stores the text, then recomputes the sums.
    // False when a sum could not be formed (the message was shown).
    bool setEditText(int col, int row, const QString& text);

    // ---- current cell ----
    int currentRow() const { return m_row; }
    int currentCol() const { return m_col; }
    void setCurrent(int col, int row);

    // ---- properties ----
    GridColumns& columns() { return m_columns; }
    const GridColumns& columns() const { return m_columns; }
    bool sum() const { return m_sum; }
    void setSum(bool sum);
    bool displayPopMenu() const { return m_displayPopMenu; }
    void setDisplayPopMenu(bool display) { m_displayPopMenu = display; }
    QWidget* messageOwner() const { return m_messageOwner; }
    void setMessageOwner(QWidget* owner) { m_messageOwner = owner; }

    // ---- row operations of the grid's menu ----
    void appendRow();
    void insertRowAtCurrent();
    // False when refused: the current row is the sum row, or it is the only data row.
    bool deleteCurrentRow();
    void clearTable();
    bool canDeleteRow() const { return gridRowCount() - FixedRows > 1; }
    bool isSumRow(int row) const { return m_sum && row == gridRowCount() - 1; }

    // ---- checks ----
    bool recomputeSums();
    // The value one cell adds to its column's sum (an empty number counts as
    // "0", an empty date as today); nullopt after a failed check.
    std::optional<QString> sumCellValue(int col, int row) const;
    // Whether the user may leave the current cell; hides its display control.
    bool validateCellOnLeave();
    // Whether a cell may be edited in place: not the sum row, not a read-only
    // column, not a column shown through a display control.
    bool canEditInPlace(int col, int row) const;

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The checks shared with the columns: whether text is an integer, a number
    // or a date of the run-time format.
    static bool isIntegerText(const QString& text, double* value = nullptr);
    static bool isNumberText(const QString& text, double* value = nullptr);
    static bool isDateText(const QString& text);

signals:
    // A sum could not be formed: the grid takes the focus back.
    void editAborted();
    // A column's display control was replaced (old may be null, now may be null).
    void overlayControlChanged(QWidget* old, QWidget* now);

private:
    friend class GridColumn;
    void warn(const QString& text) const;
    void cellsChanged(int firstRow, int lastRow);
    void applyCaptions();

    std::vector<std::vector<QString>> m_cells; // [row][col]
    int m_colCount = 5;
    int m_row = FixedRows;
    int m_col = 0;
    GridColumns m_columns;
    bool m_sum = true;
    bool m_displayPopMenu = true;
    QPointer<QWidget> m_messageOwner;
};

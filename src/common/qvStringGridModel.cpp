/*
 * Implements the column descriptions and the cell store behind the string grid. Each TSgColumn
 * belongs to a TSgColumns, which belongs to one TQVStringGridModel. Through that owner a column
 * writes its caption into the header row, finds the message owner and announces display-control
 * changes with dispCtrlChanged. The model keeps every cell, header row included, in m_cells
 * indexed [row][col]. Edits from views go through SetEditText, which stores the text and then
 * recomputes the sums; a failed sum check warns and emits editAborted.
 */
#include "qvStringGridModel.h"

#include "Dialogs.h"
#include "TimeSource.h"
#include "qvsoft2.h"

#include <QLocale>
#include <cmath>

namespace {
const QString Warning = QStringLiteral("警告");
const QString SumCaption = QStringLiteral("合计");

void warnOwned(QWidget* owner, const QString& text)
{
    // A warning box with a single OK button over owner, which may be null.
    Dialogs::instance().messageBox(owner, text, Warning, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

bool isNumberColumn(TDataType t)
{
    return t == DataType_integer || t == DataType_double;
}

// A bound that does not parse counts as 0.
double boundValue(const QString& text)
{
    double v = 0;
    TQVStringGridModel::IsNumberText(text, &v);
    return v;
}
} // namespace

// ---- TSgColumn --------------------------------------------------------------

TSgColumn::~TSgColumn()
{
    // A column leaving its list reports its control as replaced by none through dispCtrlChanged.
    if (m_dispCtrl && m_owner && m_owner->Grid())
        emit m_owner->Grid()->dispCtrlChanged(m_dispCtrl, nullptr);
}

void TSgColumn::Assign(const TSgColumn& other)
{
    // Goes through the setters, so the control is hidden and announced and the caption lands in
    // this column's header cell.
    SetDispCtrl(other.m_dispCtrl);
    m_sum = other.m_sum;
    m_dataType = other.m_dataType;
    SetCaption(other.m_caption);
    // Bounds are copied as stored, without acceptBound's checks or warnings.
    m_maxValue = other.m_maxValue;
    m_minValue = other.m_minValue;
    m_readOnly = other.m_readOnly;
}

int TSgColumn::Index() const
{
    // Linear search in the owner's list; -1 for a column with no owner.
    return m_owner ? m_owner->indexOf(this) : -1;
}

void TSgColumn::SetDispCtrl(QWidget* control)
{
    QWidget* old = m_dispCtrl;
    if (old == control)
        return;
    m_dispCtrl = control;
    // A new control starts hidden until it is laid over a cell.
    if (control)
        control->hide();
    if (m_owner && m_owner->Grid())
        emit m_owner->Grid()->dispCtrlChanged(old, control);
}

void TSgColumn::SetDataType(TDataType type)
{
    m_dataType = type;
    // Bounds written for the old type may not parse under the new one, so both are dropped.
    m_maxValue.clear();
    m_minValue.clear();
}

void TSgColumn::SetCaption(const QString& caption)
{
    m_caption = caption.trimmed();
    TQVStringGridModel* grid = m_owner ? m_owner->Grid() : nullptr;
    const int i = Index();
    // Written only while the grid has that column; a caption beyond ColCount stays stored, and
    // applyCaptions writes it once SetColCount adds the column.
    if (grid && i >= 0 && i < grid->ColCount())
        grid->SetCells(i, 0, m_caption);
}

bool TSgColumn::acceptBound(const QString& value, QString* stored) const
{
    if (!isNumberColumn(m_dataType))
        return false; // bounds mean nothing for texts and dates
    const QString t = value.trimmed();
    QWidget* owner = m_owner && m_owner->Grid() ? m_owner->Grid()->MessageOwner() : nullptr;
    // An empty value passes and clears the bound; e.g. " 12 " on an integer column is stored as
    // "12", while "1.5" warns and keeps the old bound.
    if (!t.isEmpty()) {
        if (m_dataType == DataType_integer && !TQVStringGridModel::IsIntegerText(t)) {
            warnOwned(owner, QStringLiteral("数据输入应为整数!"));
            return false;
        }
        if (m_dataType == DataType_double && !TQVStringGridModel::IsNumberText(t)) {
            warnOwned(owner, QStringLiteral("数据输入应为实数!"));
            return false;
        }
    }
    *stored = t;
    return true;
}

void TSgColumn::SetMaxValue(const QString& value)
{
    QString t;
    if (acceptBound(value, &t))
        m_maxValue = t;
}

void TSgColumn::SetMinValue(const QString& value)
{
    QString t;
    if (acceptBound(value, &t))
        m_minValue = t;
}

// ---- TSgColumns -------------------------------------------------------------

TSgColumn& TSgColumns::Add()
{
    // The new item is owned by this list from the start, so its Index and Grid resolve at once.
    m_items.push_back(std::make_unique<TSgColumn>(this));
    return *m_items.back();
}

void TSgColumns::Clear()
{
    // Items leave one at a time so that each gives its control back while the others still stand.
    while (!m_items.empty())
        m_items.pop_back();
}

void TSgColumns::Assign(const TSgColumns& other)
{
    // Self-assignment would clear the source before copying it.
    if (&other == this)
        return;
    Clear();
    for (const auto& item : other.m_items)
        Add().Assign(*item);
}

int TSgColumns::indexOf(const TSgColumn* column) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == column)
            return int(i);
    return -1;
}

// ---- TQVStringGridModel -----------------------------------------------------------

TQVStringGridModel::TQVStringGridModel(QObject* parent) : QAbstractTableModel(parent), m_columns(this)
{
    // Five grid rows (the header row plus four data rows) of five empty cells each; m_colCount
    // starts at 5.
    m_cells.assign(5, std::vector<QString>(size_t(m_colCount)));
    // Writes the sum caption into the first cell of the last row.
    SetSum(true);
}

TQVStringGridModel::~TQVStringGridModel()
{
    // Clearing inside the destructor body lets each column's destructor still emit dispCtrlChanged
    // while the model is a whole object.
    m_columns.Clear();
}

bool TQVStringGridModel::IsIntegerText(const QString& text, double* value)
{
    bool ok = false;
    // Base-10 int only: "12" passes, while "12.0" and values beyond the int range fail.
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

bool TQVStringGridModel::IsNumberText(const QString& text, double* value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Infinite and NaN results are rejected, so every accepted value can be summed and compared.
    ok = ok && std::isfinite(v);
    if (ok && value)
        *value = v;
    return ok;
}

bool TQVStringGridModel::IsDateText(const QString& text)
{
    const QString t = text.trimmed();
    // The run-time date format, with month and day also accepted in one digit.
    return ParseDateText(t).isValid() || QDate::fromString(t, QStringLiteral("yyyy-M-d")).isValid();
}

void TQVStringGridModel::warn(const QString& text) const
{
    warnOwned(m_messageOwner, text);
}

QString TQVStringGridModel::Cells(int col, int row) const
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_colCount)
        return {};
    return m_cells[size_t(row)][size_t(col)];
}

void TQVStringGridModel::cellsChanged(int firstRow, int lastRow)
{
    // Changes to the header row are announced as header changes, then the range is cut to the data
    // rows; e.g. cellsChanged(0, 3) emits the header signal and dataChanged for model rows 0..2.
    if (firstRow < FixedRows) {
        emit headerDataChanged(Qt::Horizontal, 0, m_colCount - 1);
        firstRow = FixedRows;
    }
    if (lastRow >= firstRow)
        emit dataChanged(index(firstRow - FixedRows, 0), index(lastRow - FixedRows, m_colCount - 1));
}

void TQVStringGridModel::SetCells(int col, int row, const QString& text)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_colCount)
        return;
    QString& cell = m_cells[size_t(row)][size_t(col)];
    if (cell == text)
        return;
    cell = text;
    if (row < FixedRows)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(index(row - FixedRows, col), index(row - FixedRows, col));
}

bool TQVStringGridModel::SetEditText(int col, int row, const QString& text)
{
    SetCells(col, row, text);
    return RecomputeSums();
}

void TQVStringGridModel::SetRowCount(int rows)
{
    // A grid always keeps its header row and at least one more row; e.g. SetRowCount(0) gives 2
    // rows.
    rows = qMax(rows, FixedRows + 1);
    const int old = RowCount();
    if (rows == old)
        return;
    if (rows > old) {
        // Model rows leave out the header row: growing from 5 to 7 grid rows inserts model rows
        // 4..5.
        beginInsertRows(QModelIndex(), old - FixedRows, rows - FixedRows - 1);
        m_cells.resize(size_t(rows), std::vector<QString>(size_t(m_colCount)));
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows - FixedRows, old - FixedRows - 1);
        m_cells.resize(size_t(rows));
        endRemoveRows();
        m_row = qMin(m_row, rows - 1);
    }
}

void TQVStringGridModel::SetColCount(int cols)
{
    cols = qMax(cols, 1);
    const int old = m_colCount;
    if (cols == old)
        return;
    // The begin call must come before the rows are resized and the end call after, or attached
    // views fall out of step with the cells.
    if (cols > old)
        beginInsertColumns(QModelIndex(), old, cols - 1);
    else
        beginRemoveColumns(QModelIndex(), cols, old - 1);
    m_colCount = cols;
    for (auto& row : m_cells)
        row.resize(size_t(cols));
    if (cols > old)
        endInsertColumns();
    else
        endRemoveColumns();
    m_col = qMin(m_col, cols - 1);
    applyCaptions();
}

void TQVStringGridModel::applyCaptions()
{
    for (int i = 0; i < m_columns.Count() && i < m_colCount; ++i)
        SetCells(i, 0, m_columns[i].Caption());
}

void TQVStringGridModel::SetCurrent(int col, int row)
{
    // The row is kept off the header row; e.g. SetCurrent(9, 0) on 5 columns gives column 4, row
    // 1.
    m_col = qBound(0, col, m_colCount - 1);
    m_row = qBound(FixedRows, row, RowCount() - 1);
}

void TQVStringGridModel::SetSum(bool sum)
{
    m_sum = sum;
    // Writes or blanks only column 0 of the current last row; the other cells of that row are left
    // as they are.
    SetCells(0, RowCount() - 1, sum ? SumCaption : QString());
}

void TQVStringGridModel::AppendRow()
{
    // The new empty row lands at the end; with a sum row it is swapped above that row, so the sum
    // row stays last.
    SetRowCount(RowCount() + 1);
    if (m_sum) {
        const int last = RowCount() - 1;
        std::swap(m_cells[size_t(last)], m_cells[size_t(last - 1)]);
        cellsChanged(last - 1, last);
    }
}

void TQVStringGridModel::InsertRow()
{
    SetRowCount(RowCount() + 1);
    const int last = RowCount() - 1;
    // Rows from the current one down shift one place, the sum row among them, and the emptied
    // current row becomes the new row.
    for (int r = last; r > m_row; --r)
        m_cells[size_t(r)] = std::move(m_cells[size_t(r - 1)]);
    m_cells[size_t(m_row)].assign(size_t(m_colCount), QString());
    cellsChanged(m_row, last);
}

bool TQVStringGridModel::DeleteCurrentRow()
{
    // Refused on the sum row, and when the grid has only a single row below the header.
    if (IsSumRow(m_row) || !CanDeleteRow())
        return false;
    const int last = RowCount() - 1;
    // Later rows move up one, the freed last row is blanked, and only then is the grid shortened;
    // the sums are then recomputed because a row has left their range.
    for (int r = m_row; r < last; ++r)
        m_cells[size_t(r)] = std::move(m_cells[size_t(r + 1)]);
    m_cells[size_t(last)].assign(size_t(m_colCount), QString());
    cellsChanged(m_row, last - 1);
    SetRowCount(RowCount() - 1);
    RecomputeSums();
    return true;
}

void TQVStringGridModel::ClearTable()
{
    for (int r = FixedRows; r < RowCount(); ++r)
        m_cells[size_t(r)].assign(size_t(m_colCount), QString());
    // Blanking every row also erased the sum caption, so it is written back.
    if (m_sum)
        m_cells[size_t(RowCount() - 1)][0] = SumCaption;
    cellsChanged(FixedRows, RowCount() - 1);
}

std::optional<QString> TQVStringGridModel::SumCellValue(int col, int row) const
{
    QString t = Cells(col, row).trimmed();
    const TSgColumn* c = m_columns.Find(col);
    // Columns without a description pass their trimmed text unchecked.
    if (!c)
        return t;
    const TDataType type = c->DataType();
    // An empty number cell adds 0; an empty date cell is checked as today's date in yyyy-MM-dd
    // form.
    if (t.isEmpty()) {
        if (isNumberColumn(type))
            t = QStringLiteral("0");
        else if (type == DataType_datetime)
            t = TimeSource::today().toString(QStringLiteral("yyyy-MM-dd"));
    }
    double v = 0;
    if (type == DataType_integer && !IsIntegerText(t, &v)) {
        warn(QStringLiteral("数据应为整数"));
        return std::nullopt;
    }
    if (type == DataType_double && !IsNumberText(t, &v)) {
        warn(QStringLiteral("数据应为实数"));
        return std::nullopt;
    }
    if (type == DataType_datetime && !IsDateText(t)) {
        warn(QStringLiteral("数据应为日期类型:yyyy-mm-dd"));
        return std::nullopt;
    }
    if (isNumberColumn(type)) {
        // Bounds are compared as numbers; e.g. with MaxValue "100", a cell of "100" passes and
        // "100.5" warns.
        if (!c->MaxValue().isEmpty() && !(boundValue(c->MaxValue()) >= v)) {
            warn(QStringLiteral("数据超出上界!\r") + c->MaxValue());
            return std::nullopt;
        }
        if (!c->MinValue().isEmpty() && boundValue(c->MinValue()) > v) {
            warn(QStringLiteral("数据超出下界!\r") + c->MinValue());
            return std::nullopt;
        }
    }
    return t;
}

bool TQVStringGridModel::RecomputeSums()
{
    // Sums belong to grids with a sum row; columns without an item take no part.
    if (!m_sum)
        return true;
    // Totals are gathered first and written only when every column has passed, so a failed check
    // leaves all sum cells as they were.
    std::vector<std::pair<int, double>> totals;
    for (int col = 0; col < m_colCount && col < m_columns.Count(); ++col) {
        const TSgColumn& c = m_columns[col];
        if (!c.Sum() || !isNumberColumn(c.DataType()))
            continue;
        double total = 0;
        // From the first data row to the row above the sum row; e.g. with 5 rows, rows 1..3.
        for (int row = FixedRows; row <= RowCount() - 2; ++row) {
            const std::optional<QString> v = SumCellValue(col, row);
            if (!v) {
                // Stops at the first failing cell: one warning, then editAborted.
                emit editAborted();
                return false;
            }
            total += v->toDouble();
        }
        totals.emplace_back(col, total);
    }
    for (const auto& [col, total] : totals)
        SetCells(col, RowCount() - 1, QString::number(total, 'g', QLocale::FloatingPointShortest));
    return true;
}

bool TQVStringGridModel::ValidateCellOnLeave()
{
    const TSgColumn* c = m_columns.Find(m_col);
    if (!c)
        return true;
    // The control is hidden before any check, so it is gone even when the move is refused.
    if (c->DispCtrl())
        c->DispCtrl()->hide();
    const QString text = Cells(m_col, m_row);
    // Read-only columns and empty cells are never checked.
    if (c->ReadOnly() || text.isEmpty())
        return true;
    double v = 0;
    switch (c->DataType()) {
    case DataType_integer:
        if (!IsIntegerText(text, &v)) {
            warn(QStringLiteral("数据输入应为整数!"));
            return false;
        }
        break;
    case DataType_double:
        if (!IsNumberText(text, &v)) {
            warn(QStringLiteral("数据输入应为实数!"));
            return false;
        }
        break;
    case DataType_datetime:
        if (!IsDateText(text)) {
            warn(QStringLiteral("数据输入应为日期类型:yyyy-mm-dd!"));
            return false;
        }
        return true;
    case DataType_string: return true;
    }
    // Reached only by integer and double columns, with v holding the parsed value.
    if (!c->MaxValue().isEmpty() && !(boundValue(c->MaxValue()) >= v)) {
        warn(QStringLiteral("数据超出上界!\r") + c->MaxValue());
        return false;
    }
    if (!c->MinValue().isEmpty() && boundValue(c->MinValue()) > v) {
        warn(QStringLiteral("数据超出下界!\r") + c->MinValue());
        return false;
    }
    return true;
}

bool TQVStringGridModel::CanEditInPlace(int col, int row) const
{
    if (IsSumRow(row) || row < FixedRows)
        return false;
    const TSgColumn* c = m_columns.Find(col);
    // A column with no description is editable in place.
    return !c || (!c->ReadOnly() && !c->DispCtrl());
}

// ---- QAbstractTableModel --------------------------------------------------------

int TQVStringGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount() - FixedRows;
}

int TQVStringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_colCount;
}

QVariant TQVStringGridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QString& text = m_cells[size_t(index.row() + FixedRows)][size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole: {
        // One line, trimmed.
        QString shown = text.trimmed();
        // e.g. " a\r\nb " shows as "a  b"; EditRole keeps the raw text.
        shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return shown;
    }
    case Qt::EditRole: return text;
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default: return {};
    }
}

bool TQVStringGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // Goes through SetEditText, so every in-place edit recomputes the sums.
    SetEditText(index.column(), index.row() + FixedRows, value.toString());
    return true;
}

Qt::ItemFlags TQVStringGridModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editability follows CanEditInPlace, so sum-row cells, read-only columns and columns with a
    // display control open no editor.
    if (CanEditInPlace(index.column(), index.row() + FixedRows))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TQVStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return Cells(section, 0).trimmed();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return {};
    }
    // Vertical headers number the data rows from 1, as Cells does.
    if (role == Qt::DisplayRole)
        return section + FixedRows;
    return {};
}

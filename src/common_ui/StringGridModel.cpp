/*
 * Holds the grid's cells as rows of text, the first FixedRows header rows included, shows the rows
 * after them to Qt views, and owns the column descriptions (GridColumns of GridColumn) with type,
 * bounds, read-only and sum flags and an overlay control. Row 0 carries the column captions, which
 * headerData shows; with the sum flag on, the last row is the sum row, labelled in column 0 and
 * refilled by recomputeSums after each in-place edit. Typed checks run when the user leaves a cell
 * (validateCellOnLeave) and over all data rows when sums are recomputed, warning through Dialogs
 * under the message owner. A column reports control changes through its grid's
 * overlayControlChanged, so the view can watch the controls.
 */
#include "StringGridModel.h"

#include "DateTexts.h"
#include "Dialogs.h"
#include "TimeSource.h"

#include <QLocale>
#include <cmath>

namespace {
const QString Warning = QStringLiteral("警告");
const QString SumCaption = QStringLiteral("合计");

void warnOwned(QWidget* owner, const QString& text)
{
    // Every warning shares one title, an OK button and a warning icon.
    Dialogs::instance().messageBox(owner, text, Warning, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

bool isNumberColumn(CellType t)
{
    return t == CellType::Integer || t == CellType::Double;
}

double boundValue(const QString& text)
{
    // Bounds were checked by acceptBound when set; a text that still fails to parse counts as 0.
    double v = 0;
    StringGridModel::isNumberText(text, &v);
    return v;
}
} // namespace

// ---- GridColumn --------------------------------------------------------------

GridColumn::~GridColumn()
{
    // A dying column hands its control back so the view can drop its filters.
    if (m_overlayControl && m_owner && m_owner->Grid())
        emit m_owner->Grid()->overlayControlChanged(m_overlayControl, nullptr);
}

void GridColumn::assign(const GridColumn& other)
{
    // Control and caption go through their setters, so the signal fires and the caption is trimmed
    // into row 0; the type is set directly because setDataType would clear the bounds copied next.
    setOverlayControl(other.m_overlayControl);
    m_sum = other.m_sum;
    m_dataType = other.m_dataType;
    setCaption(other.m_caption);
    m_maxValue = other.m_maxValue;
    m_minValue = other.m_minValue;
    m_readOnly = other.m_readOnly;
}

int GridColumn::index() const
{
    // Found by a linear search over the owner's items; -1 for a column without owner.
    return m_owner ? m_owner->indexOf(this) : -1;
}

void GridColumn::setOverlayControl(QWidget* control)
{
    QWidget* old = m_overlayControl;
    if (old == control)
        return;
    m_overlayControl = control;
    // A new control stays hidden until the view lays it over a cell.
    if (control)
        control->hide();
    if (m_owner && m_owner->Grid())
        emit m_owner->Grid()->overlayControlChanged(old, control);
}

void GridColumn::setDataType(CellType type)
{
    m_dataType = type;
    // Bounds were checked against the old type, so a new type drops them.
    m_maxValue.clear();
    m_minValue.clear();
}

void GridColumn::setCaption(const QString& caption)
{
    m_caption = caption.trimmed();
    StringGridModel* grid = m_owner ? m_owner->Grid() : nullptr;
    const int i = index();
    // A column beyond the grid's width keeps its caption; applyCaptions writes it once the grid
    // widens.
    if (grid && i >= 0 && i < grid->gridColumnCount())
        grid->setCell(i, 0, m_caption);
}

bool GridColumn::acceptBound(const QString& value, QString* stored) const
{
    // For text and date columns the setters ignore the value.
    if (!isNumberColumn(m_dataType))
        return false; // bounds mean nothing for texts and dates
    const QString t = value.trimmed();
    QWidget* owner = m_owner && m_owner->Grid() ? m_owner->Grid()->messageOwner() : nullptr;
    // An empty value passes unchecked and clears the bound.
    if (!t.isEmpty()) {
        if (m_dataType == CellType::Integer && !StringGridModel::isIntegerText(t)) {
            warnOwned(owner, QStringLiteral("数据输入应为整数!"));
            return false;
        }
        if (m_dataType == CellType::Double && !StringGridModel::isNumberText(t)) {
            warnOwned(owner, QStringLiteral("数据输入应为实数!"));
            return false;
        }
    }
    *stored = t;
    return true;
}

void GridColumn::setMaxValue(const QString& value)
{
    QString t;
    if (acceptBound(value, &t))
        m_maxValue = t;
}

void GridColumn::setMinValue(const QString& value)
{
    QString t;
    if (acceptBound(value, &t))
        m_minValue = t;
}

// ---- GridColumns -------------------------------------------------------------

GridColumn& GridColumns::add()
{
    m_items.push_back(std::make_unique<GridColumn>(this));
    return *m_items.back();
}

void GridColumns::clear()
{
    // Items leave one at a time so that each gives its control back while the others still stand.
    while (!m_items.empty())
        m_items.pop_back();
}

void GridColumns::assign(const GridColumns& other)
{
    // Without this guard clear() would destroy the items about to be copied.
    if (&other == this)
        return;
    clear();
    // Each copy goes through GridColumn::assign, so its control and caption are reported.
    for (const auto& item : other.m_items)
        add().assign(*item);
}

int GridColumns::indexOf(const GridColumn* column) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == column)
            return int(i);
    return -1;
}

// ---- StringGridModel -----------------------------------------------------------

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent), m_columns(this)
{
    // setSum(true) writes the sum caption into column 0 of the last row.
    m_cells.assign(5, std::vector<QString>(size_t(m_colCount)));
    setSum(true);
}

StringGridModel::~StringGridModel()
{
    // Cleared while the model's members still exist, so each column's destructor can still reach
    // the grid.
    m_columns.clear();
}

bool StringGridModel::isIntegerText(const QString& text, double* value)
{
    bool ok = false;
    // Base 10 on the trimmed text: "12" passes, "1.5", "0x10" and values beyond int fail.
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

bool StringGridModel::isNumberText(const QString& text, double* value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    ok = ok && std::isfinite(v);
    if (ok && value)
        *value = v;
    return ok;
}

bool StringGridModel::isDateText(const QString& text)
{
    const QString t = text.trimmed();
    // The run-time date format, with month and day also accepted in one digit.
    return parseDateText(t).isValid() || QDate::fromString(t, QStringLiteral("yyyy-M-d")).isValid();
}

void StringGridModel::warn(const QString& text) const
{
    warnOwned(m_messageOwner, text);
}

QString StringGridModel::cell(int col, int row) const
{
    // Out of range gives an empty text; rows are counted with header rows.
    if (row < 0 || row >= gridRowCount() || col < 0 || col >= m_colCount)
        return {};
    return m_cells[size_t(row)][size_t(col)];
}

void StringGridModel::cellsChanged(int firstRow, int lastRow)
{
    // Header rows are not view rows, so a range touching them signals a header change and the data
    // part starts at FixedRows.
    if (firstRow < FixedRows) {
        emit headerDataChanged(Qt::Horizontal, 0, m_colCount - 1);
        firstRow = FixedRows;
    }
    // A range lying only in header rows emits no dataChanged.
    if (lastRow >= firstRow)
        emit dataChanged(index(firstRow - FixedRows, 0), index(lastRow - FixedRows, m_colCount - 1));
}

void StringGridModel::setCell(int col, int row, const QString& text)
{
    if (row < 0 || row >= gridRowCount() || col < 0 || col >= m_colCount)
        return;
    QString& cell = m_cells[size_t(row)][size_t(col)];
    // An unchanged text emits nothing.
    if (cell == text)
        return;
    cell = text;
    if (row < FixedRows)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(index(row - FixedRows, col), index(row - FixedRows, col));
}

bool StringGridModel::setEditText(int col, int row, const QString& text)
{
    setCell(col, row, text);
    // Every in-place edit refreshes the sums; false when some cell fails its check.
    return recomputeSums();
}

void StringGridModel::setGridRowCount(int rows)
{
    // At least one row follows the header rows.
    rows = qMax(rows, FixedRows + 1);
    const int old = gridRowCount();
    if (rows == old)
        return;
    if (rows > old) {
        // View rows start after the header rows: growing from old to rows inserts view rows
        // old-FixedRows to rows-FixedRows-1.
        beginInsertRows(QModelIndex(), old - FixedRows, rows - FixedRows - 1);
        m_cells.resize(size_t(rows), std::vector<QString>(size_t(m_colCount)));
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows - FixedRows, old - FixedRows - 1);
        m_cells.resize(size_t(rows));
        endRemoveRows();
        // The current row is kept inside the shrunk grid.
        m_row = qMin(m_row, rows - 1);
    }
}

void StringGridModel::setGridColumnCount(int cols)
{
    cols = qMax(cols, 1);
    const int old = m_colCount;
    if (cols == old)
        return;
    // The begin call precedes the resize and the end call follows it, as QAbstractItemModel
    // requires.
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
    // Newly added columns get their captions.
    applyCaptions();
}

void StringGridModel::applyCaptions()
{
    for (int i = 0; i < m_columns.count() && i < m_colCount; ++i)
        setCell(i, 0, m_columns[i].caption());
}

void StringGridModel::setCurrent(int col, int row)
{
    // The current row is kept out of the header rows.
    m_col = qBound(0, col, m_colCount - 1);
    m_row = qBound(FixedRows, row, gridRowCount() - 1);
}

void StringGridModel::setSum(bool sum)
{
    m_sum = sum;
    // Only column 0 of the last row changes; turning sums off blanks that label.
    setCell(0, gridRowCount() - 1, sum ? SumCaption : QString());
}

void StringGridModel::appendRow()
{
    setGridRowCount(gridRowCount() + 1);
    if (m_sum) {
        const int last = gridRowCount() - 1;
        // With a sum row, the new blank row is swapped up so the sum row stays last: with 5 rows
        // and the sum at 4, the grid grows to 6 and the sum moves to 5, the blank row to 4.
        std::swap(m_cells[size_t(last)], m_cells[size_t(last - 1)]);
        cellsChanged(last - 1, last);
    }
}

void StringGridModel::insertRowAtCurrent()
{
    setGridRowCount(gridRowCount() + 1);
    const int last = gridRowCount() - 1;
    // Rows from the current one down shift by one into the new last row; a sum row therefore stays
    // last.
    for (int r = last; r > m_row; --r)
        m_cells[size_t(r)] = std::move(m_cells[size_t(r - 1)]);
    m_cells[size_t(m_row)].assign(size_t(m_colCount), QString());
    cellsChanged(m_row, last);
}

bool StringGridModel::deleteCurrentRow()
{
    // The sum row and anything canDeleteRow rejects are never deleted.
    if (isSumRow(m_row) || !canDeleteRow())
        return false;
    const int last = gridRowCount() - 1;
    for (int r = m_row; r < last; ++r)
        m_cells[size_t(r)] = std::move(m_cells[size_t(r + 1)]);
    // Rows below shift up one and the emptied last row is dropped by the shrink.
    m_cells[size_t(last)].assign(size_t(m_colCount), QString());
    cellsChanged(m_row, last - 1);
    setGridRowCount(gridRowCount() - 1);
    recomputeSums();
    return true;
}

void StringGridModel::clearTable()
{
    for (int r = FixedRows; r < gridRowCount(); ++r)
        m_cells[size_t(r)].assign(size_t(m_colCount), QString());
    // Clearing blanks the sum row too, so its label is written back; the sums stay empty until a
    // recompute.
    if (m_sum)
        m_cells[size_t(gridRowCount() - 1)][0] = SumCaption;
    cellsChanged(FixedRows, gridRowCount() - 1);
}

std::optional<QString> StringGridModel::sumCellValue(int col, int row) const
{
    QString t = cell(col, row).trimmed();
    const GridColumn* c = m_columns.find(col);
    if (!c)
        return t;
    const CellType type = c->dataType();
    if (t.isEmpty()) {
        // Empty cells count as 0 in number columns and as today in date columns.
        if (isNumberColumn(type))
            t = QStringLiteral("0");
        else if (type == CellType::DateTime)
            t = TimeSource::today().toString(QStringLiteral("yyyy-MM-dd"));
    }
    double v = 0;
    if (type == CellType::Integer && !isIntegerText(t, &v)) {
        warn(QStringLiteral("数据应为整数"));
        return std::nullopt;
    }
    if (type == CellType::Double && !isNumberText(t, &v)) {
        warn(QStringLiteral("数据应为实数"));
        return std::nullopt;
    }
    if (type == CellType::DateTime && !isDateText(t)) {
        warn(QStringLiteral("数据应为日期类型:yyyy-mm-dd"));
        return std::nullopt;
    }
    if (isNumberColumn(type)) {
        // Bounds are inclusive: with max "10", a value of 10 passes and 10.5 warns.
        if (!c->maxValue().isEmpty() && !(boundValue(c->maxValue()) >= v)) {
            warn(QStringLiteral("数据超出上界!\r") + c->maxValue());
            return std::nullopt;
        }
        if (!c->minValue().isEmpty() && boundValue(c->minValue()) > v) {
            warn(QStringLiteral("数据超出下界!\r") + c->minValue());
            return std::nullopt;
        }
    }
    return t;
}

bool StringGridModel::recomputeSums()
{
    // Sums belong to grids with a sum row; columns without an item take no part.
    if (!m_sum)
        return true;
    // Totals are written only after every column passes, so a failed check leaves the sum row
    // untouched.
    std::vector<std::pair<int, double>> totals;
    for (int col = 0; col < m_colCount && col < m_columns.count(); ++col) {
        const GridColumn& c = m_columns[col];
        if (!c.sum() || !isNumberColumn(c.dataType()))
            continue;
        double total = 0;
        // The last row is the sum row and is not summed.
        for (int row = FixedRows; row <= gridRowCount() - 2; ++row) {
            const std::optional<QString> v = sumCellValue(col, row);
            if (!v) {
                // Lets the view take the focus back from the editor.
                emit editAborted();
                return false;
            }
            total += v->toDouble();
        }
        totals.emplace_back(col, total);
    }
    for (const auto& [col, total] : totals)
        setCell(col, gridRowCount() - 1, QString::number(total, 'g', QLocale::FloatingPointShortest));
    return true;
}

bool StringGridModel::validateCellOnLeave()
{
    const GridColumn* c = m_columns.find(m_col);
    if (!c)
        return true;
    // The control is hidden whatever the outcome; on refusal the view lays it again through
    // click().
    if (c->overlayControl())
        c->overlayControl()->hide();
    const QString text = cell(m_col, m_row);
    // Read-only and empty cells always pass.
    if (c->readOnly() || text.isEmpty())
        return true;
    double v = 0;
    switch (c->dataType()) {
    case CellType::Integer:
        if (!isIntegerText(text, &v)) {
            warn(QStringLiteral("数据输入应为整数!"));
            return false;
        }
        break;
    case CellType::Double:
        if (!isNumberText(text, &v)) {
            warn(QStringLiteral("数据输入应为实数!"));
            return false;
        }
        break;
    case CellType::DateTime:
        if (!isDateText(text)) {
            warn(QStringLiteral("数据输入应为日期类型:yyyy-mm-dd!"));
            return false;
        }
        // Dates and texts have no bounds, so the bound checks below apply only to numbers.
        return true;
    case CellType::String:
        return true;
    }
    if (!c->maxValue().isEmpty() && !(boundValue(c->maxValue()) >= v)) {
        warn(QStringLiteral("数据超出上界!\r") + c->maxValue());
        return false;
    }
    if (!c->minValue().isEmpty() && boundValue(c->minValue()) > v) {
        warn(QStringLiteral("数据超出下界!\r") + c->minValue());
        return false;
    }
    return true;
}

bool StringGridModel::canEditInPlace(int col, int row) const
{
    // A column with a control is edited through the control; a column without description is
    // editable.
    if (isSumRow(row) || row < FixedRows)
        return false;
    const GridColumn* c = m_columns.find(col);
    return !c || (!c->readOnly() && !c->overlayControl());
}

// ---- QAbstractTableModel --------------------------------------------------------

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    // Header rows are not shown as view rows.
    return parent.isValid() ? 0 : gridRowCount() - FixedRows;
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_colCount;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QString& text = m_cells[size_t(index.row() + FixedRows)][size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole: {
        // One line, trimmed.
        QString shown = text.trimmed();
        // Shown on one line; EditRole keeps the raw text with its line breaks.
        shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return shown;
    }
    case Qt::EditRole:
        return text;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // True even when the sums fail; the text stays in the cell.
    setEditText(index.column(), index.row() + FixedRows, value.toString());
    return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (canEditInPlace(index.column(), index.row() + FixedRows))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return cell(section, 0).trimmed();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return {};
    }
    if (role == Qt::DisplayRole)
        return section + FixedRows;
    return {};
}

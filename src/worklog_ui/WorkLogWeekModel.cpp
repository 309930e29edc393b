/*
 * Presents a WorkLogWeek as a read-only table of eight columns: seven day columns, then the total.
 * setWeek copies the week inside a model reset. It keeps the first row as the heading, which
 * supplies the column header texts, and the remaining rows as table rows. data and headerData read
 * the week's days for colours, tool tips and captions, so any column past the week's days gets no
 * mark.
 */
#include "WorkLogWeekModel.h"

#include "DateTexts.h"

#include <QBrush>

namespace {
// Column index 7, one past the day columns, is the total column.
constexpr int DayColumns = 7;
}

void WorkLogWeekModel::setWeek(const WorkLogWeek& week)
{
    beginResetModel();
    m_week = week;
    m_rows = week.rows();
    m_heading =
        m_rows.isEmpty() ? WorkLogWeek::Row{WorkLogWeek::RowKind::Heading, {}, {}, {}} : m_rows.takeFirst();
    endResetModel();
}

int WorkLogWeekModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WorkLogWeekModel::columnCount(const QModelIndex& parent) const
{
    // Without rows the table has no columns, so an empty week shows no headers at all.
    return parent.isValid() || m_rows.isEmpty() ? 0 : DayColumns + 1;
}

QVariant WorkLogWeekModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const WorkLogWeek::Row& row = m_rows[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // cells.value(column) gives an empty value when a row has fewer cells than the column
        // index.
        return column < DayColumns ? row.cells.value(column) : row.total;
    case Qt::TextAlignmentRole:
        // Project rows and day-total rows hold numbers, so they are aligned right; every other row
        // is centred.
        if (row.kind == WorkLogWeek::RowKind::Project || row.kind == WorkLogWeek::RowKind::DayTotal)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        // A marked day colours its column in every row. When a day carries both marks, the
        // over-full colour wins.
        if (column < DayColumns && column < m_week.days.size()) {
            const WorkLogWeekDay& day = m_week.days[column];
            if (day.overFullDay)
                return QBrush(overFullDayColour());
            if (day.nothingWritten)
                return QBrush(nothingWrittenColour());
        }
        return {};
    case Qt::ToolTipRole:
        if (column < DayColumns && column < m_week.days.size())
            return WorkLogWeek::marksText(m_week.days[column]);
        return {};
    default:
        return {};
    }
}

QVariant WorkLogWeekModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return section < m_rows.size() ? m_rows[section].caption : QVariant();
    if (section < DayColumns && section < m_week.days.size()) {
        const QDate date = m_week.days[section].date;
        // The header shows the weekday over the day text, on two lines.
        return QString(weekdayText(date) + QLatin1Char('\n') + dateText(date));
    }
    return m_heading.total;
}

Qt::ItemFlags WorkLogWeekModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

/*
 * Carries the list editors' row buttons, loading and saving onto a bare StringGridModel. Column 0
 * holds row numbers and columns 1 and up hold content. Rows from FirstDataRow down are the data
 * rows. Loading reads the stored list through ReminderLists and grows the grid. A shared template
 * fills it row by row and then renumbers. Saving walks every data row into records, turns the kind
 * and state texts back into flags, and hands the whole list to ReminderLists to write.
 */
#include "ReminderListGrid.h"

#include "ReminderLists.h"
#include "StringGridModel.h"

namespace ReminderListGrid {
namespace {
// Every loop below starts here, so rows above it are never read or written by these functions.
constexpr int FirstDataRow = StringGridModel::FixedRows;
const QString Enabled = QStringLiteral("启用");
const QString Once = QStringLiteral("就1次");
const QString Daily = QStringLiteral("每天");
const QString OnTheDay = QStringLiteral("当天");
const QString Monthly = QStringLiteral("每月");

// The items go to grid rows 1, 2, ...; the grid grows to hold them.
template <typename Item, typename Fill> void show(StringGridModel& grid, const QList<Item>& items, Fill fill)
{
    const int count = int(items.size());
    // The grid only grows. With 14 rows and 20 items it gets 20 + FirstDataRow rows. With 3 items
    // it keeps 14, and the rows past the items are left as they were but still numbered.
    if (count + FirstDataRow > grid.gridRowCount())
        grid.setGridRowCount(count + FirstDataRow);
    for (int i = 0; i < count; ++i)
        fill(items[i], FirstDataRow + i);
    numberRows(grid);
}

// A kind or state cell, blanks aside.
QString cell(const StringGridModel& grid, int col, int row)
{
    // Trimmed so " 每天 " still matches. Only kind and state go through this; the text columns are
    // passed on as typed.
    return grid.cell(col, row).trimmed();
}
} // namespace

void addRow(StringGridModel& grid)
{
    grid.setGridRowCount(grid.gridRowCount() + 1);
}

void deleteRow(StringGridModel& grid)
{
    const int row = grid.currentRow();
    // A current row in the fixed rows or past the end leaves the grid unchanged.
    if (row < FirstDataRow || row >= grid.gridRowCount())
        return;
    const int last = grid.gridRowCount() - 1;
    // Every row from the current one takes the next row's cells. Column 0 is skipped, so the
    // numbers stay where they are.
    for (int r = row; r < last; ++r)
        for (int c = 1; c < grid.gridColumnCount(); ++c)
            grid.setCell(c, r, grid.cell(c, r + 1));
    for (int c = 1; c < grid.gridColumnCount(); ++c)
        grid.setCell(c, last, QString());
    // The last data row is blanked but never removed, so the grid always keeps at least one data
    // row.
    if (grid.gridRowCount() > FirstDataRow + 1)
        grid.setGridRowCount(grid.gridRowCount() - 1);
}

void clearList(StringGridModel& grid)
{
    for (int r = FirstDataRow; r < grid.gridRowCount(); ++r)
        for (int c = 1; c < grid.gridColumnCount(); ++c)
            grid.setCell(c, r, QString());
}

void setAll(StringGridModel& grid, int column, const QString& text)
{
    for (int r = FirstDataRow; r < grid.gridRowCount(); ++r)
        grid.setCell(column, r, text);
}

void numberRows(StringGridModel& grid)
{
    // Row FirstDataRow + 2 gets "3".
    for (int r = FirstDataRow; r < grid.gridRowCount(); ++r)
        grid.setCell(0, r, QString::number(r - FirstDataRow + 1));
}

void loadAlarms(LocalDb& db, StringGridModel& grid)
{
    using namespace AlarmCol;
    show(grid, ReminderLists::readAlarms(db), [&grid](const ReminderLists::Alarm& a, int row) {
        grid.setCell(Time, row, a.time);
        grid.setCell(Message, row, a.message);
        grid.setCell(File, row, a.file);
        grid.setCell(Kind, row, a.daily ? Daily : Once);
        // A disabled alarm leaves the state cell as it is rather than writing an empty text.
        if (a.enabled)
            grid.setCell(State, row, Enabled);
    });
}

void loadReminders(LocalDb& db, StringGridModel& grid)
{
    using namespace ReminderCol;
    show(grid, ReminderLists::readReminders(db), [&grid](const ReminderLists::StartupReminder& r, int row) {
        grid.setCell(Date, row, r.date);
        grid.setCell(Message, row, r.message);
        grid.setCell(Kind, row, r.monthly ? Monthly : OnTheDay);
        if (r.enabled)
            grid.setCell(State, row, Enabled);
    });
}

int saveAlarms(LocalDb& db, const StringGridModel& grid)
{
    using namespace AlarmCol;
    QList<ReminderLists::Alarm> alarms;
    // Every data row is collected, blank ones included. Dropping incomplete rows is left to
    // ReminderLists::writeAlarms.
    for (int r = FirstDataRow; r < grid.gridRowCount(); ++r)
        alarms.append({grid.cell(Time, r), grid.cell(Message, r), grid.cell(File, r),
                       cell(grid, Kind, r) == Daily, cell(grid, State, r) == Enabled});
    return ReminderLists::writeAlarms(db, alarms);
}

int saveReminders(LocalDb& db, const StringGridModel& grid)
{
    using namespace ReminderCol;
    QList<ReminderLists::StartupReminder> reminders;
    for (int r = FirstDataRow; r < grid.gridRowCount(); ++r)
        reminders.append({grid.cell(Date, r), grid.cell(Message, r), cell(grid, Kind, r) == Monthly,
                          cell(grid, State, r) == Enabled});
    return ReminderLists::writeReminders(db, reminders);
}

} // namespace ReminderListGrid

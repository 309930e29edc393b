#pragma once

#include <QString>

class LocalDb;
class StringGridModel;

// The rules of the two list editors (alarms and start-up reminders) on their
// grid's cells: the row buttons, loading the table into the grid and writing
// the grid back. Windows call these; tests drive them on a bare grid model.
namespace ReminderLists {

// Grid layout of the alarm list: number, time, message, file, kind, state.
namespace AlarmCol {
constexpr int Number = 0, Time = 1, Message = 2, File = 3, Kind = 4, State = 5, Count = 6;
}
// Grid layout of the start-up reminder list: number, date, message, kind, state.
namespace ReminderCol {
constexpr int Number = 0, Date = 1, Message = 2, Kind = 3, State = 4, Count = 5;
}

// "新增一行": one empty row at the end, without a number.
void addRow(StringGridModel& grid);
// "删除当前行": on a data row, the cells of columns 1 and up below it move up
// one row (the numbers in column 0 stay), the last row's are emptied, and the
// row count drops by one unless only one data row is left.
void deleteRow(StringGridModel& grid);
// "清空列表": columns 1 and up of every data row emptied; numbers and rows stay.
void clearList(StringGridModel& grid);
// "全部启用" / "全部禁用": the given column of every data row.
void setAll(StringGridModel& grid, int column, const QString& text);
// Column 0 of every data row numbered 1, 2, 3, ...
void numberRows(StringGridModel& grid);

// The editor's loading: rows "order by xh" into rows 1, 2, ... (rows are
// added as needed), then every data row numbered.
void loadAlarms(LocalDb& db, StringGridModel& grid);
void loadReminders(LocalDb& db, StringGridModel& grid);

// The editor's saving: every row of the table is replaced by the grid's rows
// in grid order, numbered 1..n, skipping incomplete rows (an alarm needs a
// time and a message or a file; a reminder a date and a message). All rows or
// none: on a failure the table keeps what it had and UserError is raised.
// Returns n.
int saveAlarms(LocalDb& db, const StringGridModel& grid);
int saveReminders(LocalDb& db, const StringGridModel& grid);

} // namespace ReminderLists

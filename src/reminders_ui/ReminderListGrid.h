#pragma once

#include <QString>

class LocalDb;
class StringGridModel;

// The rules of the two list editors (alarms and start-up reminders) on their
// grid's cells: the row buttons, the list shown in the grid and the grid's
// rows written back. Windows call these; tests drive them on a bare grid model.
namespace ReminderListGrid {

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

// The editor's loading: the stored list in number order into rows 1, 2, ...
// (rows are added as needed), then every data row numbered. The kind shows as
// "就1次"/"每天" (alarms) or "当天"/"每月" (reminders), the state as "启用" or empty.
void loadAlarms(LocalDb& db, StringGridModel& grid);
void loadReminders(LocalDb& db, StringGridModel& grid);

// The editor's saving: the grid's rows replace the stored list
// (ReminderLists::writeAlarms / writeReminders: texts trimmed, incomplete rows
// skipped, all or none). A kind other than "每天"/"每月" (blanks aside) is the
// single one, a state other than "启用" is off. Returns how many rows were written.
int saveAlarms(LocalDb& db, const StringGridModel& grid);
int saveReminders(LocalDb& db, const StringGridModel& grid);

} // namespace ReminderListGrid

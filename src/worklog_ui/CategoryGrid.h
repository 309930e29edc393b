#pragma once

#include "RecordSet.h"
#include "WorkLogCategories.h"

class DataGrid;
class QWidget;

// The editable grid both category windows show: columns "类别编码" (125
// wide) and "类别名称" (244 wide), rows edited in place, a navigator with
// first/prior/next/last/insert/delete/post/cancel, deleting after the
// standard question.
namespace CategoryGrid {

RecordSet* makeRecords(QObject* parent);
DataGrid* makeGrid(RecordSet* records, QWidget* parent);

WorkLogCategory fromRow(const RecordSet::Row& row);
RecordSet::Row toRow(const WorkLogCategory& category);
QList<RecordSet::Row> toRows(const QList<WorkLogCategory>& categories);

// The check before a row is saved: trims code and name into the row, then
// refuses an empty code ("编码不能为空!") or name ("名称不能为空!"), an
// over-long one, or a code the list already has, with a message box "提示"
// owned by owner. The row keeps the user's input.
bool trimAndCheck(RecordSet::Row& row, bool minor, QWidget* owner);
// Asks the category's removal question of WorkLogCategories before the
// grid deletes a row: how many days use it, which minor ones go along.
void askBeforeRemoving(DataGrid* grid, RecordSet* records, bool minor);

// When the window closes with a row still being edited: asks "是否保存修改?";
// Yes posts it, No drops it, Cancel keeps the window open. True when the
// window may close.
bool settlePendingEdit(RecordSet* records, DataGrid* grid, QWidget* owner);

} // namespace CategoryGrid

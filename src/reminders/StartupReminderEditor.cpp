/*
 * Builds the start-up reminder dialog on ReminderListEditor by adding a date picker and five grid
 * columns. Their overlay controls are the picker and the base's kind and state drop-downs. When
 * the grid lays the picker over a cell, dtEnter moves the picker to the cell's date. dtChange
 * writes each picked date back into the current cell. Loading and saving hand the grid's model to
 * ReminderLists.
 */
#include "StartupReminderEditor.h"

#include "Dialogs.h"
#include "ReminderLists.h"
#include "LocalDb.h"
#include "TimeSource.h"
#include "StringGrid.h"
#include "DateTexts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSignalBlocker>

using namespace ReminderLists::ReminderCol;

StartupReminderEditor::StartupReminderEditor(QWidget* parent)
    : ReminderListEditor(parent, QStringLiteral("开机提醒设置"), QSize(738, 507), State,
                      {QStringLiteral("当天"), QStringLiteral("每月")})
{
    setObjectName(QStringLiteral("f_bwtssz"));
    dt = new QDateEdit(this);
    dt->setObjectName(QStringLiteral("dt"));
    dt->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dt->setCalendarPopup(true);

    sg->setGridColumnCount(Count);
    // The grid starts with 14 rows.
    sg->setGridRowCount(14);
    const int widths[Count] = {32, 130, 357, 81, 74};
    const char* const captions[Count] = {"序号", "提醒日期", "提示消息", "提示类型", "启用标志"};
    // Columns with nullptr have no overlay control and are edited as plain text.
    QWidget* const controls[Count] = {nullptr, dt, nullptr, cb_tslx, cb};
    for (int i = 0; i < Count; ++i) {
        GridColumn& c = sg->columns().add();
        c.setCaption(QString::fromUtf8(captions[i]));
        c.setDispCtrl(controls[i]);
        sg->setColWidth(i, widths[i]);
    }

    connect(dt, &QDateEdit::dateChanged, this, &StartupReminderEditor::dtChange);
}

void StartupReminderEditor::loadRows()
{
    // Blocked so that resetting the picker to today does not fire dtChange and write that date
    // into whatever cell is current.
    const QSignalBlocker quiet(dt);
    dt->setDate(TimeSource::today());
    ReminderLists::loadReminders(db(), sg->gridModel());
}

void StartupReminderEditor::saveRows()
{
    ReminderLists::saveReminders(db(), sg->gridModel());
}

void StartupReminderEditor::dispCtrlEnter(QWidget* control)
{
    if (control == dt)
        dtEnter();
}

void StartupReminderEditor::dtEnter()
{
    const QString text = currentCell();
    if (text.isEmpty()) {
        // An empty cell takes the picker's current date instead of being parsed.
        setCurrentCell(dateText(dt->date()));
        return;
    }
    const QDate date = parseDateText(text.trimmed());
    if (!date.isValid()) {
        // The picker keeps its value and the cell its text until the user picks a date.
        Ui::warning(QStringLiteral("'") + text + QStringLiteral("'不是有效的日期"), this);
        return;
    }
    // Blocked so that moving the picker to the cell's date does not echo back into the cell
    // through dtChange.
    const QSignalBlocker quiet(dt);
    dt->setDate(date);
}

void StartupReminderEditor::dtChange()
{
    setCurrentCell(dateText(dt->date()));
}

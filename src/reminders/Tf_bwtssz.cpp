/*
 * Builds the start-up reminder dialog on TReminderEditor by adding a date picker and five grid
 * columns. Their overlay controls are the picker and the kind and state drop-downs. dtEnter moves
 * the picker to the date in the cell it is laid over. dtChange writes each picked date back into
 * the current cell. LoadRows and SaveRows hand the grid's model to ReminderLists.
 */
#include "Tf_bwtssz.h"

#include "Dialogs.h"
#include "ReminderLists.h"
#include "LocalDb.h"
#include "TimeSource.h"
#include "qvStringGrid.h"
#include "qvsoft2.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSignalBlocker>

using namespace ReminderLists::ReminderCol;

Tf_bwtssz::Tf_bwtssz(QWidget* parent)
    : TReminderEditor(parent, QStringLiteral("开机提醒设置"), QSize(738, 507), State,
                      {QStringLiteral("当天"), QStringLiteral("每月")})
{
    setObjectName(QStringLiteral("f_bwtssz"));
    dt = new QDateEdit(this);
    dt->setObjectName(QStringLiteral("dt"));
    dt->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dt->setCalendarPopup(true);

    sg->SetColCount(Count);
    // The grid starts with 14 rows.
    sg->SetRowCount(14);
    const int widths[Count] = {32, 130, 357, 81, 74};
    const char* const captions[Count] = {"序号", "提醒日期", "提示消息", "提示类型", "启用标志"};
    // Columns with nullptr have no overlay control and are edited as plain text.
    QWidget* const controls[Count] = {nullptr, dt, nullptr, cb_tslx, cb};
    for (int i = 0; i < Count; ++i) {
        TSgColumn& c = sg->Column().Add();
        c.SetCaption(QString::fromUtf8(captions[i]));
        c.SetDispCtrl(controls[i]);
        sg->SetColWidth(i, widths[i]);
    }

    connect(dt, &QDateEdit::dateChanged, this, &Tf_bwtssz::dtChange);
}

void Tf_bwtssz::LoadRows()
{
    // Blocked so that setting today's date does not trigger dtChange and overwrite the current
    // cell.
    const QSignalBlocker quiet(dt);
    dt->setDate(TimeSource::today());
    ReminderLists::LoadReminders(Db(), sg->Model());
}

void Tf_bwtssz::SaveRows()
{
    ReminderLists::SaveReminders(Db(), sg->Model());
}

void Tf_bwtssz::DispCtrlEnter(QWidget* control)
{
    if (control == dt)
        dtEnter();
}

void Tf_bwtssz::dtEnter()
{
    const QString text = CurrentCell();
    if (text.isEmpty()) {
        // An empty cell is filled from the picker rather than parsed.
        SetCurrentCell(DateText(dt->date()));
        return;
    }
    const QDate date = ParseDateText(text.trimmed());
    if (!date.isValid()) {
        // The picker keeps its value and the cell its text until the user picks a date.
        Ui::warning(QStringLiteral("'") + text + QStringLiteral("'不是有效的日期"), this);
        return;
    }
    // Blocked so that syncing the picker to the cell does not write the date back through
    // dtChange.
    const QSignalBlocker quiet(dt);
    dt->setDate(date);
}

void Tf_bwtssz::dtChange()
{
    SetCurrentCell(DateText(dt->date()));
}

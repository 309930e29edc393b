/*
 * Builds the start-up reminder window on ReminderListEditor: five columns whose caption, width and
 * overlay control are set in one loop. The date column gets a QDateEdit, and kind and state get
 * the base's drop-down lists. Loading resets the picker to today with its signals blocked, then
 * fills the grid. When the base lays the picker over a cell, the picker takes the cell's date.
 * Picking a date writes it back into the current cell.
 */
#include "StartupReminderEditor.h"

#include "DateTexts.h"
#include "Dialogs.h"
#include "LocalDb.h"
#include "ReminderListGrid.h"
#include "StringGrid.h"
#include "TimeSource.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSignalBlocker>

using namespace ReminderListGrid::ReminderCol;

StartupReminderEditor::StartupReminderEditor(QWidget* parent)
    : ReminderListEditor(parent, QStringLiteral("开机提醒设置"), QSize(738, 507), State,
                         {QStringLiteral("当天"), QStringLiteral("每月")})
{
    setObjectName(QStringLiteral("f_bwtssz"));
    m_datePicker = new QDateEdit(this);
    m_datePicker->setObjectName(QStringLiteral("dt"));
    m_datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_datePicker->setCalendarPopup(true);

    m_grid->setGridColumnCount(Count);
    // The starting row count; loading only ever adds rows.
    m_grid->setGridRowCount(14);
    const int widths[Count] = {32, 130, 357, 81, 74};
    const char* const captions[Count] = {"序号", "提醒日期", "提示消息", "提示类型", "启用标志"};
    // These must line up with the captions, the widths and ReminderCol. A null entry leaves that
    // column to plain text editing.
    QWidget* const controls[Count] = {nullptr, m_datePicker, nullptr, m_kindList, m_stateList};
    for (int i = 0; i < Count; ++i) {
        GridColumn& c = m_grid->columns().add();
        c.setCaption(QString::fromUtf8(captions[i]));
        c.setOverlayControl(controls[i]);
        m_grid->setColWidth(i, widths[i]);
    }

    connect(m_datePicker, &QDateEdit::dateChanged, this, &StartupReminderEditor::datePicked);
}

void StartupReminderEditor::loadRows()
{
    // Blocked so that setting today's date does not reach datePicked and overwrite whatever cell
    // is current.
    const QSignalBlocker quiet(m_datePicker);
    m_datePicker->setDate(TimeSource::today());
    ReminderListGrid::loadReminders(db(), m_grid->gridModel());
}

void StartupReminderEditor::saveRows()
{
    ReminderListGrid::saveReminders(db(), m_grid->gridModel());
}

void StartupReminderEditor::controlLaidOver(QWidget* control)
{
    if (control == m_datePicker)
        placeDatePicker();
}

void StartupReminderEditor::placeDatePicker()
{
    const QString text = currentCell();
    // An empty date cell takes the picker's current date, for example the date picked last.
    if (text.isEmpty()) {
        setCurrentCell(dateText(m_datePicker->date()));
        return;
    }
    const QDate date = parseDateText(text.trimmed());
    if (!date.isValid()) {
        // The picker keeps its value and the cell its text until the user picks a date.
        Ui::warning(QStringLiteral("'") + text + QStringLiteral("'不是有效的日期"), this);
        return;
    }
    // Blocked so that moving onto a cell only syncs the picker, without rewriting the cell's text
    // through datePicked.
    const QSignalBlocker quiet(m_datePicker);
    m_datePicker->setDate(date);
}

void StartupReminderEditor::datePicked()
{
    setCurrentCell(dateText(m_datePicker->date()));
}

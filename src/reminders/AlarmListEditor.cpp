/*
 * Adds the alarm columns and the two alarm-only display controls to the shared reminder editor: a
 * time picker for the time column and a button for the file column. When the grid lays one of them
 * over a cell, dispCtrlEnter loads the cell's text into it, and a change made in the control is
 * written back into the current cell. Loading sets the picker to the current time and fills the
 * grid from the database.
 */
#include "AlarmListEditor.h"

#include "Dialogs.h"
#include "UserError.h"
#include "ReminderLists.h"
#include "LocalDb.h"
#include "TimeSource.h"
#include "StringGrid.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>

using namespace ReminderLists::AlarmCol;

namespace {
// A time as the grid holds it: "hh:nn:ss" while edited, "hh:nn" as loaded.
QTime parseTime(const QString& text)
{
    const QString t = text.trimmed();
    // The seconds form is tried first. Both forms accept single digits, so "7:5" parses as 07:05.
    // When neither form matches, an invalid QTime is returned.
    for (const char* format : {"H:m:s", "H:m"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return {};
}
} // namespace

AlarmListEditor::AlarmListEditor(QWidget* parent)
    : ReminderListEditor(parent, QStringLiteral("闹钟设置"), QSize(661, 467), State,
                      {QStringLiteral("就1次"), QStringLiteral("每天")})
{
    setObjectName(QStringLiteral("f_nzsz"));
    dt = new QTimeEdit(this);
    dt->setObjectName(QStringLiteral("dt"));
    dt->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    btn = new QPushButton(this);
    btn->setObjectName(QStringLiteral("btn"));
    btn->setAutoDefault(false);

    sg->setGridColumnCount(Count);
    sg->setGridRowCount(13);
    // The three arrays are indexed by column. For example, column 1 gets width 96, the caption
    // "定时时间" and the picker dt, while a nullptr entry gives that column no display control.
    const int widths[Count] = {32, 96, 146, 185, 77, 67};
    const char* const captions[Count] = {"序号", "定时时间", "提示消息", "播放文件", "类型", "启用标志"};
    QWidget* const controls[Count] = {nullptr, dt, nullptr, btn, cb_tslx, cb};
    for (int i = 0; i < Count; ++i) {
        GridColumn& c = sg->columns().add();
        c.setCaption(QString::fromUtf8(captions[i]));
        c.setDispCtrl(controls[i]);
        sg->setColWidth(i, widths[i]);
    }

    connect(dt, &QTimeEdit::timeChanged, this, &AlarmListEditor::dtChange);
    connect(btn, &QPushButton::clicked, this, &AlarmListEditor::btnClick);
}

void AlarmListEditor::loadRows()
{
    // Blocked so that setting the picker to now does not emit timeChanged and overwrite the
    // current cell through dtChange.
    const QSignalBlocker quiet(dt);
    dt->setTime(TimeSource::now().time());
    ReminderLists::loadAlarms(db(), sg->gridModel());
}

void AlarmListEditor::saveRows()
{
    ReminderLists::saveAlarms(db(), sg->gridModel());
}

void AlarmListEditor::dispCtrlEnter(QWidget* control)
{
    if (control == dt)
        dtEnter();
    else if (control == btn)
        btnEnter();
}

void AlarmListEditor::dtEnter()
{
    const QString text = currentCell();
    // An empty cell takes the picker's current time, written as "HH:mm:ss".
    if (text.isEmpty()) {
        setCurrentCell(dt->time().toString(QStringLiteral("HH:mm:ss")));
        return;
    }
    const QTime time = parseTime(text);
    if (!time.isValid()) {
        // The picker keeps its value and the cell its text until the user picks a time.
        Ui::warning(QStringLiteral("'") + text + QStringLiteral("'不是有效的时间"), this);
        return;
    }
    // Blocked so the cell keeps the text as typed. For example, "7:5" moves the picker to 07:05
    // without the cell being rewritten to "07:05:00".
    const QSignalBlocker quiet(dt);
    dt->setTime(time);
}

void AlarmListEditor::dtChange()
{
    setCurrentCell(dt->time().toString(QStringLiteral("HH:mm:ss")));
}

void AlarmListEditor::btnEnter()
{
    // The full path goes into the tooltip as well, since a long path may not fit on the button.
    btn->setText(currentCell());
    btn->setToolTip(currentCell());
}

void AlarmListEditor::btnClick()
{
    const QString file = Dialogs::instance().openFileName(this, QStringLiteral("打开"), OpenDialog1InitialDir,
                                                          QStringLiteral("所有文件 (*)"));
    // A cancelled dialog returns an empty name, and the cell keeps its file.
    if (file.isEmpty())
        return;
    setCurrentCell(file);
    btn->setText(file);
    btn->setToolTip(file);
}

/*
 * Builds the alarm dialog on TReminderEditor by adding a time picker, a file button and six grid
 * columns. When the grid lays a control over a cell, DispCtrlEnter sends it to dtEnter or
 * btnEnter, which sync the picker or button from the cell. dtChange writes picked times into the
 * current cell as "HH:mm:ss". btnClick opens a file dialog in OpenDialog1InitialDir and writes the
 * chosen path into the cell and onto the button.
 */
#include "Tf_nzsz.h"

#include "Dialogs.h"
#include "QvError.h"
#include "ReminderLists.h"
#include "LocalDb.h"
#include "TimeSource.h"
#include "qvStringGrid.h"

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
    // Tries "H:m:s" before "H:m": "8:5" gives 08:05, "08:30:15" parses on the first try, and
    // "25:00" fails both and yields a null QTime.
    for (const char* format : {"H:m:s", "H:m"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return {};
}
} // namespace

Tf_nzsz::Tf_nzsz(QWidget* parent)
    : TReminderEditor(parent, QStringLiteral("闹钟设置"), QSize(661, 467), State,
                      {QStringLiteral("就1次"), QStringLiteral("每天")})
{
    setObjectName(QStringLiteral("f_nzsz"));
    dt = new QTimeEdit(this);
    dt->setObjectName(QStringLiteral("dt"));
    dt->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    btn = new QPushButton(this);
    btn->setObjectName(QStringLiteral("btn"));
    // Without autoDefault the button does not become the dialog's default when focused, so Enter
    // does not click it.
    btn->setAutoDefault(false);

    sg->SetColCount(Count);
    // The grid starts with 13 rows.
    sg->SetRowCount(13);
    const int widths[Count] = {32, 96, 146, 185, 77, 67};
    const char* const captions[Count] = {"序号", "定时时间", "提示消息", "播放文件", "类型", "启用标志"};
    QWidget* const controls[Count] = {nullptr, dt, nullptr, btn, cb_tslx, cb};
    for (int i = 0; i < Count; ++i) {
        TSgColumn& c = sg->Column().Add();
        c.SetCaption(QString::fromUtf8(captions[i]));
        c.SetDispCtrl(controls[i]);
        sg->SetColWidth(i, widths[i]);
    }

    connect(dt, &QTimeEdit::timeChanged, this, &Tf_nzsz::dtChange);
    connect(btn, &QPushButton::clicked, this, &Tf_nzsz::btnClick);
}

void Tf_nzsz::LoadRows()
{
    const QSignalBlocker quiet(dt);
    // Blocked so that setting the current time does not fire dtChange into the current cell before
    // the rows load.
    dt->setTime(TimeSource::now().time());
    ReminderLists::LoadAlarms(Db(), sg->Model());
}

void Tf_nzsz::SaveRows()
{
    ReminderLists::SaveAlarms(Db(), sg->Model());
}

void Tf_nzsz::DispCtrlEnter(QWidget* control)
{
    if (control == dt)
        dtEnter();
    else if (control == btn)
        btnEnter();
}

void Tf_nzsz::dtEnter()
{
    const QString text = CurrentCell();
    if (text.isEmpty()) {
        // An empty cell takes the picker's time instead of being parsed.
        SetCurrentCell(dt->time().toString(QStringLiteral("HH:mm:ss")));
        return;
    }
    const QTime time = parseTime(text);
    if (!time.isValid()) {
        // The picker keeps its value and the cell its text until the user picks a time.
        Ui::warning(QStringLiteral("'") + text + QStringLiteral("'不是有效的时间"), this);
        return;
    }
    // Blocked so that syncing the picker to the cell does not rewrite the cell through dtChange.
    const QSignalBlocker quiet(dt);
    dt->setTime(time);
}

void Tf_nzsz::dtChange()
{
    SetCurrentCell(dt->time().toString(QStringLiteral("HH:mm:ss")));
}

void Tf_nzsz::btnEnter()
{
    // The button shows the cell's file path both as its text and as its tooltip.
    btn->setText(CurrentCell());
    btn->setToolTip(CurrentCell());
}

void Tf_nzsz::btnClick()
{
    const QString file = Dialogs::instance().openFileName(this, QStringLiteral("打开"), OpenDialog1InitialDir,
                                                          QStringLiteral("所有文件 (*)"));
    // An empty result leaves the cell and the button as they were.
    if (file.isEmpty())
        return;
    SetCurrentCell(file);
    btn->setText(file);
    btn->setToolTip(file);
}

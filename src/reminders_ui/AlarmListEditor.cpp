/*
 * Builds the alarm dialog on ReminderListEditor by adding a time picker, a file button and six
 * grid columns. Their overlay controls include the base's kind and state drop-downs.
 * controlLaidOver receives only the controls the base does not handle and sends them to
 * placeTimePicker or placeFileButton. timePicked writes picked times as "HH:mm:ss". chooseFile
 * starts its dialog in m_fileDialogDir, so setFileDialogDir must run before the user opens it.
 */
#include "AlarmListEditor.h"

#include "Dialogs.h"
#include "LocalDb.h"
#include "ReminderListGrid.h"
#include "StringGrid.h"
#include "TimeSource.h"
#include "UserError.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>

using namespace ReminderListGrid::AlarmCol;

namespace {
// A time as the grid holds it: "hh:nn:ss" while edited, "hh:nn" as loaded.
QTime parseTime(const QString& text)
{
    const QString t = text.trimmed();
    // "H:m:s" is tried before "H:m": "8:5" gives 08:05, while "25:00" fails both and returns a
    // null QTime.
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
    m_timePicker = new QTimeEdit(this);
    m_timePicker->setObjectName(QStringLiteral("dt"));
    m_timePicker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_fileButton = new QPushButton(this);
    m_fileButton->setObjectName(QStringLiteral("btn"));
    // Kept from being an auto-default button so that Enter in the dialog does not click it.
    m_fileButton->setAutoDefault(false);

    m_grid->setGridColumnCount(Count);
    // The grid starts with 13 rows.
    m_grid->setGridRowCount(13);
    const int widths[Count] = {32, 96, 146, 185, 77, 67};
    const char* const captions[Count] = {"序号", "定时时间", "提示消息", "播放文件", "类型", "启用标志"};
    // Columns with nullptr have no overlay control and are edited as plain text.
    QWidget* const controls[Count] = {nullptr, m_timePicker, nullptr, m_fileButton, m_kindList, m_stateList};
    for (int i = 0; i < Count; ++i) {
        GridColumn& c = m_grid->columns().add();
        c.setCaption(QString::fromUtf8(captions[i]));
        c.setOverlayControl(controls[i]);
        m_grid->setColWidth(i, widths[i]);
    }

    connect(m_timePicker, &QTimeEdit::timeChanged, this, &AlarmListEditor::timePicked);
    connect(m_fileButton, &QPushButton::clicked, this, &AlarmListEditor::chooseFile);
}

void AlarmListEditor::loadRows()
{
    // Blocked so that resetting the picker to now does not fire timePicked into the current cell
    // before the rows load.
    const QSignalBlocker quiet(m_timePicker);
    m_timePicker->setTime(TimeSource::now().time());
    ReminderListGrid::loadAlarms(db(), m_grid->gridModel());
}

void AlarmListEditor::saveRows()
{
    ReminderListGrid::saveAlarms(db(), m_grid->gridModel());
}

void AlarmListEditor::controlLaidOver(QWidget* control)
{
    if (control == m_timePicker)
        placeTimePicker();
    else if (control == m_fileButton)
        placeFileButton();
}

void AlarmListEditor::placeTimePicker()
{
    const QString text = currentCell();
    if (text.isEmpty()) {
        // Uses the same "HH:mm:ss" form as timePicked.
        setCurrentCell(m_timePicker->time().toString(QStringLiteral("HH:mm:ss")));
        return;
    }
    const QTime time = parseTime(text);
    if (!time.isValid()) {
        // The picker keeps its value and the cell its text until the user picks a time.
        Ui::warning(QStringLiteral("'") + text + QStringLiteral("'不是有效的时间"), this);
        return;
    }
    // Blocked so that syncing the picker to the cell does not rewrite the cell through timePicked.
    const QSignalBlocker quiet(m_timePicker);
    m_timePicker->setTime(time);
}

void AlarmListEditor::timePicked()
{
    setCurrentCell(m_timePicker->time().toString(QStringLiteral("HH:mm:ss")));
}

void AlarmListEditor::placeFileButton()
{
    m_fileButton->setText(currentCell());
    m_fileButton->setToolTip(currentCell());
}

void AlarmListEditor::chooseFile()
{
    const QString file = Dialogs::instance().openFileName(this, QStringLiteral("打开"), m_fileDialogDir,
                                                          QStringLiteral("所有文件 (*)"));
    // An empty result leaves the cell and the button unchanged.
    if (file.isEmpty())
        return;
    setCurrentCell(file);
    m_fileButton->setText(file);
    m_fileButton->setToolTip(file);
}

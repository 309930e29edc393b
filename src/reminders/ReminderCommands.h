#pragma once

#include <QString>

class AlarmChecker;
class QWidget;

// The two menu commands of the reminders, as the main window runs them.
namespace ReminderCommands {

// "闹钟设置": the alarm editor, modal, with the checks paused while it is
// open (AlarmChecker::pauseWhile): the first check after it, a full interval
// after it closed, reads the table afresh. The editor's file dialog starts in
// programDir.
void runAlarmEditor(QWidget* owner, const QString& programDir, AlarmChecker& checker);

// "开机提醒设置": the start-up reminder editor, modal.
void runReminderEditor(QWidget* owner);

} // namespace ReminderCommands

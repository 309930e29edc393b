#pragma once

#include <QString>

class QTimer;
class QWidget;
class Query;

// The two menu commands of the reminders, as the main window runs them.
namespace ReminderCommands {

// "闹钟设置": the alarm checks pause while the editor is open; the shared
// query is closed so that the next check, a full Timer2 interval after the
// editor closed, reads the table afresh. The editor's file dialog starts in
// programDir. Checking is switched back on however the editor ends.
void runAlarmEditor(QWidget* owner, const QString& programDir, bool& alarmChecking, Query* qry, QTimer& timer2);

// "开机提醒设置": the start-up reminder editor, modal.
void runReminderEditor(QWidget* owner);

} // namespace ReminderCommands

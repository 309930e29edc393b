#pragma once

#include <QString>

class AlarmChecker;
class LocalDb;
class QWidget;

// What the main window runs of the reminders: the start-up reminder pass and
// the two menu commands.
namespace ReminderCommands {

// The start-up reminder pass: one box "开机提示" per reminder due today
// (StartupReminderCheck::dueMessages), shown one after the other, owned by
// owner. Returns how many were shown. Raises UserError on a database failure.
int showStartupReminders(LocalDb& db, QWidget* owner);

// "闹钟设置": the alarm editor, modal, with the checks paused while it is
// open (AlarmChecker::pauseWhile): the first check after it, a full interval
// after it closed, reads the table afresh. The editor's file dialog starts in
// programDir.
void runAlarmEditor(QWidget* owner, const QString& programDir, AlarmChecker& checker);

// "开机提醒设置": the start-up reminder editor, modal.
void runReminderEditor(QWidget* owner);

} // namespace ReminderCommands

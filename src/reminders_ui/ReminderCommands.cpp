/*
 * Entry points the main window calls for reminders. The start-up pass reads the due messages and
 * shows one information box for each. The alarm editor runs modally inside the checker's pause.
 * The start-up reminder editor simply runs modally.
 */
#include "ReminderCommands.h"

#include "AlarmChecker.h"
#include "AlarmListEditor.h"
#include "Dialogs.h"
#include "ModalRunner.h"
#include "StartupReminderCheck.h"
#include "StartupReminderEditor.h"
#include "TimeSource.h"

namespace ReminderCommands {

int showStartupReminders(LocalDb& db, QWidget* owner)
{
    const QStringList due = StartupReminderCheck::dueMessages(db, TimeSource::today());
    for (const QString& message : due)
        Dialogs::instance().messageBox(owner, QStringLiteral("开机提示:\r") + message,
                                       QStringLiteral("开机提示"), Dialogs::Buttons::Ok,
                                       Dialogs::Icon::Information);
    // The return value equals the number of boxes shown.
    return int(due.size());
}

void runAlarmEditor(QWidget* owner, const QString& programDir, AlarmChecker& checker)
{
    // The editor is created, run and destroyed inside the lambda, so it is gone before the pause
    // ends.
    checker.pauseWhile([&] {
        AlarmListEditor f(owner);
        f.setFileDialogDir(programDir);
        ModalRunner::run(f);
    });
}

void runReminderEditor(QWidget* owner)
{
    StartupReminderEditor f(owner);
    ModalRunner::run(f);
}

} // namespace ReminderCommands

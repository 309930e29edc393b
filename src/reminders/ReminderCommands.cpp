/*
 * Runs each reminder editor as a modal dialog that lives on the stack. The alarm editor runs
 * inside the checker's pauseWhile, so no check reads the alarm table while the editor may be
 * changing it.
 */
#include "ReminderCommands.h"

#include "AlarmChecker.h"
#include "AlarmListEditor.h"
#include "ModalRunner.h"
#include "StartupReminderEditor.h"

namespace ReminderCommands {

void runAlarmEditor(QWidget* owner, const QString& programDir, AlarmChecker& checker)
{
    // The lambda captures by reference, which is safe because pauseWhile runs it before returning.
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

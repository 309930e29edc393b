#include "ReminderCommands.h"

#include "ModalRunner.h"
#include "Query.h"
#include "StartupReminderEditor.h"
#include "AlarmListEditor.h"

#include <QTimer>

namespace ReminderCommands {

void runAlarmEditor(QWidget* owner, const QString& programDir, bool& alarmChecking, Query* qry, QTimer& timer2)
{
    alarmChecking = false;
    if (qry)
        qry->close();
    struct Resume
    {
        bool& checking;
        QTimer& timer;
        ~Resume()
        {
            checking = true;
            timer.stop();
            timer.start();
        }
    } resume{alarmChecking, timer2};
    AlarmListEditor f(owner);
    f.OpenDialog1InitialDir = programDir;
    ModalRunner::run(f);
}

void runReminderEditor(QWidget* owner)
{
    StartupReminderEditor f(owner);
    ModalRunner::run(f);
}

} // namespace ReminderCommands

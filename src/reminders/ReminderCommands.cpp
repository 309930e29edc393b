#include "ReminderCommands.h"

#include "ModalRunner.h"
#include "Query.h"
#include "Tf_bwtssz.h"
#include "Tf_nzsz.h"

#include <QTimer>

namespace ReminderCommands {

void RunAlarmEditor(QWidget* owner, const QString& programDir, bool& alarmChecking, Query* qry, QTimer& timer2)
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
    Tf_nzsz f(owner);
    f.OpenDialog1InitialDir = programDir;
    ModalRunner::Run(f);
}

void RunReminderEditor(QWidget* owner)
{
    Tf_bwtssz f(owner);
    ModalRunner::Run(f);
}

} // namespace ReminderCommands

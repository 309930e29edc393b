#pragma once

#include <QList>
#include <QString>

class LocalDb;

// The two lists the reminder editors keep: the alarms and the start-up
// reminders, read from their tables in number order and written back whole.
namespace ReminderLists {

// One alarm: its time ("hh:nn" as stored; the editor may hand "hh:nn:ss"), its
// message and file, whether it rings every day (otherwise once) and whether it
// is switched on.
struct Alarm
{
    QString time;
    QString message;
    QString file;
    bool daily = false;
    bool enabled = false;
};

// One start-up reminder: its date ("yyyy-MM-dd"), its message, whether it
// comes every month on that day (otherwise on that date only) and whether it
// is switched on.
struct StartupReminder
{
    QString date;
    QString message;
    bool monthly = false;
    bool enabled = false;
};

// Every row of the table in number order.
QList<Alarm> readAlarms(LocalDb& db);
QList<StartupReminder> readReminders(LocalDb& db);

// Every row of the table replaced by the given ones in their order, numbered
// 1..n, their texts trimmed, skipping incomplete ones (an alarm needs a time
// and a message or a file; a reminder a date and a message). An alarm's time
// is stored as its first five characters ("hh:nn"). All rows or none: on a failure the table
// keeps what it had and UserError is raised. Returns n.
int writeAlarms(LocalDb& db, const QList<Alarm>& alarms);
int writeReminders(LocalDb& db, const QList<StartupReminder>& reminders);

} // namespace ReminderLists

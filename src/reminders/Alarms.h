#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QTimer;
class QWidget;
class Query;

// The alarm check that the main window runs every 20 seconds on Timer2.
namespace Alarms {

// What firing an alarm does. The program opens the file with the desktop's
// opener and shows the message in AlarmMessageDialog; tests record the calls instead.
struct Actions
{
    std::function<void(const QString& file)> openFile;
    std::function<void(const QString& message)> showMessage;
};
// The real actions: the file through the desktop's default opener, the
// message in a modal AlarmMessageDialog owned by owner.
Actions desktopActions(QWidget* owner);

// The key under which an alarm is remembered as fired: date "yyyyMMdd", its
// five-character time, its message and its file. Two different alarms at the
// same minute each fire (one per check); two identical rows fire once.
QString firedKey(const QDateTime& now, const QString& sj, const QString& xx, const QString& fn);

// One check on the main window's shared query. A closed query is opened on
// the enabled alarms; an open one is used as it stands, so the table is read
// once and again only after the alarm editor (or the start-up code) closed it.
// The first enabled alarm whose time is the current "hh:nn" and whose key is
// not yet in firedAlarms fires: its key is added, its file (when it exists) is
// opened, its message (when not blank) is shown, and a once-only alarm is
// switched off in the table. At most one alarm fires per check. Returns the
// key of the alarm that fired, or an empty text. Raises UserError on a database
// failure.
QString check(Query& qry, QStringList& firedAlarms, const Actions& actions);

// Timer2's handler: stops the timer, checks when alarmChecking is set, and
// starts the timer again (a full interval) when it is still set afterwards.
// alarmChecking is read again after the check because the message window runs
// its own event loop. A database failure is reported to the user, the query
// is closed so the next check reads the table afresh, and checking goes on.
void Timer2Timer(QTimer& timer2, const bool& alarmChecking, Query& qry, QStringList& firedAlarms,
                 const Actions& actions, QWidget* owner);

} // namespace Alarms

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class Query;

// The rules of one alarm check; AlarmChecker runs them every 20 seconds.
namespace Alarms {

// What firing an alarm does, and how a failed check is told. The program
// opens the file with the desktop's opener, shows the message in its alarm
// message window and a failure as a warning (Alarms::desktopActions of
// reminders_ui); tests record the calls instead.
struct Actions
{
    std::function<void(const QString& file)> openFile;
    std::function<void(const QString& message)> showMessage;
    std::function<void(const QString& failure)> showFailure;
};

// The key under which an alarm is remembered as fired: date "yyyyMMdd", its
// five-character time, its message and its file. Two different alarms at the
// same minute each fire (one per check); two identical rows fire once.
QString firedKey(const QDateTime& now, const QString& time, const QString& message, const QString& file);

// One check on the checker's query. A closed query is opened on the enabled
// alarms; an open one is used as it stands, so the table is read once and
// again only after someone closed it (the alarm editor, the start-up code).
// Every enabled alarm whose time is the current "hh:nn" and whose key is not
// yet in firedKeys fires, in table order, one message window after another:
// its key is added, its file (when it exists) is opened, its message (when
// not blank) is shown, and a once-only alarm is switched off in the table
// (found again by number, time, message and file, since the message window
// runs an event loop in which the table may be read afresh). Returns the keys
// of the alarms that fired. Raises UserError on a database failure; the
// alarms not yet fired then fire at a later check.
QStringList check(Query& alarms, QStringList& firedKeys, const Actions& actions);

} // namespace Alarms

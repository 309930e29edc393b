#include "StartupReminderCheck.h"

#include "Dialogs.h"
#include "Query.h"
#include "TimeSource.h"

namespace StartupReminderCheck {

bool isDue(const QString& rq, const QString& xxlx, const QDate& today)
{
    if (xxlx == QLatin1String("0"))
        return rq == today.toString(QStringLiteral("yyyy-MM-dd"));
    if (xxlx == QLatin1String("1"))
        return rq.mid(8, 2) == today.toString(QStringLiteral("dd"));
    return false;
}

QStringList dueMessages(LocalDb& db, const QDate& today)
{
    QStringList out;
    Query q(db);
    q.open(QStringLiteral("select * from bwsz where sybj=1"));
    for (; !q.eof(); q.next())
        if (isDue(q.field(QStringLiteral("rq")).asString(), q.field(QStringLiteral("xxlx")).asString(), today))
            out << q.field(QStringLiteral("xx")).asString();
    return out;
}

int run(LocalDb& db, QWidget* owner)
{
    const QStringList due = dueMessages(db, TimeSource::today());
    for (const QString& message : due)
        Dialogs::instance().messageBox(owner, QStringLiteral("开机提示:\r") + message, QStringLiteral("开机提示"),
                                       Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    return int(due.size());
}

} // namespace StartupReminderCheck

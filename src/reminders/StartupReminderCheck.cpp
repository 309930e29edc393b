/*
 * Decides which start-up reminders are due. dueMessages selects the rows whose Enabled column is 1
 * and hands each row's stored date and kind text to isDue. It collects the messages of the rows
 * that are due.
 */
#include "StartupReminderCheck.h"

#include "Query.h"
#include "Tables.h"

namespace StartupReminderCheck {

bool isDue(const QString& date, const QString& kind, const QDate& today)
{
    if (kind == QLatin1String("0"))
        return date == today.toString(QStringLiteral("yyyy-MM-dd"));
    if (kind == QLatin1String("1"))
        return date.mid(8, 2) == today.toString(QStringLiteral("dd"));
    return false;
}

QStringList dueMessages(LocalDb& db, const QDate& today)
{
    using namespace StartupReminderTable;
    QStringList out;
    Query q(db);
    q.open(QStringLiteral("select * from %1 where %2=1").arg(storedName(Name), storedName(Enabled)));
    for (; !q.eof(); q.next())
        if (isDue(q.field(storedName(Date)).asString(), q.field(storedName(Kind)).asString(), today))
            out << q.field(storedName(Message)).asString();
    return out;
}

} // namespace StartupReminderCheck

/*
 * Computes a day's synchronisation state from the same tables as DaySync: tb, the gzrz_tbxx
 * message, and a wanted column for a day with text under "工作". It does not consult the system
 * parameters, so a wanted day reads as Waiting even when no server is configured.
 */
#include "DaySyncState.h"

#include "Query.h"

namespace DaySyncState {
namespace {
// The same selection as the synchronisation's: some plain text, major category "工作".
const char* const Select = "select g.rq, g.tb, f.xx,"
                           " (length(trim(ifnull(g.bz_text, ''))) > 0 and g.lb in (select code from gzrzlb "
                           "where name = ?)) as wanted"
                           " from gzrz g left join gzrz_tbxx f on f.rq = g.rq";

Status statusOf(const Query& q)
{
    Status s;
    // Sent outranks a failure message, which outranks wanted.
    if (q.field(QStringLiteral("tb")).asBool()) {
        s.state = State::Sent;
    } else if (!q.field(QStringLiteral("xx")).isNull()) {
        s.state = State::Failed;
        s.message = q.field(QStringLiteral("xx")).asString();
    } else if (q.field(QStringLiteral("wanted")).asBool()) {
        s.state = State::Waiting;
    }
    return s;
}
} // namespace

Status of(LocalDb& db, const QString& day)
{
    Query q(db);
    // "工作" fills the placeholder inside Select, before the day.
    q.open(QString::fromLatin1(Select) + QStringLiteral(" where g.rq = ?"), {QStringLiteral("工作"), day});
    return q.isEmpty() ? Status{} : statusOf(q);
}

QHash<QString, Status> ofDays(LocalDb& db, const QString& prefix)
{
    Query q(db);
    // "工作" comes first, then the prefix twice, for length(?) and for the comparison.
    q.open(QString::fromLatin1(Select) + QStringLiteral(" where substr(g.rq, 1, length(?)) = ?"),
           {QStringLiteral("工作"), prefix, prefix});
    QHash<QString, Status> out;
    for (q.first(); !q.eof(); q.next())
        out.insert(q.field(QStringLiteral("rq")).asString(), statusOf(q));
    return out;
}

QString text(const Status& s)
{
    switch (s.state) {
    case State::Sent:
        return QStringLiteral("已同步");
    case State::Waiting:
        return QStringLiteral("待同步");
    case State::Failed:
        return QStringLiteral("同步失败:") + s.message;
    case State::NotForServer:
        break;
    }
    return QString();
}

} // namespace DaySyncState

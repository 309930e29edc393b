/*
 * Reads and writes each day's synchronisation state in the local tables: gzrz's tb flag, a failure
 * message in gzrz_tbxx, and the waiting test of WaitingPredicate. status and statusOfDays run one
 * select joined with the failure table and rank its columns. waitingDays, markSent, markFailed and
 * markChanged move days between the states. Every query that includes WaitingPredicate binds
 * ServerCategory as its first parameter, ahead of the others.
 */
#include "DaySync.h"

#include "LocalDb.h"
#include "Query.h"
#include "Tables.h"

namespace {
namespace Day = WorkLogTable;
namespace Failure = SyncFailureTable;

// The one statement of "waiting for the server" over the day row g: not
// sent, some plain text, major category named by the parameter.
const QString WaitingPredicate = QStringLiteral("(g.tb = 0 and length(trim(ifnull(g.bz_text, ''))) > 0"
                                                " and g.lb in (select code from gzrzlb where name = ?))");
// The major category whose days go to the server.
const QString ServerCategory = QStringLiteral("工作");

// Result columns named here, not stored.
const QString WaitingColumn = QStringLiteral("waiting");
const QString MinorNameColumn = QStringLiteral("minorname");

const QString StatusSelect = QStringLiteral("select g.rq, g.tb, f.xx, ") + WaitingPredicate +
                             QStringLiteral(" as ") + WaitingColumn +
                             QStringLiteral(" from gzrz g left join gzrz_tbxx f on f.rq = g.rq");

// A day can wait for the team server only when the system parameters name one.
bool serverConfigured(LocalDb& db)
{
    Query q(db);
    q.open(QStringLiteral("select ") + storedName(SystemConfigTable::Server) + QStringLiteral(" from ") +
           storedName(SystemConfigTable::Name) + QStringLiteral(" limit 1"));
    // No row, or a blank server value, counts as no server configured.
    return !q.isEmpty() && !q.field(storedName(SystemConfigTable::Server)).asString().trimmed().isEmpty();
}

DaySync::Status statusOf(const Query& q, bool serverConfigured)
{
    DaySync::Status s;
    const Field failure = q.field(storedName(Failure::Message));
    // Sent outranks a failure message, and a failure outranks waiting; waiting counts only when a
    // server is configured.
    if (q.field(storedName(Day::Sent)).asBool()) {
        s.state = DaySync::State::Sent;
    } else if (!failure.isNull()) {
        s.state = DaySync::State::Failed;
        s.message = failure.asString();
    } else if (serverConfigured && q.field(WaitingColumn).asBool()) {
        s.state = DaySync::State::Waiting;
    }
    return s;
}
} // namespace

DaySync::Status DaySync::status(const QString& day)
{
    Query q(m_db);
    q.open(StatusSelect + QStringLiteral(" where g.rq = ?"), {ServerCategory, day});
    // A day without a row is NotForServer.
    return q.isEmpty() ? Status{} : statusOf(q, serverConfigured(m_db));
}

QHash<QString, DaySync::Status> DaySync::statusOfDays(const QString& prefix)
{
    Query q(m_db);
    // The prefix is bound twice, once for length(?) and once for the comparison, after
    // ServerCategory.
    q.open(StatusSelect + QStringLiteral(" where substr(g.rq, 1, length(?)) = ?"),
           {ServerCategory, prefix, prefix});
    const bool configured = serverConfigured(m_db);
    QHash<QString, Status> out;
    for (q.first(); !q.eof(); q.next())
        out.insert(q.field(storedName(Day::Day)).asString(), statusOf(q, configured));
    return out;
}

QString DaySync::text(const Status& s)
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

QList<SyncDay> DaySync::waitingDays()
{
    Query q(m_db);
    q.open(QStringLiteral("select g.rq, g.nd, g.yf, g.bz_text, g.lb, g.lb2,"
                          " (select name from gzrzlb2 where lbcode = g.lb and code = g.lb2 limit 1) as ") +
               MinorNameColumn + QStringLiteral(" from gzrz g where ") + WaitingPredicate +
               QStringLiteral(" order by g.rq"),
           {ServerCategory});
    QList<SyncDay> out;
    for (q.first(); !q.eof(); q.next()) {
        SyncDay d;
        d.day = q.field(storedName(Day::Day)).asString();
        d.year = q.field(storedName(Day::Year)).asString();
        d.month = q.field(storedName(Day::Month)).asString();
        d.text = q.field(storedName(Day::PlainText)).asString();
        d.majorCode = q.field(storedName(Day::Major)).asString();
        d.minorCode = q.field(storedName(Day::Minor)).asString();
        // The minor name is looked up only when both codes are set; the subquery takes the first
        // matching row.
        if (!d.majorCode.isEmpty() && !d.minorCode.isEmpty())
            d.minorName = q.field(MinorNameColumn).asString();
        out.append(d);
    }
    return out;
}

void DaySync::markSent(const QList<SyncDay>& days)
{
    Transaction t(m_db);
    for (const SyncDay& day : days) {
        // Matching tb, text and categories as they were read leaves a row saved since then
        // untouched; "is ?" lets a null text match, and ifnull makes a null code equal an empty
        // one.
        m_db.exec(QStringLiteral("update gzrz set tb = 1 where rq = ? and tb = 0 and bz_text is ?"
                                 " and ifnull(lb, '') = ? and ifnull(lb2, '') = ?"),
                  {day.day, day.text, day.majorCode, day.minorCode});
        // The failure record goes whether or not the update matched the row.
        m_db.exec(QStringLiteral("delete from gzrz_tbxx where rq = ?"), {day.day});
    }
    t.commit();
}

void DaySync::markFailed(const QString& day, const QString& message)
{
    // Insert or replace overwrites a row that conflicts on a unique key instead of failing.
    m_db.exec(QStringLiteral("insert or replace into gzrz_tbxx (rq, xx) values (?, ?)"), {day, message});
}

void DaySync::markChanged(const QString& day)
{
    // Only the flag is cleared; a kept failure message still ranks above waiting in statusOf.
    m_db.exec(QStringLiteral("update gzrz set tb = 0 where rq = ?"), {day});
}

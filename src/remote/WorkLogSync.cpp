#include "WorkLogSync.h"

#include "LocalDb.h"
#include "Query.h"
#include "RemoteSession.h"
#include "Tables.h"
#include "UserError.h"

#include <QSqlError>

namespace WorkLogSync {
namespace {
// Valid on SQL Server and PostgreSQL as written.
constexpr auto CreateRemoteTable =
    "create table gzrz(nd varchar(4) not null,yf varchar(10) not null,bm varchar(40) not null,"
    "fz varchar(40) null,xm varchar(20) not null,rq varchar(20) not null,lb varchar(40) null,"
    "bz text not null,primary key(xm,rq))";
constexpr auto RemoteTable = "gzrz";
} // namespace

QList<SyncDay> waitingDays(LocalDb& db)
{
    Query q(db);
    q.open(QStringLiteral("select g.rq, g.nd, g.yf, g.bz_text, g.lb, g.lb2,"
                          " (select name from gzrzlb2 where lbcode = g.lb and code = g.lb2 limit 1) as lbname"
                          " from gzrz g where g.tb = 0 and length(trim(g.bz_text)) > 0"
                          " and g.lb in (select code from gzrzlb where name = ?) order by g.rq"),
           {QStringLiteral("工作")});
    QList<SyncDay> out;
    for (q.first(); !q.eof(); q.next()) {
        SyncDay d;
        d.day = q.field(QStringLiteral("rq")).asString();
        d.year = q.field(QStringLiteral("nd")).asString();
        d.month = q.field(QStringLiteral("yf")).asString();
        d.text = q.field(QStringLiteral("bz_text")).asString();
        d.majorCode = q.field(QStringLiteral("lb")).asString();
        d.minorCode = q.field(QStringLiteral("lb2")).asString();
        if (!d.majorCode.isEmpty() && !d.minorCode.isEmpty())
            d.minorName = q.field(QStringLiteral("lbname")).asString();
        out.append(d);
    }
    return out;
}

void ensureRemoteTable(RemoteSession& session)
{
    if (!session.tableExists(QLatin1String(RemoteTable)))
        session.execSql(QString::fromLatin1(CreateRemoteTable), {}, false, true);
}

QString remoteText(const SyncDay& day)
{
    const QString leave = QString::fromUtf8(LeaveCategory);
    return day.minorName == leave ? leave : day.text;
}

void sendDay(RemoteSession& session, const SyncIdentity& who, const SyncDay& day)
{
    QSqlDatabase db = session.database();
    if (!db.isOpen())
        throw UserError(QStringLiteral("远程数据库未连接"));
    if (!db.transaction())
        throw UserError(db.lastError().text());
    try {
        const QList<QVariantMap> found = session.select(
            QStringLiteral("select count(*) as n from gzrz where xm=? and rq=?"), {who.userFlag, day.day});
        const bool exists = !found.isEmpty() && found.first().value(QStringLiteral("n")).toLongLong() > 0;
        // Fields in the order the row is filled: bm, fz, xm, rq, nd, yf, bz, lb.
        if (exists) {
            session.execSql(
                QStringLiteral("update gzrz set bm=?,fz=?,nd=?,yf=?,bz=?,lb=? where xm=? and rq=?"),
                {who.department, who.group, day.year, day.month, remoteText(day), day.minorName, who.userFlag,
                 day.day},
                false, true);
        } else {
            session.execSql(
                QStringLiteral("insert into gzrz(bm,fz,xm,rq,nd,yf,bz,lb) values(?,?,?,?,?,?,?,?)"),
                {who.department, who.group, who.userFlag, day.day, day.year, day.month, remoteText(day),
                 day.minorName},
                false, true);
        }
        if (!db.commit())
            throw UserError(db.lastError().text());
    } catch (...) {
        db.rollback();
        throw;
    }
}

void markSent(LocalDb& db, const SyncDay& day)
{
    markSent(db, QList<SyncDay>{day});
}

void markSent(LocalDb& db, const QList<SyncDay>& days)
{
    Transaction t(db);
    for (const SyncDay& day : days) {
        db.exec(QStringLiteral("update gzrz set tb = 1 where rq = ? and tb = 0 and bz_text is ?"
                               " and ifnull(lb, '') = ? and ifnull(lb2, '') = ?"),
                {day.day, day.text, day.majorCode, day.minorCode});
        db.exec(QStringLiteral("delete from gzrz_tbxx where rq = ?"), {day.day});
    }
    t.commit();
}

void markFailed(LocalDb& db, const QString& day, const QString& message)
{
    db.exec(QStringLiteral("insert or replace into gzrz_tbxx (rq, xx) values (?, ?)"), {day, message});
}

Outcome run(LocalDb& db, RemoteSession& session, const SyncIdentity& who,
            const std::function<void(int)>& afterDay)
{
    Outcome out;
    const QList<SyncDay> days = waitingDays(db);
    out.waiting = int(days.size());
    if (days.isEmpty())
        return out;
    if (!session.isOpen()) {
        QString error;
        if (!session.open(&error)) {
            out.kind = Outcome::Kind::ConnectFailed;
            out.error = error;
            return out;
        }
    }
    try {
        ensureRemoteTable(session);
    } catch (const UserError& e) {
        out.kind = Outcome::Kind::Failed;
        out.error = e.message();
        session.close();
        return out;
    }
    for (const SyncDay& d : days) {
        try {
            sendDay(session, who, d);
        } catch (const UserError& e) {
            markFailed(db, d.day, e.message());
            out.kind = Outcome::Kind::Failed;
            out.error = e.message();
            session.close();
            return out;
        }
        markSent(db, d);
        ++out.sent;
        if (afterDay)
            afterDay(out.sent);
    }
    out.kind = Outcome::Kind::Sent;
    return out;
}

} // namespace WorkLogSync

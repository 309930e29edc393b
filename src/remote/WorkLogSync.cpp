#include "WorkLogSync.h"

#include "LocalDb.h"
#include "RemoteSession.h"
#include "RemoteWorker.h"
#include "UserError.h"

#include <QElapsedTimer>
#include <QSqlError>

namespace WorkLogSync {
namespace {
// The shared table on PostgreSQL: the fixed definition, as written.
constexpr auto CreateRemoteTable =
    "create table gzrz(nd varchar(4) not null,yf varchar(10) not null,bm varchar(40) not null,"
    "fz varchar(40) null,xm varchar(20) not null,rq varchar(20) not null,lb varchar(40) null,"
    "bz text not null,primary key(xm,rq))";
// The same table on SQL Server with Unicode columns: the texts keep every
// character whatever the database's collation (varchar would hold only its
// code page), and the lengths count characters instead of bytes.
constexpr auto CreateRemoteTableUnicode =
    "create table gzrz(nd nvarchar(4) not null,yf nvarchar(10) not null,bm nvarchar(40) not null,"
    "fz nvarchar(40) null,xm nvarchar(20) not null,rq nvarchar(20) not null,lb nvarchar(40) null,"
    "bz nvarchar(max) not null,primary key(xm,rq))";
constexpr auto RemoteTable = "gzrz";

// The remote text of a day: "请假" for a day under that minor category.
QString remoteText(const SyncDay& day)
{
    const QString leave = QStringLiteral("请假");
    return day.minorName == leave ? leave : day.text;
}

// The command line's progress: the days are marked on the spot.
class MarkAtOnce final : public Progress
{
public:
    explicit MarkAtOnce(LocalDb& db) : m_days(db) {}
    void committed(const QList<SyncDay>& days) override { m_days.markSent(days); }
    void refused(const SyncDay& day, const QString& message) override { m_days.markFailed(day.day, message); }

private:
    DaySync m_days;
};
} // namespace

QString remoteTableName()
{
    return QString::fromLatin1(RemoteTable);
}

QString createTableStatement(RemoteConnection::ServerKind kind)
{
    return QString::fromLatin1(kind == RemoteConnection::ServerKind::SqlServer ? CreateRemoteTableUnicode
                                                                               : CreateRemoteTable);
}

void ensureRemoteTable(RemoteSession& session)
{
    if (!session.tableExists(QLatin1String(RemoteTable)))
        session.execSql(createTableStatement(session.settings().kind), {}, false, true);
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

Outcome send(RemoteSession& session, const SyncIdentity& who, const QList<SyncDay>& days, Progress& progress,
             const Batching& batching, const std::atomic<bool>* stopping)
{
    Outcome out;
    out.waiting = int(days.size());
    if (days.isEmpty())
        return out;
    QString error;
    if (!RemoteWorker::ensureOpen(session, &error)) {
        out.kind = Outcome::Kind::ConnectFailed;
        out.error = error;
        return out;
    }
    try {
        ensureRemoteTable(session);
    } catch (const UserError& e) {
        session.close();
        out.kind = Outcome::Kind::Failed;
        out.error = e.message();
        return out;
    }
    QList<SyncDay> committed;
    QElapsedTimer sinceHandOver;
    sinceHandOver.start();
    auto handOver = [&] {
        if (committed.isEmpty())
            return;
        progress.committed(committed);
        committed.clear();
        sinceHandOver.restart();
    };
    for (const SyncDay& d : days) {
        if (stopping && *stopping) {
            out.kind = Outcome::Kind::Stopped;
            return out;
        }
        try {
            sendDay(session, who, d);
        } catch (const UserError& e) {
            session.close();
            handOver();
            progress.refused(d, e.message());
            out.kind = Outcome::Kind::Failed;
            out.error = e.message();
            return out;
        }
        committed.append(d);
        ++out.sent;
        if (committed.size() >= batching.days || sinceHandOver.elapsed() >= batching.milliseconds)
            handOver();
    }
    handOver();
    out.kind = Outcome::Kind::Sent;
    return out;
}

Outcome run(LocalDb& db, RemoteSession& session, const SyncIdentity& who)
{
    MarkAtOnce progress(db);
    return send(session, who, DaySync(db).waitingDays(), progress);
}

} // namespace WorkLogSync

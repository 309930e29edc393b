/*
 * Sends the waiting local days to the shared gzrz table on the team server. send checks the
 * identity, opens the session and makes sure the table exists, then writes each day as an update
 * or an insert keyed by the person and the day, inside transactions of one batch each; committed
 * batches, a refused day and heartbeats are reported through Progress. run marks the days on the
 * spot through MarkAtOnce, while runBounded runs send on a separate thread and marks days on the
 * calling thread, giving up after stallSeconds without progress. Outcome's cause and message turn
 * a result into the text the user sees.
 */
#include "WorkLogSync.h"

#include "LocalDb.h"
#include "RemoteErrors.h"
#include "RemoteSession.h"
#include "RemoteWorker.h"
#include "SystemConfig.h"
#include "UserError.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

QString SyncIdentity::problem() const
{
    const QString flag = SystemConfig::userFlagProblem(userFlag);
    // A problem with the flag itself wins; the field lengths are checked only once the flag is
    // fine.
    return flag.isEmpty() ? SystemConfig::lengthProblem(userFlag, department, group) : flag;
}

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
    // Days under the leave category send that category's name instead of their own text.
    return day.minorName == leave ? leave : day.text;
}

// The department's column takes no NULL: a department never set goes as an empty text.
QString departmentOf(const SyncIdentity& who)
{
    return who.department.isNull() ? QStringLiteral("") : who.department;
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

QString Outcome::cause() const
{
    switch (kind) {
    case Kind::ConnectFailed:
        return QStringLiteral("远程数据库连接失败:") + RemoteErrors::causeOf(error);
    case Kind::Failed:
        return QStringLiteral("数据同步错误:") + RemoteErrors::causeOf(error);
    case Kind::NotIdentified:
    case Kind::Stalled:
        return error;
    case Kind::NothingToSend:
    case Kind::Sent:
    case Kind::Stopped:
        break;
    }
    return QString();
}

QString Outcome::message() const
{
    const QString detail = error.simplified();
    if ((kind == Kind::ConnectFailed || kind == Kind::Failed) && !detail.isEmpty())
        return cause() + QStringLiteral("\n详细信息:") + detail;
    return cause();
}

QString stalledText(int seconds)
{
    return QStringLiteral("服务器无响应:%1秒没有进展,本次同步已放弃,下次同步会再试").arg(seconds);
}

int stallLimitSeconds(const RemoteConnection::Settings& settings)
{
    // Example: a login timeout of 15 and a query timeout of 30 give 65 seconds; values below 1
    // count as 1, so the result is never under 22.
    return qMax(1, settings.loginTimeoutSeconds) + qMax(1, settings.queryTimeoutSeconds) + 20;
}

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
    // At most three attempts, with pauses of 100 and 200 ms between them; a failure on the third
    // attempt is rethrown.
    constexpr int Attempts = 3;
    for (int attempt = 1;; ++attempt) {
        if (session.tableExists(QLatin1String(RemoteTable)))
            return;
        try {
            session.execSql(createTableStatement(session.settings().kind), {}, false, true);
            return;
        } catch (const UserError&) {
            // Another machine's statement may have made the table meanwhile.
            if (session.tableExists(QLatin1String(RemoteTable)))
                return;
            if (attempt >= Attempts)
                throw;
            // The pause grows with each attempt, giving another machine's statement time to
            // finish.
            QThread::msleep(100 * attempt);
        }
    }
}

namespace {
// The person's row of the day, inserted or updated, in the transaction that is open.
void writeDay(RemoteSession& session, const SyncIdentity& who, const SyncDay& day)
{
    // The row is looked up by person and day, which are the table's key, and then updated or
    // inserted in the same open transaction.
    const QList<QVariantMap> found = session.selectRepeated(
        QStringLiteral("select count(*) as n from gzrz where xm=? and rq=?"), {who.userFlag, day.day});
    // A count that is missing or zero means no row yet, so the day is inserted.
    const bool exists = !found.isEmpty() && found.first().value(QStringLiteral("n")).toLongLong() > 0;
    // Fields in the order the row is filled: bm, fz, xm, rq, nd, yf, bz, lb.
    if (exists) {
        session.execRepeated(
            QStringLiteral("update gzrz set bm=?,fz=?,nd=?,yf=?,bz=?,lb=? where xm=? and rq=?"),
            {departmentOf(who), who.group, day.year, day.month, remoteText(day), day.minorName, who.userFlag,
             day.day});
    } else {
        session.execRepeated(
            QStringLiteral("insert into gzrz(bm,fz,xm,rq,nd,yf,bz,lb) values(?,?,?,?,?,?,?,?)"),
            {departmentOf(who), who.group, who.userFlag, day.day, day.year, day.month, remoteText(day),
             day.minorName});
    }
}
} // namespace

void sendDay(RemoteSession& session, const SyncIdentity& who, const SyncDay& day)
{
    QSqlDatabase db = session.database();
    // A single day in its own transaction: any failure rolls it back and is passed on to the
    // caller.
    if (!db.isOpen())
        throw UserError(QStringLiteral("远程数据库未连接"));
    if (!db.transaction())
        throw UserError(db.lastError().text());
    try {
        writeDay(session, who, day);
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
    // The number of days handed in, which stays the same even when fewer end up sent.
    out.waiting = int(days.size());
    const QString problem = who.problem();
    if (!problem.isEmpty()) {
        out.kind = Outcome::Kind::NotIdentified;
        out.error = problem;
        return out;
    }
    // With nothing to send the server is not contacted at all.
    if (days.isEmpty())
        return out;
    QString error;
    if (!RemoteWorker::ensureOpen(session, &error)) {
        out.kind = Outcome::Kind::ConnectFailed;
        out.error = error;
        return out;
    }
    // A heartbeat after connecting and another after the table check, so a slow start still counts
    // as progress for the caller's stall watch.
    progress.alive();
    try {
        ensureRemoteTable(session);
        progress.alive();
    } catch (const UserError& e) {
        // The session is closed on failure, so the next job's ensureOpen connects afresh.
        session.close();
        out.kind = Outcome::Kind::Failed;
        out.error = e.message();
        return out;
    }
    // The days go in transactions of a batch each: one commit (and one local
    // marking) per batch instead of per day. A failure rolls the open batch
    // back: its days stay waiting and go again next time.
    QSqlDatabase db = session.database();
    QList<SyncDay> written; // in the open transaction
    QElapsedTimer sinceCommit;
    sinceCommit.start();
    // Commits only a non-empty batch, reports it committed, adds it to out.sent and restarts the
    // batch clock.
    auto commitWritten = [&] {
        if (written.isEmpty())
            return;
        if (!db.commit())
            throw UserError(db.lastError().text());
        progress.committed(written);
        out.sent += int(written.size());
        written.clear();
        sinceCommit.restart();
    };
    const SyncDay* current = nullptr;
    try {
        for (const SyncDay& d : days) {
            // Checked before each day: the open batch is rolled back, while batches already
            // committed stay committed and reported.
            if (stopping && *stopping) {
                if (!written.isEmpty())
                    db.rollback();
                out.kind = Outcome::Kind::Stopped;
                return out;
            }
            current = &d;
            // A transaction is begun only at the first day of each batch.
            if (written.isEmpty() && !db.transaction())
                throw UserError(db.lastError().text());
            writeDay(session, who, d);
            written.append(d);
            progress.alive();
            // Example: with batching.days at 3 and the time limit never reached, 7 days commit
            // after the 3rd and the 6th, and the 7th is committed by the final call.
            if (written.size() >= batching.days || sinceCommit.elapsed() >= batching.milliseconds)
                commitWritten();
        }
        // Commits the last, partial batch.
        commitWritten();
    } catch (const UserError& e) {
        // The open batch is rolled back, and only the day being written or committed when the
        // error came is reported refused; the others in that batch stay waiting.
        db.rollback();
        session.close();
        if (current)
            progress.refused(*current, e.message());
        out.kind = Outcome::Kind::Failed;
        out.error = e.message();
        return out;
    }
    out.kind = Outcome::Kind::Sent;
    return out;
}

Outcome run(LocalDb& db, RemoteSession& session, const SyncIdentity& who)
{
    MarkAtOnce progress(db);
    // The days are marked on the same thread as soon as each batch is committed.
    return send(session, who, DaySync(db).waitingDays(), progress);
}

Outcome runBounded(LocalDb& db, const RemoteConnection::Settings& settings, const SyncIdentity& who,
                   int stallSeconds)
{
    Outcome out;
    const QString problem = who.problem();
    if (!problem.isEmpty()) {
        out.kind = Outcome::Kind::NotIdentified;
        out.error = problem;
        return out;
    }
    const QList<SyncDay> days = DaySync(db).waitingDays();
    out.waiting = int(days.size());
    if (days.isEmpty())
        return out;

    // Shared with the sending thread, which may outlive this call.
    struct Shared final : Progress
    {
        std::mutex mutex;
        std::condition_variable changed;
        QList<QList<SyncDay>> batches;
        std::optional<std::pair<SyncDay, QString>> refusal;
        std::optional<Outcome> result;
        quint64 beats = 0;
        std::atomic<bool> stopping{false};

        void committed(const QList<SyncDay>& batch) override
        {
            std::lock_guard lock(mutex);
            batches.append(batch);
            // A committed batch also counts as a heartbeat.
            ++beats;
            changed.notify_all();
        }
        void refused(const SyncDay& day, const QString& message) override
        {
            std::lock_guard lock(mutex);
            refusal = std::make_pair(day, message);
            changed.notify_all();
        }
        void alive() override
        {
            std::lock_guard lock(mutex);
            ++beats;
            changed.notify_all();
        }
    };
    auto shared = std::make_shared<Shared>();
    std::thread sender([shared, settings, who, days] {
        Outcome o;
        {
            // The session lives inside this block and is destroyed before the result is published.
            RemoteSession session(settings);
            o = send(session, who, days, *shared, {}, &shared->stopping);
        }
        std::lock_guard lock(shared->mutex);
        shared->result = o;
        shared->changed.notify_all();
    });

    DaySync marks(db);
    int marked = 0;
    // A stallSeconds of zero or below waits 1 second.
    const auto limit = std::chrono::seconds(qMax(1, stallSeconds));
    std::unique_lock lock(shared->mutex);
    quint64 seen = shared->beats;
    auto lastProgress = std::chrono::steady_clock::now();
    for (;;) {
        // Wakes on any heartbeat, batch, refusal or result, or once the limit has passed since the
        // last progress.
        shared->changed.wait_until(lock, lastProgress + limit, [&] {
            return shared->beats != seen || !shared->batches.isEmpty() || shared->refusal || shared->result;
        });
        // Marking takes the local database: done without holding the lock.
        const QList<QList<SyncDay>> batches = std::exchange(shared->batches, {});
        const auto refusal = std::exchange(shared->refusal, std::nullopt);
        const std::optional<Outcome> result = shared->result;
        if (shared->beats != seen) {
            seen = shared->beats;
            lastProgress = std::chrono::steady_clock::now();
        }
        lock.unlock();
        for (const QList<SyncDay>& b : batches) {
            marks.markSent(b);
            marked += int(b.size());
        }
        if (refusal)
            marks.markFailed(refusal->first.day, refusal->second);
        // The result comes last from the sender, so the join waits only for its exit.
        if (result) {
            sender.join();
            return *result;
        }
        lock.lock();
        // Checked again under the lock after marking: the run is given up only when the limit has
        // passed and nothing new is pending.
        if (std::chrono::steady_clock::now() - lastProgress >= limit && shared->batches.isEmpty() &&
            !shared->refusal && !shared->result)
            break;
    }
    // The sender stops at its next day; any batch it commits after this point is not marked here.
    shared->stopping = true;
    out.kind = Outcome::Kind::Stalled;
    // Only the days marked by this thread are reported as sent.
    out.sent = marked;
    out.error = stalledText(qMax(1, stallSeconds));
    lock.unlock();
    // The thread waits on the server; it ends by itself once the server
    // answers or the connection breaks, and hands nothing more back here.
    sender.detach();
    return out;
}

} // namespace WorkLogSync

// Team-server costs against the PostgreSQL server team_server.sh starts.
// Stopping the server's process (SIGSTOP) needs the rights over it: run as
// root or as the account that started the server.
#include "DataModule.h"
#include "DateTexts.h"
#include "LocalDb.h"
#include "ProgramHome.h"
#include "RemoteSession.h"
#include "RemoteWorkLogWindow.h"
#include "RemoteWorker.h"
#include "SyncController.h"
#include "TimeSource.h"
#include "WorkLogSync.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <atomic>
#include <signal.h>
#include <thread>

namespace {

// Seeded days and the pinned clock count from this fixed day, so results do not depend on when the
// benchmark runs.
const QDate Today(2026, 12, 10);

// Reads the KEY=VALUE lines of pg.env in the directory named by QUILLMESA_PG_STATE, and ends the
// run with qFatal if that file cannot be opened; unknown keys are skipped, and a key that never
// appears keeps the field's default.
RemoteConnection::Settings serverSettings()
{
    RemoteConnection::Settings s;
    s.kind = RemoteConnection::ServerKind::PostgreSql;
    QFile f(qEnvironmentVariable("QUILLMESA_PG_STATE") + QStringLiteral("/pg.env"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no PostgreSQL server: run bench/remote/team_server.sh");
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Only the first '=' splits: PG_PASSWORD=a=b gives the value a=b, and a line without '='
        // gives an empty value.
        const QString k = line.section(QLatin1Char('='), 0, 0), v = line.section(QLatin1Char('='), 1);
        if (k == QLatin1String("PG_HOST"))
            s.server = v;
        else if (k == QLatin1String("PG_PORT"))
            s.port = v.toInt();
        else if (k == QLatin1String("PG_USER"))
            s.user = v;
        else if (k == QLatin1String("PG_PASSWORD"))
            s.password = v;
        else if (k == QLatin1String("PG_DATABASE"))
            s.database = v;
    }
    return s;
}

// A program home with 1,000 work days, kept for the whole run.
struct Home
{
    QTemporaryDir dir;
    DataModule d;
    // Pinned to 9:00 on Today for as long as the Home lives, which through home() is the whole
    // run.
    TimeSource::Fixed clock{QDateTime(Today, QTime(9, 0))};
    Home()
    {
        // The home is set before ensureFirstRun and connect so the database is made and opened
        // inside the temporary directory.
        setProgramHome(dir.path());
        DataModule::ensureFirstRun();
        d.connect();
        dm = &d;
        // One transaction for the 1,000 inserts: row i is i days before Today, so i = 0 is Today
        // and i = 999 the oldest, and every row starts with tb = 0.
        Transaction t(d.local);
        for (int i = 0; i < 1000; ++i) {
            const QString day = dateText(Today.addDays(-i));
            d.local.exec(
                QStringLiteral(
                    "insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb) values (?,?,?,?,?,?,?,0)"),
                {day, day.left(4), day.mid(5, 2), QStringLiteral("x"),
                 QStringLiteral("第%1天:完成了设计、编码与测试。").arg(i), QStringLiteral("01"),
                 QStringLiteral("0101")});
        }
        t.commit();
    }
};

Home& home()
{
    // Built by the first benchmark that calls home() and shared by all later ones until program
    // exit.
    static Home h;
    return h;
}

void dropRemoteTable()
{
    // A fresh session each call; dropping the server table makes the next sync start against an
    // empty server.
    RemoteSession s(serverSettings());
    if (!s.open())
        qFatal("cannot reach the PostgreSQL server");
    s.execSql(QStringLiteral("drop table if exists gzrz"), {}, false, true);
}

// Runs the event loop until done() while a 5 ms timer measures the longest
// gap between its ticks: how long the GUI thread was kept from its events.
template <class Done> qint64 runWatched(Done done)
{
    QTimer tick;
    tick.setInterval(5);
    QElapsedTimer gap;
    qint64 longest = 0;
    // Each tick stores the time since the previous tick or the start, so a tick that arrives 40 ms
    // after the last makes longest at least 40.
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = qMax(longest, gap.restart()); });
    gap.start();
    tick.start();
    // Events are handled in passes of at most 5 ms, with done() checked between them; the stretch
    // after the last tick is not measured.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return longest;
}

void BM_Sync1000Days(benchmark::State& state)
{
    Home& h = home();
    RemoteWorker worker;
    worker.setSettings(serverSettings());
    SyncController sync(worker);
    sync.setIdentity({QStringLiteral("bench"), QStringLiteral("部"), QStringLiteral("组")});
    qint64 blocked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed reset: all days wait again and the server table is gone, so each of the three
        // iterations sends the same 1,000 days.
        h.d.local.exec(QStringLiteral("update gzrz set tb = 0"));
        dropRemoteTable();
        bool finished = false;
        // Connected per iteration because the lambda captures this iteration's flag; the
        // disconnect after the wait keeps a later signal from writing to it.
        QMetaObject::Connection c =
            QObject::connect(&sync, &SyncController::finished, [&] { finished = true; });
        state.ResumeTiming();
        sync.start(false);
        blocked = qMax(blocked, runWatched([&] { return finished; }));
        QObject::disconnect(c);
    }
    state.counters["gui_blocked_ms"] = double(blocked);
}
// Real time, because waiting for finished in the event loop does not show as CPU time of this
// thread.
BENCHMARK(BM_Sync1000Days)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The two pieces of a run that stay on the GUI thread.
void BM_LocalWaitingDays1000(benchmark::State& state)
{
    Home& h = home();
    // Marked waiting once, before timing, so the first call sees 1,000 waiting days.
    h.d.local.exec(QStringLiteral("update gzrz set tb = 0"));
    for (auto _ : state)
        benchmark::DoNotOptimize(DaySync(h.d.local).waitingDays());
}
BENCHMARK(BM_LocalWaitingDays1000)->Unit(benchmark::kMillisecond);

void BM_LocalMarkSent50(benchmark::State& state)
{
    Home& h = home();
    h.d.local.exec(QStringLiteral("update gzrz set tb = 0"));
    const QList<SyncDay> days = DaySync(h.d.local).waitingDays().mid(0, 50);
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed reset so every call marks the same 50 days from the waiting state; mid gives
        // fewer than 50 if fewer were waiting.
        h.d.local.exec(QStringLiteral("update gzrz set tb = 0"));
        state.ResumeTiming();
        DaySync(h.d.local).markSent(days);
    }
}
BENCHMARK(BM_LocalMarkSent50)->Unit(benchmark::kMillisecond);

void BM_OpenViewer50PeopleYear(benchmark::State& state)
{
    home();
    // Rebuilds the server table with 50 people times 365 days, 18,250 rows in one transaction; the
    // zero-padded argument gives person00 to person49.
    dropRemoteTable();
    {
        RemoteSession s(serverSettings());
        s.open();
        WorkLogSync::ensureRemoteTable(s);
        s.database().transaction();
        for (int p = 0; p < 50; ++p)
            for (int i = 0; i < 365; ++i) {
                const QString day = dateText(Today.addDays(-i));
                s.execSql(QStringLiteral("insert into gzrz(bm,fz,xm,rq,nd,yf,bz,lb) values(?,?,?,?,?,?,?,?)"),
                          {QStringLiteral("部"), QStringLiteral("组"),
                           QStringLiteral("person%1").arg(p, 2, 10, QLatin1Char('0')), day, day.left(4),
                           day.mid(5, 2), QStringLiteral("今天的工作内容"), QStringLiteral("正常上班")},
                          false, true);
            }
        s.database().commit();
    }
    RemoteWorker worker;
    worker.setSettings(serverSettings());
    // Opened before timing so the timed loop does not include the login.
    worker.submit([](RemoteSession& s, const std::atomic<bool>&) { s.open(); }); // the connection stays open
    for (auto _ : state) {
        RemoteWorkLogWindow w(worker);
        w.start();
        // Done when the window is idle and the current day node has 50 children; the stall figure
        // is not kept here.
        runWatched([&] {
            QTreeWidgetItem* day = w.tree()->currentItem();
            return !w.isBusy() && day && day->childCount() == 50;
        });
    }
}
BENCHMARK(BM_OpenViewer50PeopleYear)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_SilentServerConnect(benchmark::State& state)
{
    Home& h = home();
    QTcpServer silent;
    // A loopback port on which nothing ever answers replaces the real one, so the login waits on
    // the 2 s timeout set below.
    silent.listen(QHostAddress::LocalHost);
    RemoteConnection::Settings s = serverSettings();
    s.port = silent.serverPort();
    s.loginTimeoutSeconds = 2;
    RemoteWorker worker;
    worker.setSettings(s);
    SyncController sync(worker);
    sync.setIdentity({QStringLiteral("bench"), QStringLiteral("部"), QStringLiteral("组")});
    qint64 blocked = 0;
    for (auto _ : state) {
        // Only today's row waits, and this reset is inside the timed region.
        h.d.local.exec(QStringLiteral("update gzrz set tb = 0 where rq = ?"), {dateText(Today)});
        bool finished = false;
        QMetaObject::Connection c =
            QObject::connect(&sync, &SyncController::finished, [&] { finished = true; });
        sync.start(true);
        // gui_blocked_ms tells whether that login wait keeps the GUI thread from its events.
        blocked = qMax(blocked, runWatched([&] { return finished; }));
        QObject::disconnect(c);
    }
    state.counters["gui_blocked_ms"] = double(blocked);
}
BENCHMARK(BM_SilentServerConnect)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// "quillmesa sync" as a user runs it: a program home on disk with 1,000
// waiting days, the parameters set through "quillmesa config".
struct CliHome
{
    QTemporaryDir dir;
    CliHome()
    {
        // Configures the home through the program's own config command; the password goes as '-'
        // on the command line and is written to standard input, which is then closed so the child
        // sees its end.
        const RemoteConnection::Settings s = serverSettings();
        QProcess p;
        p.start(QStringLiteral(QUILLMESA_PATH),
                {QStringLiteral("--home"), dir.path(), QStringLiteral("config"),
                 QStringLiteral("kind=postgresql"), QStringLiteral("server=") + s.server,
                 QStringLiteral("port=%1").arg(s.port), QStringLiteral("database=") + s.database,
                 QStringLiteral("user=") + s.user, QStringLiteral("password=-"),
                 QStringLiteral("flag=bench-cli"), QStringLiteral("department=部")});
        p.write((s.password + QStringLiteral("\n")).toUtf8());
        p.closeWriteChannel();
        // Waits up to 60 s; a timeout or a non-zero exit ends the run with the child's error
        // output.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            qFatal("quillmesa config failed: %s", p.readAllStandardError().constData());
        // Opens the file the config run created, without creating one; insert or replace
        // overwrites a row whose key clashes instead of failing.
        LocalDb db;
        db.open(dir.path() + QStringLiteral("/Quillmesa.db"), QString(),
                LocalDb::OpenMode::ExistingReadWrite);
        Transaction t(db);
        for (int i = 0; i < 1000; ++i) {
            const QString day = dateText(Today.addDays(-i));
            db.exec(QStringLiteral("insert or replace into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb)"
                                   " values (?,?,?,?,?,?,?,0)"),
                    {day, day.left(4), day.mid(5, 2), QStringLiteral("x"),
                     QStringLiteral("第%1天:完成了设计、编码与测试。").arg(i), QStringLiteral("01"),
                     QStringLiteral("0101")});
        }
        t.commit();
    }
    void markAllWaiting()
    {
        // A connection of its own per call, marking every day waiting again.
        LocalDb db;
        db.open(dir.path() + QStringLiteral("/Quillmesa.db"), QString(),
                LocalDb::OpenMode::ExistingReadWrite);
        db.exec(QStringLiteral("update gzrz set tb = 0"));
    }
    // Runs "quillmesa sync"; its exit code and what it printed.
    int sync(QString* said)
    {
        QProcess p;
        p.start(QStringLiteral(QUILLMESA_PATH),
                {QStringLiteral("--home"), dir.path(), QStringLiteral("sync")});
        // Waits up to five minutes; stdout and stderr are joined so callers can search either.
        if (!p.waitForFinished(300000))
            qFatal("quillmesa sync did not end");
        *said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }
};

void BM_CliSync1000Days(benchmark::State& state)
{
    // Built once, outside the loop and untimed.
    CliHome h;
    for (auto _ : state) {
        state.PauseTiming();
        h.markAllWaiting();
        dropRemoteTable();
        state.ResumeTiming();
        QString said;
        // A run counts only if the child exits 0 and reports all 1,000 days sent; anything else
        // ends the benchmark.
        if (h.sync(&said) != 0 || !said.contains(QStringLiteral("sent: 1000")))
            qFatal("quillmesa sync: %s", qPrintable(said));
    }
}
BENCHMARK(BM_CliSync1000Days)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// "quillmesa sync" against a server that stops answering right after the
// login (its process stopped): the run must end, with its message, within
// its bound (WorkLogSync::stallLimitSeconds of the default timeouts).
void BM_CliSyncServerHangsAfterLogin(benchmark::State& state)
{
    CliHome h;
    const RemoteConnection::Settings settings = serverSettings();
    for (auto _ : state) {
        state.PauseTiming();
        h.markAllWaiting();
        dropRemoteTable();
        // The table is created beforehand so it exists when the child starts.
        RemoteSession admin(settings);
        admin.open();
        WorkLogSync::ensureRemoteTable(admin);
        // This session's own server process, which the freezer must skip.
        const qint64 adminPid = admin.select(QStringLiteral("select pg_backend_pid() as p"))
                                    .value(0)
                                    .value(QStringLiteral("p"))
                                    .toLongLong();
        std::atomic<bool> watching{true};
        QList<qint64> frozen;
        // From its own session, polls every 5 ms for other server processes of this database that
        // have a state, skips itself and the admin, and stops each with SIGSTOP; it ends after a
        // poll that froze one, or when watching is cleared.
        std::thread freezer([&] {
            RemoteSession watcher(settings);
            watcher.open();
            while (watching && frozen.isEmpty()) {
                for (const QVariantMap& r :
                     watcher.select(QStringLiteral("select pid from pg_stat_activity where datname = ? and "
                                                   "pid <> pg_backend_pid() and state is not null"),
                                    {settings.database})) {
                    const qint64 pid = r.value(QStringLiteral("pid")).toLongLong();
                    // kill needs rights over the server's processes; a refused signal leaves the
                    // pid out and polling goes on.
                    if (pid != adminPid && ::kill(pid_t(pid), SIGSTOP) == 0)
                        frozen << pid;
                }
                QThread::msleep(5);
            }
        });
        state.ResumeTiming();
        QString said;
        const int rc = h.sync(&said);
        state.PauseTiming();
        watching = false;
        freezer.join();
        // SIGCONT lets every frozen server process run again, for the next iteration and after the
        // benchmark.
        for (qint64 pid : frozen)
            ::kill(pid_t(pid), SIGCONT);
        // Fails unless a process was frozen, the child exited with 1 and its output holds the
        // expected message.
        if (frozen.isEmpty() || rc != 1 || !said.contains(QStringLiteral("服务器无响应")))
            qFatal("quillmesa sync against a hanging server: rc %d, %s", rc, qPrintable(said));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CliSyncServerHangsAfterLogin)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // QApplication comes first because the benchmarks build widgets and run its event loop;
    // benchmark::Initialize then takes its own flags from argv.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

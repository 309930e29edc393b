// The alarm check over a table of 1,000 alarms (run every 20 s on the user
// interface thread) and saving an editor of 1,000 rows.
#include "Alarms.h"
#include "Query.h"
#include "ReminderLists.h"
#include "Tdm.h"
#include "TimeSource.h"
#include "qvStringGridModel.h"
#include "qvsoft2.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int Rows = 1000;

// A program home with a database of its own for one benchmark.
struct Home
{
    QTemporaryDir dir;
    Tdm d;
    Home()
    {
        SetExeDir(dir.path());
        Tdm::EnsureFirstRun();
        d.Connect();
    }
    ~Home()
    {
        d.Disconnect();
        SetExeDir(QString());
    }
};

// 1,000 enabled alarms spread over the day, none at 23:59.
void fillAlarms(LocalDb& db)
{
    Transaction t(db);
    for (int i = 0; i < Rows; ++i)
        db.exec(QStringLiteral("insert into nzsz(xh,sj,xx,fn,sybj,xxlx) values(?,?,?,?,?,?)"),
                {i + 1, QTime(0, 0).addSecs(60 * (i % 1439)).toString(QStringLiteral("HH:mm")),
                 QStringLiteral("提醒 %1").arg(i), QString(), 1, i % 2});
    t.commit();
}

Alarms::Actions silent()
{
    return {[](const QString&) {}, [](const QString&) {}};
}
} // namespace

// The usual tick: the query is open from an earlier tick and nothing is due.
static void BM_AlarmCheck_1000(benchmark::State& state)
{
    Home h;
    fillAlarms(h.d.db);
    TimeSource::Fixed at(QDateTime(QDate(2026, 12, 9), QTime(23, 59, 10)));
    Query qry(h.d.db);
    QStringList fired;
    const Alarms::Actions actions = silent();
    Alarms::Check(qry, fired, actions);
    for (auto _ : state)
        benchmark::DoNotOptimize(Alarms::Check(qry, fired, actions));
}
BENCHMARK(BM_AlarmCheck_1000)->Unit(benchmark::kMicrosecond);

// The first tick after start-up or after the editor closed: the table is read.
static void BM_AlarmCheck_1000_ReadTable(benchmark::State& state)
{
    Home h;
    fillAlarms(h.d.db);
    TimeSource::Fixed at(QDateTime(QDate(2026, 12, 9), QTime(23, 59, 10)));
    Query qry(h.d.db);
    QStringList fired;
    const Alarms::Actions actions = silent();
    for (auto _ : state) {
        qry.close();
        benchmark::DoNotOptimize(Alarms::Check(qry, fired, actions));
    }
}
BENCHMARK(BM_AlarmCheck_1000_ReadTable)->Unit(benchmark::kMicrosecond);

// A tick in which an once-only alarm fires and is switched off in the table.
static void BM_AlarmCheck_1000_Fires(benchmark::State& state)
{
    Home h;
    fillAlarms(h.d.db);
    QDateTime now(QDate(2026, 12, 9), QTime(0, 0, 5));
    TimeSource::Fixed at(now);
    Query qry(h.d.db);
    QStringList fired;
    const Alarms::Actions actions = silent();
    for (auto _ : state) {
        state.PauseTiming();
        // Every alarm once: the next minute each round, a new day after the last.
        now = now.addSecs(60);
        at.set(now);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Alarms::Check(qry, fired, actions));
    }
}
BENCHMARK(BM_AlarmCheck_1000_Fires)->Unit(benchmark::kMicrosecond)->Iterations(500);

static void fillGrid(TQVStringGridModel& g, bool alarms)
{
    g.SetSum(false);
    g.SetColCount(alarms ? ReminderLists::AlarmCol::Count : ReminderLists::ReminderCol::Count);
    g.SetRowCount(Rows + 1);
    for (int r = 1; r <= Rows; ++r) {
        const QStringList cells =
            alarms ? QStringList{QTime(0, 0).addSecs(60 * r).toString(QStringLiteral("HH:mm:ss")),
                                 QStringLiteral("消息 it's %1").arg(r), QStringLiteral("/home/u/ring%1.wav").arg(r),
                                 QStringLiteral("每天"), QStringLiteral("启用")}
                   : QStringList{QDate(2026, 1, 1).addDays(r).toString(QStringLiteral("yyyy-MM-dd")),
                                 QStringLiteral("消息 it's %1").arg(r), QStringLiteral("每月"), QStringLiteral("启用")};
        for (int c = 0; c < cells.size(); ++c)
            g.SetCells(c + 1, r, cells[c]);
    }
}

static void BM_SaveAlarmEditor_1000(benchmark::State& state)
{
    Home h;
    TQVStringGridModel g;
    fillGrid(g, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReminderLists::SaveAlarms(h.d.db, g));
}
BENCHMARK(BM_SaveAlarmEditor_1000)->Unit(benchmark::kMillisecond);

static void BM_SaveReminderEditor_1000(benchmark::State& state)
{
    Home h;
    TQVStringGridModel g;
    fillGrid(g, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReminderLists::SaveReminders(h.d.db, g));
}
BENCHMARK(BM_SaveReminderEditor_1000)->Unit(benchmark::kMillisecond);

static void BM_LoadAlarmEditor_1000(benchmark::State& state)
{
    Home h;
    fillAlarms(h.d.db);
    for (auto _ : state) {
        TQVStringGridModel g;
        g.SetColCount(ReminderLists::AlarmCol::Count);
        g.SetRowCount(13);
        ReminderLists::LoadAlarms(h.d.db, g);
        benchmark::DoNotOptimize(g.RowCount());
    }
}
BENCHMARK(BM_LoadAlarmEditor_1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

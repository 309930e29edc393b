// The alarm check over a table of 1,000 alarms (run every 20 s on the user
// interface thread) and saving an editor of 1,000 rows.
#include "Alarms.h"
#include "DataModule.h"
#include "ProgramHome.h"
#include "Query.h"
#include "ReminderListGrid.h"
#include "StringGridModel.h"
#include "TimeSource.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int Rows = 1000;

// A program home with a database of its own for one benchmark.
struct Home
{
    QTemporaryDir dir;
    DataModule d;
    Home()
    {
        setProgramHome(dir.path());
        DataModule::ensureFirstRun();
        d.connect();
    }
    ~Home()
    {
        d.disconnect();
        setProgramHome(QString());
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
    return {[](const QString&) {}, [](const QString&) {}, [](const QString&) {}};
}
} // namespace

// The usual tick: the query is open from an earlier tick and nothing is due.
static void BM_AlarmCheck_1000(benchmark::State& state)
{
    Home h;
    fillAlarms(h.d.local);
    TimeSource::Fixed at(QDateTime(QDate(2026, 12, 9), QTime(23, 59, 10)));
    Query qry(h.d.local);
    QStringList fired;
    const Alarms::Actions actions = silent();
    Alarms::check(qry, fired, actions);
    for (auto _ : state)
        benchmark::DoNotOptimize(Alarms::check(qry, fired, actions));
}
BENCHMARK(BM_AlarmCheck_1000)->Unit(benchmark::kMicrosecond);

// The first tick after start-up or after the editor closed: the table is read.
static void BM_AlarmCheck_1000_ReadTable(benchmark::State& state)
{
    Home h;
    fillAlarms(h.d.local);
    TimeSource::Fixed at(QDateTime(QDate(2026, 12, 9), QTime(23, 59, 10)));
    Query qry(h.d.local);
    QStringList fired;
    const Alarms::Actions actions = silent();
    for (auto _ : state) {
        qry.close();
        benchmark::DoNotOptimize(Alarms::check(qry, fired, actions));
    }
}
BENCHMARK(BM_AlarmCheck_1000_ReadTable)->Unit(benchmark::kMicrosecond);

// A tick in which an once-only alarm fires and is switched off in the table.
static void BM_AlarmCheck_1000_Fires(benchmark::State& state)
{
    Home h;
    fillAlarms(h.d.local);
    QDateTime now(QDate(2026, 12, 9), QTime(0, 0, 5));
    TimeSource::Fixed at(now);
    Query qry(h.d.local);
    QStringList fired;
    const Alarms::Actions actions = silent();
    for (auto _ : state) {
        state.PauseTiming();
        // Every alarm once: the next minute each round, a new day after the last.
        now = now.addSecs(60);
        at.set(now);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Alarms::check(qry, fired, actions));
    }
}
BENCHMARK(BM_AlarmCheck_1000_Fires)->Unit(benchmark::kMicrosecond)->Iterations(500);

static void fillGrid(StringGridModel& g, bool alarms)
{
    g.setSum(false);
    g.setGridColumnCount(alarms ? ReminderListGrid::AlarmCol::Count : ReminderListGrid::ReminderCol::Count);
    g.setGridRowCount(Rows + 1);
    for (int r = 1; r <= Rows; ++r) {
        const QStringList cells =
            alarms ? QStringList{QTime(0, 0).addSecs(60 * r).toString(QStringLiteral("HH:mm:ss")),
                                 QStringLiteral("消息 it's %1").arg(r),
                                 QStringLiteral("/home/u/ring%1.wav").arg(r), QStringLiteral("每天"),
                                 QStringLiteral("启用")}
                   : QStringList{QDate(2026, 1, 1).addDays(r).toString(QStringLiteral("yyyy-MM-dd")),
                                 QStringLiteral("消息 it's %1").arg(r), QStringLiteral("每月"),
                                 QStringLiteral("启用")};
        for (int c = 0; c < cells.size(); ++c)
            g.setCell(c + 1, r, cells[c]);
    }
}

static void BM_SaveAlarmEditor_1000(benchmark::State& state)
{
    Home h;
    StringGridModel g;
    fillGrid(g, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReminderListGrid::saveAlarms(h.d.local, g));
}
BENCHMARK(BM_SaveAlarmEditor_1000)->Unit(benchmark::kMillisecond);

static void BM_SaveReminderEditor_1000(benchmark::State& state)
{
    Home h;
    StringGridModel g;
    fillGrid(g, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReminderListGrid::saveReminders(h.d.local, g));
}
BENCHMARK(BM_SaveReminderEditor_1000)->Unit(benchmark::kMillisecond);

static void BM_LoadAlarmEditor_1000(benchmark::State& state)
{
    Home h;
    fillAlarms(h.d.local);
    for (auto _ : state) {
        StringGridModel g;
        g.setGridColumnCount(ReminderListGrid::AlarmCol::Count);
        g.setGridRowCount(13);
        ReminderListGrid::loadAlarms(h.d.local, g);
        benchmark::DoNotOptimize(g.gridRowCount());
    }
}
BENCHMARK(BM_LoadAlarmEditor_1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

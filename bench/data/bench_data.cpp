// First-run set-up of the database: settings file and a database with every
// table, index and the built-in categories.
#include "Tdm.h"
#include "qvsoft2.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_FirstRunSetup(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        SetExeDir(dir.path());
        state.ResumeTiming();
        Tdm::EnsureFirstRun();
        state.PauseTiming();
        SetExeDir(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstRunSetup)->Unit(benchmark::kMillisecond);

static void BM_FirstRunSetupAndConnect(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        SetExeDir(dir.path());
        state.ResumeTiming();
        Tdm::EnsureFirstRun();
        Tdm d;
        d.Connect();
        state.PauseTiming();
        d.Disconnect();
        SetExeDir(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstRunSetupAndConnect)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

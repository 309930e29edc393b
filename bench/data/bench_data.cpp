// First-run set-up of the database: settings file and a database with every
// table, index and the built-in categories.
#include "DataModule.h"
#include "ProgramHome.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Times only the first-run set-up; each iteration gets a fresh temporary directory as program
// home, made while the clock is paused, so every run starts from nothing.
static void BM_FirstRunSetup(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        setProgramHome(dir.path());
        state.ResumeTiming();
        DataModule::ensureFirstRun();
        state.PauseTiming();
        // The program home is cleared before the directory goes out of scope at the end of the
        // iteration.
        setProgramHome(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstRunSetup)->Unit(benchmark::kMillisecond);

static void BM_FirstRunSetupAndConnect(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        setProgramHome(dir.path());
        state.ResumeTiming();
        DataModule::ensureFirstRun();
        // Construction and connect are timed together with the set-up; the disconnect below is
        // not.
        DataModule d;
        d.connect();
        state.PauseTiming();
        d.disconnect();
        setProgramHome(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstRunSetupAndConnect)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

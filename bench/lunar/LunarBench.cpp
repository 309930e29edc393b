// LunarDateText for every day the table covers, 1901-01-01 to 2050-12-31.

#include "LunarCalendar.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LunarDateTextWholeRange(benchmark::State& state)
{
    const QDate first(LunarCalendar::kFirstYear, 1, 1);
    const QDate last(LunarCalendar::kLastYear, 12, 31);
    qint64 days = 0;
    for (auto _ : state) {
        // One pass covers the whole table range day by day; DoNotOptimize keeps each formatted
        // string from being discarded.
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            QString text = lunarDateText(d);
            benchmark::DoNotOptimize(text);
        }
        // Both ends are inclusive, hence the +1; the total lets SetItemsProcessed report days per
        // second.
        days += first.daysTo(last) + 1;
    }
    state.SetItemsProcessed(days);
}
BENCHMARK(BM_LunarDateTextWholeRange)->Unit(benchmark::kMillisecond);

// Only the conversion, without formatting text, so the difference from the benchmark above is the
// cost of the text.
void BM_SolarToLunarWholeRange(benchmark::State& state)
{
    const QDate first(LunarCalendar::kFirstYear, 1, 1);
    const QDate last(LunarCalendar::kLastYear, 12, 31);
    for (auto _ : state)
        for (QDate d = first; d <= last; d = d.addDays(1))
            benchmark::DoNotOptimize(LunarCalendar::solarToLunar(d));
}
BENCHMARK(BM_SolarToLunarWholeRange)->Unit(benchmark::kMillisecond);

} // namespace

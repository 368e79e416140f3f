// What a calendar prints: the 24 solar terms of a year, and the facts of the 42 days of a
// month grid (lunar date, 간지, term, holidays from the installed file). Run:
// build/bench/FactsBench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include "facts/CalendarFacts.h"

#include "anniversaries/Environment.h"

#include <benchmark/benchmark.h>

namespace {

void TermsOfAYear(benchmark::State& AState) {
    std::uint16_t year = 1881;
    for (auto _ : AState) {
        benchmark::DoNotOptimize(SolarTermsOfYear(year));
        year = year == 2100 ? 1881 : year + 1;
    }
}
BENCHMARK(TermsOfAYear);

void FactsOfAMonthGrid(benchmark::State& AState) {
    const TCalendarFacts facts = TCalendarFacts::Load(SpecifiedFileFolder());
    // The grid of 2025-05, weeks from Sunday: 2025-04-27 to 2025-06-07, with 어린이날 and
    // 부처님오신날 on one day, its substitute day and two terms.
    const TSolarDateRec firstOfGrid = MakeSolarDate(2025, 4, 27);
    for (auto _ : AState)
        benchmark::DoNotOptimize(facts.Days(firstOfGrid, 42));
}
BENCHMARK(FactsOfAMonthGrid)->Unit(benchmark::kMicrosecond);

} // namespace

// The window's month view: one page filled (42 days with their facts, terms, holidays and the
// anniversaries of 300 stored), as the window does on every change of month.
// Run: build/bench/MonthViewBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "anniversaries/Environment.h"
#include "anniversaries/SpecifiedData.h"
#include "ui/MonthViewLogic.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// 300 anniversaries over every month and day, the last day and day 30 among them.
const TSpecifiedDataList& Anniversaries() {
    static const auto list = [] {
        auto made = std::make_unique<TSpecifiedDataList>();
        for (int i = 0; i < 300; ++i) {
            const auto month = static_cast<std::uint16_t>(i % 12 + 1);
            const auto day = static_cast<std::uint16_t>(i % 31 == 30 ? 99 : i % 30 + 1);
            made->AppendData(month, day, "Anniversary " + std::to_string(i));
        }
        return made;
    }();
    return *list;
}

void FillMonthPage(benchmark::State& AState) {
    const TCalendarFacts facts = TCalendarFacts::Load(SpecifiedFileFolder());
    const TSpecifiedDataList& list = Anniversaries();
    int month = 0;
    for (auto _ : AState) {
        // A different month each time, as a user pages through a year.
        const TYearMonth shown{2025, static_cast<std::uint16_t>(month++ % 12 + 1)};
        benchmark::DoNotOptimize(MakeMonthPage(shown, MakeSolarDate(2025, 7, 24), facts, &list));
    }
}
BENCHMARK(FillMonthPage)->Unit(benchmark::kMicrosecond);

} // namespace

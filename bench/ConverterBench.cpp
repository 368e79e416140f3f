// Conversion speed: one SolarToLunar, one LunarToSolar, and the round trip of every solar day
// of the table's range. Run: build/bench/ConverterBench --benchmark_repetitions=10
// --benchmark_report_aggregates_only=true
#include "conversion/qzLunarDateConverter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

std::vector<TSolarDateRec> EverySolarDay() {
    using namespace std::chrono;
    std::vector<TSolarDateRec> daysOfRange;
    for (sys_days day = sys_days{year{1881} / January / 30};
         day <= sys_days{year{2101} / January / 28}; day += days{1}) {
        const year_month_day ymd{day};
        daysOfRange.push_back(MakeSolarDate(static_cast<std::uint16_t>(int(ymd.year())),
                                            static_cast<std::uint16_t>(unsigned(ymd.month())),
                                            static_cast<std::uint16_t>(unsigned(ymd.day()))));
    }
    return daysOfRange;
}

const std::vector<TSolarDateRec>& SolarDays() {
    static const std::vector<TSolarDateRec> days = EverySolarDay();
    return days;
}

const std::vector<TLunarDateRec>& LunarDays() {
    static const std::vector<TLunarDateRec> days = [] {
        const TqzLunarDateConverter converter;
        std::vector<TLunarDateRec> lunar;
        for (const auto& solar : SolarDays())
            lunar.push_back(converter.SolarToLunar(solar));
        return lunar;
    }();
    return days;
}

// 1,024 dates picked through the whole range with a stride of 7,919 days, so that neither the
// branch predictor nor the optimiser sees the same date twice in a row, but few enough to stay
// in the processor's first cache: a stride through all 80,353 days made every iteration wait
// on main memory for its input, which is not the converter's time.
constexpr std::size_t SpreadCount = 1024;

template <typename TDate> std::vector<TDate> Spread(const std::vector<TDate>& ADays) {
    std::vector<TDate> picked;
    for (std::size_t i = 0, at = 0; i < SpreadCount; ++i, at = (at + 7919) % ADays.size())
        picked.push_back(ADays[at]);
    return picked;
}

// The loop of the two benchmarks below with nothing converted: the part of their figures that
// is not the converter's.
void BM_LoopOnly(benchmark::State& state) {
    const auto days = Spread(SolarDays());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(days[i]);
        i = (i + 1) % SpreadCount;
    }
}
BENCHMARK(BM_LoopOnly);

// The answer taken field by field, as the program's callers take it (the batch writes each
// field as digits). Handing the whole record to DoNotOptimize made GCC 12 copy the six-byte
// solar answer through memory in three 16-bit stores and one 32-bit load across two of them,
// a load the processor cannot forward: a stall of some 10 cycles that belonged to the
// benchmark, not to the converter, and that made LunarToSolar look twice as slow as
// SolarToLunar (bench/README.md).
std::uint32_t Consumed(std::uint32_t AYear, std::uint32_t AMonth, std::uint32_t ADay) {
    return AYear ^ (AMonth << 16) ^ (ADay << 24);
}

// One conversion per iteration.
void BM_SolarToLunar(benchmark::State& state) {
    const TqzLunarDateConverter converter;
    const auto days = Spread(SolarDays());
    std::size_t i = 0;
    for (auto _ : state) {
        const TLunarDateRec lunar = converter.SolarToLunar(days[i]);
        benchmark::DoNotOptimize(Consumed(lunar.Year, lunar.Month, lunar.Day + lunar.IsLeapMonth));
        i = (i + 1) % SpreadCount;
    }
}
BENCHMARK(BM_SolarToLunar);

void BM_LunarToSolar(benchmark::State& state) {
    const TqzLunarDateConverter converter;
    const auto days = Spread(LunarDays());
    std::size_t i = 0;
    for (auto _ : state) {
        const TSolarDateRec solar = converter.LunarToSolar(days[i]);
        benchmark::DoNotOptimize(Consumed(solar.Year, solar.Month, solar.Day));
        i = (i + 1) % SpreadCount;
    }
}
BENCHMARK(BM_LunarToSolar);

void BM_RoundTripWholeRange(benchmark::State& state) {
    const TqzLunarDateConverter converter;
    const auto& days = SolarDays();
    for (auto _ : state) {
        for (const auto& solar : days)
            benchmark::DoNotOptimize(converter.LunarToSolar(converter.SolarToLunar(solar)));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * days.size()));
}
BENCHMARK(BM_RoundTripWholeRange)->Unit(benchmark::kMillisecond);

} // namespace

// Batch conversion speed: the whole `roruv to-lunar -` and `roruv to-solar -` command, in
// process, on 620,000 dates spread through the table's range (one a line), reading from memory
// and writing into a byte counter, so that the figure is the command's own time.
// Run: build/bench/BatchBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "cli/Roruv.h"
#include "conversion/qzLunarDateConverter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fmt/format.h>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

constexpr std::size_t DateCount = 620000;

// Every solar day of the range, taken with a stride so that neighbouring lines differ.
const std::vector<TSolarDateRec>& SolarDays() {
    static const std::vector<TSolarDateRec> days = [] {
        using namespace std::chrono;
        std::vector<TSolarDateRec> range;
        for (sys_days day = sys_days{year{1881} / January / 30};
             day <= sys_days{year{2101} / January / 28}; day += std::chrono::days{1}) {
            const year_month_day ymd{day};
            range.push_back(MakeSolarDate(static_cast<std::uint16_t>(int(ymd.year())),
                                          static_cast<std::uint16_t>(unsigned(ymd.month())),
                                          static_cast<std::uint16_t>(unsigned(ymd.day()))));
        }
        std::vector<TSolarDateRec> picked;
        for (std::size_t i = 0, at = 0; i < DateCount; ++i, at = (at + 7919) % range.size())
            picked.push_back(range[at]);
        return picked;
    }();
    return days;
}

const std::string& SolarInput() {
    static const std::string text = [] {
        std::string lines;
        for (const auto& day : SolarDays())
            lines += fmt::format("{:04}-{:02}-{:02}\n", day.Year, day.Month, day.Day);
        return lines;
    }();
    return text;
}

const std::string& LunarInput() {
    static const std::string text = [] {
        const TqzLunarDateConverter converter;
        std::string lines;
        for (const auto& day : SolarDays()) {
            const TLunarDateRec lunar = converter.SolarToLunar(day);
            lines += fmt::format("{:04}-{:02}-{:02}{}\n", lunar.Year, lunar.Month, lunar.Day,
                                 lunar.IsLeapMonth ? " (윤)" : "");
        }
        return lines;
    }();
    return text;
}

// Standard input over bytes in memory, without a copy.
class TMemoryInput : public std::streambuf {
public:
    explicit TMemoryInput(const std::string& AText) {
        char* begin = const_cast<char*>(AText.data());
        setg(begin, begin, begin + AText.size());
    }
};

// Standard output that only counts what it is given.
class TCountingOutput : public std::streambuf {
public:
    std::size_t Count = 0;

protected:
    int overflow(int AChar) override {
        ++Count;
        return AChar;
    }
    std::streamsize xsputn(const char*, std::streamsize ACount) override {
        Count += static_cast<std::size_t>(ACount);
        return ACount;
    }
};

void RunBatch(benchmark::State& state, const char* ACommand, const std::string& AInput) {
    std::size_t written = 0;
    for (auto _ : state) {
        TMemoryInput inputBuffer(AInput);
        TCountingOutput outputBuffer, errorBuffer;
        std::istream in(&inputBuffer);
        std::ostream out(&outputBuffer), err(&errorBuffer);
        if (RunRoruv({ACommand, "-"}, in, out, err) != ExitOk)
            state.SkipWithError("a date failed");
        written = outputBuffer.Count;
    }
    benchmark::DoNotOptimize(written);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * DateCount));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * AInput.size()));
}

void BM_ToLunarBatch(benchmark::State& state) {
    RunBatch(state, "to-lunar", SolarInput());
}
BENCHMARK(BM_ToLunarBatch)->Unit(benchmark::kMillisecond);

void BM_ToSolarBatch(benchmark::State& state) {
    RunBatch(state, "to-solar", LunarInput());
}
BENCHMARK(BM_ToSolarBatch)->Unit(benchmark::kMillisecond);

} // namespace

// Calendar file speed: the lunar calendar of 1881 to 2100 in mode lddt5 (about 19,600 events)
// and the calendar of 300 anniversaries over the same years (66,000 events), each made by the
// controller into a file in both file forms (the phone form and the standard form), beside the
// time to put the phone form's bytes into a file in one write.
// The baseline does what the writer's file does besides encoding: a temporary file in the same
// folder, one write of the whole content, fsync, close and rename over the path.
// Run: build/bench/CalendarBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// 2>/dev/null (each writer leaves its one-line diagnostic on standard error).
#include "anniversaries/SpecifiedData.h"
#include "making/MakeCalendarController.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The folder the files go to; RORUV_BENCH_DIR picks another disk.
const std::filesystem::path& OutputFolder() {
    static const std::filesystem::path folder = [] {
        const char* chosen = std::getenv("RORUV_BENCH_DIR");
        auto path =
            std::filesystem::path(chosen ? chosen : std::filesystem::temp_directory_path()) /
            ("roruv-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    // Removed when the program ends.
    static const struct TCleanUp {
        ~TCleanUp() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } cleanUp;
    return folder;
}

std::string OutputPath(const char* AName) {
    return (OutputFolder() / AName).string();
}

std::string ReadBytes(const std::string& APath) {
    std::ifstream in(APath, std::ios::binary);
    std::string bytes(std::filesystem::file_size(APath), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// 300 anniversaries that every year can hold: days up to 29 and the last day.
const TSpecifiedDataList& Anniversaries() {
    static const auto list = [] {
        auto made = std::make_unique<TSpecifiedDataList>();
        for (int i = 0; i < 300; ++i) {
            const auto month = static_cast<std::uint16_t>(i % 12 + 1);
            const auto day = static_cast<std::uint16_t>(i % 30 == 29 ? 99 : i % 29 + 1);
            made->AppendData(month, day, "Anniversary " + std::to_string(i));
        }
        return made;
    }();
    return *list;
}

void MakeLunar(TMakeCalendarController& AController, const std::string& APath) {
    AController.MakeLunarCalendar(1881, 2100, lddt5, APath);
}

void MakeAnniversaries(TMakeCalendarController& AController, const std::string& APath) {
    AController.MakeSpecifiedCalendar(1881, 2100, true, Anniversaries(), APath);
}

void MakeStandardLunar(TMakeCalendarController& AController, const std::string& APath) {
    AController.MakeLunarCalendar(1881, 2100, lddt5, APath, cffStandard);
}

void MakeStandardAnniversaries(TMakeCalendarController& AController, const std::string& APath) {
    AController.MakeSpecifiedCalendar(1881, 2100, true, Anniversaries(), APath, cffStandard);
}

// The events of a written file: its "BEGIN:VEVENT" lines, in UTF-16LE or in UTF-8.
std::int64_t CountEvents(const std::string& ABytes) {
    const bool utf16 = ABytes.compare(0, 2, "\xFF\xFE") == 0;
    const std::string line = utf16 ? std::string("B\0E\0G\0I\0N\0:\0V\0E\0V\0E\0N\0T\0", 24)
                                   : std::string("BEGIN:VEVENT");
    std::int64_t count = 0;
    for (auto at = ABytes.find(line); at != std::string::npos; at = ABytes.find(line, at + 1))
        ++count;
    return count;
}

template <typename TMake> void Calendar(benchmark::State& AState, TMake AMake, const char* AName) {
    TMakeCalendarController controller;
    const std::string path = OutputPath(AName);
    for (auto _ : AState)
        AMake(controller, path);
    const std::string bytes = ReadBytes(path);
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations() * bytes.size()));
    AState.SetItemsProcessed(AState.iterations() * CountEvents(bytes));
    AState.counters["file_bytes"] = static_cast<double>(bytes.size());
    AState.counters["events"] = static_cast<double>(CountEvents(bytes));
}

// The same bytes as the calendar file that AMake writes, put in place in one write.
template <typename TMake> void RawWrite(benchmark::State& AState, TMake AMake, const char* AName) {
    TMakeCalendarController controller;
    const std::string source = OutputPath(AName);
    AMake(controller, source);
    const std::string bytes = ReadBytes(source);
    const std::string path = OutputPath("raw.ics");
    const std::string pattern = (OutputFolder() / ".raw.ics.tmp-XXXXXX").string();
    for (auto _ : AState) {
        std::string name = pattern;
        const int fd = ::mkstemp(name.data());
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(name.c_str(), path.c_str()) != 0) {
            AState.SkipWithError("raw write failed");
            break;
        }
    }
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations() * bytes.size()));
    AState.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_LunarCalendar_lddt5_1881_2100(benchmark::State& AState) {
    Calendar(AState, MakeLunar, "lunar.ics");
}
void BM_RawWrite_LunarCalendarBytes(benchmark::State& AState) {
    RawWrite(AState, MakeLunar, "lunar-source.ics");
}
void BM_AnniversaryCalendar_300_1881_2100(benchmark::State& AState) {
    Calendar(AState, MakeAnniversaries, "anniversaries.ics");
}
void BM_RawWrite_AnniversaryCalendarBytes(benchmark::State& AState) {
    RawWrite(AState, MakeAnniversaries, "anniversaries-source.ics");
}
void BM_StandardLunarCalendar_lddt5_1881_2100(benchmark::State& AState) {
    Calendar(AState, MakeStandardLunar, "standard-lunar.ics");
}
void BM_StandardAnniversaryCalendar_300_1881_2100(benchmark::State& AState) {
    Calendar(AState, MakeStandardAnniversaries, "standard-anniversaries.ics");
}

BENCHMARK(BM_LunarCalendar_lddt5_1881_2100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawWrite_LunarCalendarBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnniversaryCalendar_300_1881_2100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawWrite_AnniversaryCalendarBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StandardLunarCalendar_lddt5_1881_2100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StandardAnniversaryCalendar_300_1881_2100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// The sync against a local Radicale and a local Xandikos (started and stopped here; Xandikos
// listens on a port of its own, without the tests' login proxy in between), with a calendar of
// 600 events: 20 anniversaries over the 30 years 2001 to 2030.
//
//   NoChangeSync600/S   a sync that finds all 600 events as they should be, with the sync state
//                       of the sync before: no body read, no write. Target: under 0.3 s.
//   NoChangeTwoWaySync600/S  the same both ways: the 20 anniversaries' file and the events'
//                       records decided over the sync state; nothing is read or written.
//                       Target: under 0.3 s.
//   FirstSync600/S      a sync into an empty calendar: 600 PUTs with If-None-Match.
//   PlainCurlPut600/S   the same 600 bodies PUT by libcurl on one kept-alive connection, with
//                       nothing else: the yardstick. Target: FirstSync600 within 1.2 times it.
//   PlainCurlMulti600/S the same PUTs four at a time on four connections (libcurl's multi
//                       interface): whether sending them side by side saves processor time.
//
// The CPU column is the program's own processor time (the servers run in processes of their
// own). Target: under 100 ms for a 600-event sync. The counters user_ms and sys_ms split it
// into the program's own work and the kernel's (sockets, waiting) per sync; the 600 events
// are made before the timing starts.
//
// Run: build/bench/SyncBench   (each case runs a fixed number of whole syncs, five or two, and
// its time is one sync's; the empty calendar each write case needs is made outside the timing).

#include "../tests/support/RadicaleServer.h"
#include "../tests/support/TempFolder.h"
#include "../tests/support/XandikosServer.h"

#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "making/MakeCalendarController.h"
#include "sync/AnniversarySync.h"
#include "sync/CalDAVClient.h"
#include "sync/CalDAVCollection.h"
#include "sync/SyncState.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>

using namespace sync_test;

namespace {

// Xandikos on a free port of 127.0.0.1, without the tests' proxy and without a login.
TXandikosServer& BareXandikos() {
    static TXandikosServer server(TXandikosLogin::None);
    return server;
}

enum TServer { Radicale_, Xandikos_ };

const std::vector<TSyncEvent>& Events() {
    static const std::vector<TSyncEvent> events = [] {
        TSpecifiedDataList list;
        for (int i = 0; i < 20; ++i)
            list.AppendData(static_cast<std::uint16_t>(1 + i % 12),
                            static_cast<std::uint16_t>(1 + i), fmt::format("기념일 {0}", i));
        TMakeCalendarController controller;
        return AnniversarySyncEvents(controller, 2001, 2030, true, list);
    }();
    return events;
}

// A new, empty calendar for each use.
std::string FreshCalendar(TServer AServer) {
    static int number = 0;
    const std::string name = "bench" + std::to_string(++number);
    const std::string url = AServer == Radicale_
                                ? Radicale().CalendarUrl(name)
                                : BareXandikos().CalendarUrl(name);
    MakeCalendar(url);
    return url;
}

TCalDAVOptions Options(const std::string& AUrl) {
    // Radicale asks for the login; Xandikos here takes none and ignores it.
    return {AUrl, TRadicaleServer::User, TRadicaleServer::Password, {}};
}

TTempFolder& StateFolder() {
    static TTempFolder folder("roruv-bench-state");
    return folder;
}

// The processor time of this process so far in user and in system mode, in milliseconds.
std::pair<double, double> UsedCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& ATime) { return ATime.tv_sec * 1e3 + ATime.tv_usec / 1e3; };
    return {ms(usage.ru_utime), ms(usage.ru_stime)};
}

// The user and system time of the timed runs, reported per run as counters.
class TCpuSplit {
public:
    void Start() { FStart = UsedCpu(); }
    void Stop() {
        const auto [user, system] = UsedCpu();
        FUser += user - FStart.first;
        FSystem += system - FStart.second;
    }
    void Report(benchmark::State& AState) const {
        AState.counters["user_ms"] = benchmark::Counter(FUser, benchmark::Counter::kAvgIterations);
        AState.counters["sys_ms"] = benchmark::Counter(FSystem, benchmark::Counter::kAvgIterations);
    }

private:
    std::pair<double, double> FStart;
    double FUser = 0, FSystem = 0;
};

TSyncResult Sync(const std::string& AUrl) {
    TCalDAVClient client(Options(AUrl));
    TCalDAVCollection collection(client);
    const TSyncStateKey key{TRadicaleServer::User, AUrl, "anniversaries"};
    const TSyncStateFile state(SyncStatePath(StateFolder().Path().string(), key), key);
    return TCalendarSync(collection, sykAnniversaries, nullptr, &state).Run(Events());
}

void NoChangeSync600(benchmark::State& AState) {
    const std::string url = FreshCalendar(static_cast<TServer>(AState.range(0)));
    Sync(url);
    TCpuSplit split;
    for (auto _ : AState) {
        split.Start();
        const TSyncResult result = Sync(url);
        split.Stop();
        if (result.Counts.Unchanged != 600)
            AState.SkipWithError("the calendar was not in step");
    }
    split.Report(AState);
}

// The same 600 events synced both ways: the 20 anniversaries in a file of their own, the
// records of both sides decided over the sync state, the file left alone when nothing changed.
void NoChangeTwoWaySync600(benchmark::State& AState) {
    const std::string url = FreshCalendar(static_cast<TServer>(AState.range(0)));
    const std::string file = (StateFolder().Path() / ("twoway-" + std::to_string(AState.range(0)) +
                                                      ".dat"))
                                 .string();
    {
        TSpecifiedDateController local(TSpecifiedFilePlace{file, false});
        for (int i = 0; i < 20; ++i)
            local.AppendData(std::make_unique<TSpecifiedData>(
                fmt::format("id{0:02}", i), static_cast<std::uint16_t>(1 + i % 12),
                static_cast<std::uint16_t>(1 + i), fmt::format("기념일 {0}", i)));
    }
    const auto sync = [&] {
        TCalDAVClient client(Options(url));
        TCalDAVCollection collection(client);
        const TSyncStateKey key{TRadicaleServer::User, url, "anniversaries"};
        const TSyncStateFile state(SyncStatePath(StateFolder().Path().string(), key), key);
        TSpecifiedDateController local(TSpecifiedFilePlace{file, false});
        TMakeCalendarController maker;
        TAnniversarySyncOptions options;
        options.From = 2001;
        options.To = 2030;
        return SyncAnniversaries(collection, &state, local, maker, options);
    };
    sync();
    TCpuSplit split;
    for (auto _ : AState) {
        split.Start();
        const TSyncResult result = sync();
        split.Stop();
        if (result.Counts.Unchanged != 600 || result.Counts.Created + result.Counts.Updated != 0 ||
            !result.Local || result.Local->Added + result.Local->Changed != 0)
            AState.SkipWithError("the calendar was not in step");
    }
    split.Report(AState);
}

void FirstSync600(benchmark::State& AState) {
    Events();
    TCpuSplit split;
    for (auto _ : AState) {
        AState.PauseTiming();
        const std::string url = FreshCalendar(static_cast<TServer>(AState.range(0)));
        AState.ResumeTiming();
        split.Start();
        const TSyncResult result = Sync(url);
        split.Stop();
        if (result.Counts.Created != 600)
            AState.SkipWithError("not every event was created");
    }
    split.Report(AState);
}

std::size_t Discard(char*, std::size_t ASize, std::size_t ACount, void*) {
    return ASize * ACount;
}

void PlainCurlPut600(benchmark::State& AState) {
    Events();
    TCpuSplit split;
    for (auto _ : AState) {
        AState.PauseTiming();
        const std::string url = FreshCalendar(static_cast<TServer>(AState.range(0)));
        AState.ResumeTiming();
        split.Start();
        CURL* curl = curl_easy_init();
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/calendar");
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_USERNAME, TRadicaleServer::User);
        curl_easy_setopt(curl, CURLOPT_PASSWORD, TRadicaleServer::Password);
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
        for (const TSyncEvent& event : Events()) {
            const std::string target = url + event.UID + ".ics";
            curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, event.Body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(event.Body.size()));
            long status = 0;
            if (curl_easy_perform(curl) != CURLE_OK ||
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
                status != 201)
                AState.SkipWithError("a PUT failed");
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        split.Stop();
    }
    split.Report(AState);
}

void PlainCurlMulti600(benchmark::State& AState) {
    Events();
    constexpr std::size_t Side = 4;
    TCpuSplit split;
    for (auto _ : AState) {
        AState.PauseTiming();
        const std::string url = FreshCalendar(static_cast<TServer>(AState.range(0)));
        AState.ResumeTiming();
        split.Start();
        CURLM* multi = curl_multi_init();
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/calendar");
        headers = curl_slist_append(headers, "Expect:");
        std::vector<CURL*> handles;
        std::size_t next = 0, done = 0;
        const auto start = [&](CURL* ACurl) {
            const TSyncEvent& event = Events()[next++];
            curl_easy_setopt(ACurl, CURLOPT_URL, (url + event.UID + ".ics").c_str());
            curl_easy_setopt(ACurl, CURLOPT_POSTFIELDS, event.Body.data());
            curl_easy_setopt(ACurl, CURLOPT_POSTFIELDSIZE, static_cast<long>(event.Body.size()));
            curl_multi_add_handle(multi, ACurl);
        };
        for (std::size_t i = 0; i < Side; ++i) {
            CURL* curl = curl_easy_init();
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(curl, CURLOPT_USERNAME, TRadicaleServer::User);
            curl_easy_setopt(curl, CURLOPT_PASSWORD, TRadicaleServer::Password);
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            handles.push_back(curl);
            start(curl);
        }
        while (done < Events().size()) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                CURL* curl = message->easy_handle;
                long status = 0;
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
                if (message->data.result != CURLE_OK || status != 201)
                    AState.SkipWithError("a PUT failed");
                ++done;
                curl_multi_remove_handle(multi, curl);
                if (next < Events().size())
                    start(curl);
            }
            if (done < Events().size())
                curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (CURL* curl : handles)
            curl_easy_cleanup(curl);
        curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
        split.Stop();
    }
    split.Report(AState);
}

void Servers(benchmark::internal::Benchmark* ABenchmark) {
    ABenchmark->ArgName("server")->Arg(Radicale_);
    if (!std::string(RORUV_XANDIKOS).empty())
        ABenchmark->Arg(Xandikos_);
}

} // namespace

BENCHMARK(NoChangeSync600)->Apply(Servers)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(NoChangeTwoWaySync600)->Apply(Servers)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstSync600)->Apply(Servers)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PlainCurlPut600)->Apply(Servers)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PlainCurlMulti600)->Apply(Servers)->Unit(benchmark::kMillisecond)->Iterations(2);

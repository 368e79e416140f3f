// The sync against a local Radicale (started and stopped here, as the tests do), with a
// calendar of 600 events: 20 anniversaries over the 30 years 2001 to 2030.
//
//   NoChangeSync600   a sync that finds all 600 events as they should be: one PROPFIND and
//                     three calendar-multiget REPORTs, no write. Target: under 1 s.
//   FirstSync600      a sync into an empty calendar: 600 PUTs with If-None-Match.
//   PlainCurlPut600   the same 600 bodies PUT by libcurl on one kept-alive connection, with
//                     nothing else: the yardstick. Target: FirstSync600 within 1.5 times it.
//
// Run: build/bench/SyncBench --benchmark_min_time=1x   (each case's time is one whole sync;
// the empty calendar each write case needs is made outside the timing).

#include "../tests/sync/RadicaleServer.h"

#include "anniversaries/SpecifiedData.h"
#include "generation/MakeCalendarController.h"
#include "sync/CalDAVClient.h"
#include "sync/CalendarSync.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

using namespace sync_test;

namespace {

TRadicaleServer& Server() {
    static TRadicaleServer server;
    return server;
}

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
std::string FreshCalendar() {
    static int number = 0;
    const std::string url = Server().CalendarUrl("bench" + std::to_string(++number));
    MakeCalendar(url);
    return url;
}

TSyncResult Sync(const std::string& AUrl) {
    TCalDAVClient client({AUrl, TRadicaleServer::User, TRadicaleServer::Password, {}});
    return TCalendarSync(client, sykAnniversaries).Run(Events());
}

void NoChangeSync600(benchmark::State& AState) {
    const std::string url = FreshCalendar();
    Sync(url);
    for (auto _ : AState) {
        const TSyncResult result = Sync(url);
        if (result.Counts.Unchanged != 600)
            AState.SkipWithError("the calendar was not in step");
    }
}

void FirstSync600(benchmark::State& AState) {
    for (auto _ : AState) {
        AState.PauseTiming();
        const std::string url = FreshCalendar();
        AState.ResumeTiming();
        if (Sync(url).Counts.Created != 600)
            AState.SkipWithError("not every event was created");
    }
}

std::size_t Discard(char*, std::size_t ASize, std::size_t ACount, void*) {
    return ASize * ACount;
}

void PlainCurlPut600(benchmark::State& AState) {
    for (auto _ : AState) {
        AState.PauseTiming();
        const std::string url = FreshCalendar();
        AState.ResumeTiming();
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
    }
}

} // namespace

BENCHMARK(NoChangeSync600)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstSync600)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PlainCurlPut600)->Unit(benchmark::kMillisecond)->Iterations(2);

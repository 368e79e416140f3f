// The tray program as it starts at login: its time to the icon (from its start until its
// StatusNotifierItem is registered with the tray) and its resident memory then, and again once
// it has settled, on the tests' own desktop (tests/support/TestDesktop.h: Xvfb, a private
// session bus, a notification service and a tray served by this program), with the family of
// the tests and two notices given at each start. Run as
//   TrayBench --benchmark_repetitions=5
// The figures are in bench/README.md.

#include "TempFolder.h"
#include "TestDesktop.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

using namespace test_desktop;

// The resident memory of a process in MB (VmRSS), or -1 when it cannot be read.
double ResidentMegabytes(qint64 APid) {
    std::ifstream status("/proc/" + std::to_string(APid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

constexpr const char* Family = "[mother]\nMonth=11\nDay=10\nSummary=어머니 생신\nKind=birthday\n"
                               "Year=1956\n\n[grandfather]\nMonth=11\nDay=17\nSummary=할아버지 "
                               "제사\nKind=memorial\nYear=2015\nEve=1\n";

void BM_TrayTimeToIcon(benchmark::State& AState) {
    TTestDisplay display;
    if (display.Name().isEmpty()) {
        AState.SkipWithError("Xvfb did not start");
        return;
    }
    double startRss = 0, settledRss = 0;
    for (auto _ : AState) {
        // A fresh user each time: the notices are given at every start, as on the first login.
        TTempFolder home("roruv-tray-bench");
        MakeTrayHome(home.Path(), Family);
        TTestSessionBus bus(home.Path());
        if (!bus.ServeNotifications() || !bus.ServeTray()) {
            AState.SkipWithError("cannot serve the desktop's services");
            return;
        }
        QProcess tray;
        const auto started = std::chrono::steady_clock::now();
        StartTray(tray, home.Path(), display.Name(), bus.Address());
        const bool registered =
            QTest::qWaitFor([&] { return !bus.Watcher.Items.isEmpty(); }, Patience);
        const auto up = std::chrono::steady_clock::now();
        if (!registered) {
            AState.SkipWithError("the tray's icon was not registered");
            return;
        }
        AState.SetIterationTime(std::chrono::duration<double>(up - started).count());
        startRss = ResidentMegabytes(tray.processId());
        QTest::qWait(2000);
        settledRss = ResidentMegabytes(tray.processId());
        tray.terminate();
        tray.waitForFinished();
    }
    AState.counters["RssAtIconMB"] = startRss;
    AState.counters["RssSettledMB"] = settledRss;
}

} // namespace

BENCHMARK(BM_TrayTimeToIcon)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

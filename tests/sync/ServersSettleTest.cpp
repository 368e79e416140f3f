// The sync against Radicale and Xandikos as families meet them: events already there from an
// imported standard-form file, one write the server refuses, and a server that rewrites what
// it stores. Xandikos sits behind the tests' proxy, which gives the answers it cannot.

#include "../cli/RoruvRun.h"
#include "../support/RadicaleServer.h"
#include "../support/XandikosServer.h"

#include "anniversaries/SpecifiedData.h"
#include "ical/ICalendar.h"
#include "making/MakeCalendarController.h"
#include "sync/CalDAVCollection.h"
#include "sync/SyncState.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace sync_test;

namespace {

bool HaveServers() {
    return !std::string(RORUV_RADICALE).empty() && !std::string(RORUV_XANDIKOS).empty() &&
           !std::string(RORUV_PYTHON).empty();
}

const std::chrono::system_clock::time_point FixedTime =
    std::chrono::sys_days{std::chrono::year{2024} / 1 / 2} + std::chrono::hours{3};

int Count(const std::string& AText, const std::string& APart) {
    int count = 0;
    for (std::size_t at = AText.find(APart); at != std::string::npos;
         at = AText.find(APart, at + 1))
        ++count;
    return count;
}

std::string LastLine(const std::string& AText) {
    const std::size_t end = AText.find_last_not_of('\n');
    const std::size_t start = AText.rfind('\n', end);
    return AText.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

class ServersSettleTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveServers())
            GTEST_SKIP() << "radicale, xandikos or python3 is not installed";
        FName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::ofstream(FHome.Path() / "SpecifiedData.dat")
            << "[abcdefghij0123456789]\nMonth=8\nDay=15\nSummary=추석 성묘\n"
            << "[klmnopqrst0123456789]\nMonth=1\nDay=1\nSummary=설날\n";
        FOldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        ::setenv("HOME", FHome.Path().c_str(), 1);
        ::setenv("XDG_STATE_HOME", (FHome.Path() / "state").c_str(), 1);
        ::setenv("RORUV_CALDAV_PASSWORD", TXandikosServer::Password, 1);
    }
    void TearDown() override {
        ::setenv("HOME", FOldHome.c_str(), 1);
        ::unsetenv("XDG_STATE_HOME");
        ::unsetenv("RORUV_CALDAV_PASSWORD");
    }

    TRun Sync(const std::string& AUrl) {
        return Roruv({"--data", (FHome.Path() / "SpecifiedData.dat").string(), "sync",
                      "anniversaries", "2024", "2026", "--url", AUrl, "--user",
                      TXandikosServer::User, "--remind", "1"});
    }

    std::string FName, FOldHome;
    TTempFolder FHome{"roruv-home"};
};

// The events of `anniversary-ics --standard`, imported by a calendar program: each under a
// name of its own, the same UIDs, other stamps.
TEST_F(ServersSettleTest, AnImportedStandardFileIsAdoptedWithoutDuplicatesOnBothServers) {
    TSpecifiedDataList list;
    list.AppendData(8, 15, "추석 성묘");
    list.AppendData(12, LastDayOfMonth, "제사");
    const std::string path = (FHome.Path() / "standard.ics").string();
    TMakeCalendarController controller{[] { return FixedTime; }};
    controller.MakeSpecifiedCalendar(2024, 2026, true, list, path, cffStandard, {1});
    const std::string file = ReadText(path);

    for (const std::string& url : {Radicale().CalendarUrl(FName), Xandikos().CalendarUrl(FName)}) {
        SCOPED_TRACE(url);
        MakeCalendar(url);
        int number = 0;
        for (std::size_t at = file.find("BEGIN:VEVENT"); at != std::string::npos;
             at = file.find("BEGIN:VEVENT", at + 1)) {
            const std::size_t end = file.find("END:VEVENT\r\n", at) + 12;
            const std::string event =
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Importer//EN\r\n" +
                file.substr(at, end - at) + "END:VCALENDAR\r\n";
            const THttpReply put =
                Request("PUT", url + "import-" + std::to_string(++number) + ".ics", event,
                        {"Content-Type: text/calendar"});
            ASSERT_EQ(put.Status, 201) << put.Body;
        }
        ASSERT_EQ(number, 6);

        // One anniversary's text changed since the import; and a file's events do not carry
        // their records, which a synced event does: all six are updated in place, once.
        list.Get(0)->SetSummary("추석 성묘 (서울)");
        const TReminderDays reminders = {1};
        const auto events = AnniversarySyncEvents(controller, 2024, 2026, true, list, reminders);
        list.Get(0)->SetSummary("추석 성묘");
        TCalDAVClient client({url, TRadicaleServer::User, TRadicaleServer::Password, {}});
        const TSyncResult result =
            SyncCalDAVCalendar(client, TRadicaleServer::User, sykAnniversaries, events);
        EXPECT_EQ(CountsLine(result.Counts), "created 0, updated 6, deleted 0, unchanged 0");
        EXPECT_EQ(client.RequestCounts().at("PUT"), 6);
        EXPECT_TRUE(result.Failures.empty());

        // Still six resources, under the names the import gave them.
        const THttpReply listing = Request("PROPFIND", url, {}, {"Depth: 1"});
        EXPECT_EQ(Count(listing.Body, "import-"), 6) << listing.Body;
        EXPECT_EQ(Count(listing.Body, "@roruv.tolvane.ics"), 0) << listing.Body;

        TCalDAVClient again({url, TRadicaleServer::User, TRadicaleServer::Password, {}});
        EXPECT_EQ(
            CountsLine(
                SyncCalDAVCalendar(again, TRadicaleServer::User, sykAnniversaries, events).Counts),
            "created 0, updated 0, deleted 0, unchanged 6");
        EXPECT_EQ(again.RequestCounts().count("PUT"), 0u);
    }
}

// One PUT answered 500 and one answered as Xandikos answers a UID it holds elsewhere (207 with
// 412 inside): the others are written, both are named, the run exits 1; the next completes.
TEST_F(ServersSettleTest, RefusedWritesFailTheirEventsAloneAndTheNextRunCompletes) {
    const std::string url = Xandikos().CalendarUrl(FName);
    MakeCalendar(url);
    const std::string path = std::string(TXandikosServer::Home) + FName + "/";
    Xandikos().SetRules(R"([{"path": ")" + path + R"(anniversary-abcdefghij0123456789-2025",
                             "method": "PUT", "times": 1, "status": 500, "body": "disk full"},
                            {"path": ")" +
                        path + R"(anniversary-klmnopqrst0123456789-2026",
                             "method": "PUT", "times": 1, "status": 207,
                             "body": "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response><href>x</href><status>HTTP/1.1 412 Precondition Failed</status><error><no-uid-conflict xmlns=\"urn:ietf:params:xml:ns:caldav\"/></error></response></multistatus>"}])");
    const TRun first = Sync(url);
    Xandikos().SetRules("[]");
    EXPECT_EQ(first.Status, 1) << first.Err;
    EXPECT_EQ(LastLine(first.Out), "created 4, updated 0, deleted 0, unchanged 0, failed 2");
    EXPECT_NE(first.Out.find("(8/15)추석 성묘: 서버가 받지 않았습니다 (HTTP 500: disk full).\n"),
              std::string::npos)
        << first.Out;
    EXPECT_NE(first.Out.find("(1/1)설날: 서버가 받지 않았습니다 (HTTP 412: no-uid-conflict).\n"),
              std::string::npos)
        << first.Out;

    const TRun next = Sync(url);
    EXPECT_EQ(next.Status, 0) << next.Err;
    EXPECT_EQ(LastLine(next.Out), "created 2, updated 0, deleted 0, unchanged 4");
}

// A server that adds a property to every event it returns and answers PUT without a tag
// costs at most one settling sync after the first; the sync after that writes nothing.
TEST_F(ServersSettleTest, AServerThatRewritesWhatItStoresSettles) {
    const std::string url = Xandikos().CalendarUrl(FName);
    MakeCalendar(url);
    const std::string path = std::string(TXandikosServer::Home) + FName + "/";
    Xandikos().SetRules(R"([{"path": ")" + path + R"(", "rewrite": true}])");
    const auto puts = [&] { return Count(Xandikos().Proxy().RequestLog(), "REQUEST PUT " + path); };

    EXPECT_EQ(LastLine(Sync(url).Out), "created 6, updated 0, deleted 0, unchanged 0");
    EXPECT_EQ(puts(), 6);
    const TRun settling = Sync(url);
    EXPECT_EQ(settling.Status, 0) << settling.Err;
    const TRun settled = Sync(url);
    EXPECT_EQ(LastLine(settled.Out), "created 0, updated 0, deleted 0, unchanged 6");
    EXPECT_LE(puts(), 12) << "at most one settling sync";
    const int before = puts();
    Sync(url);
    EXPECT_EQ(puts(), before);
    Xandikos().SetRules("[]");
}

// Two computers, each with its file and its state folder, share the anniversaries through
// each server: a new computer gets the whole list, an edit, an addition and a deletion travel,
// a conflict keeps the version of the computer that syncs, and nothing changed writes nothing.
TEST_F(ServersSettleTest, TwoComputersShareTheAnniversariesBothWaysThroughEachServer) {
    for (const std::string& url : {Radicale().CalendarUrl(FName), Xandikos().CalendarUrl(FName)}) {
        SCOPED_TRACE(url);
        MakeCalendar(url);
        const std::string tag = url.find("/tester/") != std::string::npos ? "r" : "x";
        const std::filesystem::path folderA = FHome.Path() / ("a-" + tag);
        const std::filesystem::path folderB = FHome.Path() / ("b-" + tag);
        std::filesystem::create_directories(folderA);
        std::filesystem::create_directories(folderB);
        const std::string fileA = (folderA / "SpecifiedData.dat").string();
        const std::string fileB = (folderB / "SpecifiedData.dat").string();
        std::filesystem::copy_file(FHome.Path() / "SpecifiedData.dat", fileA);
        const auto sync = [&](const std::filesystem::path& AFolder, const std::string& AFile) {
            ::setenv("XDG_STATE_HOME", (AFolder / "state").c_str(), 1);
            return Roruv({"--data", AFile, "sync", "anniversaries", "2024", "2025", "--url", url,
                          "--user", TXandikosServer::User});
        };
        const auto roruv = [&](const std::string& AFile, std::vector<std::string> AArgs) {
            AArgs.insert(AArgs.begin(), {"--data", AFile, "anniversary"});
            const TRun run = Roruv(AArgs);
            EXPECT_EQ(run.Status, 0) << run.Err;
            return run.Out;
        };
        const auto localLine = [](const TRun& ARun) {
            const std::size_t at = ARun.Out.find("local: ");
            return at == std::string::npos ? ARun.Out
                                           : ARun.Out.substr(at, ARun.Out.find('\n', at) - at);
        };

        ASSERT_EQ(sync(folderA, fileA).Status, 0);
        const TRun fresh = sync(folderB, fileB); // a new computer: no file yet
        EXPECT_EQ(fresh.Status, 0) << fresh.Err;
        EXPECT_EQ(localLine(fresh), "local: added 2, changed 0, deleted 0");
        EXPECT_EQ(roruv(fileB, {"list"}), roruv(fileA, {"list"}));

        roruv(fileB, {"edit", "abcdefghij0123456789", "8", "15", "추석 성묘 (서울)"});
        roruv(fileB, {"add", "3", "12", "어머니 생신"});
        ASSERT_EQ(sync(folderB, fileB).Status, 0);
        EXPECT_EQ(localLine(sync(folderA, fileA)), "local: added 1, changed 1, deleted 0");
        EXPECT_EQ(roruv(fileA, {"list"}), roruv(fileB, {"list"}));

        roruv(fileA, {"edit", "klmnopqrst0123456789", "1", "1", "설날 차례"});
        roruv(fileB, {"edit", "klmnopqrst0123456789", "1", "1", "설 차례"});
        ASSERT_EQ(sync(folderB, fileB).Status, 0);
        const TRun conflict = sync(folderA, fileA);
        EXPECT_EQ(localLine(conflict), "local: added 0, changed 0, deleted 0, conflicts 1");
        EXPECT_NE(conflict.Err.find("01-01 기념일 설날 차례: "), std::string::npos) << conflict.Err;
        ASSERT_EQ(sync(folderB, fileB).Status, 0);
        EXPECT_EQ(roruv(fileB, {"list"}), roruv(fileA, {"list"}));

        roruv(fileA, {"delete", "abcdefghij0123456789"});
        ASSERT_EQ(sync(folderA, fileA).Status, 0);
        const TRun deleted = sync(folderB, fileB);
        EXPECT_EQ(localLine(deleted), "local: added 0, changed 0, deleted 1");
        EXPECT_NE(deleted.Err.find("서버에서 지워져서"), std::string::npos) << deleted.Err;
        EXPECT_EQ(roruv(fileB, {"list"}), roruv(fileA, {"list"}));

        const TRun quiet = sync(folderA, fileA);
        EXPECT_EQ(quiet.Out, "local: added 0, changed 0, deleted 0\n"
                             "created 0, updated 0, deleted 0, unchanged 4\n");
    }
    ::setenv("XDG_STATE_HOME", (FHome.Path() / "state").c_str(), 1);
}

} // namespace

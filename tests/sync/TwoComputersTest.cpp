// Two computers of a family against each real server, Radicale and Xandikos: what one deletes
// or changes while the other syncs reaches the other, and nothing one writes is lost to the
// other's overlapping sync.

#include "../cli/RoruvRun.h"
#include "../support/RadicaleServer.h"
#include "../support/SyncComputer.h"
#include "../support/XandikosServer.h"

#include "sync/CalDAVCollection.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>

using namespace sync_test;

namespace {

bool HaveServers() {
    return !std::string(RORUV_RADICALE).empty() && !std::string(RORUV_XANDIKOS).empty() &&
           !std::string(RORUV_PYTHON).empty();
}

class TwoComputersTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveServers())
            GTEST_SKIP() << "radicale, xandikos or python3 is not installed";
        FName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ::setenv("RORUV_CALDAV_PASSWORD", TServerProcess::Password, 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_STATE_HOME");
        ::unsetenv("RORUV_CALDAV_PASSWORD");
    }

    // A fresh calendar of each server, named by the test and ASuffix.
    std::vector<std::string> Calendars(const std::string& ASuffix) {
        std::vector<std::string> urls = {Radicale().CalendarUrl(FName + ASuffix),
                                         Xandikos().CalendarUrl(FName + ASuffix)};
        for (const std::string& url : urls)
            MakeCalendar(url);
        return urls;
    }

    // roruv run by a computer whose state is in its own folder.
    TRun Run(const std::filesystem::path& AFolder, std::vector<std::string> AArgs) {
        ::setenv("XDG_STATE_HOME", (AFolder / "state").c_str(), 1);
        AArgs.insert(AArgs.begin(), {"--data", (AFolder / "SpecifiedData.dat").string()});
        return Roruv(AArgs);
    }

    // The folder of a computer named AName that syncs with the calendar at AUrl: one for each
    // server, as the servers' addresses differ in length.
    std::filesystem::path Computer(const std::string& AName, const std::string& AUrl) {
        const std::filesystem::path folder = FHome.Path() / (AName + std::to_string(AUrl.size()));
        std::filesystem::create_directories(folder);
        return folder;
    }

    // A computer's sync of its anniversaries of the years AFrom-ATo with the calendar at AUrl,
    // which must end well.
    TRun SyncAnniversaries(const std::filesystem::path& AFolder, const std::string& AUrl,
                           const std::string& AFrom, const std::string& ATo) {
        const TRun run = Run(AFolder, {"sync", "anniversaries", AFrom, ATo, "--url", AUrl, "--user",
                                       TServerProcess::User});
        EXPECT_EQ(run.Status, 0) << run.Err;
        return run;
    }

    std::string FName;
    TTempFolder FHome{"roruv-two"};
};

std::string LocalLine(const TRun& ARun) {
    const std::size_t at = ARun.Out.find("local: ");
    return at == std::string::npos ? ARun.Out : ARun.Out.substr(at, ARun.Out.find('\n', at) - at);
}

std::string LastLine(const std::string& AText) {
    const std::size_t end = AText.find_last_not_of('\n');
    const std::size_t start = AText.rfind('\n', end);
    return AText.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

// Computer A makes the events; B deletes a record. A's next sync reads that deletion, though
// the deleted events came after the token A read before its own writes.
TEST_F(TwoComputersTest, ADeletionOfEventsThatTheLastSyncMadeReachesThatComputer) {
    for (const std::string& url : Calendars("")) {
        SCOPED_TRACE(url);
        const std::filesystem::path a = Computer("a", url);
        const std::filesystem::path b = Computer("b", url);
        const auto sync = [&](const std::filesystem::path& AFolder) {
            return SyncAnniversaries(AFolder, url, "2024", "2025");
        };
        ASSERT_EQ(Run(a, {"anniversary", "add", "3", "12", "어머니 생신"}).Status, 0);
        ASSERT_EQ(Run(a, {"anniversary", "add", "8", "15", "추석 성묘"}).Status, 0);
        sync(a);
        sync(b);
        const std::string id = Run(b, {"anniversary", "list"}).Out;
        const std::smatch found = [&] {
            std::smatch match;
            std::regex_search(id, match, std::regex("([0-9a-z]{20})\\t[^\\n]*어머니 생신"));
            return match;
        }();
        ASSERT_FALSE(found.empty()) << id;
        ASSERT_EQ(Run(b, {"anniversary", "delete", found[1]}).Status, 0);
        EXPECT_EQ(LastLine(sync(b).Out), "created 0, updated 0, deleted 2, unchanged 2");

        const TRun seen = sync(a);
        EXPECT_EQ(LocalLine(seen), "local: added 0, changed 0, deleted 1");
        EXPECT_EQ(Run(a, {"anniversary", "list"}).Out, Run(b, {"anniversary", "list"}).Out);
    }
}

// A 기일 with its rites: its rite days go to the server as events of their own, come to
// another computer as the one record they carry, and leave the server when the rites are
// switched off.
TEST_F(TwoComputersTest, ARecordsRiteDaysAreItsEventsOnTheServer) {
    for (const std::string& url : Calendars("")) {
        SCOPED_TRACE(url);
        const std::filesystem::path a = Computer("ra", url);
        const std::filesystem::path b = Computer("rb", url);
        const auto sync = [&](const std::filesystem::path& AFolder) {
            return SyncAnniversaries(AFolder, url, "2023", "2024");
        };
        const auto riteEvents = [&] {
            const std::string body = Request("PROPFIND", url, {}, {"Depth: 1"}).Body;
            const std::regex rite("-rite-[a-z0-9]+[^<-]*\\.ics<");
            return std::distance(std::sregex_iterator(body.begin(), body.end(), rite),
                                 std::sregex_iterator());
        };
        const TRun added = Run(a, {"anniversary", "add", "8", "27", "할아버지 제사", "--kind",
                                   "기일", "--year", "2023", "--rites"});
        ASSERT_EQ(added.Status, 0) << added.Err;
        const std::string id = added.Out.substr(0, added.Out.find('\n'));
        // Nine rites in lunar 2023 and the first 기일 in 2024.
        EXPECT_EQ(LastLine(sync(a).Out), "created 10, updated 0, deleted 0, unchanged 0");
        EXPECT_EQ(riteEvents(), 9);

        const TRun taken = sync(b);
        EXPECT_EQ(LocalLine(taken), "local: added 1, changed 0, deleted 0");
        EXPECT_EQ(LastLine(taken.Out), "created 0, updated 0, deleted 0, unchanged 10");
        EXPECT_EQ(Run(b, {"anniversary", "list"}).Out, Run(a, {"anniversary", "list"}).Out);

        ASSERT_EQ(Run(a, {"anniversary", "set", id, "--no-rites"}).Status, 0);
        EXPECT_EQ(LastLine(sync(a).Out), "created 0, updated 1, deleted 9, unchanged 0");
        EXPECT_EQ(riteEvents(), 0);
        // The state keeps the record with its rites: their absence now is a change there.
        EXPECT_EQ(LocalLine(sync(b)), "local: added 0, changed 1, deleted 0");
        EXPECT_EQ(Run(b, {"anniversary", "list"}).Out, Run(a, {"anniversary", "list"}).Out);
    }
}

// The lunar calendar's events, made by one sync: one deleted on a phone is made again by the
// next sync.
TEST_F(TwoComputersTest, ALunarEventDeletedAfterTheSyncThatMadeItIsMadeAgain) {
    for (const std::string& url : Calendars("")) {
        SCOPED_TRACE(url);
        const std::filesystem::path a = Computer("lunar", url);
        const auto sync = [&] {
            const TRun run = Run(
                a, {"sync", "lunar", "2020", "2020", "--url", url, "--user", TServerProcess::User});
            EXPECT_EQ(run.Status, 0) << run.Err;
            return LastLine(run.Out);
        };
        const std::string made = sync();
        ASSERT_EQ(made.rfind("created ", 0), 0u) << made;
        const THttpReply listing = Request("PROPFIND", url, {}, {"Depth: 1"});
        std::smatch href;
        ASSERT_TRUE(std::regex_search(listing.Body, href,
                                      std::regex("<[^>]*href>([^<]*lunar-[^<]*\\.ics)<")))
            << listing.Body;
        const std::string base = url.substr(0, url.find('/', url.find("//") + 2));
        ASSERT_EQ(Request("DELETE", base + href[1].str()).Status / 100, 2);
        EXPECT_EQ(sync().substr(0, 10), "created 1,");
        EXPECT_EQ(sync().substr(0, 10), "created 0,");
    }
}

// Holds this computer's writes, once it has decided them, while another computer syncs.
struct TMeanwhile : TSyncObserver {
    std::function<void()> Other;
    void Planned(const TSyncPlan&) override {
        if (Other)
            std::exchange(Other, nullptr)();
    }
};

// The two computers' syncs overlap: B syncs its own change between A's reading of the
// calendar and A's writes, so A's writes are refused (412) and A decides again.
TEST_F(TwoComputersTest, AChangeMadeElsewhereDuringTheSyncIsDecidedAgainNotWrittenOver) {
    const struct {
        const char* Name;
        std::function<void(TComputer&)> Here, There;
        const char* Records; // both computers' records once both synced again
        const char* Lines;   // what A's overlapping sync names
    } rows[] = {
        {"deleted here, changed there", [](TComputer& A) { A.Delete("r1"); },
         [](TComputer& B) { B.Edit("r1", "아버지 생신"); }, "r1=아버지 생신; r2=제사",
         "03-12 기념일 아버지 생신: 동기화하는 동안 다른 곳에서 바뀌어서 서버의 내용을 덮어쓰지 "
         "않았습니다. 다음 동기화 때 이 컴퓨터에도 반영합니다.\n"},
        {"changed on both", [](TComputer& A) { A.Edit("r1", "어머니 생신"); },
         [](TComputer& B) { B.Edit("r1", "아버지 생신"); }, "r1=어머니 생신; r2=제사",
         "03-12 기념일 어머니 생신: 이 컴퓨터와 서버에서 모두 바뀌어서 이 컴퓨터의 내용을 서버에 "
         "썼습니다.\n"},
        {"changed here, deleted there", [](TComputer& A) { A.Edit("r1", "어머니 생신"); },
         [](TComputer& B) { B.Delete("r1"); }, "r1=어머니 생신; r2=제사", ""},
    };
    int number = 0;
    for (const auto& row : rows) {
        const std::vector<std::string> urls = Calendars(std::to_string(++number));
        for (const std::string& url : urls) {
            SCOPED_TRACE(std::string(row.Name) + " " + url);
            TCalDAVClient client({url, TServerProcess::User, TServerProcess::Password, {}});
            TCalDAVCollection collection(client);
            TComputer here("here"), there("there");
            here.Add("r1", "생신");
            here.Add("r2", "제사", 5);
            here.Sync(collection);
            there.Sync(collection);
            ASSERT_EQ(there.Records(), "r1=생신; r2=제사");

            row.Here(here);
            TMeanwhile meanwhile;
            meanwhile.Other = [&] {
                row.There(there);
                TCalDAVClient other({url, TServerProcess::User, TServerProcess::Password, {}});
                TCalDAVCollection otherCollection(other);
                there.Sync(otherCollection);
            };
            const TSyncResult overlapped = here.Sync(collection, false, false, &meanwhile);
            EXPECT_TRUE(overlapped.Failures.empty());
            std::string lines;
            for (const std::string& line : overlapped.RecordLines)
                lines += line + "\n";
            EXPECT_EQ(lines, row.Lines);

            for (int round = 0; round < 2; ++round) {
                there.Sync(collection);
                here.Sync(collection);
            }
            EXPECT_EQ(here.Records(), row.Records);
            EXPECT_EQ(there.Records(), row.Records);
        }
    }
}

} // namespace

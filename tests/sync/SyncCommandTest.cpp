// roruv sync against a real CalDAV server (Radicale on 127.0.0.1): the grammar, the counts
// line, the exit statuses and the messages, and where the password comes from.

#include "../support/RadicaleServer.h"

#include "../cli/RoruvRun.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace sync_test;

namespace {

// The password in the environment for one test, and a home with a netrc of our own.
class SyncCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(RORUV_RADICALE).empty())
            GTEST_SKIP() << "radicale is not installed";
        FName = std::string("cli-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        FUrl = Radicale().CalendarUrl(FName);
        MakeCalendar(FUrl);
        std::ofstream(FHome.Path() / "SpecifiedData.dat")
            << "[abcdefghij0123456789]\nMonth=8\nDay=15\nSummary=추석 성묘\n";
        FOldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        ::setenv("HOME", FHome.Path().c_str(), 1);
        ::setenv("RORUV_CALDAV_PASSWORD", TRadicaleServer::Password, 1);
    }
    void TearDown() override {
        ::setenv("HOME", FOldHome.c_str(), 1);
        ::unsetenv("RORUV_CALDAV_PASSWORD");
    }

    TRun Sync(std::vector<std::string> AArgs) {
        AArgs.insert(AArgs.begin(), {"--data", (FHome.Path() / "SpecifiedData.dat").string()});
        return Roruv(AArgs);
    }

    std::string FName, FUrl, FOldHome;
    TTempFolder FHome{"roruv-home"};
};

std::string LastLine(const std::string& AText) {
    const std::size_t end = AText.find_last_not_of('\n');
    const std::size_t start = AText.rfind('\n', end);
    return AText.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

TEST_F(SyncCommandTest, SyncPrintsTheCountsLastAndADryRunChangesNothing) {
    const TRun dry = Sync({"sync", "anniversaries", "2020", "2022", "--url", FUrl, "--user",
                           TRadicaleServer::User, "--dry-run"});
    EXPECT_EQ(dry.Status, 0) << dry.Err;
    EXPECT_EQ(LastLine(dry.Out), "created 3, updated 0, deleted 0, unchanged 0");
    EXPECT_TRUE(Radicale().Stored(FName).empty());

    const TRun first = Sync({"sync", "anniversaries", "2020", "2022", "--url", FUrl, "--user",
                             TRadicaleServer::User});
    EXPECT_EQ(first.Status, 0) << first.Err;
    EXPECT_EQ(LastLine(first.Out), "created 3, updated 0, deleted 0, unchanged 0");
    const TRun again = Sync({"sync", "anniversaries", "2021", "2022", "--url", FUrl, "--user",
                             TRadicaleServer::User, "--no-date"});
    EXPECT_EQ(LastLine(again.Out), "created 0, updated 2, deleted 1, unchanged 0");
    EXPECT_EQ(Radicale().Stored(FName).size(), 2u);
}

// The alarms of --remind go to the server with each event; the same reminders again change
// nothing, other ones replace the events.
TEST_F(SyncCommandTest, RemindersTravelWithTheEventsAndAreKeptInStep) {
    const std::vector<std::string> sync = {"sync", "anniversaries", "2020", "2022", "--url", FUrl,
                                           "--user", TRadicaleServer::User};
    const auto with = [&](std::vector<std::string> AMore) {
        std::vector<std::string> args = sync;
        args.insert(args.end(), AMore.begin(), AMore.end());
        return Sync(args);
    };
    const TRun first = with({"--remind", "1,7"});
    EXPECT_EQ(first.Status, 0) << first.Err;
    EXPECT_EQ(LastLine(first.Out), "created 3, updated 0, deleted 0, unchanged 0");
    const auto stored = Radicale().Stored(FName);
    ASSERT_EQ(stored.size(), 3u);
    for (const auto& [name, text] : stored) {
        SCOPED_TRACE(name);
        std::size_t alarms = 0;
        for (std::size_t at = text.find("BEGIN:VALARM"); at != std::string::npos;
             at = text.find("BEGIN:VALARM", at + 1))
            ++alarms;
        EXPECT_EQ(alarms, 2u) << text;
        EXPECT_NE(text.find("ACTION:DISPLAY"), std::string::npos);
        EXPECT_NE(text.find("DESCRIPTION:(8/15)추석 성묘"), std::string::npos);
    }

    const int puts = Radicale().LoggedRequests("PUT", FName);
    const TRun again = with({"--remind", "7,1"});
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(LastLine(again.Out), "created 0, updated 0, deleted 0, unchanged 3");
    EXPECT_EQ(Radicale().LoggedRequests("PUT", FName), puts);
    EXPECT_EQ(LastLine(with({"--remind", "0"}).Out), "created 0, updated 3, deleted 0, unchanged 0");
    EXPECT_EQ(LastLine(with({}).Out), "created 0, updated 3, deleted 0, unchanged 0");
    for (const auto& [name, text] : Radicale().Stored(FName))
        EXPECT_EQ(text.find("VALARM"), std::string::npos) << name;

    const TRun bad = with({"--remind", "31"});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("알림은 0에서 30 사이의 일수를 쉼표로 나눠 적어야 합니다: '31'"),
              std::string::npos)
        << bad.Err;
}

TEST_F(SyncCommandTest, FailuresExitOneWithTheirCauseAndMalformedLinesExitTwo) {
    Sync({"sync", "lunar", "2020", "2020", "--url", FUrl, "--user", TRadicaleServer::User,
          "--mode", "15"});
    const auto before = Radicale().Stored(FName);
    ::setenv("RORUV_CALDAV_PASSWORD", "wrong", 1);
    const TRun refused = Sync({"sync", "lunar", "2020", "2021", "--url", FUrl, "--user",
                               TRadicaleServer::User});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("로그인이 거부되었습니다 (HTTP 401)"), std::string::npos)
        << refused.Err;
    EXPECT_EQ(refused.Err.find("wrong"), std::string::npos);
    ::setenv("RORUV_CALDAV_PASSWORD", TRadicaleServer::Password, 1);

    struct TCase {
        std::vector<std::string> Args;
        int Status;
        const char* ErrPart;
    };
    const std::string down = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/c/";
    const TCase cases[] = {
        {{"--url", Radicale().CalendarUrl("missing")}, 1, "HTTP 404"},
        {{"--url", down}, 1, "서버에 연결할 수 없습니다"},
        {{"--url", "ftp://127.0.0.1/c/"}, 1, "http:// 또는 https://"},
        {{"--url", FUrl, "--cacert", "/nonexistent/ca.pem"}, 0, ""}, // not used over http
        {{}, 2, "--url"},
        {{"--url", FUrl, "--mode", "7"}, 2, "--mode"},
        {{"--url", FUrl, "--password", "x"}, 2, ""},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args = {"sync", "lunar", "2020", "2020", "--user",
                                         TRadicaleServer::User, "--mode", "15"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const TRun run = Sync(args);
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        EXPECT_NE(run.Err.find(c.ErrPart), std::string::npos) << run.Err;
    }
    const TRun years = Sync({"sync", "lunar", "1880", "2020", "--url", FUrl});
    EXPECT_EQ(years.Status, 1);
    EXPECT_NE(years.Err.find("'1880'년도는 지원하지 않습니다."), std::string::npos) << years.Err;
    EXPECT_EQ(Radicale().Stored(FName), before);
}

TEST_F(SyncCommandTest, WithoutThePasswordInTheEnvironmentTheNetrcOfTheHostGivesTheLogin) {
    ::unsetenv("RORUV_CALDAV_PASSWORD");
    // Without a password the server refuses, and there is no terminal to ask on.
    const TRun none = Sync({"sync", "anniversaries", "2020", "2020", "--url", FUrl, "--user",
                            TRadicaleServer::User});
    EXPECT_EQ(none.Status, 1);
    std::ofstream(FHome.Path() / ".netrc")
        << "machine example.org login tester password nope\n"
        << "machine 127.0.0.1\n  login " << TRadicaleServer::User << "\n  password "
        << TRadicaleServer::Password << "\n";
    const TRun run = Sync({"sync", "anniversaries", "2020", "2020", "--url", FUrl});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(LastLine(run.Out), "created 1, updated 0, deleted 0, unchanged 0");
    EXPECT_EQ(run.Out.find(TRadicaleServer::Password), std::string::npos);
}

} // namespace

// Finding the calendar from what a person knows, on two real servers (Radicale, and Xandikos
// behind the tests' login proxy), and the wire's rules: where the login may go, redirects,
// waiting for a busy server, calendars that take no events. Through roruv's commands.

#include "../support/CommandOutput.h"
#include "../support/RadicaleServer.h"
#include "../support/XandikosServer.h"

#include "../cli/RoruvRun.h"
#include "sync/CalDAVClient.h"
#include "sync/Discovery.h"
#include "sync/SyncError.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace sync_test;

namespace {

// A calendar with a display name, made behind the program's back.
void MakeNamedCalendar(const std::string& AUrl, const std::string& AName,
                       const std::string& AComponent = "VEVENT") {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><C:mkcalendar xmlns:D=\"DAV:\" "
        "xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:set><D:prop><D:displayname>" +
        AName + "</D:displayname><C:supported-calendar-component-set><C:comp name=\"" + AComponent +
        "\"/></C:supported-calendar-component-set></D:prop></D:set></C:mkcalendar>";
    const THttpReply reply =
        Request("MKCALENDAR", AUrl, body, {"Content-Type: application/xml; charset=utf-8"});
    if (reply.Status != 201)
        throw std::runtime_error("MKCALENDAR " + AUrl + ": " + std::to_string(reply.Status));
}

int Count(const std::string& AText, const std::string& APart) {
    int count = 0;
    for (std::size_t at = AText.find(APart); at != std::string::npos;
         at = AText.find(APart, at + 1))
        ++count;
    return count;
}

class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(RORUV_RADICALE).empty() || std::string(RORUV_XANDIKOS).empty() ||
            std::string(RORUV_PYTHON).empty())
            GTEST_SKIP() << "radicale, xandikos or python3 is not installed";
        std::ofstream(FHome.Path() / "SpecifiedData.dat")
            << "[abcdefghij0123456789]\nMonth=8\nDay=15\nSummary=추석 성묘\n";
        ::setenv("RORUV_CALDAV_PASSWORD", TXandikosServer::Password, 1);
        Xandikos().SetRules("[]");
    }
    void TearDown() override { ::unsetenv("RORUV_CALDAV_PASSWORD"); }

    TRun Run(std::vector<std::string> AArgs) {
        AArgs.insert(AArgs.begin(), {"--data", (FHome.Path() / "SpecifiedData.dat").string()});
        return Roruv(AArgs);
    }
    TRun Sync(const std::string& AUrl, std::vector<std::string> AMore = {}) {
        std::vector<std::string> args = {"sync", "anniversaries", "2020",  "2021", "--url",
                                         AUrl,   "--user",        "tester"};
        args.insert(args.end(), AMore.begin(), AMore.end());
        return Run(args);
    }

    TTempFolder FHome{"roruv-home"};
};

// From the server's root to the user's calendars: the ones that take events are listed with
// their absolute addresses, and one is chosen by its name.
TEST_F(DiscoveryTest, TheServersRootLeadsToTheCalendarsOnBothServers) {
    MakeNamedCalendar(Radicale().CalendarUrl("family"), "가족 달력");
    MakeNamedCalendar(Radicale().CalendarUrl("chores"), "할 일", "VTODO");
    MakeNamedCalendar(Xandikos().CalendarUrl("family"), "가족 달력");
    MakeNamedCalendar(Xandikos().CalendarUrl("chores"), "할 일");
    // Xandikos takes any component in any calendar; the proxy says this one takes tasks only.
    Xandikos().SetRules(R"([{"path": "/user/calendars/chores/", "vtodo": true}])");
    struct TCase {
        const char* Server;
        std::string Base, Family;
    };
    const TCase cases[] = {
        {"radicale", Radicale().BaseUrl(), Radicale().CalendarUrl("family")},
        {"xandikos", Xandikos().BaseUrl(), Xandikos().CalendarUrl("family")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Server);
        const TRun listed = Run({"calendars", "--url", c.Base, "--user", "tester"});
        ASSERT_EQ(listed.Status, 0) << listed.Err;
        EXPECT_NE(listed.Out.find(c.Family + "\t가족 달력\n"), std::string::npos) << listed.Out;
        EXPECT_EQ(listed.Out.find("할 일"), std::string::npos) << listed.Out;

        const TRun chosen = Sync(c.Base, {"--calendar", "가족 달력"});
        EXPECT_EQ(chosen.Status, 0) << chosen.Err;
        EXPECT_NE(chosen.Out.find("created 2,"), std::string::npos) << chosen.Out;
        // The calendar's own address works as before.
        const TRun direct = Sync(c.Family);
        EXPECT_EQ(direct.Status, 0) << direct.Err;
        EXPECT_NE(direct.Out.find("unchanged 2"), std::string::npos) << direct.Out;
    }
}

// --create makes the calendar once; the next run finds it by its name.
TEST_F(DiscoveryTest, CreateMakesTheCalendarOnceAndThenUsesIt) {
    const TRun first = Sync(Xandikos().BaseUrl(), {"--create", "음력 기념일"});
    ASSERT_EQ(first.Status, 0) << first.Err;
    EXPECT_NE(first.Out.find("created 2,"), std::string::npos) << first.Out;
    const TRun again = Sync(Xandikos().BaseUrl() + "/user/", {"--create", "음력 기념일"});
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_NE(again.Out.find("unchanged 2"), std::string::npos) << again.Out;
    const TRun listed = Run({"calendars", "--url", Xandikos().BaseUrl(), "--user", "tester"});
    EXPECT_EQ(Count(listed.Out, "\t음력 기념일\n"), 1) << listed.Out;
}

// What cannot be chosen is refused with the reason, before anything is written.
TEST_F(DiscoveryTest, ACalendarThatCannotBeChosenIsRefusedBeforeAnyWrite) {
    MakeNamedCalendar(Xandikos().CalendarUrl("twin-a"), "쌍둥이");
    MakeNamedCalendar(Xandikos().CalendarUrl("twin-b"), "쌍둥이");
    MakeNamedCalendar(Xandikos().CalendarUrl("tasks-only"), "작업");
    Xandikos().SetRules(R"([{"path": "/user/calendars/tasks-only/", "vtodo": true}])");
    const std::size_t before = Xandikos().Proxy().RequestLog().size();
    struct TCase {
        const char* Name;
        std::string Url;
        std::vector<std::string> More;
        std::vector<std::string> MessageParts;
    };
    const TCase cases[] = {
        {"two of that name",
         Xandikos().BaseUrl(),
         {"--calendar", "쌍둥이"},
         {Xandikos().CalendarUrl("twin-a"), Xandikos().CalendarUrl("twin-b")}},
        {"no such name",
         Xandikos().BaseUrl(),
         {"--calendar", "없는 달력"},
         {"'없는 달력' 캘린더가 없습니다"}},
        {"no name at all", Xandikos().BaseUrl(), {}, {"--calendar"}},
        {"a calendar's address with a name",
         Xandikos().CalendarUrl("twin-a"),
         {"--calendar", "쌍둥이"},
         {"이미 캘린더를 가리킵니다"}},
        {"tasks only", Xandikos().CalendarUrl("tasks-only"), {}, {"일정을 받지 않습니다"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRun run = Sync(c.Url, c.More);
        EXPECT_EQ(run.Status, 1) << run.Out;
        for (const std::string& part : c.MessageParts)
            EXPECT_NE(run.Err.find(part), std::string::npos) << run.Err;
    }
    // Listed alone, the tasks-only calendar gives no line, and the reason on standard error.
    const TRun tasks =
        Run({"calendars", "--url", Xandikos().CalendarUrl("tasks-only"), "--user", "tester"});
    EXPECT_EQ(tasks.Status, 0) << tasks.Err;
    EXPECT_EQ(tasks.Out, "");
    EXPECT_NE(tasks.Err.find(NoEventCalendarsMessage), std::string::npos) << tasks.Err;

    const std::string log = Xandikos().Proxy().RequestLog().substr(before);
    EXPECT_EQ(log.find("REQUEST PUT"), std::string::npos) << log;
    EXPECT_EQ(log.find("REQUEST MKCALENDAR"), std::string::npos) << log;
}

// Redirects: a relative one is followed with the login set apart from the address; one to
// another host, a loop and a long chain are refused and nothing goes on.
TEST_F(DiscoveryTest, RedirectsAreFollowedOnlyWhereTheLoginMayGo) {
    MakeNamedCalendar(Xandikos().CalendarUrl("moved"), "옮긴 달력");
    const int port = Xandikos().Proxy().Port();
    Xandikos().SetRules(R"([
        {"path": "/old/", "status": 301, "headers": [["Location", "../user/calendars/moved/"]]},
        {"path": "/away/", "status": 302,
         "headers": [["Location", "http://localhost:)" +
                        std::to_string(port) + R"(/elsewhere/"]]},
        {"path": "/loop-a/", "status": 301, "headers": [["Location", "/loop-b/"]]},
        {"path": "/loop-b/", "status": 301, "headers": [["Location", "/loop-a/"]]},
        {"path": "/r1/", "status": 307, "headers": [["Location", "/r2/"]]},
        {"path": "/r2/", "status": 307, "headers": [["Location", "/r3/"]]},
        {"path": "/r3/", "status": 307, "headers": [["Location", "/r4/"]]},
        {"path": "/r4/", "status": 307, "headers": [["Location", "/r5/"]]},
        {"path": "/r5/", "status": 307, "headers": [["Location", "/r6/"]]},
        {"path": "/r6/", "status": 307, "headers": [["Location", "/r7/"]]}])");
    const std::size_t before = Xandikos().Proxy().RequestLog().size();
    const TRun moved = Sync(Xandikos().BaseUrl() + "/old/");
    EXPECT_EQ(moved.Status, 0) << moved.Err;
    EXPECT_NE(moved.Out.find("created 2,"), std::string::npos) << moved.Out;

    struct TCase {
        const char* Path;
        const char* MessagePart;
    };
    const TCase cases[] = {
        {"/away/", "다른 서버(localhost)"},
        {"/loop-a/", "맴돌게"},
        {"/r1/", "너무 여러 번"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        const TRun run = Sync(Xandikos().BaseUrl() + c.Path);
        EXPECT_EQ(run.Status, 1) << run.Out;
        EXPECT_NE(run.Err.find(c.MessagePart), std::string::npos) << run.Err;
    }
    const std::string log = Xandikos().Proxy().RequestLog().substr(before);
    EXPECT_EQ(log.find("/elsewhere/"), std::string::npos) << log;
    EXPECT_EQ(log.find("/r7/"), std::string::npos) << log;
    EXPECT_EQ(log.find("auth=no"), std::string::npos) << log;
}

// A busy server that says when to come back is waited for, then the sync goes on.
TEST_F(DiscoveryTest, ABusyServerIsWaitedForAsItAsks) {
    MakeNamedCalendar(Xandikos().CalendarUrl("busy"), "바쁜 달력");
    Xandikos().SetRules(R"([
        {"path": "/user/calendars/busy/", "method": "PUT", "times": 1, "status": 429,
         "headers": [["Retry-After", "1"]]},
        {"path": "/user/calendars/busy/", "method": "PROPFIND", "times": 1, "status": 503,
         "headers": [["Retry-After", "Thu, 01 Jan 1970 00:00:00 GMT"]]}])");
    const TRun run = Sync(Xandikos().CalendarUrl("busy"));
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("created 2,"), std::string::npos) << run.Out;

    // Longer than a minute is not waited for: the message says to come back later.
    Xandikos().SetRules(R"([{"path": "/user/calendars/busy/", "status": 429,
                             "headers": [["Retry-After", "3600"]]}])");
    const TRun later = Sync(Xandikos().CalendarUrl("busy"));
    EXPECT_EQ(later.Status, 1);
    EXPECT_NE(later.Err.find("잠시 뒤에 다시"), std::string::npos) << later.Err;
}

// What is not a calendar server: a clear message, no login sent to another host.
TEST_F(DiscoveryTest, WhatIsNoCalendarServerGetsAClearMessage) {
    std::string many;
    for (int i = 0; i < 1001; ++i)
        many += "<d:response><d:href>/user/calendars/c" + std::to_string(i) +
                "/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/><c:calendar/>"
                "</d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
                "</d:response>";
    const std::string multistatus =
        R"(<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">)";
    Xandikos().SetRules(
        R"([
        {"path": "/web/", "status": 200, "headers": [["Content-Type", "text/html"]],
         "body": "<html><body>Welcome</body></html>"},
        {"path": "/.well-known/", "status": 200, "headers": [["Content-Type", "text/html"]],
         "body": "<html><body>Welcome</body></html>"},
        {"path": "/evil/", "status": 207, "body": ")" +
        multistatus +
        R"(<d:response><d:href>/evil/</d:href><d:propstat><d:prop><d:current-user-principal><d:href>https://evil.example/p/</d:href></d:current-user-principal></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>"},
        {"path": "/many/", "status": 207, "body": ")" +
        multistatus +
        R"(<d:response><d:href>/many/</d:href><d:propstat><d:prop><c:calendar-home-set><d:href>/user/calendars/</d:href></c:calendar-home-set></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>"},
        {"path": "/user/calendars/", "method": "PROPFIND", "status": 207, "body": ")" +
        multistatus + many + R"(</d:multistatus>"}])");
    struct TCase {
        const char* Path;
        const char* MessagePart;
    };
    const TCase cases[] = {
        {"/web/", "웹 페이지"},
        {"/evil/", "다른 서버(evil.example)"},
        {"/many/", "캘린더가 너무 많습니다"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        const TRun run =
            Run({"calendars", "--url", Xandikos().BaseUrl() + c.Path, "--user", "tester"});
        EXPECT_EQ(run.Status, 1) << run.Out;
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(c.MessagePart), std::string::npos) << run.Err;
    }
}

// The password goes over plain http:// only to this machine, unless the user allows it; the
// rule that both front ends ask.
TEST(HttpRuleTest, APasswordGoesInTheClearOnlyToThisMachineUnlessAllowed) {
    struct TCase {
        const char* Url;
        bool NeedsConsent;
    };
    const TCase cases[] = {
        {"http://127.0.0.1:5232/", false},
        {"http://127.3.4.5/", false},
        {"http://localhost/dav/", false},
        {"http://LocalHost:5232/", false},
        {"http://[::1]:8080/", false},
        // Names that only look like this machine are other machines.
        {"http://127.evil.test/", true},
        {"http://127.0.0.1.evil.test/", true},
        {"http://localhost.evil.test/", true},
        {"http://[::ffff:192.0.2.1]/", true},
        {"http://calendar.example.org/", true},
        {"https://calendar.example.org/", false},
        {"https://127.evil.test/", false},
        {"calendar.example.org", false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(NeedsHttpConsent(c.Url), c.NeedsConsent) << c.Url;
        // The client itself refuses exactly those, whatever front end made it.
        bool refused = false;
        try {
            TCalDAVClient client({c.Url, "tester", "s3cret", {}});
        } catch (const ESyncError& e) {
            refused = e.Kind() == ESyncError::skUsage &&
                      e.Message().find("--allow-http") != std::string::npos;
        }
        EXPECT_EQ(refused, c.NeedsConsent) << c.Url;
    }

    TCalDAVOptions options{"http://192.0.2.1/cal/", "tester", "s3cret", {}};
    try {
        TCalDAVClient client(options);
        ADD_FAILURE() << "a password in the clear was allowed";
    } catch (const ESyncError& e) {
        EXPECT_EQ(e.Kind(), ESyncError::skUsage);
        EXPECT_NE(e.Message().find("--allow-http"), std::string::npos) << e.Message();
    }
    options.AllowHttp = true;
    EXPECT_NO_THROW(TCalDAVClient{options});
    options = {"http://192.0.2.1/cal/", "", "", {}}; // no login: nothing to keep secret
    EXPECT_NO_THROW(TCalDAVClient{options});
}

// Addresses a server names are read against the one they came from, as one form: a home set
// on iCloud's other host names its port, its calendars' hrefs do not.
TEST(HttpRuleTest, AddressesAreReadAgainstTheirBaseWithoutDefaultPortOrLogin) {
    struct TCase {
        const char* Base;
        const char* Href;
        const char* Url;
    };
    const TCase cases[] = {
        {"https://p12-caldav.icloud.com:443/1/calendars/", "a/",
         "https://p12-caldav.icloud.com/1/calendars/a/"},
        {"https://caldav.icloud.com/", "https://p12-caldav.icloud.com:443/1/",
         "https://p12-caldav.icloud.com/1/"},
        {"http://127.0.0.1:8080/old/", "../user/cal/", "http://127.0.0.1:8080/user/cal/"},
        {"http://127.0.0.1:8080/old/", "/x/#frag", "http://127.0.0.1:8080/x/"},
        {"https://example.org/", "https://u:p@example.org/x/", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ResolvedUrl(c.Base, c.Href), c.Url) << c.Base << " + " << c.Href;
}

// roruv itself runs roruv-sync for the sync commands and does not load libcurl.
TEST_F(DiscoveryTest, RoruvRunsItsSyncHelperForTheSyncCommands) {
    const std::string command = std::string("'") + RORUV_PROGRAM_DIR + "/roruv' calendars --url '" +
                                Xandikos().BaseUrl() + "' --user tester";
    const auto [out, status] = RunCommand(command);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find(Xandikos().CalendarUrl("calendar") + "\tcalendar\n"), std::string::npos)
        << out;
}

} // namespace

// The sync against a real CalDAV server (Radicale on 127.0.0.1), through the library.

#include "../support/RadicaleServer.h"

#include "anniversaries/SpecifiedData.h"
#include "ical/ICalendar.h"
#include "making/MakeCalendarController.h"
#include "sync/CalDAVClient.h"
#include "sync/CalDAVCollection.h"
#include "sync/CalendarSync.h"
#include "sync/SyncError.h"

#include <functional>
#include <gtest/gtest.h>

using namespace sync_test;

namespace {

const std::chrono::system_clock::time_point FixedTime =
    std::chrono::sys_days{std::chrono::year{2024} / 1 / 2} + std::chrono::hours{3};

// A foreign event that a calendar program put into the same calendar.
const char* const ForeignEvent = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n"
                                 "BEGIN:VEVENT\r\nUID:dentist-1@example.org\r\n"
                                 "DTSTAMP:20240101T000000Z\r\nDTSTART;VALUE=DATE:20240105\r\n"
                                 "SUMMARY:치과\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

// The observer a test steers: it can act on the server once the plan is made, and cancel.
struct TTestObserver : TSyncObserver {
    std::function<void(const TSyncPlan&)> OnPlanned;
    int CancelAfterWrites = -1;
    std::size_t Writes = 0;
    bool Planning = true;
    void Planned(const TSyncPlan& APlan) override {
        Planning = false;
        if (OnPlanned)
            OnPlanned(APlan);
    }
    void Progress(std::size_t ADone, std::size_t) override {
        if (!Planning)
            Writes = ADone;
    }
    bool Cancelled() override {
        return !Planning && CancelAfterWrites >= 0 &&
               Writes >= static_cast<std::size_t>(CancelAfterWrites);
    }
};

class CalendarSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(RORUV_RADICALE).empty())
            GTEST_SKIP() << "radicale is not installed";
        FName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        FUrl = Radicale().CalendarUrl(FName);
        MakeCalendar(FUrl);
        FBirthday = FList.AppendData(8, 15, "할머니 생신");
        FMemorial = FList.AppendData(12, LastDayOfMonth, "제사");
    }

    TCalDAVOptions Options() const {
        return {FUrl, TRadicaleServer::User, TRadicaleServer::Password, {}};
    }

    std::vector<TSyncEvent> Anniversaries(std::uint16_t AFrom, std::uint16_t ATo) {
        return AnniversarySyncEvents(FController, AFrom, ATo, true, FList);
    }

    // One sync of the anniversaries; the client's request counts go to ARequests.
    TSyncResult SyncAnniversaries(std::uint16_t AFrom, std::uint16_t ATo,
                                  TTestObserver* AObserver = nullptr,
                                  std::map<std::string, int>* ARequests = nullptr) {
        TCalDAVClient client(Options());
        TCalDAVCollection collection(client);
        TCalendarSync sync(collection, sykAnniversaries, AObserver);
        const TSyncResult result = sync.Run(Anniversaries(AFrom, ATo));
        if (ARequests != nullptr)
            *ARequests = client.RequestCounts();
        return result;
    }

    static void ExpectCounts(const TSyncResult& AResult, int ACreated, int AUpdated, int ADeleted,
                             int AUnchanged) {
        EXPECT_EQ(CountsLine(AResult.Counts),
                  CountsLine({ACreated, AUpdated, ADeleted, AUnchanged}));
        EXPECT_TRUE(AResult.Failures.empty());
        EXPECT_FALSE(AResult.Cancelled);
    }

    std::map<std::string, std::string> Stored() const { return Radicale().Stored(FName); }

    std::string FName;
    std::string FUrl;
    TMakeCalendarController FController{[] { return FixedTime; }};
    TSpecifiedDataList FList;
    TSpecifiedData* FBirthday = nullptr;
    TSpecifiedData* FMemorial = nullptr;
};

std::string NameOf(const std::string& AUID) {
    return AUID + ".ics";
}

TEST_F(CalendarSyncTest, FirstSyncCreatesEveryEventAsItsOwnResourceAndSecondSendsNoWrite) {
    Request("PUT", FUrl + "dentist.ics", ForeignEvent, {"Content-Type: text/calendar"});
    ExpectCounts(SyncAnniversaries(2020, 2022), 6, 0, 0, 0);

    // One resource per event, named after its UID, holding that one event as the writer makes
    // it: the same UIDs as the standard file of the same calendar.
    const auto events = Anniversaries(2020, 2022);
    auto stored = Stored();
    ASSERT_EQ(stored.size(), 7u);
    EXPECT_EQ(stored["dentist.ics"].find("치과") != std::string::npos, true);
    for (const TSyncEvent& event : events) {
        ASSERT_EQ(stored.count(NameOf(event.UID)), 1u) << event.UID;
        const std::string& text = stored[NameOf(event.UID)];
        EXPECT_EQ(EventUID(text), event.UID);
        EXPECT_TRUE(SameCalendarObject(text, event.Body));
        EXPECT_EQ(text.find("BEGIN:VEVENT"), text.rfind("BEGIN:VEVENT")) << "one event each";
    }
    EXPECT_NE(stored.count("anniversary-" + FBirthday->ID() + "-2021@roruv.tolvane.ics"), 0u);

    // Nothing changed: read only, no PUT and no DELETE, by the client's count and the server's.
    const int putsBefore = Radicale().LoggedRequests("PUT", FName);
    std::map<std::string, int> requests;
    ExpectCounts(SyncAnniversaries(2020, 2022, nullptr, &requests), 0, 0, 0, 6);
    EXPECT_EQ(requests.count("PUT") + requests.count("DELETE"), 0u);
    EXPECT_EQ(requests["PROPFIND"], 1);
    EXPECT_EQ(requests["REPORT"], 1);
    EXPECT_EQ(Radicale().LoggedRequests("PUT", FName), putsBefore);
    EXPECT_EQ(Radicale().LoggedRequests("DELETE", FName), 0);
    EXPECT_EQ(Stored(), stored);
}

TEST_F(CalendarSyncTest, ChangesReachOnlyTheEventsTheyConcernAndForeignEventsSurvive) {
    Request("PUT", FUrl + "dentist.ics", ForeignEvent, {"Content-Type: text/calendar"});
    // A foreign event whose UID looks like ours but is not from this program.
    std::string lookalike = ForeignEvent;
    lookalike.replace(lookalike.find("dentist-1@example.org"), 21, "anniversary-x-2020@other.org");
    Request("PUT", FUrl + "anniversary-x-2020@other.org.ics", lookalike,
            {"Content-Type: text/calendar"});
    ExpectCounts(SyncAnniversaries(2020, 2022), 6, 0, 0, 0);
    const auto before = Stored();

    // An edited text replaces that anniversary's events only.
    FBirthday->SetSummary("할머니 생신 (서울)");
    ExpectCounts(SyncAnniversaries(2020, 2022), 0, 3, 0, 3);
    auto after = Stored();
    for (const auto& [name, text] : before) {
        const bool birthday = name.find(FBirthday->ID()) != std::string::npos;
        EXPECT_EQ(after[name] != text, birthday) << name;
    }

    // A deleted anniversary's events go; a narrower range takes the years left out.
    FList.DeleteData(FMemorial);
    ExpectCounts(SyncAnniversaries(2020, 2022), 0, 0, 3, 3);
    ExpectCounts(SyncAnniversaries(2021, 2021), 0, 0, 2, 1);
    after = Stored();
    EXPECT_EQ(after.size(), 3u);
    EXPECT_EQ(after["dentist.ics"], before.at("dentist.ics"));
    EXPECT_EQ(after["anniversary-x-2020@other.org.ics"],
              before.at("anniversary-x-2020@other.org.ics"));

    // The last anniversary gone: nothing of ours is left, the foreign events still are.
    FList.DeleteData(FBirthday);
    ExpectCounts(SyncAnniversaries(2021, 2021), 0, 0, 1, 0);
    EXPECT_EQ(Stored().size(), 2u);
}

TEST_F(CalendarSyncTest, LunarSyncReplacesAnotherModeAndLeavesAnniversariesAlone) {
    ExpectCounts(SyncAnniversaries(2017, 2017), 2, 0, 0, 0);
    const auto sync = [&](TLunarDaysDisplayType AMode, bool ADryRun, bool AWithTerms = false) {
        TCalDAVClient client(Options());
        TCalDAVCollection collection(client);
        return TCalendarSync(collection, sykLunar)
            .Run(LunarSyncEvents(FController, 2017, 2017, AMode, {}, AWithTerms), ADryRun);
    };
    ExpectCounts(sync(lddt15, false), 39, 0, 0, 0);
    EXPECT_EQ(Stored().size(), 41u);
    // The 15th and the last day are in both modes, but a mode's events are its own. (A dry
    // run: the deletes themselves are shown with the anniversaries.)
    ExpectCounts(sync(lddt10, true), 52, 0, 39, 0);

    // The solar terms belong to the lunar calendar: asked for they come, left out they go.
    ExpectCounts(sync(lddt15, false, true), 24, 0, 0, 39);
    const auto stored = Stored();
    ASSERT_EQ(stored.count("lunar-term-2017-03@roruv.tolvane.ics"), 1u);
    EXPECT_NE(stored.at("lunar-term-2017-03@roruv.tolvane.ics").find("SUMMARY:입춘"),
              std::string::npos);
    ExpectCounts(sync(lddt15, false), 0, 0, 24, 39);
    EXPECT_EQ(Stored().size(), 41u);
}

TEST_F(CalendarSyncTest, DryRunCountsAndSendsNoWrite) {
    TCalDAVClient client(Options());
    TCalDAVCollection collection(client);
    const TSyncResult result =
        TCalendarSync(collection, sykAnniversaries).Run(Anniversaries(2020, 2021), true);
    ExpectCounts(result, 4, 0, 0, 0);
    EXPECT_EQ(client.RequestCounts().count("PUT"), 0u);
    EXPECT_TRUE(Stored().empty());
}

TEST_F(CalendarSyncTest, AResourceChangedBetweenReadAndWriteIsReadAgainAndDecidedAgain) {
    ExpectCounts(SyncAnniversaries(2020, 2021), 4, 0, 0, 0);
    const auto events = Anniversaries(2020, 2021);
    FBirthday->SetSummary("생신");
    FList.DeleteData(FMemorial);
    const auto wanted = Anniversaries(2020, 2022);

    TTestObserver observer;
    observer.OnPlanned = [&](const TSyncPlan& APlan) {
        EXPECT_EQ(CountsLine(APlan.Counts), "created 1, updated 2, deleted 2, unchanged 0");
        // Someone else: edits an event that the sync will replace, edits one it will delete,
        // and makes the one it will create, exactly as the sync would.
        const auto put = [&](const std::string& AUID, const std::string& ABody) {
            Request("PUT", FUrl + NameOf(AUID), ABody, {"Content-Type: text/calendar"});
        };
        std::string edited = events[0].Body;
        edited.replace(edited.find("할머니 생신"), std::string("할머니 생신").size(), "다른 사람");
        put(events[0].UID, edited);
        std::string memorial = events[1].Body;
        memorial.replace(memorial.find("제사"), std::string("제사").size(), "제사 (바뀜)");
        put(events[1].UID, memorial);
        put(wanted.back().UID, wanted.back().Body);
    };
    const TSyncResult result = SyncAnniversaries(2020, 2022, &observer);
    // The created one is found as wanted; the others are replaced and deleted after all.
    ExpectCounts(result, 0, 2, 2, 1);
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 3u);
    for (const TSyncEvent& event : wanted)
        EXPECT_TRUE(SameCalendarObject(stored.at(NameOf(event.UID)), event.Body)) << event.UID;
}

TEST_F(CalendarSyncTest, ACancelledSyncStopsBetweenWritesAndTheNextOneCompletes) {
    TTestObserver observer;
    observer.CancelAfterWrites = 2;
    const TSyncResult result = SyncAnniversaries(2020, 2022, &observer);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(result.Counts.Created, 2);
    EXPECT_EQ(Stored().size(), 2u);
    ExpectCounts(SyncAnniversaries(2020, 2022), 4, 0, 0, 2);
}

TEST_F(CalendarSyncTest, RefusalsFailWithTheirCauseAndChangeNothing) {
    ExpectCounts(SyncAnniversaries(2020, 2020), 2, 0, 0, 0);
    const auto before = Stored();
    FBirthday->SetSummary("바뀐 제목");
    const auto events = Anniversaries(2020, 2021);

    struct TCase {
        const char* Name;
        TCalDAVOptions Options;
        ESyncError::TKind Kind;
        const char* MessagePart;
    };
    const TCase cases[] = {
        {"wrong password",
         {FUrl, TRadicaleServer::User, "wrong", {}},
         ESyncError::skLogin,
         "로그인이 거부되었습니다 (HTTP 401)"},
        {"no such calendar",
         {FUrl + "../nothing-here/", TRadicaleServer::User, TRadicaleServer::Password, {}},
         ESyncError::skHttp,
         "HTTP 404"},
        {"server down",
         {"http://127.0.0.1:" + std::to_string(UnusedPort()) + "/tester/x/",
          TRadicaleServer::User,
          TRadicaleServer::Password,
          {}},
         ESyncError::skConnection,
         "서버에 연결할 수 없습니다"},
        {"not a calendar",
         {Radicale().BaseUrl() + "/tester/", TRadicaleServer::User, TRadicaleServer::Password, {}},
         ESyncError::skAnswer,
         "CalDAV 캘린더가 아닙니다"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            TCalDAVClient client(c.Options);
            TCalDAVCollection collection(client);
            TCalendarSync(collection, sykAnniversaries).Run(events);
            ADD_FAILURE() << "no error";
        } catch (const ESyncError& e) {
            EXPECT_EQ(e.Kind(), c.Kind);
            EXPECT_NE(e.Message().find(c.MessagePart), std::string::npos) << e.Message();
            EXPECT_EQ(e.Message().find("s3cret"), std::string::npos);
        }
    }
    EXPECT_EQ(Stored(), before);
}

TEST(CalDAVClientTest, AddressesThatAreNotHttpOrCarryALoginAreRefusedBeforeAnythingIsSent) {
    // A bare host name ("127.0.0.1/cal") means https:// on it, so it is not among them.
    for (const char* url : {"ftp://127.0.0.1/cal/", "file:///etc/passwd",
                            "http://user:pw@127.0.0.1/cal/", "javascript:alert(1)"}) {
        SCOPED_TRACE(url);
        try {
            TCalDAVClient client({url, "u", "p", {}});
            ADD_FAILURE() << "accepted";
        } catch (const ESyncError& e) {
            EXPECT_EQ(e.Kind(), ESyncError::skUsage);
            EXPECT_EQ(e.Message().find("pw"), std::string::npos);
        }
    }
}

} // namespace

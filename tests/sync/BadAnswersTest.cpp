// The sync against a server that answers wrongly on purpose (a small script beside the tests):
// a clear message, no write, and nothing sent where it does not belong.

#include "../support/ScriptServer.h"

#include "sync/CalDAVClient.h"
#include "sync/CalDAVCollection.h"
#include "sync/CalendarSync.h"
#include "sync/SyncError.h"

#include <gtest/gtest.h>

using namespace sync_test;

namespace {

class TMisbehavingServer : public TScriptServer {
public:
    TMisbehavingServer() : TScriptServer("misbehaving_dav.py") {}
    std::string Url(const std::string& ACase) const { return BaseUrl() + "/" + ACase + "/"; }
    // The requests it received, one "REQUEST <method> <path> auth=<yes|no>" a line.
    std::string Requests() const { return LogText(); }
};

TMisbehavingServer& Server() {
    static TMisbehavingServer server;
    return server;
}

// One event of ours that a sync wants on the server, differing from what the server has.
std::vector<TSyncEvent> WantedEvents() {
    return {{"anniversary-abc-2020@roruv.tolvane",
             "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n"
             "UID:anniversary-abc-2020@roruv.tolvane\r\nSUMMARY:y\r\nEND:VEVENT\r\n"
             "END:VCALENDAR\r\n",
             "2020-01-01", "y", std::nullopt}};
}

TEST(BadAnswersTest, EachBadAnswerFailsWithItsMessageAndNothingIsWritten) {
    if (std::string(RORUV_PYTHON).empty())
        GTEST_SKIP() << "python3 is not installed";
    struct TCase {
        const char* Case;
        const char* MessagePart;
    };
    const TCase cases[] = {
        {"notxml", "올바른 XML이 아닙니다"},
        {"plainxml", "multistatus"},
        {"huge", "응답이 너무 큽니다"},
        {"stalled", "제때 응답하지 않았습니다"},
        {"redirect", "다른 서버(localhost)"},
        {"oddetag", "ETag가 올바르지 않습니다"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Case);
        TCalDAVOptions options{Server().Url(c.Case), "tester", "s3cret", {}};
        options.MaxAnswerBytes = 1u << 20;
        options.StalledSeconds = 1;
        options.RequestTimeoutSeconds = 2;
        try {
            TCalDAVClient client(options);
            TCalDAVCollection collection(client);
            TCalendarSync(collection, sykAnniversaries).Run(WantedEvents());
            ADD_FAILURE() << "no error";
        } catch (const ESyncError& e) {
            EXPECT_NE(e.Message().find(c.MessagePart), std::string::npos) << e.Message();
        }
    }
    const std::string requests = Server().Requests();
    EXPECT_EQ(requests.find("REQUEST PUT"), std::string::npos) << requests;
    EXPECT_EQ(requests.find("REQUEST DELETE"), std::string::npos) << requests;
    // The redirect pointed to another host name: nothing went there, login or not.
    EXPECT_EQ(requests.find("/elsewhere/"), std::string::npos) << requests;
}

TEST(BadAnswersTest, MembersOutsideTheCollectionOrWithOddNamesAreLeftAlone) {
    if (std::string(RORUV_PYTHON).empty())
        GTEST_SKIP() << "python3 is not installed";
    // Nothing is wanted, so a sync would delete every event of ours it finds: none of these
    // hrefs may count as one.
    TCalDAVClient client({Server().Url("oddhref"), "tester", "s3cret", {}});
    TCalDAVCollection collection(client);
    const TSyncResult result = TCalendarSync(collection, sykAnniversaries).Run({});
    EXPECT_EQ(CountsLine(result.Counts), "created 0, updated 0, deleted 0, unchanged 0");
    const std::string requests = Server().Requests();
    EXPECT_EQ(requests.find("REQUEST DELETE"), std::string::npos) << requests;
    EXPECT_EQ(requests.find("REQUEST REPORT /oddhref/"), std::string::npos) << requests;
}

} // namespace

// The anniversaries synced both ways, record by record, between two computers (two files, two
// state files) and one collection in memory: every rule of the two-way sync as a row, the
// guard against an emptied list, a new computer, and what the server may hold that is wrong.

#include "../support/MemoryCollection.h"
#include "../support/SyncComputer.h"

#include "anniversaries/SpecifiedDataController.h"
#include "ical/ICalendar.h"
#include "making/MakeCalendarController.h"
#include "sync/AnniversarySync.h"
#include "sync/SyncState.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// "id=text" of the records the collection's events carry, one per ID, in ID order; "?" for an
// event that carries none.
std::string ServerRecords(const TMemoryCollection& ACollection) {
    std::map<std::string, std::string> records;
    for (const auto& [href, resource] : ACollection.Resources) {
        const TEventRecord read = ReadRecordProperties(resource.Data);
        if (read.Kind == TEventRecord::rkGood)
            records[read.Record.ID()] = read.Record.Summary();
        else
            records["?"] = href;
    }
    std::string text;
    for (const auto& [id, summary] : records)
        text += (text.empty() ? "" : "; ") + id + "=" + summary;
    return text;
}

std::string Lines(const TSyncResult& AResult) {
    std::string text;
    for (const std::string& line : AResult.RecordLines)
        text += line + "\n";
    return text;
}

class TwoWaySyncTest : public ::testing::Test {
protected:
    // Both computers hold r1 "생신" and r2 "제사", synced.
    void SetUp() override {
        FCollection.SyncTokens = true;
        FHere.Add("r1", "생신");
        FHere.Add("r2", "제사", 5);
        FHere.Sync(FCollection);
        FThere.Sync(FCollection);
        ASSERT_EQ(FThere.Records(), "r1=생신; r2=제사");
    }

    TMemoryCollection FCollection;
    TComputer FHere{"here"};
    TComputer FThere{"there"};
};

TEST_F(TwoWaySyncTest, EachRuleOfTheTwoWaySyncAsARow) {
    const struct {
        const char* Name;
        std::function<void(TComputer&)> Here;  // this computer's change since the last sync
        std::function<void(TComputer&)> There; // the other's, synced to the server first
        const char* Local;                     // the local counts line after this sync
        const char* Records;                   // both sides' records after it
        const char* Counts;                    // the server's counts
        const char* Lines;                     // what it names on standard error
    } rows[] = {
        {"new here", [](TComputer& A) { A.Add("r3", "결혼", 7); }, nullptr,
         "local: added 0, changed 0, deleted 0", "r1=생신; r2=제사; r3=결혼",
         "created 2, updated 0, deleted 0, unchanged 4", ""},
        {"new there", nullptr, [](TComputer& B) { B.Add("r3", "결혼", 7); },
         "local: added 1, changed 0, deleted 0", "r1=생신; r2=제사; r3=결혼",
         "created 0, updated 0, deleted 0, unchanged 6", ""},
        {"changed here", [](TComputer& A) { A.Edit("r1", "어머니 생신"); }, nullptr,
         "local: added 0, changed 0, deleted 0", "r1=어머니 생신; r2=제사",
         "created 0, updated 2, deleted 0, unchanged 2", ""},
        {"changed there", nullptr, [](TComputer& B) { B.Edit("r1", "아버지 생신"); },
         "local: added 0, changed 1, deleted 0", "r1=아버지 생신; r2=제사",
         "created 0, updated 0, deleted 0, unchanged 4", ""},
        {"changed on both", [](TComputer& A) { A.Edit("r1", "어머니 생신"); },
         [](TComputer& B) { B.Edit("r1", "아버지 생신"); },
         "local: added 0, changed 0, deleted 0, conflicts 1", "r1=어머니 생신; r2=제사",
         "created 0, updated 2, deleted 0, unchanged 2",
         "03-12 기념일 어머니 생신: 이 컴퓨터와 서버에서 모두 바뀌어서 이 컴퓨터의 내용을 서버에 "
         "썼습니다.\n"},
        {"changed alike on both", [](TComputer& A) { A.Edit("r1", "어머니 생신"); },
         [](TComputer& B) { B.Edit("r1", "어머니 생신"); }, "local: added 0, changed 0, deleted 0",
         "r1=어머니 생신; r2=제사", "created 0, updated 0, deleted 0, unchanged 4", ""},
        {"deleted here", [](TComputer& A) { A.Delete("r1"); }, nullptr,
         "local: added 0, changed 0, deleted 0", "r2=제사",
         "created 0, updated 0, deleted 2, unchanged 2", ""},
        {"deleted there", nullptr, [](TComputer& B) { B.Delete("r1"); },
         "local: added 0, changed 0, deleted 1", "r2=제사",
         "created 0, updated 0, deleted 0, unchanged 2",
         "03-12 기념일 생신: 서버에서 지워져서 이 컴퓨터에서도 지웠습니다.\n"},
        {"deleted here, changed there", [](TComputer& A) { A.Delete("r1"); },
         [](TComputer& B) { B.Edit("r1", "아버지 생신"); }, "local: added 1, changed 0, deleted 0",
         "r1=아버지 생신; r2=제사", "created 0, updated 0, deleted 0, unchanged 4", ""},
        {"changed here, deleted there", [](TComputer& A) { A.Edit("r1", "어머니 생신"); },
         [](TComputer& B) { B.Delete("r1"); }, "local: added 0, changed 0, deleted 0",
         "r1=어머니 생신; r2=제사", "created 2, updated 0, deleted 0, unchanged 2", ""},
        {"deleted on both", [](TComputer& A) { A.Delete("r1"); },
         [](TComputer& B) { B.Delete("r1"); }, "local: added 0, changed 0, deleted 0", "r2=제사",
         "created 0, updated 0, deleted 0, unchanged 2", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TMemoryCollection collection;
        collection.SyncTokens = true;
        TComputer here("here"), there("there");
        here.Add("r1", "생신");
        here.Add("r2", "제사", 5);
        here.Sync(collection);
        there.Sync(collection);
        if (row.There) {
            row.There(there);
            there.Sync(collection);
        }
        if (row.Here)
            row.Here(here);
        const TSyncResult result = here.Sync(collection);
        ASSERT_TRUE(result.Local);
        EXPECT_EQ(LocalCountsLine(*result.Local), row.Local);
        EXPECT_EQ(CountsLine(result.Counts), row.Counts);
        EXPECT_EQ(Lines(result), row.Lines);
        EXPECT_EQ(here.Records(), row.Records);
        EXPECT_EQ(ServerRecords(collection), row.Records);
        // The other computer settles on the same records, and then nothing moves.
        there.Sync(collection);
        EXPECT_EQ(there.Records(), row.Records);
        const TSyncResult again = here.Sync(collection);
        EXPECT_EQ(LocalCountsLine(*again.Local), "local: added 0, changed 0, deleted 0");
        EXPECT_EQ(again.Counts.Created + again.Counts.Updated + again.Counts.Deleted, 0);
    }
}

TEST_F(TwoWaySyncTest, ANewComputerOrANewFileTakesTheWholeListAndKeepsItsOwn) {
    TComputer laptop("laptop");
    laptop.Add("r9", "돌잔치", 7);
    const TSyncResult result = laptop.Sync(FCollection);
    EXPECT_EQ(LocalCountsLine(*result.Local), "local: added 2, changed 0, deleted 0");
    EXPECT_EQ(laptop.Records(), "r1=생신; r2=제사; r9=돌잔치");
    EXPECT_EQ(ServerRecords(FCollection), "r1=생신; r2=제사; r9=돌잔치");

    // A file that is not there is a new computer, even where a state remembers the records:
    // nothing on the server goes.
    std::filesystem::remove(FHere.File());
    const TSyncResult fresh = FHere.Sync(FCollection);
    EXPECT_EQ(LocalCountsLine(*fresh.Local), "local: added 3, changed 0, deleted 0");
    EXPECT_EQ(fresh.Counts.Deleted, 0);
    EXPECT_EQ(FHere.Records(), "r1=생신; r2=제사; r9=돌잔치");
}

TEST_F(TwoWaySyncTest, AnEmptiedListIsRefusedUnlessForcedAndADryRunChangesNeitherSide) {
    FHere.Delete("r1");
    FHere.Delete("r2");
    const auto before = FCollection.Resources.size();
    const int writes = FCollection.Writes();
    try {
        FHere.Sync(FCollection);
        FAIL() << "an emptied list went ahead";
    } catch (const EEmptiedListRefused& e) {
        EXPECT_EQ(e.Events(), 4);
        EXPECT_NE(std::string(e.what()).find("--force-delete"), std::string::npos);
    }
    EXPECT_EQ(FCollection.Resources.size(), before);
    EXPECT_EQ(FCollection.Writes(), writes);

    // Emptied, but the other computer changed one since: that one comes back, nothing refused.
    FThere.Edit("r2", "할아버지 제사");
    FThere.Sync(FCollection);
    const TSyncResult back = FHere.Sync(FCollection, false, /*ADryRun=*/true);
    EXPECT_EQ(LocalCountsLine(*back.Local), "local: added 1, changed 0, deleted 0");
    EXPECT_EQ(CountsLine(back.Counts), "created 0, updated 0, deleted 2, unchanged 2");
    EXPECT_EQ(FHere.Records(), "") << "a dry run changes no file";
    EXPECT_EQ(ServerRecords(FCollection), "r1=생신; r2=할아버지 제사");

    FThere.Sync(FCollection); // nothing new there
    FHere.Sync(FCollection);  // r2 comes back, r1 goes
    EXPECT_EQ(FHere.Records(), "r2=할아버지 제사");
    FHere.Delete("r2");
    EXPECT_THROW(FHere.Sync(FCollection), EEmptiedListRefused);
    const TSyncResult forced = FHere.Sync(FCollection, /*AForceDelete=*/true);
    EXPECT_EQ(forced.Counts.Deleted, 2);
    EXPECT_EQ(ServerRecords(FCollection), "");
}

// A grandchild born in 2025 has no birthday in 2024 or 2025: the record cannot be on the
// server, so it stays here over every sync, named each time, and reaches no other computer.
TEST_F(TwoWaySyncTest, ARecordWithoutAnEventInTheYearsStaysHere) {
    TSpecifiedData grandchild("r3", 5, 5, "손주 생신");
    grandchild.SetKind(TAnniversaryKind::Birthday);
    grandchild.SetYear(2025);
    FHere.Add(grandchild);
    for (int round = 0; round < 2; ++round) {
        const TSyncResult result = FHere.Sync(FCollection);
        EXPECT_EQ(LocalCountsLine(*result.Local), "local: added 0, changed 0, deleted 0");
        EXPECT_EQ(Lines(result), "05-05 기념일 손주 생신: 2024~2025년에는 일정이 없어서 서버에 "
                                 "올리지 않고 이 컴퓨터에만 두었습니다. 다른 컴퓨터에는 전해지지 "
                                 "않습니다.\n");
        EXPECT_EQ(FHere.Records(), "r1=생신; r3=손주 생신; r2=제사");
    }
    FThere.Sync(FCollection);
    EXPECT_EQ(FThere.Records(), "r1=생신; r2=제사");
    EXPECT_EQ(FHere.Sync(FCollection).Local->Deleted, 0);
}

TEST_F(TwoWaySyncTest, NothingChangedReadsNoEventAndWritesNothing) {
    FCollection.Requests.clear();
    FCollection.HrefsRead = 0;
    const std::string before = FHere.Records();
    const TSyncResult result = FHere.Sync(FCollection);
    EXPECT_EQ(CountsLine(result.Counts), "created 0, updated 0, deleted 0, unchanged 4");
    EXPECT_EQ(FCollection.HrefsRead, 0);
    EXPECT_EQ(FCollection.Writes(), 0);
    EXPECT_EQ(FHere.Records(), before);
}

// Texts on the server that are not what the program wrote.
class ServerInputTest : public TwoWaySyncTest {
protected:
    // Replaces a piece of the text of every event of r1 of year AYear, as someone else.
    void Tamper(int AYear, const std::string& AOld, const std::string& ANew) {
        const std::string href =
            TMemoryCollection::Path("anniversary-r1-" + std::to_string(AYear) + "@roruv.tolvane.ics");
        std::string text = FCollection.Resources.at(href).Data;
        const auto at = text.find(AOld);
        ASSERT_NE(at, std::string::npos) << AOld;
        FCollection.Store(href, text.replace(at, AOld.size(), ANew));
    }
};

TEST_F(ServerInputTest, ABadRecordIsSkippedWithOneMessageAndNothingElseStops) {
    FThere.Edit("r2", "할아버지 제사");
    FThere.Sync(FCollection);
    Tamper(2024, "X-RORUV-RECORD-MONTH:3", "X-RORUV-RECORD-MONTH:13");
    Tamper(2025, "X-RORUV-RECORD-DAY:12", "X-RORUV-RECORD-DAY:31");
    const TSyncResult result = FHere.Sync(FCollection);
    EXPECT_EQ(Lines(result), "2024-04-20 (3/12)생신: 서버 일정의 기념일 정보를 읽을 수 없어 "
                             "건너뛰었습니다 (X-RORUV-RECORD-MONTH:13).\n");
    EXPECT_EQ(FHere.Records(), "r1=생신; r2=할아버지 제사") << "the other record still travels";
    EXPECT_EQ(ServerRecords(FCollection), "r1=생신; r2=할아버지 제사") << "r1 written again";
}

// A tab another client put into a record's text arrives as a space, said once for the record
// however many of its events carry it; the events are written again without it.
TEST_F(ServerInputTest, AControlCharacterInARecordsTextBecomesASpaceNamedOnce) {
    Tamper(2024, "X-RORUV-RECORD-TEXT:생신", "X-RORUV-RECORD-TEXT:어머니\t생신");
    Tamper(2025, "X-RORUV-RECORD-TEXT:생신", "X-RORUV-RECORD-TEXT:어머니\t생신");
    const TSyncResult result = FHere.Sync(FCollection);
    EXPECT_EQ(Lines(result), "03-12 기념일 어머니 생신: 서버에서 받은 기념일 내용에 줄바꿈, 탭 "
                             "같은 제어 문자가 있어 빈칸으로 바꿨습니다.\n");
    EXPECT_EQ(FHere.Records(), "r1=어머니 생신; r2=제사");
    for (const auto& [href, resource] : FCollection.Resources)
        EXPECT_EQ(resource.Data.find('\t'), std::string::npos) << href;
    EXPECT_EQ(Lines(FHere.Sync(FCollection)), "");
}

// Every event of r1 carries a record that cannot be read: a computer that never knew r1 leaves
// them alone, and the computers that know it write them again from their record.
TEST_F(ServerInputTest, EveryEventOfARecordUnreadableIsLeftByANewComputer) {
    Tamper(2024, "X-RORUV-RECORD-MONTH:3", "X-RORUV-RECORD-MONTH:13");
    Tamper(2025, "X-RORUV-RECORD-MONTH:3", "X-RORUV-RECORD-MONTH:13");
    TComputer laptop("laptop");
    const TSyncResult fresh = laptop.Sync(FCollection);
    EXPECT_EQ(fresh.Counts.Deleted, 0);
    EXPECT_EQ(laptop.Records(), "r2=제사");
    EXPECT_EQ(FCollection.Resources.size(), 4u);

    const TSyncResult known = FHere.Sync(FCollection);
    EXPECT_EQ(CountsLine(known.Counts), "created 0, updated 2, deleted 0, unchanged 2");
    EXPECT_EQ(FHere.Records(), "r1=생신; r2=제사");
    EXPECT_EQ(ServerRecords(FCollection), "r1=생신; r2=제사");
    for (TComputer* computer : {&FThere, &laptop, &FHere})
        computer->Sync(FCollection);
    EXPECT_EQ(FThere.Records(), "r1=생신; r2=제사");
    EXPECT_EQ(laptop.Records(), "r1=생신; r2=제사");
}

// Another client put events of a record "R1" beside r1's: the file would take the two for one,
// so the pair is named and neither side's record moves, on a computer that has r1 and on a new one.
TEST_F(ServerInputTest, TwoIDsThatDifferOnlyInCaseAreNamedAndLeftAlone) {
    TSpecifiedDataList other([](int) { return std::string(); });
    other.AppendData(std::make_unique<TSpecifiedData>("R1", 4, 1, "다른 프로그램의 생신"));
    TMakeCalendarController maker;
    for (const TSyncEvent& event : AnniversarySyncEvents(maker, 2024, 2025, true, other))
        FCollection.Store(TMemoryCollection::Path(event.UID + ".ics"), event.Body);
    const std::string pairLine = "기념일 ID가 대소문자만 다른 두 기념일은 동기화하지 않고 그대로 "
                                 "두었습니다: r1, R1. 한쪽의 ID를 바꾸어 주세요.\n";
    for (int round = 0; round < 2; ++round) {
        const TSyncResult result = FHere.Sync(FCollection);
        EXPECT_EQ(Lines(result), pairLine);
        EXPECT_EQ(LocalCountsLine(*result.Local), "local: added 0, changed 0, deleted 0");
        EXPECT_EQ(CountsLine(result.Counts), "created 0, updated 0, deleted 0, unchanged 2");
        EXPECT_EQ(FHere.Records(), "r1=생신; r2=제사");
        EXPECT_EQ(ServerRecords(FCollection), "R1=다른 프로그램의 생신; r1=생신; r2=제사");
    }
    TComputer laptop("laptop");
    const TSyncResult fresh = laptop.Sync(FCollection);
    EXPECT_NE(Lines(fresh).find("대소문자만 다른"), std::string::npos);
    EXPECT_EQ(laptop.Records(), "r2=제사");
    EXPECT_EQ(fresh.Counts.Deleted, 0);
}

TEST_F(ServerInputTest, EventsOfOneRecordThatDisagreeFollowTheOneChangedLast) {
    Tamper(2024, "X-RORUV-RECORD-TEXT:생신", "X-RORUV-RECORD-TEXT:어머니 생신");
    Tamper(2025, "X-RORUV-RECORD-TEXT:생신", "X-RORUV-RECORD-TEXT:아버지 생신");
    Tamper(2025, "LAST-MODIFIED:2024", "LAST-MODIFIED:2099");
    const TSyncResult result = FHere.Sync(FCollection);
    EXPECT_EQ(Lines(result), "03-12 기념일 아버지 생신: 서버의 일정마다 기념일 내용이 달라서 가장 "
                             "최근에 고친 일정의 내용을 따랐습니다.\n");
    EXPECT_EQ(FHere.Records(), "r1=아버지 생신; r2=제사");
    EXPECT_EQ(ServerRecords(FCollection), "r1=아버지 생신; r2=제사");
}

TEST_F(ServerInputTest, EventsOfAnEarlierVersionGetTheirRecordOnceAndUnknownOnesStay) {
    // As an earlier version wrote them: the same events without the record's lines.
    TMemoryCollection old;
    for (const auto& [href, resource] : FCollection.Resources) {
        std::string text = resource.Data;
        for (std::size_t at; (at = text.find("X-RORUV-RECORD-")) != std::string::npos;)
            text.erase(at, text.find("\r\n", at) + 2 - at);
        old.Store(href, text);
    }
    TComputer upgraded("upgraded");
    upgraded.Add("r1", "생신");
    const TSyncResult first = upgraded.Sync(old);
    EXPECT_EQ(CountsLine(first.Counts), "created 0, updated 2, deleted 0, unchanged 0");
    EXPECT_EQ(Lines(first), "이전 버전이 쓴 기념일 일정 2개는 기념일 정보가 없어 그대로 "
                            "두었습니다.\n");
    EXPECT_EQ(old.Resources.size(), 4u) << "r2's events, which it cannot know, stay";
    const TSyncResult second = upgraded.Sync(old);
    EXPECT_EQ(CountsLine(second.Counts), "created 0, updated 0, deleted 0, unchanged 2");
}

TEST_F(ServerInputTest, AServerThatDropsTheRecordsGetsTheListOneWayAndNothingIsDeletedHere) {
    TMemoryCollection dropping;
    dropping.Rewrite = [](const std::string& AText) {
        std::string text = AText;
        for (std::size_t at; (at = text.find("X-RORUV-RECORD-")) != std::string::npos;)
            text.erase(at, text.find("\r\n", at) + 2 - at);
        return text;
    };
    TComputer computer("computer");
    computer.Add("r1", "생신");
    const TSyncResult first = computer.Sync(dropping);
    EXPECT_NE(Lines(first).find("이 서버는 일정에 붙인 기념일 정보를 지웁니다"), std::string::npos);
    computer.Add("r2", "제사", 5);
    const TSyncResult second = computer.Sync(dropping);
    EXPECT_EQ(std::count(second.RecordLines.begin(), second.RecordLines.end(),
                         second.RecordLines.front()),
              1);
    EXPECT_EQ(CountsLine(second.Counts), "created 2, updated 0, deleted 0, unchanged 2");
    EXPECT_EQ(computer.Records(), "r1=생신; r2=제사");
    computer.Delete("r1");
    EXPECT_EQ(computer.Sync(dropping).Counts.Deleted, 2) << "one way: from here to the server";
}

TEST_F(TwoWaySyncTest, AFileChangedByAnotherProgramDuringTheSyncIsNotWrittenOver) {
    FThere.Edit("r1", "아버지 생신");
    FThere.Sync(FCollection);
    // Someone changes r1 here while this computer reads the server: the sync starts again
    // from the file as it is then, and the change made meanwhile wins as this computer's.
    bool once = true;
    FCollection.BeforeWrite = nullptr;
    struct TEditing : TSyncObserver {
        std::function<void()> Edit;
        bool Cancelled() override {
            if (Edit)
                std::exchange(Edit, nullptr)();
            return false;
        }
    } observer;
    observer.Edit = [&] {
        if (once)
            FHere.Edit("r1", "어머니 생신");
        once = false;
    };
    TAnniversarySyncOptions options;
    options.From = 2024;
    options.To = 2025;
    TSpecifiedDateController local(TSpecifiedFilePlace{FHere.File(), false});
    TMakeCalendarController maker;
    const TSyncResult result =
        SyncAnniversaries(FCollection, &FHere.State(), local, maker, options, &observer);
    EXPECT_EQ(LocalCountsLine(*result.Local), "local: added 0, changed 0, deleted 0, conflicts 1");
    EXPECT_EQ(FHere.Records(), "r1=어머니 생신; r2=제사");
    EXPECT_EQ(ServerRecords(FCollection), "r1=어머니 생신; r2=제사");
}

} // namespace

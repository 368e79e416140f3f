// Failing writes through the window's logic, as its slots run it: the calendar files and the
// anniversary file. Each failure ends in the system's message, the old file stays byte for byte,
// no temporary file is left, the window's list still shows what is stored, and the next action
// works.
#if RORUV_WITH_WINDOW_LOGIC

#include "FaultInjection.h"
#include "WindowFakes.h"
#include "common/Exception.h"

#include "anniversaries/SpecifiedDataController.h"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

using namespace reliability;
using fakes::TFakeMainView;

namespace {

const std::string OldCalendar = "BEGIN:VCALENDAR\r\nthe calendar made last year\r\n";
// The completion notice of a calendar written to APath.
std::string DoneMessage(const std::string& APath) {
    return "달력파일 생성을 완료하였습니다.\r\n" + APath;
}

// The notice of a calendar that failed with a file error for APath and the system's reason.
std::string FailureNotice(const char* AWhat, const std::string& APath, int AErrno) {
    const std::string AFileError = fmt::format("파일을 {0} 수 없습니다: {1} ({2})",
                                               std::string_view(AWhat) == "create" ? "만들" : "쓸",
                                               APath, SystemReason(AErrno));
    return "달력파일 생성 중 오류가 발생했습니다.\r\n" + fmt::format("(오류내용: {0})", AFileError);
}

std::chrono::year_month_day FixedToday() {
    return std::chrono::year{2024} / 3 / 1;
}

class WindowFault : public ::testing::Test {
protected:
    WindowFault() {
        FExample = ReadBytes(std::string(RORUV_TEST_FIXTURES) + "/SpecifiedData.dat");
        WriteBytes(FData, FExample);
        FLogic = std::make_unique<TMainFormLogic>(FView, FData, FixedToday);
        FLogic->FormShow();
        FView.SelectedRows = {0};
        FView.Notices.clear();
    }

    void SaveTo(const std::string& APath) { FView.SaveChoice = TSaveChoice{APath, 0}; }
    const std::string& SavePath() const { return FView.SaveChoice->Path; }

    std::string Click(bool ALunar) {
        FView.Notices.clear();
        FView.Guarded([&] {
            if (ALunar)
                FLogic->btnMakeLunarCalendarClick();
            else
                FLogic->btnMakeSpecifiedCalendarClick();
        });
        EXPECT_EQ(FView.Notices.size(), 1u);
        return FView.Notices.empty() ? std::string() : FView.Notices.back();
    }

    void ExpectNextCalendarIsMade(bool ALunar) {
        SaveTo(FDir / "next.ics");
        EXPECT_EQ(Click(ALunar), DoneMessage(SavePath()));
        EXPECT_EQ(ReadBytes(SavePath()).substr(0, 2), "\xFF\xFE");
        std::filesystem::remove(SavePath());
    }

    TTempFolder FDir;
    const std::string FData = FDir / "SpecifiedData.dat";
    std::string FExample;
    TFakeMainView FView;
    std::unique_ptr<TMainFormLogic> FLogic;
};

TEST_F(WindowFault, ACalendarFileThatCannotBeWrittenEndsInTheFailureNotice) {
    for (const bool lunar : {true, false}) {
        for (const TBadPath bad :
             {TBadPath::MissingFolder, TBadPath::ParentIsFile, TBadPath::PathIsFolder}) {
            SCOPED_TRACE(std::string(lunar ? "lunar, " : "anniversary, ") + Name(bad));
            TTempFolder dir;
            SaveTo(MakeBadPath(dir, bad, "calendar.ics"));
            const auto before = Entries(dir.Path());
            const int reason = bad == TBadPath::MissingFolder  ? ENOENT
                               : bad == TBadPath::ParentIsFile ? ENOTDIR
                                                               : EISDIR;
            EXPECT_EQ(Click(lunar), FailureNotice("create", SavePath(), reason));
            EXPECT_EQ(Entries(dir.Path()), before);
            ExpectNextCalendarIsMade(lunar);
        }

        SCOPED_TRACE(lunar ? "lunar, read-only file" : "anniversary, read-only file");
        SaveTo(FDir / "calendar.ics");
        WriteBytes(SavePath(), OldCalendar);
        MakeReadOnly(SavePath());
        EXPECT_EQ(Click(lunar), FailureNotice("create", SavePath(), EACCES));
        EXPECT_TRUE(ReadBytes(SavePath()) == OldCalendar) << "the old calendar file changed";
        EXPECT_EQ(Entries(FDir.Path()),
                  (std::set<std::string>{"SpecifiedData.dat", "calendar.ics"}));
        std::filesystem::remove(SavePath());
        ExpectNextCalendarIsMade(lunar);
    }
}

TEST_F(WindowFault, AFileSizeLimitWhileMakingACalendarKeepsTheOldFile) {
    FView.Range = {"1881", "2100"};
    SaveTo(FDir / "calendar.ics");
    WriteBytes(SavePath(), OldCalendar);
    for (const bool lunar : {true, false}) {
        SCOPED_TRACE(lunar ? "lunar" : "anniversary");
        const auto report = RunWithFileSizeLimit(20000, [&]() -> std::vector<std::string> {
            const std::string notice = Click(lunar);
            const bool kept = ReadBytes(SavePath()) == OldCalendar;
            LiftFileSizeLimit();
            SaveTo(FDir / "next.ics");
            const std::string next = Click(lunar) == DoneMessage(SavePath()) ? "done" : "not done";
            std::filesystem::remove(SavePath());
            return {notice, kept ? "old file kept" : "old file changed", next};
        });
        ASSERT_EQ(report.size(), 3u);
        EXPECT_EQ(report[0], FailureNotice("write", SavePath(), EFBIG));
        EXPECT_EQ(report[1], "old file kept");
        EXPECT_EQ(report[2], "done");
        EXPECT_TRUE(ReadBytes(SavePath()) == OldCalendar);
        EXPECT_EQ(Entries(FDir.Path()),
                  (std::set<std::string>{"SpecifiedData.dat", "calendar.ics"}));
    }
}

TEST_F(WindowFault, AReadOnlyAnniversaryFileRefusesAddEditAndDeleteAndTheListStaysTrue) {
    MakeReadOnly(FData);
    const auto items = FView.Items;
    const std::string message = "기념일 파일에 쓸 수 없습니다: " + FData;
    const auto expectUnchanged = [&](const char* AWhat) {
        ASSERT_EQ(FView.Notices.size(), 1u) << AWhat;
        EXPECT_EQ(FView.Notices.back(), message) << AWhat;
        FView.Notices.clear();
        EXPECT_TRUE(FView.Items == items) << AWhat << ": the list no longer shows what is stored";
        EXPECT_EQ(FLogic->SpecifiedDataCtrl().Count(), 2) << AWhat;
        EXPECT_TRUE(ReadBytes(FData) == FExample) << AWhat << ": the anniversary file changed";
        EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{"SpecifiedData.dat"}) << AWhat;
    };

    FView.DialogInput = {"5", "99", "new anniversary"};
    FView.Guarded([&] { FLogic->btnAddSpecifiedClick(); });
    expectUnchanged("add");

    const TSpecifiedData* first = FLogic->SpecifiedDataCtrl().Get(0);
    const std::string before = first->Summary();
    FView.DialogInput = {"7", "30", "changed"};
    FView.Guarded([&] { FLogic->lvSpecifiedDblClick(); });
    expectUnchanged("edit");
    EXPECT_EQ(first->Summary(), before) << "the record keeps what the file holds";

    FView.Guarded([&] { FLogic->btnDelSpecifiedClick(); });
    expectUnchanged("delete");

    // Once the file may be written again, the same window stores the next anniversary.
    ::chmod(FData.c_str(), 0644);
    FView.DialogInput = {"5", "99", "new anniversary"};
    FView.Guarded([&] { FLogic->btnAddSpecifiedClick(); });
    EXPECT_TRUE(FView.Notices.empty());
    EXPECT_EQ(FView.Items.size(), 3u);
    EXPECT_EQ(TSpecifiedDateController(FData).Count(), 3);
}

TEST_F(WindowFault, AnAnniversaryFileInAMissingFolderRefusesEveryAddition) {
    TFakeMainView view;
    const std::string path = FDir / "no-such-folder/SpecifiedData.dat";
    TMainFormLogic logic(view, path, FixedToday);
    logic.FormShow();
    view.DialogInput = {"5", "99", "new anniversary"};
    for (int attempt = 0; attempt < 2; ++attempt) {
        view.Notices.clear();
        view.Guarded([&] { logic.btnAddSpecifiedClick(); });
        ASSERT_EQ(view.Notices.size(), 1u);
        EXPECT_EQ(view.Notices.back(), "기념일 파일에 쓸 수 없습니다: " + path);
        EXPECT_TRUE(view.Items.empty());
        EXPECT_EQ(logic.SpecifiedDataCtrl().Count(), 0);
    }
    EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{"SpecifiedData.dat"});
}

TEST(WindowStartFault, AnAnniversaryFileThatCannotBeReadIsReportedAndTheWindowStillWorks) {
    TTempFolder dir;
    const std::string path = dir / "SpecifiedData.dat";
    std::filesystem::create_directory(path);
    TFakeMainView view;
    std::unique_ptr<TMainFormLogic> logic;
    ASSERT_NO_THROW(logic = std::make_unique<TMainFormLogic>(view, path, FixedToday));
    view.Guarded([&] { logic->FormShow(); });
    ASSERT_FALSE(view.Notices.empty());
    EXPECT_NE(view.Notices.front().find(path), std::string::npos) << view.Notices.front();

    // Conversions go on; an anniversary is refused with a message and the folder stays.
    view.Notices.clear();
    view.Guarded([&] { logic->btnSolarToLunarClick(); });
    ASSERT_EQ(view.Notices.size(), 1u);
    EXPECT_NE(view.Notices.front().find("\r\n\r\n"), std::string::npos) << view.Notices.front();
    view.Notices.clear();
    view.DialogInput = {"5", "99", "new anniversary"};
    view.Guarded([&] { logic->btnAddSpecifiedClick(); });
    EXPECT_EQ(view.Notices.size(), 1u);
    EXPECT_TRUE(view.Items.empty());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
}

// A text file given as the anniversary file: the window says so, naming it, and never writes
// over it.
TEST(WindowStartFault, AFileThatIsNoAnniversaryFileIsNamedAndKept) {
    TTempFolder dir;
    const std::string path = dir / "notes.txt";
    const std::string notes = "Shopping\nmilk, eggs\n";
    WriteBytes(path, notes);
    TFakeMainView view;
    TMainFormLogic logic(view, path, FixedToday);
    view.Guarded([&] { logic.FormShow(); });
    const std::string said = path + ": 기념일 파일이 아닙니다. 읽을 수 있는 기념일이 없어 이 "
                                    "파일은 바꾸지 않습니다.";
    ASSERT_FALSE(view.Notices.empty());
    EXPECT_NE(view.Notices.front().find(said), std::string::npos) << view.Notices.front();

    view.Notices.clear();
    view.DialogInput = {"5", "99", "new anniversary"};
    view.Guarded([&] { logic.btnAddSpecifiedClick(); });
    ASSERT_EQ(view.Notices.size(), 1u);
    EXPECT_EQ(view.Notices.front(), said);
    EXPECT_TRUE(view.Items.empty());
    EXPECT_EQ(ReadBytes(path), notes);
}

} // namespace

#endif

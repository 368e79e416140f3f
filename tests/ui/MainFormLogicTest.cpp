#include "ui/MainFormLogic.h"
#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "conversion/qzLunarDateConverter.h"

#include "CommandOutput.h"
#include "TempFolder.h"
#include "WindowFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

using namespace std::chrono;

using fakes::TFakeMainView;

// Lunar 2017-01-01 is solar 2017-01-28.
constexpr year_month_day FixedToday{year{2017}, month{1}, day{28}};

class MainFormLogicTest : public testing::Test {
protected:
    void SetUp() override { View.Folder = Temp.Folder(); }

    // The window as it stands after start, over the anniversary file as it is now.
    TMainFormLogic& Start(year_month_day AToday = FixedToday) {
        Logic = std::make_unique<TMainFormLogic>(View, DataPath(), [AToday] { return AToday; });
        Logic->FormShow();
        return *Logic;
    }

    std::string DataPath() const { return Temp.File("SpecifiedData.dat"); }

    void StoreAnniversaries(std::initializer_list<TSpecifiedData> ARecords) {
        TSpecifiedDateController Store(DataPath());
        for (const TSpecifiedData& Record : ARecords)
            Store.AppendData(std::make_unique<TSpecifiedData>(Record));
    }

    // What a fresh start would read back from the file.
    std::vector<std::string> StoredSummaries() const {
        TSpecifiedDateController Store(DataPath());
        std::vector<std::string> Result;
        for (int Index = 0; Index < Store.Count(); ++Index)
            Result.push_back(Store.Get(Index)->Summary());
        return Result;
    }

    void SetRange(const std::string& AStart, const std::string& AEnd) {
        View.Range = {AStart, AEnd};
    }

    TTempFolder Temp;
    TFakeMainView View;
    std::unique_ptr<TMainFormLogic> Logic;
};

std::string ConverterMessage(const std::function<void()>& AConversion) {
    try {
        AConversion();
    } catch (const ERangeError& E) {
        return E.what();
    }
    return "(no error)";
}

// The completion notice for a calendar written to APath.
std::string Done(const std::string& APath) {
    return "달력파일 생성을 완료하였습니다.\r\n" + APath;
}

std::string ReadFile(const std::string& APath) {
    std::ifstream In(APath, std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

TEST_F(MainFormLogicTest, StartShowsVersionTodayDefaultRangeAndSortedList) {
    StoreAnniversaries({{"", 3, 5, "셋"}, {"", 1, 10, "하나"}, {"", 12, 99, "열둘"}});
    Start();
    EXPECT_EQ(View.WindowCaption, "qzRoruvIradadodUzidudiro :: riri vez(ver.0.9.2)");
    EXPECT_EQ(View.Lunar.Year, "2017");
    EXPECT_EQ(View.Lunar.Month, "1");
    EXPECT_EQ(View.Lunar.Day, "1");
    EXPECT_EQ(View.Solar.Year, "2017");
    EXPECT_EQ(View.Solar.Month, "1");
    EXPECT_EQ(View.Solar.Day, "28");
    EXPECT_EQ(View.Range.Start, "2017");
    EXPECT_EQ(View.Range.End, "2067");
    EXPECT_EQ(View.Captions(), (std::vector<std::string>{"01월 10일", "03월 05일", "12월 말일"}));
    EXPECT_EQ(View.Items[2].Summary, "열둘");
    EXPECT_TRUE(View.Notices.empty());
}

// Keys of a hand-edited file that cannot stand are said in one notice at start, one line a
// record; the records themselves are in the list.
TEST_F(MainFormLogicTest, StartNamesTheKeysTheFileCannotHoldInOneNotice) {
    {
        std::ofstream Out(DataPath(), std::ios::binary);
        Out << "[a]\nMonth=3\nDay=12\nSummary=어머니 생신\nKind=birthday\nYear=abc\n"
               "[b]\nMonth=8\nDay=30\nSummary=할아버지 제사\nKind=friend\n";
    }
    Start();
    ASSERT_EQ(View.Notices.size(), 1u);
    const std::string& Notice = View.Notices.front();
    EXPECT_NE(Notice.find("Year=abc"), std::string::npos);
    EXPECT_NE(Notice.find("\r\n"), std::string::npos);
    EXPECT_NE(Notice.find("Kind=friend"), std::string::npos);
    EXPECT_EQ(View.Items.size(), 2u);
}

TEST_F(MainFormLogicTest, StartOnADateTheConverterRefusesFillsTheRestAndThenRaises) {
    View.Lunar.Year = "1980";
    const year_month_day Late{year{2101}, month{3}, day{1}};
    EXPECT_THROW(Start(Late), Exception);
    EXPECT_EQ(View.Lunar.Year, "1980");
    EXPECT_EQ(View.Solar.Year, "2101");
    EXPECT_EQ(View.Range.End, "2151");
}

TEST_F(MainFormLogicTest, ConversionNoticesCarryTheDatesAsRead) {
    Start();
    struct TCase {
        bool LunarToSolar;
        std::string Year, Month, Day;
        bool Leap; // the leap box: as set for a lunar date, as expected after a solar one
        std::string Notice;
    };
    const TCase Cases[] = {
        {true, "2017", "1", "1", false,
         "음력 '2017년 1월 1'일은\r\n\r\n양력 '2017년 1월 28일' 입니다."},
        {true, "2020", "04", "1", true,
         "음력 '2020년 윤4월 1'일은\r\n\r\n양력 '2020년 5월 23일' 입니다."},
        {true, "2020", "4", "1", false,
         "음력 '2020년 4월 1'일은\r\n\r\n양력 '2020년 4월 23일' 입니다."},
        {false, "2020", "5", "23", true,
         "양력 '2020년 5월 23일'은\r\n\r\n음력 '2020년 윤4월 1'일 입니다."},
        {false, "2017", "01", "28", false,
         "양력 '2017년 1월 28일'은\r\n\r\n음력 '2017년 1월 1'일 입니다."},
    };
    for (const TCase& Case : Cases) {
        View.Notices.clear();
        const auto Prefix = Case.LunarToSolar ? "edtLunar" : "edtSolar";
        SCOPED_TRACE(std::string(Prefix) + Case.Year + "-" + Case.Month + "-" + Case.Day);
        if (Case.LunarToSolar) {
            View.Lunar.Year = Case.Year;
            View.Lunar.Month = Case.Month;
            View.Lunar.Day = Case.Day;
            View.Lunar.IsLeapMonth = Case.Leap;
            Logic->btnLunarToSolarClick();
        } else {
            View.Solar.Year = Case.Year;
            View.Solar.Month = Case.Month;
            View.Solar.Day = Case.Day;
            Logic->btnSolarToLunarClick();
        }
        EXPECT_EQ(View.Notices, std::vector<std::string>{Case.Notice});
        // The leap box names the month of the question or of the answer.
        EXPECT_EQ(View.Lunar.IsLeapMonth, Case.Leap);
    }
}

TEST_F(MainFormLogicTest, ALeapMonthAnswerChecksTheLeapBoxSoThatItConvertsBack) {
    // Start on a day of the leap 4th month of 2020.
    Start(year_month_day{year{2020}, month{5}, day{23}});
    EXPECT_EQ(View.Lunar, (TLunarDateFields{"2020", "4", "1", true}));
    Logic->btnLunarToSolarClick();
    EXPECT_EQ(View.Notices.back(),
              "음력 '2020년 윤4월 1'일은\r\n\r\n양력 '2020년 5월 23일' 입니다.");

    // A solar date's answer goes into the lunar row, leap box included, and converts back.
    View.Lunar = {"1980", "12", "12", false};
    Logic->btnSolarToLunarClick();
    EXPECT_EQ(View.Lunar, (TLunarDateFields{"2020", "4", "1", true}));
    View.Notices.clear();
    Logic->btnLunarToSolarClick();
    EXPECT_EQ(View.Notices.back(),
              "음력 '2020년 윤4월 1'일은\r\n\r\n양력 '2020년 5월 23일' 입니다.");

    // An ordinary month's answer clears the box again.
    View.Solar = {"2020", "4", "23"};
    Logic->btnSolarToLunarClick();
    EXPECT_EQ(View.Lunar, (TLunarDateFields{"2020", "4", "1", false}));
}

TEST_F(MainFormLogicTest, RefusedConversionsShowTheConvertersMessageAlone) {
    Start();
    const TqzLunarDateConverter Converter;

    View.Lunar.Year = ""; // an empty year reads as 0
    View.Lunar.Month = "1";
    View.Lunar.Day = "1";
    View.Lunar.IsLeapMonth = false;
    Logic->btnLunarToSolarClick();

    View.Lunar.Year = "2017";
    View.Lunar.IsLeapMonth = true; // 2017 has no leap first month
    Logic->btnLunarToSolarClick();

    View.Solar.Year = "2020";
    View.Solar.Month = "13";
    View.Solar.Day = "1";
    Logic->btnSolarToLunarClick();

    View.Solar.Month = "65540"; // reads as 0, not as month 4
    Logic->btnSolarToLunarClick();

    const std::vector<std::string> Expected{
        ConverterMessage([&] { Converter.LunarToSolar(MakeLunarDate(0, 1, 1, false)); }),
        ConverterMessage([&] { Converter.LunarToSolar(MakeLunarDate(2017, 1, 1, true)); }),
        ConverterMessage([&] { Converter.SolarToLunar(MakeSolarDate(2020, 13, 1)); }),
        ConverterMessage([&] { Converter.SolarToLunar(MakeSolarDate(2020, 0, 1)); }),
    };
    EXPECT_EQ(View.Notices, Expected);
    EXPECT_EQ(View.Solar.Month, "65540"); // the fields keep their texts
}

TEST_F(MainFormLogicTest, RangeChecksStopBeforeTheSaveDialog) {
    Start();
    struct TCase {
        std::string Start, End, Notice;
        bool FocusOnStart;
    };
    const TCase Cases[] = {
        {"", "2020", "달력 생성연도를 정확히 입력해 주세요.", true},
        {"2020", "", "달력 생성연도를 정확히 입력해 주세요.", true},
        {"0", "2020", "달력 생성연도를 정확히 입력해 주세요.", true},
        {"2020", "67417", "달력 생성연도를 정확히 입력해 주세요.", true}, // no 16-bit year
        {"1880", "2020", "'1880'년도는 지원하지 않습니다.\r\n(지원기간: 1881년 ~ 2100년)", false},
        {"2020", "2101", "'2101'년도는 지원하지 않습니다.\r\n(지원기간: 1881년 ~ 2100년)", false},
        {"2021", "2020",
         "시작연도 '2021'년이 끝 연도 '2020'년보다 뒤입니다.\r\n달력 생성연도를 정확히 입력해 "
         "주세요.",
         true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Start + ".." + Case.End);
        View.Notices.clear();
        View.RangeStartFocused = false;
        SetRange(Case.Start, Case.End);
        Logic->btnMakeLunarCalendarClick();
        Logic->btnMakeSpecifiedCalendarClick();
        EXPECT_EQ(View.Notices, (std::vector<std::string>{Case.Notice, Case.Notice}));
        EXPECT_EQ(View.RangeStartFocused, Case.FocusOnStart);
    }
    EXPECT_TRUE(View.OfferedFileNames.empty());
}

TEST_F(MainFormLogicTest, SaveDialogOffersTheNamedFileInTheProgramFolder) {
    Start();
    SetRange("2015", "2065");
    Logic->btnMakeLunarCalendarClick();
    Logic->btnMakeSpecifiedCalendarClick();
    EXPECT_EQ(View.OfferedFileNames, (std::vector<std::string>{"lunarcalendar_2015-2065.ics",
                                                               "specfiedcalendar_2015-2065.ics"}));
    EXPECT_EQ(View.OfferedFolders, (std::vector<std::string>{Temp.Folder(), Temp.Folder()}));
    // The phone form first, the standard form second, both *.ics.
    ASSERT_EQ(View.OfferedFilters.size(), 2u);
    EXPECT_EQ(View.OfferedFilters[0].Text, "iCalendar(iPhone ical)");
    EXPECT_EQ(View.OfferedFilters[0].Pattern, "*.ics");
    EXPECT_EQ(View.OfferedFilters[1].Text, "iCalendar UTF-8 표준 (Google, Outlook, Thunderbird)");
    EXPECT_EQ(View.OfferedFilters[1].Pattern, "*.ics");
    // The dialog was cancelled: nothing more happens.
    EXPECT_TRUE(View.Notices.empty());
    EXPECT_TRUE(View.Questions.empty());
    EXPECT_TRUE(std::filesystem::is_empty(Temp.Path()));
}

TEST_F(MainFormLogicTest, MakingALunarCalendarWritesTheChosenFileAsTyped) {
    Start();
    SetRange("2017", "2017");
    const std::string Path = Temp.File("lunar-without-extension");
    View.SaveChoice = TSaveChoice{Path, 0};
    Logic->btnMakeLunarCalendarClick();
    EXPECT_EQ(View.Notices, std::vector<std::string>{Done(Path)});
    EXPECT_TRUE(View.Questions.empty());
    EXPECT_TRUE(View.OpenedFolders.empty());
    ASSERT_TRUE(std::filesystem::exists(Path));
    EXPECT_GT(std::filesystem::file_size(Path), 0u);
}

TEST_F(MainFormLogicTest, TheChosenFilterPicksTheFileForm) {
    Start();
    SetRange("2017", "2017");
    const std::string Phone = Temp.File("phone.ics");
    const std::string Standard = Temp.File("standard.ics");
    View.SaveChoice = TSaveChoice{Phone, 0};
    Logic->btnMakeLunarCalendarClick();
    View.SaveChoice = TSaveChoice{Standard, 1};
    Logic->btnMakeLunarCalendarClick();
    EXPECT_EQ(View.Notices, (std::vector<std::string>{Done(Phone), Done(Standard)}));
    EXPECT_EQ(ReadFile(Phone).substr(0, 2), "\xFF\xFE"); // UTF-16LE with its byte-order mark
    const std::string StandardText = ReadFile(Standard);
    EXPECT_EQ(StandardText.rfind("BEGIN:VCALENDAR\r\n", 0), 0u); // UTF-8, no byte-order mark
    EXPECT_NE(StandardText.find("X-WR-CALNAME:음력 달력 2017-2017\r\n"), std::string::npos);
}

TEST_F(MainFormLogicTest, NoToTheReplaceQuestionLeavesTheFileAlone) {
    Start();
    SetRange("2017", "2017");
    const std::string Path = Temp.File("old.ics");
    std::ofstream(Path) << "old content";
    View.SaveChoice = TSaveChoice{Path, 0};
    View.Answers = {TAnswer::No, TAnswer::No};
    Logic->btnMakeLunarCalendarClick();
    Logic->btnMakeSpecifiedCalendarClick();
    const std::string Question = Path + " 파일이 이미 존재합니다.\r\n이 파일을 바꾸시겠습니까?";
    EXPECT_EQ(View.Questions, (std::vector<std::string>{Question, Question}));
    EXPECT_TRUE(View.Notices.empty());
    EXPECT_EQ(ReadFile(Path), "old content");

    View.Answers = {TAnswer::Yes};
    Logic->btnMakeLunarCalendarClick();
    EXPECT_EQ(View.Notices, std::vector<std::string>{Done(Path)});
    EXPECT_NE(ReadFile(Path), "old content");
}

TEST_F(MainFormLogicTest, FailedMakingShowsTheFailureNoticeWithTheMessage) {
    Start(); // no anniversaries
    View.SaveChoice = TSaveChoice{Temp.File("out.ics"), 0};
    const std::string NoData =
        "달력파일 생성 중 오류가 발생했습니다.\r\n(오류내용: 해당하는 데이터가 없습니다.)";

    SetRange("2020", "2021"); // an empty anniversary list
    Logic->btnMakeSpecifiedCalendarClick();
    EXPECT_EQ(View.Notices, (std::vector<std::string>{NoData}));

    // A folder that does not exist.
    View.Notices.clear();
    View.SaveChoice = TSaveChoice{Temp.File("missing/out.ics"), 0};
    Logic->btnMakeLunarCalendarClick();
    ASSERT_EQ(View.Notices.size(), 1u);
    EXPECT_EQ(View.Notices[0].rfind("달력파일 생성 중 오류가 발생했습니다.\r\n(오류내용: ", 0), 0u);
}

TEST_F(MainFormLogicTest, DisplayTypeFollowsTheCheckedRadioButton) {
    Start();
    EXPECT_EQ(Logic->SelectedDisplayType(), lddtKor);
    for (const TLunarDaysDisplayType Type : {lddt15, lddt10, lddt5, lddtKor}) {
        View.Display = Type;
        EXPECT_EQ(Logic->SelectedDisplayType(), Type);
    }
    View.Display.reset();
    EXPECT_EQ(Logic->SelectedDisplayType(), lddt5);
}

TEST_F(MainFormLogicTest, AnniversaryCalendarIsMadeFromTheStoredList) {
    StoreAnniversaries({{"", 3, 12, "어머니 생신"}});
    Start();
    SetRange("2017", "2018");
    View.SaveChoice = TSaveChoice{Temp.File("specified.ics"), 0};
    Logic->btnMakeSpecifiedCalendarClick();
    EXPECT_EQ(View.Notices, std::vector<std::string>{Done(Temp.File("specified.ics"))});
    EXPECT_GT(std::filesystem::file_size(Temp.File("specified.ics")), 0u);
}

TEST_F(MainFormLogicTest, TheCompletionNoticeOffersTheFolderOfTheFile) {
    Start();
    SetRange("2017", "2017");
    View.SaveChoice = TSaveChoice{Temp.File("lunar.ics"), 0};
    View.OpenFolderAnswer = true;
    Logic->btnMakeLunarCalendarClick();
    EXPECT_EQ(View.Notices, std::vector<std::string>{Done(Temp.File("lunar.ics"))});
    EXPECT_EQ(View.OpenedFolders, std::vector<std::string>{Temp.Path().string()});
}

TEST_F(MainFormLogicTest, AddingOnADateWithAnniversariesAsksFirst) {
    StoreAnniversaries({{"", 3, 12, "어머니 생신"}, {"", 3, 12, "할머니 제사"}, {"", 1, 1, "설"}});
    Start();
    View.Answers = {TAnswer::No};
    View.FormScript = [](TSpecifiedData*) {
        return TSpecifiedFormResult{mrSpecifiedAppend, nullptr,
                                    std::make_unique<TSpecifiedData>("", 3, 12, "셋째")};
    };
    Logic->btnAddSpecifiedClick();
    // The existing ones are named in list order, which their identifiers settle.
    const TSpecifiedDatas& SameDate = Logic->SpecifiedDataCtrl().GetDatas(3, 12);
    ASSERT_EQ(SameDate.Count(), 2);
    EXPECT_EQ(View.Questions,
              std::vector<std::string>{"[3월 12일]에는 이미 2개의 기념일이 등록되어 있습니다." +
                                       ("\r\n - " + SameDate.Get(0)->Summary()) +
                                       ("\r\n - " + SameDate.Get(1)->Summary()) +
                                       "\r\n\r\n추가로 기념일을 등록하시겠습니까?"});
    EXPECT_NE(SameDate.Get(0)->Summary(), SameDate.Get(1)->Summary());
    EXPECT_EQ(View.Items.size(), 3u);
    EXPECT_EQ(StoredSummaries().size(), 3u);

    View.Answers = {TAnswer::Yes};
    Logic->btnAddSpecifiedClick();
    EXPECT_EQ(View.Items.size(), 4u);
    EXPECT_EQ(StoredSummaries().size(), 4u);
}

TEST_F(MainFormLogicTest, AddUpdateAndDeleteReachListAndFile) {
    Start();
    View.FormScript = [](TSpecifiedData*) {
        return TSpecifiedFormResult{mrSpecifiedAppend, nullptr,
                                    std::make_unique<TSpecifiedData>("", 5, 99, "그믐 제사")};
    };
    Logic->btnAddSpecifiedClick();
    EXPECT_TRUE(View.Questions.empty());
    ASSERT_EQ(View.Captions(), std::vector<std::string>{"05월 말일"});
    EXPECT_EQ(StoredSummaries(), std::vector<std::string>{"그믐 제사"});

    View.FormScript = [](TSpecifiedData* ARecord) {
        ARecord->SetMonth(11);
        ARecord->SetDay(3);
        return TSpecifiedFormResult{mrSpecifiedUpdate, ARecord, nullptr};
    };
    View.SelectedRows = {0};
    Logic->lvSpecifiedDblClick();
    EXPECT_EQ(View.Captions(), std::vector<std::string>{"11월 03일"});
    {
        TSpecifiedDateController Store(DataPath());
        ASSERT_EQ(Store.Count(), 1);
        EXPECT_EQ(Store.Get(0)->Month(), 11);
        EXPECT_EQ(Store.Get(0)->Day(), 3);
    }

    View.FormScript = [](TSpecifiedData* ARecord) {
        return TSpecifiedFormResult{mrSpecifiedDelete, ARecord, nullptr};
    };
    Logic->lvSpecifiedDblClick();
    EXPECT_TRUE(View.Items.empty());
    EXPECT_TRUE(StoredSummaries().empty());
}

TEST_F(MainFormLogicTest, CancelledDialogAndEmptySelectionChangeNothing) {
    StoreAnniversaries({{"", 3, 12, "어머니 생신"}});
    Start();
    Logic->lvSpecifiedDblClick(); // nothing selected
    EXPECT_TRUE(View.FormRecords.empty());

    View.SelectedRows = {0};
    for (int Result : {int(mrSpecifiedCancel), 0}) {
        View.FormScript = [Result](TSpecifiedData* ARecord) {
            return TSpecifiedFormResult{Result, ARecord, nullptr};
        };
        Logic->lvSpecifiedDblClick();
    }
    EXPECT_EQ(View.FormRecords.size(), 2u);
    EXPECT_EQ(View.Captions(), std::vector<std::string>{"03월 12일"});
    EXPECT_EQ(StoredSummaries(), std::vector<std::string>{"어머니 생신"});
}

TEST_F(MainFormLogicTest, DeleteButtonAsksWithTheCountOfSelectedAnniversaries) {
    StoreAnniversaries({{"", 1, 1, "설"}, {"", 3, 12, "어머니 생신"}, {"", 8, 15, "추석"}});
    Start();
    Logic->btnDelSpecifiedClick(); // nothing selected: no question
    EXPECT_TRUE(View.Questions.empty());

    View.SelectedRows = {0, 2};
    View.Answers = {TAnswer::No};
    Logic->btnDelSpecifiedClick();
    EXPECT_EQ(View.Questions, std::vector<std::string>{"선택한 기념일 2개를 삭제하시겠습니까?"});
    EXPECT_EQ(View.Items.size(), 3u);
    EXPECT_EQ(StoredSummaries().size(), 3u);

    View.Answers = {TAnswer::Yes};
    Logic->btnDelSpecifiedClick();
    EXPECT_EQ(View.Captions(), std::vector<std::string>{"03월 12일"});
    EXPECT_EQ(StoredSummaries(), std::vector<std::string>{"어머니 생신"});
}

TEST_F(MainFormLogicTest, AFailingStoreKeepsTheItemOfTheAnniversaryItStillHolds) {
    StoreAnniversaries({{"", 3, 12, "어머니 생신"}});
    Start();
    // The file's place is taken by a folder: no write can put a file there.
    std::filesystem::remove(DataPath());
    std::filesystem::create_directory(DataPath());
    View.SelectedRows = {0};
    View.FormScript = [](TSpecifiedData* ARecord) {
        return TSpecifiedFormResult{mrSpecifiedDelete, ARecord, nullptr};
    };
    EXPECT_THROW(Logic->lvSpecifiedDblClick(), std::exception);
    ASSERT_EQ(View.Captions(), std::vector<std::string>{"03월 12일"});
    EXPECT_EQ(View.Items[0].Data, Logic->SpecifiedDataCtrl().Get(0));
}

// A leap-month anniversary is listed after the ordinary month of its number, with "윤" before
// its month, and counts apart from that month in the same-date question.
TEST_F(MainFormLogicTest, LeapMonthAnniversariesAreMarkedAndKeptApart) {
    StoreAnniversaries({{"", 5, 1, "오월"}, {"", 4, 1, "윤사월", true}, {"", 4, 1, "사월"}});
    Start();
    EXPECT_EQ(View.Captions(), (std::vector<std::string>{"04월 01일", "윤04월 01일", "05월 01일"}));

    View.DialogInput = fakes::TDialogInput{"4", "1", "또 윤사월", true};
    View.Answers = {TAnswer::No};
    Logic->btnAddSpecifiedClick();
    EXPECT_EQ(View.Questions,
              std::vector<std::string>{"[윤4월 01일]에는 이미 1개의 기념일이 등록되어 있습니다."
                                       "\r\n - 윤사월\r\n\r\n추가로 기념일을 등록하시겠습니까?"});

    // Edited to the ordinary month and back, through the dialog; the file follows each time.
    const auto RowOf = [&](const std::string& ASummary) {
        for (std::size_t Row = 0; Row < View.Items.size(); ++Row)
            if (View.Items[Row].Summary == ASummary)
                return static_cast<int>(Row);
        return -1;
    };
    for (const bool Leap : {false, true}) {
        View.SelectedRows = {RowOf("윤사월")};
        View.DialogInput = fakes::TDialogInput{"4", "1", "윤사월", Leap};
        Logic->lvSpecifiedDblClick();
        EXPECT_EQ(TSpecifiedDateController(DataPath()).GetDatas(4, 1, true).Count(), Leap ? 1 : 0);
        EXPECT_EQ(View.Items[RowOf("윤사월")].Caption, Leap ? "윤04월 01일" : "04월 01일");
    }
}

// The next solar day of each anniversary as of a fixed today (lunar 2017-01-01, solar
// 2017-01-28): today itself, a day 30 in a month of 29 days, the leap month where the year has it.
TEST_F(MainFormLogicTest, TheListShowsTheNextSolarDayOfEachAnniversary) {
    struct TCase {
        TSpecifiedData Record;
        std::string NextDate;
    };
    const TCase Cases[] = {
        {{"", 1, 1, "설날"}, "2017-01-28 (오늘)"},
        {{"", 1, 2, "내일"}, "2017-01-29 (D-1)"},
        // Lunar 2016-12-30 was yesterday; lunar 2017's month 12 has 30 days again.
        {{"", 12, 99, "그믐"}, "2018-02-15 (D-383)"},
        // Month 7 has 29 days in lunar 2017: its 30th is kept on the 29th.
        {{"", 7, 30, "칠월 그믐"}, "2017-09-19 (D-234)"},
        // 2017 has a leap month 5 and no leap month 4.
        {{"", 5, 1, "윤오월", true}, "2017-06-24 (D-147)"},
        {{"", 4, 1, "윤사월", true}, "2017-04-26 (D-88)"},
        {{"", 5, 1, "오월"}, "2017-05-26 (D-118)"},
    };
    for (const TCase& Case : Cases)
        StoreAnniversaries({Case.Record});
    Start();
    for (const TCase& Case : Cases) {
        const auto Item =
            std::find_if(View.Items.begin(), View.Items.end(),
                         [&](const auto& AItem) { return AItem.Summary == Case.Record.Summary(); });
        ASSERT_NE(Item, View.Items.end());
        EXPECT_EQ(Item->NextDate, Case.NextDate) << Case.Record.Summary();
    }

    // The next day moves with today: the day after, New Year's Day is a year away.
    Logic = std::make_unique<TMainFormLogic>(View, DataPath(), [] {
        return year_month_day{year{2017}, month{1}, day{29}};
    });
    Logic->LoadSpecifiedList();
    EXPECT_EQ(View.Items.front().NextDate, "2018-02-16 (D-383)");
}

// The count beside the next day is that day's, not this lunar year's: the day after lunar
// New Year's Day (solar 2017-01-29), a 생신 of 1948 on 1/1 is next in lunar 2018, at 만 70.
TEST_F(MainFormLogicTest, TheListsCountIsTheCountOfTheNextDay) {
    TSpecifiedData Birthday{"", 1, 1, "어머니 생신"};
    Birthday.SetKind(TAnniversaryKind::Birthday);
    Birthday.SetYear(1948);
    const struct {
        year_month_day Today;
        std::string Count;
    } Cases[] = {
        {FixedToday, "칠순 · 만 69세"},                             // today is the day itself
        {year_month_day{year{2017}, month{1}, day{29}}, "만 70세"}, // passed: a year on
    };
    for (const auto& Case : Cases) {
        Start(Case.Today);
        const auto Next = Logic->NextSpecifiedDate(Birthday);
        ASSERT_TRUE(Next);
        EXPECT_EQ(Next->Count, Case.Count) << TMainFormLogic::NextDateText(Next);
    }
}

TEST_F(MainFormLogicTest, RemindersGoIntoTheStandardFormOnly) {
    StoreAnniversaries({{"", 3, 12, "어머니 생신"}});
    Start();
    SetRange("2017", "2017");
    View.Reminders = {0, 7};
    const std::string Phone = Temp.File("phone.ics");
    const std::string Standard = Temp.File("standard.ics");
    View.SaveChoice = TSaveChoice{Phone, 0};
    Logic->btnMakeSpecifiedCalendarClick();
    View.SaveChoice = TSaveChoice{Standard, 1};
    Logic->btnMakeSpecifiedCalendarClick();
    EXPECT_EQ(View.Notices, (std::vector<std::string>{Done(Phone), Done(Standard)}));

    const std::string PhoneText = ReadFile(Phone);
    EXPECT_EQ(PhoneText.find(std::string("V\0A\0L\0A\0R\0M\0", 12)), std::string::npos);
    const std::string StandardText = ReadFile(Standard);
    EXPECT_NE(StandardText.find("BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT9H\r\n"),
              std::string::npos);
    EXPECT_NE(StandardText.find("TRIGGER:-P6DT15H\r\n"), std::string::npos);

    View.Reminders.clear();
    View.Answers = {TAnswer::Yes};
    Logic->btnMakeSpecifiedCalendarClick();
    EXPECT_EQ(ReadFile(Standard).find("VALARM"), std::string::npos);
}

// roruv itself, the program beside the window, on the window's anniversary file; what it
// printed, and its exit status.
std::pair<std::string, int> RunRoruv(const std::string& ADataPath, const std::string& AArgs) {
    const std::string Command = std::string("'") + RORUV_PROGRAM_DIR +
                                "/roruv' anniversary --data '" + ADataPath + "' " + AArgs + " 2>&1";
    const auto [Out, Status] = RunCommand(Command);
    return {Status == -1 ? "(not started)" : Out, Status};
}

// The window and a real roruv process take turns on one file, each working from what it last
// read: every change of either lands, the window's list follows roruv's after a reload, and
// the window's edit or delete of a record roruv removed meanwhile is refused or passed over,
// with the others done.
TEST_F(MainFormLogicTest, TheWindowAndRoruvTakingTurnsEndWithExactlyTheirChanges) {
    StoreAnniversaries({{"", 1, 1, "설"}, {"", 8, 15, "추석"}});
    Start();
    const auto Roruv = [&](const std::string& AArgs) {
        const auto [Out, Status] = RunRoruv(DataPath(), AArgs);
        EXPECT_EQ(Status, 0) << AArgs << ": " << Out;
        return Out;
    };
    const auto Summaries = [&] {
        std::vector<std::string> Result;
        for (const auto& Item : View.Items)
            Result.push_back(Item.Caption + " " + Item.Summary);
        return Result;
    };
    const auto Select = [&](std::initializer_list<std::string> ASummaries) {
        View.SelectedRows.clear();
        for (std::size_t Row = 0; Row < View.Items.size(); ++Row)
            if (std::find(ASummaries.begin(), ASummaries.end(), View.Items[Row].Summary) !=
                ASummaries.end())
                View.SelectedRows.push_back(static_cast<int>(Row));
    };

    View.DialogInput = fakes::TDialogInput{"2", "2", "창에서 추가"};
    Logic->btnAddSpecifiedClick();
    const std::string RoruvID = Roruv("add 3 3 'roruv에서 추가'").substr(0, SpecifiedIDLength);
    Logic->SpecifiedFileChanged();
    EXPECT_EQ(Summaries(),
              (std::vector<std::string>{"01월 01일 설", "02월 02일 창에서 추가",
                                        "03월 03일 roruv에서 추가", "08월 15일 추석"}));

    // roruv edits the window's record; the window edits roruv's before reading the file again.
    Select({"창에서 추가"});
    const std::string WindowID = View.SelectedSpecifiedData()[0]->ID();
    Roruv("edit " + WindowID + " 2 20 '창에서 추가, roruv가 고침'");
    Select({"roruv에서 추가"});
    View.DialogInput = fakes::TDialogInput{"3", "30", "roruv에서 추가, 창이 고침"};
    Logic->lvSpecifiedDblClick();
    EXPECT_TRUE(View.Notices.empty()) << View.Notices.front();

    // roruv deletes 설; the window's edit of it is refused, and the list reads the file again.
    Select({"설"});
    Roruv("delete " + View.SelectedSpecifiedData()[0]->ID());
    View.DialogInput = fakes::TDialogInput{"1", "1", "설, 창이 고침"};
    View.Guarded([&] { Logic->lvSpecifiedDblClick(); });
    EXPECT_EQ(View.Notices,
              std::vector<std::string>{"이 기념일은 다른 프로그램에서 이미 삭제되었습니다."});
    EXPECT_EQ(Summaries(),
              (std::vector<std::string>{"02월 20일 창에서 추가, roruv가 고침",
                                        "03월 30일 roruv에서 추가, 창이 고침", "08월 15일 추석"}));

    // Two selected; roruv deletes one before the window does: the other is deleted all the
    // same, and the window says what it passed over.
    View.Notices.clear();
    Select({"창에서 추가, roruv가 고침", "추석"});
    Roruv("delete " + WindowID);
    View.Answers = {TAnswer::Yes};
    View.Guarded([&] { Logic->btnDelSpecifiedClick(); });
    EXPECT_EQ(View.Notices, std::vector<std::string>{
                                "선택한 기념일 중 1개는 다른 프로그램에서 이미 삭제되었습니다."});

    EXPECT_EQ(Roruv("list"), RoruvID + "\t3\t30\troruv에서 추가, 창이 고침\n");
    EXPECT_EQ(Summaries(), std::vector<std::string>{"03월 30일 roruv에서 추가, 창이 고침"});
}

// A file another program turned into something unreadable leaves the list as it was, says so
// once, and is read again once it is whole.
TEST_F(MainFormLogicTest, AFileThatCannotBeReadAgainKeepsTheList) {
    StoreAnniversaries({{"", 3, 12, "어머니 생신"}});
    Start();
    const std::string Kept = ReadFile(DataPath());
    std::filesystem::remove(DataPath());
    std::filesystem::create_directory(DataPath());
    Logic->SpecifiedFileChanged();
    Logic->SpecifiedFileChanged();
    ASSERT_EQ(View.Notices.size(), 1u);
    EXPECT_EQ(View.Notices[0].rfind(
                  "기념일 파일을 다시 읽을 수 없어 목록을 그대로 둡니다.\r\n(오류내용: ", 0),
              0u);
    EXPECT_EQ(View.Captions(), std::vector<std::string>{"03월 12일"});

    std::filesystem::remove(DataPath());
    std::ofstream(DataPath(), std::ios::binary) << Kept;
    Logic->SpecifiedFileChanged();
    EXPECT_EQ(View.Notices.size(), 1u);
    EXPECT_EQ(View.Captions(), std::vector<std::string>{"03월 12일"});
}

TEST_F(MainFormLogicTest, AboutNoticeNamesTheProgramAndItsVersion) {
    Start();
    Logic->btnAboutClick();
    ASSERT_EQ(View.Notices.size(), 1u);
    EXPECT_EQ(View.Notices[0].rfind("Roruv Iradadod Uzidudiro\r\n(ver.0.9.2)\r\n", 0), 0u);
}

} // namespace

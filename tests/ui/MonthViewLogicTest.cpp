// The month view without a display: the pages of a few months, their header and cell texts,
// and where the keys take the chosen day.
#include "ui/MonthViewLogic.h"

#include "anniversaries/SpecifiedData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <string>
#include <vector>

namespace {

constexpr TSolarDateRec Today = MakeSolarDate(2027, 2, 9);

const TCalendarFacts& NoHolidays() {
    static const TCalendarFacts Facts;
    return Facts;
}

// The holidays the program installs.
const TCalendarFacts& Holidays() {
    static const TCalendarFacts Facts = TCalendarFacts::LoadFiles(RORUV_HOLIDAY_FILE, std::nullopt);
    return Facts;
}

const TMonthCell& CellOf(const TMonthPage& APage, const TSolarDateRec& ADate) {
    static const TMonthCell NotShown;
    const TMonthCell* Cell = APage.CellOf(ADate);
    if (!Cell)
        ADD_FAILURE() << ADate.Year << "-" << ADate.Month << "-" << ADate.Day << " not shown";
    return Cell ? *Cell : NotShown;
}

TEST(MonthViewLogic, APageIsSixWeeksFromTheSundayOnOrBeforeTheFirst) {
    const TMonthPage Page = MakeMonthPage({2027, 2}, Today, NoHolidays(), nullptr);
    ASSERT_EQ(Page.Cells.size(), 42u);
    // 2027-02-01 is a Monday.
    EXPECT_EQ(Page.Cells.front().Solar, MakeSolarDate(2027, 1, 31));
    EXPECT_EQ(Page.Cells.back().Solar, MakeSolarDate(2027, 3, 13));
    EXPECT_FALSE(Page.Cells.front().InMonth);
    EXPECT_TRUE(Page.Cells[1].InMonth);
    for (int Index = 0; Index < 42; ++Index)
        EXPECT_EQ(Page.Cells[Index].Weekday, Index % 7);
    EXPECT_EQ(Page.Cells.front().Facts.Weekday, 0);
    EXPECT_TRUE(CellOf(Page, Today).IsToday);
    EXPECT_EQ(std::count_if(Page.Cells.begin(), Page.Cells.end(),
                            [](const TMonthCell& ACell) { return ACell.IsToday; }),
              1);
}

struct THeaderCase {
    TYearMonth Month;
    const char* Header;
};

TEST(MonthViewLogic, TheHeaderNamesTheLunarMonthsOfTheMonthsDays) {
    for (const THeaderCase& Case : std::vector<THeaderCase>{
             {{2027, 2}, "2027년 2월 · 음력 12월~1월"},
             {{2025, 7}, "2025년 7월 · 음력 6월~윤6월"},
             {{2025, 8}, "2025년 8월 · 음력 윤6월~7월"},
             // The range's first month has only its last two days, the last month its first 28.
             {{1881, 1}, "1881년 1월 · 음력 1월"},
             {{2101, 1}, "2101년 1월 · 음력 12월"},
         }) {
        EXPECT_EQ(MakeMonthPage(Case.Month, Today, NoHolidays(), nullptr).Header, Case.Header)
            << Case.Header;
    }
}

struct TCellCase {
    TYearMonth Month;
    TSolarDateRec Day;
    const char* Lunar;      // the label under the solar day
    const char* Accessible; // the whole accessible name
};

TEST(MonthViewLogic, CellsShowTheLunarDayWithItsMonthOnTheFirstAndOnTheFirstCell) {
    for (const TCellCase& Case : std::vector<TCellCase>{
             // A leap month's first day.
             {{2025, 7},
              MakeSolarDate(2025, 7, 25),
              "윤6.1",
              "2025년 7월 25일 금요일, 음력 윤6월 1일"},
             {{2025, 7}, MakeSolarDate(2025, 7, 26), "2", "2025년 7월 26일 토요일, 음력 윤6월 2일"},
             // The page's first cell names its month, as does a day of the weeks around.
             {{2025, 7}, MakeSolarDate(2025, 6, 29), "6.5", "2025년 6월 29일 일요일, 음력 6월 5일"},
             {{2027, 2}, MakeSolarDate(2027, 2, 7), "1.1", "2027년 2월 7일 일요일, 음력 1월 1일"},
             {{2027, 2}, Today, "3", "2027년 2월 9일 화요일, 음력 1월 3일, 오늘"},
             // The range's first day is the first choosable cell; the last day closes it.
             {{1881, 1}, MakeSolarDate(1881, 1, 30), "1.1", "1881년 1월 30일 일요일, 음력 1월 1일"},
             {{2101, 1},
              MakeSolarDate(2101, 1, 28),
              "29",
              "2101년 1월 28일 금요일, 음력 12월 29일"},
         }) {
        const TMonthPage Page = MakeMonthPage(Case.Month, Today, NoHolidays(), nullptr);
        const TMonthCell& Cell = CellOf(Page, Case.Day);
        EXPECT_TRUE(Cell.Choosable);
        EXPECT_EQ(Cell.LunarLabel, Case.Lunar) << Case.Accessible;
        EXPECT_EQ(CellAccessibleText(Cell), Case.Accessible);
    }
}

TEST(MonthViewLogic, DaysOutsideTheRangeAreBlankAndCannotBeChosen) {
    const TMonthPage First = MakeMonthPage({1881, 1}, Today, NoHolidays(), nullptr);
    const TMonthCell& Before = CellOf(First, MakeSolarDate(1881, 1, 29));
    EXPECT_FALSE(Before.Choosable);
    EXPECT_EQ(CellAccessibleText(Before), "");
    EXPECT_EQ(Before.LunarLabel, "");
    EXPECT_FALSE(Before.IsRedDay());
    const TMonthPage Last = MakeMonthPage({2101, 1}, Today, NoHolidays(), nullptr);
    EXPECT_FALSE(CellOf(Last, MakeSolarDate(2101, 1, 29)).Choosable);
    EXPECT_TRUE(CellOf(Last, MakeSolarDate(2101, 1, 28)).Choosable);
    // A month past the range shows the range's last.
    EXPECT_EQ(MakeMonthPage({2101, 2}, Today, NoHolidays(), nullptr).Month, (TYearMonth{2101, 1}));
    EXPECT_EQ(MakeMonthPage({1880, 12}, Today, NoHolidays(), nullptr).Month, (TYearMonth{1881, 1}));
}

TEST(MonthViewLogic, AnniversariesShowOnTheirDaysALeapMonthOneMarked) {
    TSpecifiedDataList List;
    List.AppendData(std::make_unique<TSpecifiedData>("", 1, 1, "할머니 생신"));
    List.AppendData(std::make_unique<TSpecifiedData>("", 6, 1, "윤달 생일", true));
    List.AppendData(std::make_unique<TSpecifiedData>("", 6, 2, "유월 초이틀"));
    // A date the calendar cannot hold (a file edited by hand) takes no other off the page.
    List.AppendData(std::make_unique<TSpecifiedData>("", 13, 1, "없는 달"));
    const TMonthPage February = MakeMonthPage({2027, 2}, Today, NoHolidays(), &List);
    EXPECT_EQ(CellAccessibleText(CellOf(February, MakeSolarDate(2027, 2, 7))),
              "2027년 2월 7일 일요일, 음력 1월 1일, 할머니 생신");
    // In 2025 the leap-month one falls in 윤6월; the ordinary one in 6월 only.
    const TMonthPage July = MakeMonthPage({2025, 7}, Today, NoHolidays(), &List);
    EXPECT_EQ(CellOf(July, MakeSolarDate(2025, 7, 25)).Anniversaries,
              std::vector<std::string>{"윤달 생일 (윤)"});
    EXPECT_EQ(CellOf(July, MakeSolarDate(2025, 7, 26)).Anniversaries, std::vector<std::string>{});
    const TMonthPage June = MakeMonthPage({2025, 6}, Today, NoHolidays(), &List);
    EXPECT_EQ(CellOf(June, MakeSolarDate(2025, 6, 26)).Anniversaries,
              std::vector<std::string>{"유월 초이틀"});
}

// A record that knows its person shows its count; a 기일 held on its eve shows on the eve, in
// the cell and in the chosen day's facts.
TEST(MonthViewLogic, ACountedAnniversaryShowsItsCountAndA입제ItsEve) {
    TSpecifiedDataList List;
    auto Memorial = std::make_unique<TSpecifiedData>("", 1, 1, "할아버지 제사");
    Memorial->SetKind(TAnniversaryKind::Memorial);
    Memorial->SetYear(2016);
    Memorial->SetEve(true);
    List.AppendData(std::move(Memorial));
    // Lunar 2027-01-01 is 2027-02-07: the eve is 2027-02-06, the last day of lunar 2026.
    const TMonthPage February = MakeMonthPage({2027, 2}, Today, NoHolidays(), &List);
    EXPECT_EQ(CellOf(February, MakeSolarDate(2027, 2, 6)).Anniversaries,
              std::vector<std::string>{"할아버지 제사 (입제 · 11주기)"});
    EXPECT_TRUE(CellOf(February, MakeSolarDate(2027, 2, 7)).Anniversaries.empty());
    const auto Lines = DayFactLines(CellOf(February, MakeSolarDate(2027, 2, 6)));
    ASSERT_FALSE(Lines.empty());
    EXPECT_EQ(Lines.back(),
              (std::pair<std::string, std::string>{"기념일", "할아버지 제사 (입제 · 11주기)"}));
}

struct TDayCase {
    TSolarDateRec Day;
    const char* Accessible;
    bool Red, Blue;
};

// Holidays and their substitute days in red, terms and anniversaries in the cell and its
// accessible name. Days as published: 2025-01-27 temporary holiday, 설날 2025-01-28 to 01-30,
// 추석 2025-10-05 to 10-07 with 10-08 its substitute, 설날 2027-02-06 to 02-08 with 02-09.
TEST(MonthViewLogic, CellsNameTheirTermsHolidaysAndAnniversaries) {
    TSpecifiedDataList List;
    List.AppendData(std::make_unique<TSpecifiedData>("", 1, 1, "할머니 생신"));
    List.AppendData(std::make_unique<TSpecifiedData>("", 8, 16, "아버지 생신"));
    // 섣달 30일 falls on the 29th, the month's last day, in lunar 2024 whose 12월 is short.
    List.AppendData(std::make_unique<TSpecifiedData>("", 12, 30, "할아버지 제사"));
    for (const TDayCase& Case : std::vector<TDayCase>{
             {MakeSolarDate(2027, 2, 7), "2027년 2월 7일 일요일, 음력 1월 1일, 설날, 할머니 생신",
              true, false},
             {MakeSolarDate(2027, 2, 9),
              "2027년 2월 9일 화요일, 음력 1월 3일, 대체공휴일(설날), 오늘", true, false},
             {MakeSolarDate(2027, 2, 4), "2027년 2월 4일 목요일, 음력 12월 28일, 입춘", false,
              false},
             {MakeSolarDate(2025, 1, 27), "2025년 1월 27일 월요일, 음력 12월 28일, 임시공휴일",
              true, false},
             {MakeSolarDate(2025, 1, 28),
              "2025년 1월 28일 화요일, 음력 12월 29일, 설날, 할아버지 제사", true, false},
             {MakeSolarDate(2025, 1, 29), "2025년 1월 29일 수요일, 음력 1월 1일, 설날, 할머니 생신",
              true, false},
             {MakeSolarDate(2025, 10, 7),
              "2025년 10월 7일 화요일, 음력 8월 16일, 추석, 아버지 생신", true, false},
             {MakeSolarDate(2025, 10, 8),
              "2025년 10월 8일 수요일, 음력 8월 17일, 한로, 대체공휴일(추석)", true, false},
             {MakeSolarDate(2025, 10, 11), "2025년 10월 11일 토요일, 음력 8월 20일", false, true},
         }) {
        const TMonthPage Page = MakeMonthPage(MonthOf(Case.Day), Today, Holidays(), &List);
        const TMonthCell& Cell = CellOf(Page, Case.Day);
        EXPECT_EQ(CellAccessibleText(Cell), Case.Accessible);
        EXPECT_EQ(Cell.IsRedDay(), Case.Red) << Case.Accessible;
        EXPECT_EQ(Cell.IsBlueDay(), Case.Blue) << Case.Accessible;
    }
}

TEST(MonthViewLogic, TheChosenDaysFactsAreListedLineByLine) {
    TSpecifiedDataList List;
    // The list keeps records of one day in the order of their IDs.
    List.AppendData(std::make_unique<TSpecifiedData>("a", 1, 1, "할머니 생신"));
    List.AppendData(std::make_unique<TSpecifiedData>("b", 1, 1, "차례"));
    const TMonthPage Page = MakeMonthPage({2027, 2}, Today, NoHolidays(), &List);
    using TLines = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(DayFactLines(CellOf(Page, MakeSolarDate(2027, 2, 7))),
              (TLines{{"양력", "2027-02-07 (일)"},
                      {"음력", "2027-01-01"},
                      {"간지", "정미년 임인월 정사일 (丁未年 壬寅月 丁巳日)"},
                      {"띠", "양띠"},
                      {"기념일", "할머니 생신"},
                      {"기념일", "차례"}}));
    const TMonthPage July = MakeMonthPage({2025, 7}, Today, NoHolidays(), nullptr);
    const auto Leap = DayFactLines(CellOf(July, MakeSolarDate(2025, 7, 25)));
    ASSERT_GE(Leap.size(), 3u);
    EXPECT_EQ(Leap[1], (std::pair<std::string, std::string>{"음력", "2025-06-01 (윤)"}));
}

struct TMoveCase {
    TSolarDateRec From;
    int Days, Months;
    TSolarDateRec To;
};

TEST(MonthViewLogic, KeysMoveTheChosenDayAndStopAtTheRange) {
    for (const TMoveCase& Case : std::vector<TMoveCase>{
             {MakeSolarDate(2025, 7, 31), 1, 0, MakeSolarDate(2025, 8, 1)},
             {MakeSolarDate(2025, 7, 3), -7, 0, MakeSolarDate(2025, 6, 26)},
             {MakeSolarDate(1881, 2, 3), -7, 0, MakeSolarDate(1881, 1, 30)},
             {MakeSolarDate(2101, 1, 28), 1, 0, MakeSolarDate(2101, 1, 28)},
             // A month on keeps the day, or takes the month's last day.
             {MakeSolarDate(2025, 3, 15), 0, -1, MakeSolarDate(2025, 2, 15)},
             {MakeSolarDate(2025, 1, 31), 0, 1, MakeSolarDate(2025, 2, 28)},
             {MakeSolarDate(2024, 1, 31), 0, 1, MakeSolarDate(2024, 2, 29)},
             {MakeSolarDate(2025, 12, 31), 0, 1, MakeSolarDate(2026, 1, 31)},
             {MakeSolarDate(2026, 1, 15), 0, -1, MakeSolarDate(2025, 12, 15)},
             {MakeSolarDate(1881, 2, 15), 0, -1, MakeSolarDate(1881, 1, 30)},
             {MakeSolarDate(1881, 1, 30), 0, -1, MakeSolarDate(1881, 1, 30)},
             {MakeSolarDate(2100, 12, 31), 0, 1, MakeSolarDate(2101, 1, 28)},
             {MakeSolarDate(2101, 1, 10), 0, 1, MakeSolarDate(2101, 1, 28)},
         }) {
        const TSolarDateRec To =
            Case.Months != 0 ? MoveMonths(Case.From, Case.Months) : MoveDays(Case.From, Case.Days);
        EXPECT_EQ(To, Case.To) << Case.From.Year << "-" << Case.From.Month << "-" << Case.From.Day
                               << " by " << Case.Days << " days, " << Case.Months << " months";
    }
    // The pickers: a day past the month's end goes to its last day, a month past the range to
    // the range's nearest day.
    EXPECT_EQ(DayInMonth({2101, 5}, 10), MakeSolarDate(2101, 1, 28));
    EXPECT_EQ(DayInMonth({2023, 2}, 30), MakeSolarDate(2023, 2, 28));
    EXPECT_EQ(DayInMonth({1881, 1}, 1), MakeSolarDate(1881, 1, 30));
}

} // namespace

// The printed pages as laid out, before any painting: the month grid's weeks and boxes, what a
// cell and the foot say, and the family list's pages.
#include "print/PrintLayout.h"

#include "anniversaries/SpecifiedData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// The holidays the program installs.
const TCalendarFacts& Holidays() {
    static const TCalendarFacts Facts = TCalendarFacts::LoadFiles(RORUV_HOLIDAY_FILE, std::nullopt);
    return Facts;
}

const TMonthSheetCell& CellOfDay(const TMonthSheet& ASheet, int ADay) {
    // The first row holds the 1st; the days before it belong to the month before.
    const auto First =
        std::find_if(ASheet.Cells.begin(), ASheet.Cells.end(), [](const TMonthSheetCell& ACell) {
            return ACell.Day.Text == "1" && ACell.Day.Ink != TInk::Pale;
        });
    return *(First + (ADay - 1));
}

std::vector<std::string> Texts(const std::vector<TPrintText>& ALines) {
    std::vector<std::string> Texts;
    for (const TPrintText& Line : ALines)
        Texts.push_back(Line.Text);
    return Texts;
}

struct TGridCase {
    TYearMonth Month;
    int Weeks;
    const char* FirstCell; // the solar day of the grid's first cell
    const char* Subtitle;
};

TEST(PrintLayout, AMonthIsAGridOfItsWeeksFilledEdgeToEdgeWithinThePrintableArea) {
    const TGridCase Cases[] = {
        {{2026, 8}, 6, "26", "음력 6월~7월 · 병오년 丙午年"},    // starts on 토요일: six rows
        {{2015, 2}, 4, "1", "음력 12월~1월 · 을미년 乙未年"},    // 28 days from 일요일: four
        {{2027, 2}, 5, "31", "음력 12월~1월 · 정미년 丁未年"},   // five
        {{1881, 1}, 6, "26", "음력 1월 · 신사년 辛巳年"},        // the range's first month
        {{2100, 12}, 5, "28", "음력 11월~12월 · 경신년 庚申年"}, // and its last
    };
    const TPrintBox Area = PrintArea(true);
    for (const TGridCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Month.Year << "-" << Case.Month.Month);
        const TMonthSheet Sheet = LayOutMonth(Case.Month, Holidays(), nullptr);
        EXPECT_EQ(WeeksOfMonth(Case.Month), Case.Weeks);
        EXPECT_EQ(Sheet.Weeks, Case.Weeks);
        ASSERT_EQ(Sheet.Cells.size(), static_cast<std::size_t>(Case.Weeks * 7));
        EXPECT_EQ(Sheet.Cells.front().Day.Text, Case.FirstCell);
        EXPECT_EQ(Sheet.Subtitle, Case.Subtitle);
        for (std::size_t Index = 0; Index < Sheet.Cells.size(); ++Index) {
            const TPrintBox& Box = Sheet.Cells[Index].Box;
            // Each cell follows the one before it in its row and lies under the row above.
            EXPECT_NEAR(Box.X, (Index % 7) * Area.Width / 7, 1e-6);
            EXPECT_NEAR(Box.Y, Sheet.Grid.Y + (Index / 7) * Sheet.Grid.Height / Case.Weeks, 1e-6);
            EXPECT_GE(Box.Height, 70.0);
            // Its lines fit inside it.
            EXPECT_LE(Box.Y + 3 + 15 * 1.4 + Sheet.Cells[Index].Lines.size() * CellLineHeight,
                      Box.Bottom());
        }
        EXPECT_NEAR(Sheet.Cells.back().Box.Right(), Area.Width, 1e-6);
        EXPECT_LE(Sheet.Cells.back().Box.Bottom(), Sheet.FootBox.Y);
        EXPECT_LE(Sheet.FootBox.Bottom(), Area.Height + 1e-6);
        EXPECT_GE(Sheet.TitleBox.Height, MonthTitleSize);
    }
}

TEST(PrintLayout, ACellShowsItsLunarDayTermHolidaysAndAnniversaries) {
    TSpecifiedDataList List;
    List.AppendData(6, 1, "할머니 생신");
    List.AppendData(std::make_unique<TSpecifiedData>("id-leap", 6, 3, "윤달 제사", true));

    // 2025-07: 음력 6월 then 윤6월 from the 25th; 대서 on the 22nd at 22:29.
    const TMonthSheet July = LayOutMonth({2025, 7}, Holidays(), &List);
    EXPECT_EQ(July.Subtitle, "음력 6월~윤6월 · 을사년 乙巳年");
    EXPECT_EQ(CellOfDay(July, 25).Lunar, "윤6.1");
    EXPECT_EQ(CellOfDay(July, 26).Lunar, "2");
    EXPECT_EQ(CellOfDay(July, 1).Lunar, "7");
    EXPECT_EQ(Texts(CellOfDay(July, 22).Lines), std::vector<std::string>{"대서 22:29"});
    EXPECT_EQ(Texts(CellOfDay(July, 27).Lines), std::vector<std::string>{"윤달 제사 (윤)"});
    EXPECT_EQ(CellOfDay(July, 27).Lines.front().Ink, TInk::Anniversary);
    EXPECT_EQ(July.Foot, "소서 7월 7일 05:05   ·   대서 7월 22일 22:29");
    // Sundays red, Saturdays blue; the days of June and August only named, pale.
    EXPECT_EQ(CellOfDay(July, 6).Day.Ink, TInk::Red);
    EXPECT_EQ(CellOfDay(July, 5).Day.Ink, TInk::Blue);
    EXPECT_EQ(July.Cells.front().Day.Ink, TInk::Pale);
    EXPECT_TRUE(July.Cells.front().Lunar.empty());
    EXPECT_TRUE(July.Cells.front().Lines.empty());

    // 2027-02: 설날 6–8 with its substitute day on the 9th, red.
    const TMonthSheet February = LayOutMonth({2027, 2}, Holidays(), nullptr);
    EXPECT_EQ(CellOfDay(February, 7).Lunar, "1.1");
    EXPECT_EQ(Texts(CellOfDay(February, 9).Lines), std::vector<std::string>{"대체공휴일(설날)"});
    EXPECT_EQ(CellOfDay(February, 9).Day.Ink, TInk::Red);
    EXPECT_EQ(CellOfDay(February, 9).Lines.front().Ink, TInk::Red);
    EXPECT_EQ(CellOfDay(February, 4).Lines.front().Text, "입춘 10:46");

    // The range's first month: the days before 1881-01-30 have no lunar date, but their terms.
    const TMonthSheet First = LayOutMonth({1881, 1}, Holidays(), nullptr);
    EXPECT_TRUE(CellOfDay(First, 29).Lunar.empty());
    EXPECT_TRUE(CellOfDay(First, 5).Lunar.empty());
    EXPECT_EQ(Texts(CellOfDay(First, 5).Lines), std::vector<std::string>{"소한 12:27"});
    EXPECT_EQ(Texts(CellOfDay(First, 20).Lines), std::vector<std::string>{"대한 05:57"});
    EXPECT_EQ(First.Foot, "소한 1월 5일 12:27   ·   대한 1월 20일 05:57");
    EXPECT_EQ(CellOfDay(First, 29).Day.Text, "29");
    EXPECT_EQ(CellOfDay(First, 30).Lunar, "1.1");
}

struct TMovingCase {
    TYearMonth Month;
    std::vector<int> Days; // the solar days marked
};

TEST(PrintLayout, AskedForThemThePageMarksTheSonFreeDaysOfTheMonthAlone) {
    const TMovingCase Cases[] = {
        // 음력 6월 has a 30th (the 24th), then 윤6월 from the 25th: its 9th falls in August.
        {{2025, 7}, {3, 4, 13, 14, 23, 24}},
        // 윤6월 has no 30th: 7월 starts on the 23rd, its 9th on the 31st.
        {{2025, 8}, {2, 3, 12, 13, 22, 31}},
    };
    for (const TMovingCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Month.Year << "-" << Case.Month.Month);
        const TMonthSheet Marked = LayOutMonth(Case.Month, Holidays(), nullptr, true);
        std::vector<int> Days;
        for (const TMonthSheetCell& Cell : Marked.Cells)
            if (!Cell.MovingDay.empty()) {
                EXPECT_EQ(Cell.MovingDay, "손없는날");
                // The days of the months around stay unmarked, as they show nothing else.
                EXPECT_NE(Cell.Day.Ink, TInk::Pale);
                Days.push_back(std::stoi(Cell.Day.Text));
            }
        EXPECT_EQ(Days, Case.Days);
        // Unasked, and for a year's pages asked through the job.
        for (const TMonthSheetCell& Cell : LayOutMonth(Case.Month, Holidays(), nullptr).Cells)
            EXPECT_TRUE(Cell.MovingDay.empty());
        const TPrintSheets Year =
            LayOut({TPrintKind::Year, {Case.Month.Year, 1}, true}, Holidays(), nullptr);
        EXPECT_EQ(CellOfDay(Year.Months[Case.Month.Month - 1], Case.Days.front()).MovingDay,
                  "손없는날");
    }
    // Before the range's first lunar day nothing is marked.
    const TMonthSheet First = LayOutMonth({1881, 1}, Holidays(), nullptr, true);
    for (int Day = 1; Day < 30; ++Day)
        EXPECT_TRUE(CellOfDay(First, Day).MovingDay.empty());
}

TEST(PrintLayout, ACellThatCannotHoldEveryLineEndsWithHowManyAreLeft) {
    const std::vector<TPrintText> Seven(7, {"제사", TInk::Anniversary});
    const double SixWeeks = 77.4; // a row of a six-week month: room for five lines
    EXPECT_EQ(FittedLines({Seven.begin(), Seven.begin() + 5}, SixWeeks).size(), 5u);
    const std::vector<std::string> Fitted = Texts(FittedLines(Seven, SixWeeks));
    EXPECT_EQ(Fitted, (std::vector<std::string>{"제사", "제사", "제사", "제사", "외 3건"}));
    EXPECT_EQ(Texts(FittedLines(Seven, 30)), std::vector<std::string>{});
}

TEST(PrintLayout, TheListGoesOnOverPagesWithItsHeaderOnEach) {
    const int PerPage = ListRowsPerPage();
    EXPECT_GE(PerPage, 35);
    std::vector<TListRow> Rows(static_cast<std::size_t>(PerPage + 3),
                               {"2027-02-07 (일)", "1월 1일", "할아버지 제사", ""});
    const std::vector<TListSheet> Pages = LayOutList(2027, Rows);
    ASSERT_EQ(Pages.size(), 2u);
    EXPECT_EQ(Pages[0].Rows.size(), static_cast<std::size_t>(PerPage));
    EXPECT_EQ(Pages[1].Rows.size(), 3u);
    const TPrintBox Area = PrintArea(false);
    for (const TListSheet& Page : Pages) {
        EXPECT_EQ(Page.Title, "2027년 가족 기념일");
        ASSERT_EQ(Page.Columns.size(), 3u);
        EXPECT_EQ(Page.Columns[2].Header, "기념일");
        EXPECT_NEAR(Page.Columns.back().X + Page.Columns.back().Width, Area.Width, 1e-6);
        EXPECT_LE(Page.RowBoxes.back().Bottom(), Page.PageNumberBox.Y);
        EXPECT_EQ(Page.RowBoxes.front().Y, Page.HeaderBox.Bottom());
    }
    EXPECT_EQ(Pages[1].PageNumber, "2 / 2");

    // A row of a memorial day held on its eve adds the column of the 기일 itself.
    Rows.back().Memorial = "2027-10-02 (토)";
    EXPECT_EQ(LayOutList(2027, Rows)[0].Columns.back().Header, "기일");

    const std::vector<TListSheet> None = LayOutList(2027, {});
    ASSERT_EQ(None.size(), 1u);
    EXPECT_FALSE(None[0].Empty.empty());
}

TEST(PrintLayout, TheListHasEveryDayOfTheYearOnWhichAnAnniversaryFallsInDateOrder) {
    TSpecifiedDataList List;
    List.AppendData(8, 30, "할아버지 제사"); // 8월 has 29 days in 2025: on the 29th
    List.AppendData(1, 1, "설 차례");
    List.AppendData(std::make_unique<TSpecifiedData>("id-leap", 6, 3, "윤달 제사", true));
    List.AppendData(13, 1, "고친 파일"); // a stored month the calendar cannot hold: left out
    const std::vector<TListRow> Rows = FamilyListRows(2025, List);
    ASSERT_EQ(Rows.size(), 3u);
    EXPECT_EQ(Rows[0].Solar, "2025-01-29 (수)");
    EXPECT_EQ(Rows[0].Lunar, "1월 1일");
    EXPECT_EQ(Rows[0].Title, "설 차례");
    EXPECT_EQ(Rows[1].Lunar, "윤6월 3일");
    EXPECT_EQ(Rows[1].Solar, "2025-07-27 (일)");
    EXPECT_EQ(Rows[2].Lunar, "8월 29일");
    EXPECT_EQ(Rows[2].Title, "할아버지 제사");
    // The range's first year starts on 1881-01-30.
    EXPECT_EQ(FamilyListRows(1881, List).front().Solar, "1881-01-30 (일)");
}

// A death on 윤2월 1일 2023 (2023-03-22) whose 기일 is held on its eve: the rites fall on their
// own days, with their own lunar dates, neither on an eve nor marked as a leap-month record.
TEST(PrintLayout, TheRiteDaysAfterADeathAreOnThePageAndInTheList) {
    TSpecifiedDataList List;
    auto Record = std::make_unique<TSpecifiedData>("id-rites", 2, 1, "할아버지 제사", true);
    Record->SetKind(TAnniversaryKind::Memorial);
    Record->SetYear(2023);
    Record->SetEve(true);
    Record->SetRites(true);
    List.AppendData(std::move(Record));

    const TMonthSheet May = LayOutMonth({2023, 5}, Holidays(), &List);
    EXPECT_EQ(Texts(CellOfDay(May, 9).Lines), std::vector<std::string>{"할아버지 제사 (49재)"});
    EXPECT_EQ(CellOfDay(May, 9).Lines.front().Ink, TInk::Anniversary);

    const std::vector<TListRow> Rows = FamilyListRows(2023, List);
    ASSERT_EQ(Rows.size(), 9u);
    EXPECT_EQ(Rows[0].Solar, "2023-03-26 (일)");
    EXPECT_EQ(Rows[0].Lunar, "윤2월 5일");
    EXPECT_EQ(Rows[0].Title, "할아버지 제사 (삼우제)");
    EXPECT_EQ(Rows[8].Solar, "2023-06-29 (목)");
    EXPECT_EQ(Rows[8].Title, "할아버지 제사 (백일)");
    for (const TListRow& Row : Rows)
        EXPECT_EQ(Row.Memorial, "") << Row.Title;
    // The first 기일 (소상) of the next year is on its eve, with the 기일's day beside it.
    const std::vector<TListRow> Next = FamilyListRows(2024, List);
    ASSERT_EQ(Next.size(), 1u);
    EXPECT_NE(Next[0].Memorial, "");
}

TEST(PrintLayout, AJobNamesItsFileAndTitle) {
    EXPECT_EQ(PrintFileName({TPrintKind::Month, {2027, 2}}), "calendar-2027-02.pdf");
    EXPECT_EQ(PrintFileName({TPrintKind::Year, {2027, 1}}), "calendar-2027.pdf");
    EXPECT_EQ(PrintFileName({TPrintKind::List, {2027, 1}}), "family-2027.pdf");
    const TPrintSheets Year = LayOut({TPrintKind::Year, {2027, 1}}, Holidays(), nullptr);
    EXPECT_EQ(Year.PageCount(), 12);
    EXPECT_TRUE(Year.Landscape);
    EXPECT_EQ(Year.Months.back().Title, "2027년 12월");
    EXPECT_FALSE(LayOut({TPrintKind::List, {2027, 1}}, Holidays(), nullptr).Landscape);
}

} // namespace

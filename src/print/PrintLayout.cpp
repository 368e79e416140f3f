#include "print/PrintLayout.h"

#include "anniversaries/AnniversaryCount.h"
#include "anniversaries/AnniversaryOccurrences.h"
#include "anniversaries/SpecifiedData.h"
#include "conversion/CalendarCommons.h"
#include "conversion/qzLunarDateConverter.h"
#include "facts/CalendarFacts.h"
#include "facts/Ganji.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

// The month page's bands, from the top of the printable area down.
constexpr double TitleHeight = 30;
constexpr double WeekdayTop = 36;
constexpr double WeekdayHeight = 16;
constexpr double GridTop = WeekdayTop + WeekdayHeight + 2;
constexpr double FootHeight = 16;
constexpr double FootGap = 4;
// The solar day and the lunar day at the top of a cell, before its lines.
constexpr double CellHeadHeight = CellPadding + DaySize * 1.4;

// The family list's bands.
constexpr double ListTitleHeight = 28;
constexpr double ListHeaderTop = 36;
constexpr double PageNumberHeight = 14;
constexpr double ListBottomGap = 6;
constexpr double SolarColumnWidth = 100;
constexpr double LunarColumnWidth = 72;
constexpr double MemorialColumnWidth = 100;

TInk DayInk(const TMonthCell& ACell) {
    if (!ACell.InMonth)
        return TInk::Pale;
    if (ACell.Weekday == 0 || ACell.IsRedDay())
        return TInk::Red;
    return ACell.Weekday == 6 ? TInk::Blue : TInk::Normal;
}

std::string TermText(const TSolarTerm& ATerm) {
    return fmt::format("{0} {1:02}:{2:02}", ATerm.Name, ATerm.Hour, ATerm.Minute);
}

TMonthSheetCell SheetCell(const TMonthCell& ACell, const TPrintBox& ABox, bool AMovingDays) {
    TMonthSheetCell Cell;
    Cell.Box = ABox;
    Cell.Day = {fmt::format("{0}", ACell.Solar.Day), DayInk(ACell)};
    // The days of the months around are only named; what they hold is on their own page. A
    // day before the range has no lunar date, but its term.
    if (!ACell.InMonth)
        return Cell;
    const TDayFacts& Facts = ACell.Facts;
    if (ACell.Choosable)
        Cell.Lunar = LunarDayLabel(Facts.Lunar, Facts.Lunar.Day == 1);
    // Under the lunar day, in the cell's head, so that it takes no line from what the day holds.
    if (AMovingDays && ACell.Choosable && IsSonFreeDay(Facts.Lunar))
        Cell.MovingDay = "손없는날";
    std::vector<TPrintText> Lines;
    if (Facts.Term)
        Lines.push_back({TermText(*Facts.Term), TInk::Normal});
    for (const std::string& Holiday : Facts.Holidays)
        Lines.push_back({Holiday, TInk::Red});
    for (const std::string& Anniversary : ACell.Anniversaries)
        Lines.push_back({Anniversary, TInk::Anniversary});
    Cell.Lines = FittedLines(std::move(Lines), ABox.Height);
    return Cell;
}

std::string SolarText(const TSolarDateRec& ADate) {
    return fmt::format("{0:04}-{1:02}-{2:02} ({3})", ADate.Year, ADate.Month, ADate.Day,
                       WeekdayName(WeekdayOf(ADate)));
}

std::string LunarText(const TLunarDateRec& ALunar) {
    return fmt::format("{0} {1}일", LunarMonthName(ALunar), ALunar.Day);
}

} // namespace

TPrintBox PrintArea(bool ALandscape) {
    const double Width = ALandscape ? A4LongSide : A4ShortSide;
    const double Height = ALandscape ? A4ShortSide : A4LongSide;
    return {0, 0, Width - 2 * PrintMargin, Height - 2 * PrintMargin};
}

int WeeksOfMonth(TYearMonth AMonth) {
    const int Leading = WeekdayOf(MakeSolarDate(AMonth.Year, AMonth.Month, 1));
    return (Leading + SolarMonthLength(AMonth.Year, AMonth.Month) + MonthPageColumns - 1) /
           MonthPageColumns;
}

std::vector<TPrintText> FittedLines(std::vector<TPrintText> ALines, double ABoxHeight) {
    const int Room = std::max(
        0,
        static_cast<int>(std::floor((ABoxHeight - CellHeadHeight - CellPadding) / CellLineHeight)));
    if (static_cast<int>(ALines.size()) <= Room)
        return ALines;
    const int Shown = std::max(0, Room - 1);
    const auto Left = ALines.size() - static_cast<std::size_t>(Shown);
    ALines.resize(static_cast<std::size_t>(Shown));
    if (Room > 0)
        ALines.push_back({fmt::format("외 {0}건", Left), TInk::Normal});
    return ALines;
}

TMonthSheet LayOutMonth(TYearMonth AMonth, const TCalendarFacts& AFacts,
                        const TSpecifiedDataList* AList, bool AMovingDays) {
    const TMonthPage Page = MakeMonthPage(AMonth, TSolarDateRec{}, AFacts, AList);
    const TPrintBox Area = PrintArea(true);
    TMonthSheet Sheet;
    Sheet.Month = Page.Month;
    Sheet.Title = PrintTitle({TPrintKind::Month, Page.Month});
    const TGanjiCycle Year = GanjiOfYear(Page.Month.Year);
    Sheet.Subtitle = fmt::format("{0}년 {1}年", GanjiHangul(Year), GanjiHanja(Year));
    if (const std::string Lunar = LunarMonthsText(Page.Month, Page.Cells); !Lunar.empty())
        Sheet.Subtitle = Lunar + " · " + Sheet.Subtitle;
    Sheet.TitleBox = {0, 0, Area.Width, TitleHeight};

    const double ColumnWidth = Area.Width / MonthPageColumns;
    for (int Column = 0; Column < MonthPageColumns; ++Column) {
        Sheet.Weekdays.push_back({std::string(WeekdayName(Column)), Column == 0   ? TInk::Red
                                                                    : Column == 6 ? TInk::Blue
                                                                                  : TInk::Normal});
        Sheet.WeekdayBoxes.push_back(
            {Column * ColumnWidth, WeekdayTop, ColumnWidth, WeekdayHeight});
    }

    Sheet.Weeks = WeeksOfMonth(Page.Month);
    Sheet.FootBox = {0, Area.Height - FootHeight, Area.Width, FootHeight};
    Sheet.Grid = {0, GridTop, Area.Width, Sheet.FootBox.Y - FootGap - GridTop};
    const double RowHeight = Sheet.Grid.Height / Sheet.Weeks;
    for (int Index = 0; Index < Sheet.Weeks * MonthPageColumns; ++Index) {
        const TPrintBox Box{(Index % MonthPageColumns) * ColumnWidth,
                            GridTop + (Index / MonthPageColumns) * RowHeight, ColumnWidth,
                            RowHeight};
        Sheet.Cells.push_back(
            SheetCell(Page.Cells[static_cast<std::size_t>(Index)], Box, AMovingDays));
    }

    for (const TMonthCell& Cell : Page.Cells)
        if (Cell.InMonth && Cell.Facts.Term) {
            const TSolarTerm& Term = *Cell.Facts.Term;
            Sheet.Foot +=
                fmt::format("{0}{1} {2}월 {3}일 {4:02}:{5:02}", Sheet.Foot.empty() ? "" : "   ·   ",
                            Term.Name, Term.Date.Month, Term.Date.Day, Term.Hour, Term.Minute);
        }
    return Sheet;
}

std::vector<TListRow> FamilyListRows(std::uint16_t AYear, const TSpecifiedDataList& AList) {
    const TqzLunarDateConverter Converter;
    // The table begins on 1881-01-30; the days before it have no lunar date.
    TSolarDateRec From = MakeSolarDate(AYear, 1, 1);
    TSolarDateRec To = MakeSolarDate(AYear, 12, 31);
    if (AYear == Converter.SupportSolarStart().Year)
        From = Converter.SupportSolarStart();
    if (AYear == Converter.SupportSolarEnd().Year)
        To = Converter.SupportSolarEnd();
    std::unique_ptr<TSpecifiedDataList> Kept;
    const TSpecifiedDataList* Usable = CalendarAnniversaries(&AList, Kept);
    std::vector<TListRow> Rows;
    for (const TAnniversaryOccurrence& Occurrence :
         AnniversaryAndRiteOccurrences(*Usable, From, To, Converter)) {
        TListRow Row{
            SolarText(Occurrence.Solar), LunarText(Occurrence.Lunar), Occurrence.Title, {}};
        // A 기일 held on its eve is listed on the eve, with the lunar date of the 기일 and the
        // 기일's own solar day beside it; its rite days are held on their own days.
        if (Occurrence.Rite.empty() && HeldOnEve(*Occurrence.Data))
            Row.Memorial = SolarText(Converter.LunarToSolar(Occurrence.Lunar));
        Rows.push_back(std::move(Row));
    }
    return Rows;
}

int ListRowsPerPage() {
    const TPrintBox Area = PrintArea(false);
    const double Room =
        Area.Height - PageNumberHeight - ListBottomGap - (ListHeaderTop + ListRowHeight);
    return static_cast<int>(std::floor(Room / ListRowHeight));
}

std::vector<TListSheet> LayOutList(std::uint16_t AYear, std::vector<TListRow> ARows) {
    const TPrintBox Area = PrintArea(false);
    const bool WithMemorial = std::any_of(
        ARows.begin(), ARows.end(), [](const TListRow& ARow) { return !ARow.Memorial.empty(); });
    std::vector<TListColumn> Columns{{"양력", 0, SolarColumnWidth},
                                     {"음력", SolarColumnWidth, LunarColumnWidth}};
    const double TitleX = SolarColumnWidth + LunarColumnWidth;
    const double TitleWidth = Area.Width - TitleX - (WithMemorial ? MemorialColumnWidth : 0);
    Columns.push_back({"기념일", TitleX, TitleWidth});
    if (WithMemorial)
        Columns.push_back({"기일", TitleX + TitleWidth, MemorialColumnWidth});

    const int PerPage = ListRowsPerPage();
    const int Pages = std::max<int>(1, (static_cast<int>(ARows.size()) + PerPage - 1) / PerPage);
    std::vector<TListSheet> Sheets;
    for (int Page = 0; Page < Pages; ++Page) {
        TListSheet Sheet;
        Sheet.Title = fmt::format("{0}년 가족 기념일", AYear);
        Sheet.TitleBox = {0, 0, Area.Width, ListTitleHeight};
        Sheet.Columns = Columns;
        Sheet.HeaderBox = {0, ListHeaderTop, Area.Width, ListRowHeight};
        const auto First = static_cast<std::size_t>(Page * PerPage);
        const auto Last = std::min(ARows.size(), First + static_cast<std::size_t>(PerPage));
        for (std::size_t Index = First; Index < Last; ++Index) {
            Sheet.RowBoxes.push_back({0, Sheet.HeaderBox.Bottom() + (Index - First) * ListRowHeight,
                                      Area.Width, ListRowHeight});
            Sheet.Rows.push_back(std::move(ARows[Index]));
        }
        if (ARows.empty())
            Sheet.Empty = "이 해에 드는 기념일이 없습니다.";
        Sheet.PageNumber = fmt::format("{0} / {1}", Page + 1, Pages);
        Sheet.PageNumberBox = {0, Area.Height - PageNumberHeight, Area.Width, PageNumberHeight};
        Sheets.push_back(std::move(Sheet));
    }
    return Sheets;
}

TPrintSheets LayOut(const TPrintJob& AJob, const TCalendarFacts& AFacts,
                    const TSpecifiedDataList* AList) {
    TPrintSheets Sheets;
    switch (AJob.Kind) {
    case TPrintKind::Month:
        Sheets.Months.push_back(LayOutMonth(AJob.Month, AFacts, AList, AJob.MovingDays));
        break;
    case TPrintKind::Year:
        // The window shows 2101-01, the table's last days; a year has the months it reaches.
        for (std::uint16_t Month = 1; Month <= 12; ++Month)
            if (const TYearMonth Page{AJob.Month.Year, Month};
                Page >= FirstMonth() && Page <= LastMonth())
                Sheets.Months.push_back(LayOutMonth(Page, AFacts, AList, AJob.MovingDays));
        break;
    case TPrintKind::List: {
        Sheets.Landscape = false;
        const TSpecifiedDataList NoAnniversaries;
        Sheets.Lists = LayOutList(
            AJob.Month.Year, FamilyListRows(AJob.Month.Year, AList ? *AList : NoAnniversaries));
        break;
    }
    }
    return Sheets;
}

std::string PrintTitle(const TPrintJob& AJob) {
    switch (AJob.Kind) {
    case TPrintKind::Month:
        return fmt::format("{0}년 {1}월", AJob.Month.Year, AJob.Month.Month);
    case TPrintKind::Year:
        return fmt::format("{0}년 달력", AJob.Month.Year);
    case TPrintKind::List:
        break;
    }
    return fmt::format("{0}년 가족 기념일", AJob.Month.Year);
}

std::string PrintFileName(const TPrintJob& AJob) {
    switch (AJob.Kind) {
    case TPrintKind::Month:
        return fmt::format("calendar-{0:04}-{1:02}.pdf", AJob.Month.Year, AJob.Month.Month);
    case TPrintKind::Year:
        return fmt::format("calendar-{0:04}.pdf", AJob.Month.Year);
    case TPrintKind::List:
        break;
    }
    return fmt::format("family-{0:04}.pdf", AJob.Month.Year);
}

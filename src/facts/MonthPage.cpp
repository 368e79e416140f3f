#include "facts/MonthPage.h"

#include "anniversaries/SpecifiedData.h"
#include "conversion/qzLunarDateConverter.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using namespace std::chrono;

bool SameLunarMonth(const TLunarDateRec& A, const TLunarDateRec& B) {
    return A.Year == B.Year && A.Month == B.Month && A.IsLeapMonth == B.IsLeapMonth;
}

bool CalendarCanHold(const TSpecifiedData& AData) {
    return IsAnniversaryMonth(AData.Month()) && IsAnniversaryDay(AData.Day());
}

} // namespace

std::string LunarMonthName(const TLunarDateRec& ALunar) {
    return fmt::format("{0}{1}월", ALunar.IsLeapMonth ? LeapMonthMark : "", ALunar.Month);
}

const TMonthCell* TMonthPage::CellOf(const TSolarDateRec& ADate) const {
    const int Index = IndexOf(ADate);
    return Index < 0 ? nullptr : &Cells[static_cast<std::size_t>(Index)];
}

int TMonthPage::IndexOf(const TSolarDateRec& ADate) const {
    if (Cells.empty())
        return -1;
    const auto Index = (DayCountOf(ADate) - DayCountOf(Cells.front().Solar)).count();
    return Index >= 0 && Index < static_cast<long>(Cells.size()) ? static_cast<int>(Index) : -1;
}

const TSpecifiedDataList* CalendarAnniversaries(const TSpecifiedDataList* AList,
                                                std::unique_ptr<TSpecifiedDataList>& AKept) {
    if (!AList)
        return nullptr;
    bool AllUsable = true;
    for (int Index = 0; Index < AList->Count() && AllUsable; ++Index)
        AllUsable = CalendarCanHold(*AList->Get(Index));
    if (AllUsable)
        return AList;
    AKept = std::make_unique<TSpecifiedDataList>();
    for (int Index = 0; Index < AList->Count(); ++Index)
        if (CalendarCanHold(*AList->Get(Index)))
            AKept->AppendData(std::make_unique<TSpecifiedData>(*AList->Get(Index)));
    return AKept.get();
}

TSolarDateRec FirstChoosableDay() {
    return TqzLunarDateConverter().SupportSolarStart();
}

TSolarDateRec LastChoosableDay() {
    return TqzLunarDateConverter().SupportSolarEnd();
}

TYearMonth FirstMonth() {
    return MonthOf(FirstChoosableDay());
}

TYearMonth LastMonth() {
    return MonthOf(LastChoosableDay());
}

bool IsChoosable(const TSolarDateRec& ADate) {
    const year_month_day Date(year(ADate.Year), month(ADate.Month), day(ADate.Day));
    return Date.ok() && DayCountOf(ADate) >= DayCountOf(FirstChoosableDay()) &&
           DayCountOf(ADate) <= DayCountOf(LastChoosableDay());
}

TYearMonth MonthOf(const TSolarDateRec& ADate) {
    return {ADate.Year, ADate.Month};
}

TSolarDateRec FirstCellDay(TYearMonth AMonth) {
    const sys_days First = DayCountOf(MakeSolarDate(AMonth.Year, AMonth.Month, 1));
    return SolarDateOfDayCount(First - days(weekday(First).c_encoding()));
}

TMonthPage MakeMonthPage(TYearMonth AMonth, const TSolarDateRec& AToday,
                         const TCalendarFacts& AFacts, const TSpecifiedDataList* AList) {
    AMonth = std::clamp(AMonth, FirstMonth(), LastMonth());
    TMonthPage Page;
    Page.Month = AMonth;
    Page.Cells.resize(MonthPageDays);
    const sys_days First = DayCountOf(FirstCellDay(AMonth));
    int FirstChoosable = -1, Choosable = 0;
    for (int Index = 0; Index < MonthPageDays; ++Index) {
        TMonthCell& Cell = Page.Cells[static_cast<std::size_t>(Index)];
        Cell.Solar = SolarDateOfDayCount(First + days(Index));
        Cell.Weekday = Index % MonthPageColumns;
        Cell.InMonth = MonthOf(Cell.Solar) == AMonth;
        Cell.Choosable = IsChoosable(Cell.Solar);
        Cell.IsToday = Cell.Solar == AToday;
        if (Cell.Choosable) {
            if (FirstChoosable < 0)
                FirstChoosable = Index;
            ++Choosable;
        }
    }
    // The days outside the range have no lunar date, but their terms and holidays are known
    // (the range begins on 1881-01-30, after 소한 and 대한).
    if (Choosable < MonthPageDays) {
        std::vector<TDayFacts> Solar = AFacts.SolarDays(Page.Cells.front().Solar, MonthPageDays);
        for (std::size_t Index = 0; Index < Page.Cells.size(); ++Index)
            if (!Page.Cells[Index].Choosable)
                Page.Cells[Index].Facts = std::move(Solar[Index]);
    }
    // The choosable days are one run: the range cuts a page at one end at most.
    if (FirstChoosable >= 0) {
        std::unique_ptr<TSpecifiedDataList> Kept;
        std::vector<TDayFacts> Facts =
            AFacts.Days(Page.Cells[static_cast<std::size_t>(FirstChoosable)].Solar, Choosable,
                        CalendarAnniversaries(AList, Kept));
        for (int Offset = 0; Offset < Choosable; ++Offset) {
            TMonthCell& Cell = Page.Cells[static_cast<std::size_t>(FirstChoosable + Offset)];
            Cell.Facts = std::move(Facts[static_cast<std::size_t>(Offset)]);
            for (const TAnniversaryOccurrence& Occurrence : Cell.Facts.Anniversaries)
                Cell.Anniversaries.push_back(AnniversaryText(Occurrence));
            Cell.Facts.Anniversaries.clear();
            Cell.LunarLabel =
                LunarDayLabel(Cell.Facts.Lunar, Offset == 0 || Cell.Facts.Lunar.Day == 1);
        }
    }
    Page.Header = MonthHeader(AMonth, Page.Cells);
    return Page;
}

std::string MonthHeader(TYearMonth AMonth, const std::vector<TMonthCell>& ACells) {
    std::string Header = fmt::format("{0}년 {1}월", AMonth.Year, AMonth.Month);
    if (const std::string Lunar = LunarMonthsText(AMonth, ACells); !Lunar.empty())
        Header += " · " + Lunar;
    return Header;
}

std::string LunarMonthsText(TYearMonth, const std::vector<TMonthCell>& ACells) {
    const TMonthCell* FirstDay = nullptr;
    const TMonthCell* LastDay = nullptr;
    for (const TMonthCell& Cell : ACells)
        if (Cell.InMonth && Cell.Choosable) {
            if (!FirstDay)
                FirstDay = &Cell;
            LastDay = &Cell;
        }
    if (!FirstDay)
        return {};
    std::string Text = "음력 " + LunarMonthName(FirstDay->Facts.Lunar);
    if (!SameLunarMonth(FirstDay->Facts.Lunar, LastDay->Facts.Lunar))
        Text += "~" + LunarMonthName(LastDay->Facts.Lunar);
    return Text;
}

std::string LunarDayLabel(const TLunarDateRec& ALunar, bool AWithMonth) {
    if (!AWithMonth)
        return fmt::format("{0}", ALunar.Day);
    return fmt::format("{0}{1}.{2}", ALunar.IsLeapMonth ? LeapMonthMark : "", ALunar.Month,
                       ALunar.Day);
}

std::string AnniversaryText(const TAnniversaryOccurrence& AOccurrence) {
    // As the lunar dates are marked elsewhere: " (윤)" after it. A rite day is counted in
    // solar days from the death, whatever month that fell in, and is not marked.
    return AOccurrence.Data->IsLeapMonth() && AOccurrence.Rite.empty() ? AOccurrence.Title + " (윤)"
                                                                       : AOccurrence.Title;
}

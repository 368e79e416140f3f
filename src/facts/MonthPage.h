#pragma once

#include "conversion/CalendarCommons.h"
#include "facts/CalendarFacts.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSpecifiedData;
class TSpecifiedDataList;

// A month page as a wall calendar and the window's month view show it: the 42 days from the
// Sunday on or before the month's first, each with its facts and the texts of its cell.

// A month of the solar calendar.
struct TYearMonth {
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;

    friend bool operator==(const TYearMonth&, const TYearMonth&) = default;
    friend auto operator<=>(const TYearMonth&, const TYearMonth&) = default;
};

inline constexpr int MonthPageColumns = 7; // 일요일 to 토요일
inline constexpr int MonthPageWeeks = 6;
inline constexpr int MonthPageDays = MonthPageColumns * MonthPageWeeks;

// One day of a month page.
struct TMonthCell {
    TSolarDateRec Solar;
    int Weekday = 0; // 0 일요일 to 6 토요일
    // A day of the page's month, not of the weeks around it.
    bool InMonth = false;
    // Within the calendar's range; a day outside it is shown blank and cannot be chosen.
    bool Choosable = false;
    bool IsToday = false;
    // The day's facts (lunar date, 간지, term, holidays); a day outside the range has only its
    // term and holidays (TCalendarFacts::SolarDays). The
    // anniversaries are kept as their texts instead, so that the page outlives a reload of the
    // list.
    TDayFacts Facts;
    std::vector<std::string> Anniversaries;
    // The lunar day under the solar one: "1.1", "윤6.1" on a month's first day and on the
    // page's first choosable day, else the day alone.
    std::string LunarLabel;

    // Sundays and holidays are written in red, Saturdays in blue.
    bool IsRedDay() const { return Choosable && (Weekday == 0 || Facts.IsHoliday()); }
    bool IsBlueDay() const { return Choosable && !IsRedDay() && Weekday == 6; }
};

struct TMonthPage {
    TYearMonth Month;
    // "2027년 2월 · 음력 12월~1월"
    std::string Header;
    // MonthPageDays cells, a week a row from 일요일.
    std::vector<TMonthCell> Cells;

    // The cell of a day of the page; nullptr for a day the page does not show.
    const TMonthCell* CellOf(const TSolarDateRec& ADate) const;
    int IndexOf(const TSolarDateRec& ADate) const; // -1 when not shown
};

// The first and last days that can be chosen (the converter's solar range), and their months.
TSolarDateRec FirstChoosableDay();
TSolarDateRec LastChoosableDay();
TYearMonth FirstMonth();
TYearMonth LastMonth();
bool IsChoosable(const TSolarDateRec& ADate);

TYearMonth MonthOf(const TSolarDateRec& ADate);
// The day of the first cell: the Sunday on or before the month's first day.
TSolarDateRec FirstCellDay(TYearMonth AMonth);

// The records of AList that the calendar can hold. A stored date it cannot (month 13 in a
// file edited by hand) has no day on any page, and the list shows it without a next date; it
// must not take the others off the page. AList itself when all can be held, else a copy of
// them in AKept; nullptr for nullptr.
const TSpecifiedDataList* CalendarAnniversaries(const TSpecifiedDataList* AList,
                                                std::unique_ptr<TSpecifiedDataList>& AKept);

// The page of AMonth (clamped to the range's months), its days' facts from AFacts in one call
// and the anniversaries of AList (none when nullptr) that fall on them.
TMonthPage MakeMonthPage(TYearMonth AMonth, const TSolarDateRec& AToday,
                         const TCalendarFacts& AFacts, const TSpecifiedDataList* AList);

// "2027년 2월 · 음력 12월~1월": the solar month and the lunar months of its days (one alone
// when all its days lie in one).
std::string MonthHeader(TYearMonth AMonth, const std::vector<TMonthCell>& ACells);
// "음력 12월~1월", "음력 6월~윤6월": the lunar months of the month's days; empty when none of
// them lies in the calendar's range.
std::string LunarMonthsText(TYearMonth AMonth, const std::vector<TMonthCell>& ACells);
// "6월", "윤6월": the month of a lunar date as the texts name it.
std::string LunarMonthName(const TLunarDateRec& ALunar);
// "1.1", "윤6.1" when AWithMonth, else "15".
std::string LunarDayLabel(const TLunarDateRec& ALunar, bool AWithMonth);
// An anniversary as a cell lists it: its title of the year, or of its rite; a leap-month one
// is marked.
std::string AnniversaryText(const TAnniversaryOccurrence& AOccurrence);

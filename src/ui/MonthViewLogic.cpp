#include "ui/MonthViewLogic.h"

#include "conversion/CalendarCommons.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <chrono>

using namespace std::chrono;

std::string CellAccessibleText(const TMonthCell& ACell) {
    if (!ACell.Choosable)
        return {};
    const TDayFacts& Facts = ACell.Facts;
    std::vector<std::string> Parts{
        fmt::format("{0}년 {1}월 {2}일 {3}요일", ACell.Solar.Year, ACell.Solar.Month,
                    ACell.Solar.Day, WeekdayName(ACell.Weekday)),
        fmt::format("음력 {0} {1}일", LunarMonthName(Facts.Lunar), Facts.Lunar.Day)};
    if (Facts.Term)
        Parts.emplace_back(Facts.Term->Name);
    Parts.insert(Parts.end(), Facts.Holidays.begin(), Facts.Holidays.end());
    Parts.insert(Parts.end(), ACell.Anniversaries.begin(), ACell.Anniversaries.end());
    if (ACell.IsToday)
        Parts.emplace_back("오늘");
    return fmt::format("{0}", fmt::join(Parts, ", "));
}

std::vector<std::pair<std::string, std::string>> DayFactLines(const TMonthCell& ACell) {
    std::vector<std::pair<std::string, std::string>> Lines;
    if (!ACell.Choosable)
        return Lines;
    const TDayFacts& Facts = ACell.Facts;
    Lines.emplace_back("양력",
                       fmt::format("{0:04}-{1:02}-{2:02} ({3})", ACell.Solar.Year,
                                   ACell.Solar.Month, ACell.Solar.Day, WeekdayName(ACell.Weekday)));
    Lines.emplace_back("음력",
                       fmt::format("{0:04}-{1:02}-{2:02}{3}", Facts.Lunar.Year, Facts.Lunar.Month,
                                   Facts.Lunar.Day, Facts.Lunar.IsLeapMonth ? " (윤)" : ""));
    Lines.emplace_back("간지", fmt::format("{0} ({1})", Facts.Ganji.Hangul(), Facts.Ganji.Hanja()));
    Lines.emplace_back("띠", std::string(Facts.Zodiac));
    if (Facts.Term)
        Lines.emplace_back("절기", fmt::format("{0} {1:02}:{2:02}", Facts.Term->Name,
                                               Facts.Term->Hour, Facts.Term->Minute));
    if (Facts.IsHoliday())
        Lines.emplace_back("공휴일", fmt::format("{0}", fmt::join(Facts.Holidays, ", ")));
    for (const std::string& Anniversary : ACell.Anniversaries)
        Lines.emplace_back("기념일", Anniversary);
    return Lines;
}

TSolarDateRec ClampToRange(const TSolarDateRec& ADate) {
    if (DayCountOf(ADate) < DayCountOf(FirstChoosableDay()))
        return FirstChoosableDay();
    if (DayCountOf(ADate) > DayCountOf(LastChoosableDay()))
        return LastChoosableDay();
    return ADate;
}

TSolarDateRec MoveDays(const TSolarDateRec& AChosen, int ADays) {
    return ClampToRange(SolarDateOfDayCount(DayCountOf(AChosen) + days(ADays)));
}

TSolarDateRec MoveMonths(const TSolarDateRec& AChosen, int AMonths) {
    const year_month Moved = year(AChosen.Year) / month(AChosen.Month) + months(AMonths);
    return DayInMonth({static_cast<std::uint16_t>(static_cast<int>(Moved.year())),
                       static_cast<std::uint16_t>(static_cast<unsigned>(Moved.month()))},
                      AChosen.Day);
}

TSolarDateRec DayInMonth(TYearMonth AMonth, std::uint16_t ADay) {
    const std::uint16_t Day = std::clamp<std::uint16_t>(ADay, 1, SolarMonthLength(AMonth.Year, AMonth.Month));
    return ClampToRange(MakeSolarDate(AMonth.Year, AMonth.Month, Day));
}

#include "conversion/qzLunarDateConverter.h"

#include "conversion/LunarMonthTable.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <iostream>

using namespace LunarTable;

namespace {

constexpr std::uint16_t SolarEndYear = 2101;

constexpr bool IsGregorianLeapYear(int AYear) {
    return AYear % 4 == 0 && (AYear % 100 != 0 || AYear % 400 == 0);
}

constexpr int GregorianMonthDays(int AYear, int AMonth) {
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return AMonth == 2 && IsGregorianLeapYear(AYear) ? 29 : days[AMonth - 1];
}

std::string_view RowOf(std::uint16_t AYear) {
    return LunarMonthTable[AYear - FirstYear];
}

bool InTable(std::uint16_t AYear) {
    return AYear >= FirstYear && AYear <= LastYear;
}

// The code at a 1-based position of a row; '\0' for a position outside it.
char CodeAt(std::string_view ARow, std::int32_t APosition) {
    return APosition >= 1 && APosition <= MonthPositions ? ARow[APosition - 1] : '\0';
}

// 29 for a short code, 30 for any other: the length the converter gives a position.
std::int32_t LengthOfCode(char ACode) {
    return IsShortCode(ACode) ? 29 : 30;
}

// The 1-based position of ordinary month AMonth (1 to 12), or of its leap month, in a year:
// AMonth, one further on once a leap month has come before it, one more for the leap month.
constexpr std::int32_t PositionOf(const TYearLayout& ALayout, std::uint16_t AMonth,
                                  bool AIsLeapMonth) {
    const bool leapBefore = ALayout.LeapPosition != 0 && ALayout.LeapPosition <= AMonth;
    return AMonth + (leapBefore ? 1 : 0) + (AIsLeapMonth ? 1 : 0);
}

} // namespace

namespace LunarTable {

TLunarDateRec WalkMonths(std::uint16_t AYear, std::string_view ARow, std::int32_t ADayOfYear) {
    TLunarDateRec result = MakeLunarDate(AYear, 0, 0, false);
    std::int32_t n = ADayOfYear;
    for (std::int32_t position = 1; position <= static_cast<std::int32_t>(ARow.size());
         ++position) {
        const char code = ARow[position - 1];
        if (code == '1' || code == '2')
            ++result.Month; // a leap month keeps the number of the month before it
        if (!IsMonthCode(code))
            throw Exception(fmt::format("Incorrect lunar month table data(Index: {}, Char: {})",
                                        position, std::string(1, code)));
        const std::int32_t length = IsShortCode(code) ? 29 : 30;
        if (n <= length) {
            result.IsLeapMonth = IsLeapCode(code);
            break;
        }
        n -= length;
    }
    result.Day = static_cast<std::uint16_t>(n);
    return result;
}

void CheckTables(const std::string_view* ARows, const std::int32_t* ATotals, int ACount,
                 std::ostream& AOut) {
    for (int i = 0; i < ACount; ++i) {
        const std::int32_t sum = SumOfRow(ARows[i]);
        if (sum != ATotals[i])
            AOut << fmt::format("Incorrect Index: {}, SumDays: ({}, {})\n", i, sum, ATotals[i]);
    }
    AOut << "Correct Table data\n";
}

} // namespace LunarTable

void TqzLunarDateConverter::TestData() const {
    CheckTables(LunarMonthTable.data(), LunarYearDays.data(), YearCount, std::cerr);
}

void TqzLunarDateConverter::RaiseRangeError(const std::string& AMessage) {
    throw ERangeError(AMessage);
}

void TqzLunarDateConverter::CheckSolarDate(const TSolarDateRec& ADate) {
    const auto RangeMessage = [] {
        return fmt::format("유효범위를 벗어 났습니다.(양력지원 일자: {0}~{1})", "1881-1-30",
                           "2101-1-28");
    };
    // The range tests come first: 1881-01-00 is out of range, 2101-01-00 an invalid day.
    if (ADate.Year < FirstYear)
        RaiseRangeError(RangeMessage());
    if (ADate.Year == FirstYear && ADate.Month == 1 && ADate.Day <= 29)
        RaiseRangeError(RangeMessage());
    if (ADate.Year > SolarEndYear ||
        (ADate.Year == SolarEndYear && (ADate.Month > 1 || ADate.Day > 28)))
        RaiseRangeError(RangeMessage());
    if (ADate.Month < 1 || ADate.Month > 12)
        RaiseRangeError(fmt::format("'{0}'월은 유효하지 않은 월입니다.", ADate.Month));
    if (ADate.Day < 1 || ADate.Day > GregorianMonthDays(ADate.Year, ADate.Month))
        RaiseRangeError(fmt::format("'{0}'일은 유효하지 않은 일자입니다.", ADate.Day));
}

void TqzLunarDateConverter::CheckLunarDate(const TLunarDateRec& ADate) {
    if (!InTable(ADate.Year))
        RaiseRangeError(fmt::format("유효범위를 벗어 났습니다.(음력지원 일자: {0}-01-01~{1}-12-31)",
                                    FirstYear, LastYear));
    if (ADate.Month < 1 || ADate.Month > 12)
        RaiseRangeError(fmt::format("'{0}'월은 유효하지 않은 월입니다.", ADate.Month));
    if (ADate.Day < 1)
        RaiseRangeError(fmt::format("'{0}'일은 유효하지 않은 일자입니다.", ADate.Day));
    const TYearLayout& layout = YearLayouts[ADate.Year - FirstYear];
    if (ADate.IsLeapMonth && layout.LeapPosition != ADate.Month + 1)
        RaiseRangeError(
            fmt::format("음력 '{0}년 {1}월'은 윤달이 아닙니다.", ADate.Year, ADate.Month));
    const std::int32_t length =
        (layout.ShortMask >> (PositionOf(layout, ADate.Month, ADate.IsLeapMonth) - 1)) & 1 ? 29
                                                                                           : 30;
    if (ADate.Day > length)
        RaiseRangeError(fmt::format(
            "음력 '{0}년 {1}월{4}'은 '{3}일' 까지 있습니다.('{2}일'은 유효하지 않습니다.)",
            ADate.Year, ADate.Month, ADate.Day, length, ADate.IsLeapMonth ? "(윤달)" : ""));
}

std::int32_t TqzLunarDateConverter::MonthIndexOf(std::uint16_t AMonth, bool AIsLeapMonth,
                                                 std::string_view ARow) {
    // Ordinary month M stands at M, or at M + 1 once a leap month has come before it; its
    // leap month, if any, right after it.
    std::int32_t index = AMonth;
    for (std::int32_t position = 1; position <= std::min<std::int32_t>(AMonth, MonthPositions);
         ++position) {
        if (IsLeapCode(ARow[position - 1])) {
            ++index;
            break;
        }
    }
    return AIsLeapMonth ? index + 1 : index;
}

std::int32_t TqzLunarDateConverter::LunarDaysBeforeYear(std::uint16_t AYear) {
    return LunarDaysBefore[AYear - FirstYear];
}

std::int32_t TqzLunarDateConverter::SolarDaysBeforeYear(std::uint16_t AYear) {
    // Days from 1 January of year 1 (Gregorian rules carried back) to 1 January of AYear,
    // less the same count for 1881, so that solar 1881-01-01 is day 0.
    const std::int32_t a = AYear - 1;
    return 365 * a + a / 4 - a / 100 + a / 400 - 686656;
}

std::int32_t TqzLunarDateConverter::SolarDaysBeforeMonth(std::uint16_t AYear,
                                                         std::uint16_t AMonth) {
    constexpr std::int32_t before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return before[AMonth - 1] + (AMonth > 2 && IsGregorianLeapYear(AYear) ? 1 : 0);
}

TLunarDateRec TqzLunarDateConverter::SolarToLunar(const TSolarDateRec& ADate) const {
    CheckSolarDate(ADate);
    // N counts from solar 1881-01-30, the first day of lunar 1881, as day 1.
    const std::int32_t n = SolarDaysBeforeYear(ADate.Year) +
                           SolarDaysBeforeMonth(ADate.Year, ADate.Month) + ADate.Day - 29;
    // The year walk stops at the first year whose running total reaches N. LunarDaysBefore
    // holds the running totals; a lunar year averages 365.2422 days, so the year N falls in is
    // at most a step from that estimate. Invariant after the loops:
    // LunarDaysBefore[yearIndex] < N <= LunarDaysBefore[yearIndex + 1].
    int yearIndex = std::min((n - 1) * 10000 / 3652422, YearCount - 1);
    while (n > LunarDaysBefore[yearIndex + 1])
        ++yearIndex;
    while (n <= LunarDaysBefore[yearIndex])
        --yearIndex;
    // The month: no month is longer than 30 days, so day D of the year lies at position
    // (D - 1) / 30 or a step or two further on. MonthStart[p] < D <= MonthStart[p + 1] after the
    // loop.
    const TYearLayout& layout = YearLayouts[yearIndex];
    const std::int32_t day = n - LunarDaysBefore[yearIndex];
    int position = (day - 1) / 30;
    while (layout.MonthStart[position + 1] < day)
        ++position;
    return MakeLunarDate(static_cast<std::uint16_t>(FirstYear + yearIndex),
                         layout.MonthNumber[position],
                         static_cast<std::uint16_t>(day - layout.MonthStart[position]),
                         ((layout.LeapMask >> position) & 1) != 0);
}

TSolarDateRec TqzLunarDateConverter::LunarToSolar(const TLunarDateRec& ADate) const {
    using namespace std::chrono;
    CheckLunarDate(ADate);
    // N counts from solar 1881-01-01 as day 1; lunar 1881 begins 29 days later.
    const TYearLayout& layout = YearLayouts[ADate.Year - FirstYear];
    const std::int32_t n =
        LunarDaysBeforeYear(ADate.Year) +
        layout.MonthStart[PositionOf(layout, ADate.Month, ADate.IsLeapMonth) - 1] + ADate.Day + 29;
    // Walking the Gregorian years and months from 1881 lands on the day that <chrono>'s civil
    // calendar reaches by counting N - 1 days on from 1881-01-01.
    const year_month_day date{sys_days{year{1881} / January / 1} + days{n - 1}};
    return MakeSolarDate(static_cast<std::uint16_t>(static_cast<int>(date.year())),
                         static_cast<std::uint16_t>(static_cast<unsigned>(date.month())),
                         static_cast<std::uint16_t>(static_cast<unsigned>(date.day())));
}

std::uint16_t TqzLunarDateConverter::GetLunarDaysOfMonth(std::uint16_t AYear, std::uint16_t AMonth,
                                                         bool AIsLeapMonth) const {
    if (!InTable(AYear))
        return 0;
    const std::string_view row = RowOf(AYear);
    const char code = CodeAt(row, MonthIndexOf(AMonth, AIsLeapMonth, row));
    if (AIsLeapMonth && !IsLeapCode(code))
        return 0;
    return static_cast<std::uint16_t>(LengthOfCode(code));
}

bool TqzLunarDateConverter::InvalidMonthIndex(std::uint16_t AYear,
                                              std::int32_t AIndexOfMonth) const {
    if (AIndexOfMonth > MonthPositions || !InTable(AYear))
        return false;
    return IsMonthCode(CodeAt(RowOf(AYear), AIndexOfMonth));
}

bool TqzLunarDateConverter::GetLunarMonthFromMonthIndex(std::uint16_t AYear,
                                                        std::int32_t AIndexOfMonth,
                                                        std::uint16_t& AMonth,
                                                        bool& AIsLeapMonth) const {
    if (AIndexOfMonth > MonthPositions || AIndexOfMonth < 1 || !InTable(AYear))
        return false;
    const std::string_view row = RowOf(AYear);
    AMonth = static_cast<std::uint16_t>(AIndexOfMonth);
    AIsLeapMonth = IsLeapCode(CodeAt(row, AIndexOfMonth));
    for (std::int32_t position = 1; position <= AIndexOfMonth; ++position) {
        if (IsLeapCode(row[position - 1])) {
            AMonth = static_cast<std::uint16_t>(AIndexOfMonth - 1);
            break;
        }
    }
    return true;
}

TLunarDateRec TqzLunarDateConverter::SupportLunarStart() const {
    return MakeLunarDate(FirstYear, 1, 1, false);
}

TLunarDateRec TqzLunarDateConverter::SupportLunarEnd() const {
    return MakeLunarDate(LastYear, 12, GetLunarDaysOfMonth(LastYear, 12, false), false);
}

TSolarDateRec TqzLunarDateConverter::SupportSolarStart() const {
    return MakeSolarDate(1881, 1, 30);
}

TSolarDateRec TqzLunarDateConverter::SupportSolarEnd() const {
    return MakeSolarDate(2101, 1, 28);
}

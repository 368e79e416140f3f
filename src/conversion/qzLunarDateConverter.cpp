#include "conversion/qzLunarDateConverter.h"

#include "conversion/LunarMonthTable.h"

#include <chrono>
#include <cstring>
#include <fmt/format.h>
#include <iostream>

using namespace LunarTable;

namespace {

constexpr std::uint16_t SolarEndYear = 2101;

bool InTable(std::uint16_t AYear) {
    return AYear >= FirstYear && AYear <= LastYear;
}

// The 1-based position of ordinary month AMonth (1 to 12), or of its leap month, in a year:
// AMonth, one further on once a leap month has come before it, one more for the leap month.
constexpr std::int32_t PositionOf(const TLunarYear& AYear, std::uint16_t AMonth,
                                  bool AIsLeapMonth) {
    return AMonth + static_cast<std::int32_t>(LeapMonthAtOrBefore(AYear.LeapPosition, AMonth)) +
           static_cast<std::int32_t>(AIsLeapMonth);
}

// The converter's answer from its packed word (PackedSolarDate). GCC 12 builds the six-byte
// record of MakeSolarDate in memory with two 16-bit stores and reads it back in one 32-bit load,
// which the processor cannot forward (a stall, bench/README.md); built in one 64-bit register it
// costs nothing.
TSolarDateRec SolarDateOf(std::uint64_t APacked) {
    static_assert(sizeof(TSolarDateRec) == 6);
    TSolarDateRec date;
    std::memcpy(static_cast<void*>(&date), &APacked, sizeof date);
    return date;
}

// The same for a lunar answer (PackedLunarDate).
TLunarDateRec LunarDateOf(std::uint64_t APacked) {
    static_assert(sizeof(TLunarDateRec) == 8);
    TLunarDateRec date;
    std::memcpy(static_cast<void*>(&date), &APacked, sizeof date);
    return date;
}

// Throws the range error; out of line, so that the checks pass only the message's parts.
template <typename... TArgs>
[[noreturn, gnu::cold, gnu::noinline]] void RaiseRangeError(fmt::format_string<TArgs...> AFormat,
                                                            TArgs... AArgs) {
    throw ERangeError(fmt::vformat(AFormat, fmt::make_format_args(AArgs...)));
}

[[noreturn]] void RaiseOutOfRange() {
    RaiseRangeError("유효범위를 벗어 났습니다.(양력지원 일자: {0}~{1})", "1881-1-30", "2101-1-28");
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

namespace {

// The message of a solar date that SolarToLunar refuses.
[[noreturn, gnu::cold, gnu::noinline]] void RaiseSolarDateError(const TSolarDateRec& ADate) {
    // The range tests come first: 1881-01-00 is out of range, 2101-01-00 an invalid day.
    if (ADate.Year < FirstYear)
        RaiseOutOfRange();
    if (ADate.Year == FirstYear && ADate.Month == 1 && ADate.Day <= 29)
        RaiseOutOfRange();
    if (ADate.Year > SolarEndYear ||
        (ADate.Year == SolarEndYear && (ADate.Month > 1 || ADate.Day > 28)))
        RaiseOutOfRange();
    if (ADate.Month < 1 || ADate.Month > 12)
        RaiseRangeError("'{0}'월은 유효하지 않은 월입니다.", ADate.Month);
    const std::chrono::year_month_day_last last{
        std::chrono::year{ADate.Year},
        std::chrono::month_day_last{std::chrono::month{ADate.Month}}};
    if (ADate.Day < 1 || ADate.Day > static_cast<unsigned>(last.day()))
        RaiseRangeError("'{0}'일은 유효하지 않은 일자입니다.", ADate.Day);
    // SolarToLunar refuses only dates that one of the tests above refuses (the converter's
    // tests try every year, month and day around the range); this keeps the promise all the same.
    RaiseOutOfRange();
}

[[noreturn, gnu::cold, gnu::noinline]] void RaiseLunarDateError(const TLunarDateRec& ADate) {
    if (!InTable(ADate.Year))
        RaiseRangeError("유효범위를 벗어 났습니다.(음력지원 일자: {0}-01-01~{1}-12-31)", FirstYear,
                        LastYear);
    if (ADate.Month < 1 || ADate.Month > 12)
        RaiseRangeError("'{0}'월은 유효하지 않은 월입니다.", ADate.Month);
    if (ADate.Day < 1)
        RaiseRangeError("'{0}'일은 유효하지 않은 일자입니다.", ADate.Day);
    const std::int32_t index = MonthIndexOf(ADate.Year, ADate.Month, ADate.IsLeapMonth);
    if (LunarMonths[index].IsLeapMonth != ADate.IsLeapMonth)
        RaiseRangeError("음력 '{0}년 {1}월'은 윤달이 아닙니다.", ADate.Year, ADate.Month);
    // What is left of LunarToSolar's refusals: a day past the month's end.
    RaiseRangeError("음력 '{0}년 {1}월{4}'은 '{3}일' 까지 있습니다.('{2}일'은 유효하지 않습니다.)",
                    ADate.Year, ADate.Month, ADate.Day, LengthOfMonth(index),
                    ADate.IsLeapMonth ? "(윤달)" : "");
}

} // namespace

TLunarDateRec TqzLunarDateConverter::SolarToLunar(const TSolarDateRec& ADate) const {
    const std::uint64_t answer = PackedLunarOf(ADate.Year, ADate.Month, ADate.Day);
    if (answer == 0) [[unlikely]]
        RaiseSolarDateError(ADate);
    return LunarDateOf(answer);
}

TSolarDateRec TqzLunarDateConverter::LunarToSolar(const TLunarDateRec& ADate) const {
    const std::uint64_t answer =
        PackedSolarOf(ADate.Year, ADate.Month, ADate.Day, ADate.IsLeapMonth);
    if (answer == 0) [[unlikely]]
        RaiseLunarDateError(ADate);
    return SolarDateOf(answer);
}

std::uint16_t TqzLunarDateConverter::GetLunarDaysOfMonth(std::uint16_t AYear, std::uint16_t AMonth,
                                                         bool AIsLeapMonth) const {
    if (!InTable(AYear))
        return 0;
    const TLunarYear& year = LunarYears[AYear - FirstYear];
    if (AIsLeapMonth && year.LeapPosition != AMonth + 1)
        return 0;
    const std::int32_t position = PositionOf(year, AMonth, AIsLeapMonth);
    // A position that holds no month answers 30: only a short month's code answers 29.
    if (position < 1 || position > LunarYears[AYear - FirstYear + 1].FirstMonth - year.FirstMonth)
        return 30;
    return static_cast<std::uint16_t>(LengthOfMonth(year.FirstMonth + position - 1));
}

bool TqzLunarDateConverter::InvalidMonthIndex(std::uint16_t AYear,
                                              std::int32_t AIndexOfMonth) const {
    if (!InTable(AYear))
        return false;
    const std::int32_t monthsOfYear =
        LunarYears[AYear - FirstYear + 1].FirstMonth - LunarYears[AYear - FirstYear].FirstMonth;
    return AIndexOfMonth >= 1 && AIndexOfMonth <= monthsOfYear;
}

bool TqzLunarDateConverter::GetLunarMonthFromMonthIndex(std::uint16_t AYear,
                                                        std::int32_t AIndexOfMonth,
                                                        std::uint16_t& AMonth,
                                                        bool& AIsLeapMonth) const {
    if (AIndexOfMonth > MonthPositions || AIndexOfMonth < 1 || !InTable(AYear))
        return false;
    // Past the leap month, position P holds month P - 1.
    const int leapPosition = LunarYears[AYear - FirstYear].LeapPosition;
    AMonth = static_cast<std::uint16_t>(AIndexOfMonth -
                                        (LeapMonthAtOrBefore(leapPosition, AIndexOfMonth) ? 1 : 0));
    AIsLeapMonth = leapPosition == AIndexOfMonth;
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

std::string UnsupportedYearMessage(std::uint16_t AYear, std::uint16_t AFirst, std::uint16_t ALast) {
    return fmt::format("'{0}'년도는 지원하지 않습니다.\r\n(지원기간: {1}년 ~ {2}년)", AYear, AFirst,
                       ALast);
}

#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

// The lunar months of every year from 1881 to 2100; private to the converter and to the batch
// conversion, which compiles the converter's two directions into its loop.
//
// Each row holds 13 codes in calendar order: '1' a short (29-day) ordinary month, '2' a long
// (30-day) ordinary month, '3' a short leap month, '4' a long leap month, '0' no month. A leap
// month stands right after the ordinary month whose number it carries; a year without one has
// '0' in its 13th place.
//
// The rows follow the lunar calendar of the Korea Astronomy and Space Science Institute (KASI).
namespace LunarTable {

constexpr int FirstYear = 1881;
constexpr int LastYear = 2100;
constexpr int YearCount = LastYear - FirstYear + 1;
constexpr int MonthPositions = 13;

// clang-format off
constexpr std::array<std::string_view, YearCount> LunarMonthTable = {
    "1212122322121", "1212121221220", "1121121222120", "2112132122122", "2112112121220",  // 1881-1885
    "2121211212120", "2212321121212", "2122121121210", "2122121212120", "1232122121212",  // 1886-1890
    "1212121221220", "1121123221222", "1121121212220", "1212112121220", "2121231212121",  // 1891-1895
    "2221211212120", "1221212121210", "2123221212121", "2121212212120", "1211212232212",  // 1896-1900
    "1211212122210", "2121121212220", "1212132112212", "2212112112210", "2212211212120",  // 1901-1905
    "1221412121212", "1212122121210", "2112212122120", "1231212122212", "1211212122210",  // 1906-1910
    "2121123122122", "2121121122120", "2212112112120", "2212231212112", "2122121212120",  // 1911-1915
    "1212122121210", "2132122122121", "2112121222120", "1211212322122", "1211211221220",  // 1916-1920
    "2121121121220", "2122132112122", "1221212121120", "2121221212110", "2122321221212",  // 1921-1925
    "1121212212210", "2112121221220", "1231211221222", "1211211212220", "1221123121221",  // 1926-1930
    "2221121121210", "2221212112120", "1221241212112", "1212212212120", "1121212212210",  // 1931-1935
    "2114121212221", "2112112122210", "2211211412212", "2211211212120", "2212121121210",  // 1936-1940
    "2212214112121", "2122122121120", "1212122122120", "1121412122122", "1121121222120",  // 1941-1945
    "2112112122120", "2231211212122", "2121211212120", "2212121321212", "2122121121210",  // 1946-1950
    "2122121212120", "1212142121212", "1211221221220", "1121121221220", "2114112121222",  // 1951-1955
    "1212112121220", "2121211232122", "1221211212120", "1221212121210", "2121223212121",  // 1956-1960
    "2121212212120", "1211212212210", "2121321212221", "2121121212220", "1212112112220",  // 1961-1965
    "1223211211221", "2212211212120", "1221212321212", "1212122121210", "2112212122120",  // 1966-1970
    "1211232122212", "1211212122210", "2121121122210", "2212312112212", "2212112112120",  // 1971-1975
    "2212121232112", "2122121212110", "2212122121210", "2112124122121", "2112121221220",  // 1976-1980
    "1211211221220", "2121321122122", "2121121121220", "2122112112322", "1221212112120",  // 1981-1985
    "1221221212110", "2122123221212", "1121212212210", "2112121221220", "1211231221222",  // 1986-1990
    "1211211212220", "1221121121220", "1223212112121", "2221212112120", "1221221232112",  // 1991-1995
    "1212212122120", "1121212212210", "2112132212221", "2112112122210", "2211211212210",  // 1996-2000
    "2221321121212", "2212121121210", "2212212112120", "1232212121212", "1212122122110",  // 2001-2005
    "2121212322122", "1121121222120", "2112112122120", "2211231212122", "2121211212120",  // 2006-2010
    "2122121121210", "2124212112121", "2122121212120", "1212121223212", "1211212221210",  // 2011-2015
    "2121121221220", "1212132121222", "1212112121220", "2121211212120", "2122321121212",  // 2016-2020
    "1221212121210", "2121221212120", "1232121221212", "1211212212210", "2121123212221",  // 2021-2025
    "2121121212220", "1212112112220", "1221231211221", "2212211211220", "1212212121210",  // 2026-2030
    "2123212212121", "2112122122120", "1211212122232", "1211212122210", "2121121122120",  // 2031-2035
    "2212114112212", "2212112112120", "2212121211210", "2212232121211", "2122122121210",  // 2036-2040
    "2112122122120", "1231212122122", "1211211221220", "2121121321222", "2121121121220",  // 2041-2045
    "2122112112120", "2122141211212", "1221221212110", "2121221221210", "2114121221221",  // 2046-2050
    "2112121212220", "1211211232222", "1211211212220", "1221121121220", "1221214112121",  // 2051-2055
    "2221212112120", "1221212211210", "2121421212211", "2121212212210", "2112112212220",  // 2056-2060
    "1213211212221", "2211211212210", "2212121321212", "2212121121210", "2212212112120",  // 2061-2065
    "1212232121212", "1212122121210", "2121212122120", "2112312122212", "2112112122120",  // 2066-2070
    "2211211232122", "2121211212120", "2122121121210", "2122123212121", "2121221212120",  // 2071-2075
    "1212121221210", "2121321222121", "2121121221220", "1212112121220", "2123211212122",  // 2076-2080
    "2121211211220", "1222121321212", "1221212121210", "2121221212120", "1211241221212",  // 2081-2085
    "1211212212210", "2121121212220", "1212312112222", "1212112112210", "2221211231221",  // 2086-2090
    "2212121211220", "1212212121210", "2121214212121", "2112122122120", "1211212122210",  // 2091-2095
    "2121321212212", "2121121122120", "2212112112210", "2223211211212", "2212121211210",  // 2096-2100
};
// clang-format on

constexpr bool IsLeapCode(char ACode) {
    return ACode == '3' || ACode == '4';
}
constexpr bool IsShortCode(char ACode) {
    return ACode == '1' || ACode == '3';
}
constexpr bool IsMonthCode(char ACode) {
    return ACode >= '1' && ACode <= '4';
}
// The days a code stands for inside a year's total: '0' counts nothing.
constexpr std::int32_t DaysOfCode(char ACode) {
    return IsShortCode(ACode) ? 29 : (IsMonthCode(ACode) ? 30 : 0);
}

constexpr std::int32_t SumOfRow(std::string_view ARow) {
    std::int32_t sum = 0;
    for (char code : ARow)
        sum += DaysOfCode(code);
    return sum;
}

// The length of every lunar year, derived from its row.
constexpr std::array<std::int32_t, YearCount> LunarYearDays = [] {
    std::array<std::int32_t, YearCount> days{};
    for (int i = 0; i < YearCount; ++i)
        days[i] = SumOfRow(LunarMonthTable[i]);
    return days;
}();

// LunarDaysBefore[i] is the number of days from lunar 1881-01-01 to the first day of the year
// 1881 + i; the last entry is the length of the whole table, which the checks below hold
// against the range's solar ends.
constexpr std::array<std::int32_t, YearCount + 1> LunarDaysBefore = [] {
    std::array<std::int32_t, YearCount + 1> before{};
    for (int i = 0; i < YearCount; ++i)
        before[i + 1] = before[i] + LunarYearDays[i];
    return before;
}();

// True when a row's leap month, at ALeapPosition (0 for none), stands at or before APosition
// (1-based). One unsigned compare, no branch: 0 - 1 wraps to the largest value.
constexpr bool LeapMonthAtOrBefore(int ALeapPosition, int APosition) {
    return static_cast<unsigned>(ALeapPosition - 1) < static_cast<unsigned>(APosition);
}

// Every lunar month of the table in calendar order, with the day on which it begins counted
// from 0 at lunar 1881-01-01; one entry more marks the day after the table's end, so that a
// month's length is the next month's start less its own.
struct TLunarMonth {
    std::int32_t Start;
    std::uint16_t Year;
    std::uint8_t Month;
    bool IsLeapMonth;
};

constexpr int MonthCount = [] {
    int count = 0;
    for (std::string_view row : LunarMonthTable)
        for (char code : row)
            count += IsMonthCode(code) ? 1 : 0;
    return count;
}();

constexpr std::array<TLunarMonth, MonthCount + 1> LunarMonths = [] {
    std::array<TLunarMonth, MonthCount + 1> months{};
    int next = 0;
    std::int32_t start = 0;
    for (int i = 0; i < YearCount; ++i) {
        std::uint8_t number = 0;
        for (char code : LunarMonthTable[i]) {
            if (code == '1' || code == '2')
                ++number; // a leap month keeps the number of the month before it
            if (!IsMonthCode(code))
                continue;
            months[next++] = {start, static_cast<std::uint16_t>(FirstYear + i), number,
                              IsLeapCode(code)};
            start += DaysOfCode(code);
        }
    }
    months[next] = {start, FirstYear + YearCount, 1, false};
    return months;
}();

// The length of LunarMonths' entry AIndex: 29 or 30 days.
constexpr std::int32_t LengthOfMonth(int AIndex) {
    return LunarMonths[AIndex + 1].Start - LunarMonths[AIndex].Start;
}

// The index in LunarMonths of the month that holds day ADay (0 or later) of the day count. A
// lunar month lasts 29.53 days on average, and no month of the table begins more than a day and
// a half from where that mean puts it; so the number of mean months up to half a month after
// the day names the month that holds it or the one after, and the month's start tells which.
// The division by the mean month is one multiplication by its reciprocal in 32-bit fixed point.
constexpr std::uint64_t PerMeanLunarMonth = (std::uint64_t{1} << 32) * 100'000 / 2'953'059;

constexpr std::int32_t MonthHolding(std::int32_t ADay) {
    const auto guess = static_cast<std::int32_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ADay + 15)) * PerMeanLunarMonth) >>
        32);
    return guess - (ADay < LunarMonths[guess].Start ? 1 : 0);
}

static_assert([] {
    // The guess grows with the day, so the first and the last day of every month show it right
    // for all of them.
    for (int i = 0; i < MonthCount; ++i)
        if (MonthHolding(LunarMonths[i].Start) != i ||
            MonthHolding(LunarMonths[i + 1].Start - 1) != i)
            return false;
    return true;
}());

// Where a year's months stand in LunarMonths, and where its leap month stands in its row
// (1-based; 0 for a year without one). Position p of the year's row is LunarMonths' entry
// FirstMonth + p - 1.
struct TLunarYear {
    std::uint16_t FirstMonth;
    std::uint8_t LeapPosition;
};

constexpr std::array<TLunarYear, YearCount + 1> LunarYears = [] {
    std::array<TLunarYear, YearCount + 1> years{};
    int month = 0;
    for (int i = 0; i <= YearCount; ++i) {
        years[i].FirstMonth = static_cast<std::uint16_t>(month);
        for (; month < MonthCount && LunarMonths[month].Year == FirstYear + i; ++month)
            if (LunarMonths[month].IsLeapMonth)
                years[i].LeapPosition = static_cast<std::uint8_t>(month - years[i].FirstMonth + 1);
    }
    return years;
}();

// OrdinaryMonths[(year - 1881) * 12 + month - 1] is the index in LunarMonths of ordinary month
// `month` of a lunar year; the year's leap month, where it has one, is the entry right after the
// ordinary month whose number it carries.
constexpr int OrdinaryMonthCount = YearCount * 12;

constexpr std::array<std::uint16_t, OrdinaryMonthCount> OrdinaryMonths = [] {
    std::array<std::uint16_t, OrdinaryMonthCount> indexes{};
    for (int i = 0; i < MonthCount; ++i)
        if (!LunarMonths[i].IsLeapMonth)
            indexes[(LunarMonths[i].Year - FirstYear) * 12 + LunarMonths[i].Month - 1] =
                static_cast<std::uint16_t>(i);
    return indexes;
}();

// The index in LunarMonths of month AMonth (1 to 12) of lunar year AYear of the table, or of its
// leap month. A leap month is the entry after its ordinary month; where the year has none after
// this month, that entry is an ordinary month (or the mark after the table's end), which a look
// at the entry's leap flag refuses.
constexpr int MonthIndexOf(std::uint32_t AYear, std::uint32_t AMonth, bool AIsLeapMonth) {
    return OrdinaryMonths[(AYear - FirstYear) * 12 + AMonth - 1] + AIsLeapMonth;
}

// Lunar 1881-01-01, day 0 of LunarMonths' day count.
constexpr std::chrono::sys_days TableStartDay{std::chrono::year{1881} / std::chrono::January / 30};

// The solar side of the same day count: every solar month from January 1881 through December
// 2101, month i being (year - 1881) * 12 + month - 1, with the day count of its first day; one
// entry more, January 2102, makes a month's length the next month's start less its own. Built
// from the civil calendar of <chrono>; the converter's tests hold every entry against it.
struct TSolarMonth {
    std::int32_t Start;
    std::uint16_t Year;
    std::uint16_t Month;
};

constexpr int SolarYearCount = YearCount + 1;
constexpr int SolarMonthCount = SolarYearCount * 12;

constexpr std::array<TSolarMonth, SolarMonthCount + 1> SolarMonths = [] {
    using namespace std::chrono;
    std::array<TSolarMonth, SolarMonthCount + 1> months{};
    for (int i = 0; i <= SolarMonthCount; ++i) {
        const auto yearNumber = static_cast<std::uint16_t>(FirstYear + i / 12);
        const auto monthNumber = static_cast<std::uint16_t>(i % 12 + 1);
        const sys_days first{year{yearNumber} / month{monthNumber} / day{1}};
        months[i] = {static_cast<std::int32_t>((first - TableStartDay).count()), yearNumber,
                     monthNumber};
    }
    return months;
}();

// The solar month (an index of SolarMonths) that holds day ADay (0 or later) of the day
// count, found as MonthHolding finds a lunar one: a solar month lasts 146,097 / 4,800 days on
// average (400 years of 4,800 months), no month begins more than three days from where that mean
// puts it, so the mean months up to a month and a half after the day name the month or the next.
constexpr std::uint64_t PerMeanSolarMonth = (std::uint64_t{1} << 32) * 4'800 / 146'097;

constexpr std::uint32_t SolarMonthHolding(std::int32_t ADay) {
    const auto guess = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ADay + 45)) * PerMeanSolarMonth) >>
        32);
    return guess - (ADay < SolarMonths[guess].Start ? 1 : 0);
}

static_assert([] {
    // As for MonthHolding: the guess grows with the day, so every month's first and last day
    // of the table's range show it right for all of its days.
    for (std::uint32_t i = 0; i < SolarMonthCount; ++i) {
        const std::int32_t first = std::max(SolarMonths[i].Start, 0);
        const std::int32_t last =
            std::min(SolarMonths[i + 1].Start - 1, LunarMonths[MonthCount].Start);
        if (first <= last && (SolarMonthHolding(first) != i || SolarMonthHolding(last) != i))
            return false;
    }
    return true;
}());

// The solar answer of every lunar month's days, for LunarToSolar, in the form the converter
// returns it: the year in bits 0-15, the month in bits 16-31 and the day in bits 32-47 of one
// 64-bit word. Day d of a lunar month lies d - 1 days after its first day. While that stays in
// the solar month of the first day, the answer is Answers[0] with d - 1 added to its day; from
// the Turns[0]-th day on, it is Answers[1] with d - 1 added, Answers[1] being the next solar
// month's first day less Turns[0] days (modulo 2^64: the borrow out of the day's field comes
// back when the days are added); and from Turns[1] on, Answers[2], the month after that, in the
// same way. The third is needed only for a 30-day month that begins on 31 January of a common
// year (31 January, all of February, 1 March); elsewhere Turns[1] lies past the month's end.
// Two comparisons answer every day without a search or a branch; the check below holds every
// day of the table against SolarMonths.
struct TLunarMonthOnSolar {
    std::array<std::uint64_t, 3> Answers;
    std::array<std::uint8_t, 2> Turns;
    // The month's own length and leap flag, as in LunarMonths: LunarToSolar checks a date with
    // them, so that it reads one entry of one table.
    std::uint8_t Length;
    bool IsLeapMonth;
};

constexpr std::uint64_t PackedSolarDate(std::uint32_t AYear, std::uint32_t AMonth,
                                        std::uint32_t ADay) {
    return AYear | (std::uint64_t{AMonth} << 16) | (std::uint64_t{ADay} << 32);
}

// As in LunarMonths, one entry more stands after the last month: a leap month asked for after
// the table's last ordinary month lands on it. Of length 0 and no leap month, it refuses every
// day, and the error's message is read from LunarMonths' own mark.
constexpr std::array<TLunarMonthOnSolar, MonthCount + 1> LunarMonthsOnSolar = [] {
    std::array<TLunarMonthOnSolar, MonthCount + 1> months{};
    for (int i = 0; i < MonthCount; ++i) {
        const std::int32_t start = LunarMonths[i].Start;
        const std::uint32_t solar = SolarMonthHolding(start);
        const TSolarMonth& first = SolarMonths[solar];
        TLunarMonthOnSolar& month = months[i];
        month.Length = static_cast<std::uint8_t>(LengthOfMonth(i));
        month.IsLeapMonth = LunarMonths[i].IsLeapMonth;
        month.Answers[0] = PackedSolarDate(first.Year, first.Month,
                                           static_cast<std::uint32_t>(start - first.Start + 1));
        for (int turn = 0; turn < 2; ++turn) {
            const TSolarMonth& next = SolarMonths[solar + 1 + turn];
            const auto days = static_cast<std::uint64_t>(next.Start - start);
            month.Turns[turn] = static_cast<std::uint8_t>(std::min<std::uint64_t>(days, 255));
            month.Answers[turn + 1] = PackedSolarDate(next.Year, next.Month, 1) - (days << 32);
        }
    }
    return months;
}();

// The answer of day AOffset + 1 of lunar month AMonth. The solar month is picked by index
// rather than by branches: which of them a day falls in follows no pattern that a predictor
// could learn.
constexpr std::uint64_t PackedSolarAnswer(const TLunarMonthOnSolar& AMonth, std::int32_t AOffset) {
    const int past = (AOffset >= AMonth.Turns[0]) + (AOffset >= AMonth.Turns[1]);
    return AMonth.Answers[past] + (static_cast<std::uint64_t>(AOffset) << 32);
}

static_assert([] {
    // Every day of every month answers as the day count through SolarMonths does. Between two
    // turns both sides move on by one day a day within one solar month, so the first and the
    // last day of each stretch stand for all of its days (which keeps the check within every
    // compiler's limit of steps).
    const auto answersRight = [](int AMonth, std::int32_t AOffset) {
        const std::int32_t day = LunarMonths[AMonth].Start + AOffset;
        const TSolarMonth& solar = SolarMonths[SolarMonthHolding(day)];
        return PackedSolarAnswer(LunarMonthsOnSolar[AMonth], AOffset) ==
               PackedSolarDate(solar.Year, solar.Month,
                               static_cast<std::uint32_t>(day - solar.Start + 1));
    };
    for (int i = 0; i < MonthCount; ++i) {
        const std::int32_t last = LengthOfMonth(i) - 1;
        const TLunarMonthOnSolar& month = LunarMonthsOnSolar[i];
        for (const std::int32_t offset : {0, month.Turns[0] - 1, int{month.Turns[0]},
                                          month.Turns[1] - 1, int{month.Turns[1]}, last})
            if (offset >= 0 && offset <= last && !answersRight(i, offset))
                return false;
    }
    return true;
}());

// The other direction in the same way: the lunar answer of every day of every solar month, for
// SolarToLunar, in the form the converter returns it: TLunarDateRec's fields in one 64-bit word,
// the year in bits 0-15, the month in bits 16-31, the day in bits 32-47 and the leap flag in bit
// 48. Day d of solar month i is Answers[0] with d - 1 added to its day, Answers[0] being the
// lunar date of the month's first day (modulo 2^64, as above: before the table's first day, in
// January 1881, its day is below 1); from the Turns[0]-th day on it is Answers[1], the next lunar
// month's first day less Turns[0] days, and from Turns[1] on, Answers[2]. A solar month touches
// three lunar months when its first day is the last of one and a 29-day month follows (31 days:
// 1 + 29 + 1). The days of the table's range are days First to First + Count - 1: all of a month
// but January 1881 (from the 30th) and January 2101 (to the 28th); the months after that have
// none. The entry is indexed as SolarMonths is, (year - 1881) * 12 + month - 1.
struct TSolarMonthOnLunar {
    std::array<std::uint64_t, 3> Answers;
    std::array<std::uint8_t, 2> Turns;
    std::uint8_t First;
    std::uint8_t Count;
};

constexpr std::uint64_t PackedLunarDate(std::uint32_t AYear, std::uint32_t AMonth,
                                        std::uint32_t ADay, bool AIsLeapMonth) {
    return AYear | (std::uint64_t{AMonth} << 16) | (std::uint64_t{ADay} << 32) |
           (std::uint64_t{AIsLeapMonth} << 48);
}

constexpr std::array<TSolarMonthOnLunar, SolarMonthCount> SolarMonthsOnLunar = [] {
    constexpr std::int32_t tableDays = LunarMonths[MonthCount].Start;
    std::array<TSolarMonthOnLunar, SolarMonthCount> months{};
    for (int i = 0; i < SolarMonthCount; ++i) {
        const std::int32_t start = SolarMonths[i].Start;
        const std::int32_t first = std::max(start, 0);
        const std::int32_t end = std::min(SolarMonths[i + 1].Start, tableDays);
        TSolarMonthOnLunar& month = months[i];
        if (first >= end)
            continue; // no day of the range: Count 0 refuses every day
        month.First = static_cast<std::uint8_t>(first - start + 1);
        month.Count = static_cast<std::uint8_t>(end - first);
        const int lunar = MonthHolding(first);
        for (int k = 0; k < 3; ++k) {
            if (lunar + k > MonthCount)
                break;
            const TLunarMonth& holding = LunarMonths[lunar + k];
            const auto days = static_cast<std::uint64_t>(holding.Start - start);
            month.Answers[k] =
                PackedLunarDate(holding.Year, holding.Month, 1, holding.IsLeapMonth) - (days << 32);
            if (k > 0)
                month.Turns[k - 1] = static_cast<std::uint8_t>(std::min<std::uint64_t>(days, 255));
        }
        if (lunar + 2 > MonthCount)
            month.Turns[1] = 255;
        if (lunar + 1 > MonthCount)
            month.Turns[0] = 255;
    }
    return months;
}();

// The answer of day AOffset + 1 of solar month AMonth, picked by index as PackedSolarAnswer
// picks it.
constexpr std::uint64_t PackedLunarAnswer(const TSolarMonthOnLunar& AMonth, std::int32_t AOffset) {
    const int past = (AOffset >= AMonth.Turns[0]) + (AOffset >= AMonth.Turns[1]);
    return AMonth.Answers[past] + (static_cast<std::uint64_t>(AOffset) << 32);
}

static_assert([] {
    // Every day of the range answers as the day count through LunarMonths does; as above, the
    // first and the last day of each stretch between turns stand for all of its days.
    const auto answersRight = [](int AMonth, std::int32_t AOffset) {
        const std::int32_t day = SolarMonths[AMonth].Start + AOffset;
        const TLunarMonth& lunar = LunarMonths[MonthHolding(day)];
        return PackedLunarAnswer(SolarMonthsOnLunar[AMonth], AOffset) ==
               PackedLunarDate(lunar.Year, lunar.Month,
                               static_cast<std::uint32_t>(day - lunar.Start + 1),
                               lunar.IsLeapMonth);
    };
    std::int32_t days = 0;
    for (int i = 0; i < SolarMonthCount; ++i) {
        const TSolarMonthOnLunar& month = SolarMonthsOnLunar[i];
        days += month.Count;
        const std::int32_t first = month.First - 1;
        const std::int32_t last = first + month.Count - 1;
        for (const std::int32_t offset : {first, month.Turns[0] - 1, int{month.Turns[0]},
                                          month.Turns[1] - 1, int{month.Turns[1]}, last})
            if (month.Count > 0 && offset >= first && offset <= last && !answersRight(i, offset))
                return false;
    }
    return days == LunarMonths[MonthCount].Start; // every day of the range, once
}());

// The converter's two directions on packed answers (PackedLunarDate, PackedSolarDate): the
// answer, or 0 for a date that the converter refuses (every answer has a year, so none is 0).
// The converter raises its messages for the 0; a loop that converts in bulk compiles these in
// and sends a refused date the converter's way. A year and month of the table, then the rest of
// the date: two branches that the common case always passes. The differences wrap to large
// unsigned numbers below their lower bounds.
constexpr std::uint64_t PackedLunarOf(std::uint32_t AYear, std::uint32_t AMonth,
                                      std::uint32_t ADay) {
    // The solar month, the lunar month that holds the day within it, the day within that.
    const std::uint32_t yearIndex = AYear - FirstYear;
    const std::uint32_t monthIndex = AMonth - 1;
    if (yearIndex >= SolarYearCount || monthIndex >= 12) [[unlikely]]
        return 0;
    const TSolarMonthOnLunar& month = SolarMonthsOnLunar[yearIndex * 12 + monthIndex];
    if (ADay - month.First >= month.Count) [[unlikely]]
        return 0;
    return PackedLunarAnswer(month, static_cast<std::int32_t>(ADay - 1));
}

constexpr std::uint64_t PackedSolarOf(std::uint32_t AYear, std::uint32_t AMonth, std::uint32_t ADay,
                                      bool AIsLeapMonth) {
    // The lunar month, the solar month that holds the day within it, the day within that.
    const std::uint32_t yearIndex = AYear - FirstYear;
    const std::uint32_t monthIndex = AMonth - 1;
    if (yearIndex >= YearCount || monthIndex >= 12) [[unlikely]]
        return 0;
    const TLunarMonthOnSolar& month = LunarMonthsOnSolar[MonthIndexOf(AYear, AMonth, AIsLeapMonth)];
    if (month.IsLeapMonth != AIsLeapMonth || ADay - 1 >= month.Length) [[unlikely]]
        return 0;
    return PackedSolarAnswer(month, static_cast<std::int32_t>(ADay - 1));
}

static_assert(LunarMonthTable[0] == "1212122322121" && LunarMonthTable[YearCount - 1].size() == 13);
// Lunar 1881-01-01 is solar 1881-01-30, lunar 2100-12-29 is solar 2101-01-28: 80,352 days.
static_assert(LunarDaysBefore[YearCount] == 80352);
static_assert(LunarMonths[MonthCount].Start == LunarDaysBefore[YearCount]);

} // namespace LunarTable

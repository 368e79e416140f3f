#pragma once

#include <chrono>
#include <cstdint>

// A date of the solar (Gregorian) calendar.
struct TSolarDateRec {
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t Day = 0;

    friend bool operator==(const TSolarDateRec&, const TSolarDateRec&) = default;
};

// A date of the Korean lunar calendar. A leap month carries the number of the ordinary month
// that it follows, with IsLeapMonth set.
struct TLunarDateRec {
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t Day = 0;
    bool IsLeapMonth = false;

    friend bool operator==(const TLunarDateRec&, const TLunarDateRec&) = default;
};

// The mark before the month of a leap-month date: "윤4월".
inline constexpr const char* LeapMonthMark = "윤";

// Which lunar days a lunar calendar shows, and how it labels them.
enum TLunarDaysDisplayType : std::uint8_t {
    lddt5 = 0,  // 1, 5, 10, 15, 20, 25 and the last day, numeric labels
    lddt10 = 1, // 1, 10, 20 and the last day
    lddt15 = 2, // 1, 15 and the last day
    lddtKor = 3 // as lddt5, with Korean names for the 1st, the 15th and the last day
};

// A solar date as one number that sorts as the dates do (20270204).
constexpr std::uint32_t SolarDateKey(const TSolarDateRec& ADate) {
    return (ADate.Year * 100u + ADate.Month) * 100u + ADate.Day;
}

// Build the records from their parts; nothing is checked here.
constexpr TSolarDateRec MakeSolarDate(std::uint16_t AYear, std::uint16_t AMonth,
                                      std::uint16_t ADay) {
    return TSolarDateRec{AYear, AMonth, ADay};
}

constexpr TLunarDateRec MakeLunarDate(std::uint16_t AYear, std::uint16_t AMonth, std::uint16_t ADay,
                                      bool AIsLeapMonth) {
    return TLunarDateRec{AYear, AMonth, ADay, AIsLeapMonth};
}

// The day value that stands for the last day of a lunar month, whether it has 29 or 30 days:
// in the display-day lists and in stored anniversaries. It is replaced by the month's length
// before a date is converted.
inline constexpr std::uint16_t LastDayOfMonth = 99;

// A solar date as a count of days and back, for stepping through days and comparing them. The
// date must be a real one.
constexpr std::chrono::sys_days DayCountOf(const TSolarDateRec& ADate) {
    return std::chrono::sys_days(std::chrono::year_month_day(
        std::chrono::year(ADate.Year), std::chrono::month(ADate.Month), std::chrono::day(ADate.Day)));
}

constexpr TSolarDateRec SolarDateOfDayCount(std::chrono::sys_days ADays) {
    const std::chrono::year_month_day date(ADays);
    return MakeSolarDate(static_cast<std::uint16_t>(static_cast<int>(date.year())),
                         static_cast<std::uint16_t>(static_cast<unsigned>(date.month())),
                         static_cast<std::uint16_t>(static_cast<unsigned>(date.day())));
}

// The solar date ADays after ADate (before it for a negative number).
constexpr TSolarDateRec AddDays(const TSolarDateRec& ADate, int ADays) {
    return SolarDateOfDayCount(DayCountOf(ADate) + std::chrono::days(ADays));
}

// The day of the week of a real solar date: 0 for Sunday to 6 for Saturday.
constexpr int WeekdayOf(const TSolarDateRec& ADate) {
    return static_cast<int>(std::chrono::weekday(DayCountOf(ADate)).c_encoding());
}

// The number of days of a solar month.
constexpr std::uint16_t SolarMonthLength(std::uint16_t AYear, std::uint16_t AMonth) {
    return static_cast<std::uint16_t>(static_cast<unsigned>(
        std::chrono::year_month_day_last(std::chrono::year(AYear),
                                         std::chrono::month_day_last(std::chrono::month(AMonth)))
            .day()));
}

// The days from AFrom to ATo: 0 for the same day, negative when ATo comes first.
constexpr int DaysBetween(const TSolarDateRec& AFrom, const TSolarDateRec& ATo) {
    return static_cast<int>((DayCountOf(ATo) - DayCountOf(AFrom)).count());
}

#pragma once

#include "conversion/CalendarCommons.h"

#include <string>
#include <string_view>

class TCalendarFacts;
class TSpecifiedDataList;
class TqzLunarDateConverter;

// What a panel or a prompt shows of a day, each part as it is printed, empty when the day has
// none.
struct TTodayParts {
    std::string Lunar; // "음력 11.10", "음력 윤6.1"
    std::string Ganji; // "병오년 경자월 병인일"
    std::string Term;  // the day's term, "동지", else the next within a week, "동지 D-4"
    bool TermIsToday = false;
    std::string Holiday; // the day's holidays, "어린이날, 부처님오신날"
    std::string Next; // the next family day within 30 days: "할아버지 제사 D-6", "어머니 생신 오늘"
};

// The environment variable that puts roruv and the tray on a day of the tests' own
// (YYYY-MM-DD) instead of the clock's; only the tests set it.
inline constexpr const char* FixedTodayVariable = "RORUV_TODAY";

// How far ahead the next term and the next family day are looked for.
inline constexpr int TodayTermDays = 7;
inline constexpr int TodayFamilyDays = 30;

// The parts of AToday. The family day is the record's text without the year's count, so that
// the line stays short; of several on the nearest day, the first in list order.
TTodayParts TodayParts(const TSolarDateRec& AToday, const TCalendarFacts& AFacts,
                       const TSpecifiedDataList& ADataList,
                       const TqzLunarDateConverter& AConverter);

// The line: the lunar date, then the day's holiday or term or else the next term, then the next
// family day, joined by " · ": "음력 11.10 · 동지 D-4 · 할아버지 제사 D-6".
std::string TodayLine(const TTodayParts& AParts);

// The parts put into AFormat, where {lunar}, {ganji}, {term}, {holiday} and {next} stand for
// them and {{ and }} for the braces. Raises Exception with a Korean message that shows the
// format for any other name or a brace left open.
std::string FormatToday(const TTodayParts& AParts, std::string_view AFormat);

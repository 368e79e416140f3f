#pragma once

#include "anniversaries/AnniversaryOccurrences.h"
#include "conversion/CalendarCommons.h"
#include "conversion/SolarTerms.h"
#include "facts/Ganji.h"
#include "facts/Holidays.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TSpecifiedData;
class TSpecifiedDataList;

// Everything a Korean calendar prints for one solar day.
struct TDayFacts {
    TSolarDateRec Solar;
    int Weekday = 0; // 0 Sunday to 6 Saturday
    TLunarDateRec Lunar;
    TGanji Ganji;
    std::string_view Zodiac;           // "양띠", by the lunar year
    std::optional<TSolarTerm> Term;    // the term whose Korean date this is
    std::vector<std::string> Holidays; // names, "대체공휴일(설날)" for a substitute
    // Those falling this day, in list order, each with its title of the year ("어머니 생신 (칠순
    // · 만 69세)"); a 입제 on its eve, with the lunar date of its 기일.
    std::vector<TAnniversaryOccurrence> Anniversaries;

    bool IsHoliday() const { return !Holidays.empty(); }
    std::string_view WeekdayName() const; // "일" to "토"
};

// "일" (Sunday) to "토" (Saturday).
std::string_view WeekdayName(int AWeekday);

// Where the 손, the wandering spirit that follows the lunar day, stands: east on days ending in 1
// and 2, south on 3 and 4, west on 5 and 6, north on 7 and 8, and nowhere on days ending in 9 and
// 0, the 손없는날 families choose for a move.
enum class TSonDirection { None, East, South, West, North };

// The 손 of a lunar day, 1 to 30. None for any other number, which names no lunar day.
TSonDirection SonDirection(int ALunarDay);
// "동쪽", "남쪽", "서쪽", "북쪽"; "없음" for none.
std::string_view SonDirectionName(TSonDirection ADirection);
// Whether a lunar date is a 손없는날. False for a day without a lunar date (day 0, before the
// converter's range).
bool IsSonFreeDay(const TLunarDateRec& ALunar);

// The one place that answers what a day is: the converter for the lunar date, the 간지, the
// solar terms and the loaded holidays. Holds no other state; its calls are const and may run
// on any thread.
class TCalendarFacts {
public:
    // No holidays.
    TCalendarFacts() = default;
    explicit TCalendarFacts(THolidayTable AHolidays, std::vector<std::string> ANotices = {});

    // The holiday file installed with the program and the user's own in AUserFolder (the
    // folder of the anniversary file, which the front ends give). What went wrong in reading
    // them (a bad line named by file and line, no holidays at all) is in Notices(), for the front
    // end to say once.
    static TCalendarFacts Load(const std::string& AUserFolder);
    // The same from these files: the installed one (none when it was not found) and the
    // user's own (none when there is none).
    static TCalendarFacts LoadFiles(const std::optional<std::string>& AInstalledFile,
                                    const std::optional<std::string>& AUserFile);

    const THolidayTable& Holidays() const { return FHolidays; }
    const std::vector<std::string>& Notices() const { return FNotices; }

    // The facts of one day. AAnniversaries, when given, fills in the anniversaries falling
    // that day, and the rite days after a death (AnniversaryAndRiteOccurrences). Outside the
    // converter's range (1881-01-30 to 2101-01-28) raises its ERangeError.
    TDayFacts Day(const TSolarDateRec& ADate,
                  const TSpecifiedDataList* AAnniversaries = nullptr) const;
    // The facts of ACount days from AFrom on (a month grid's 42), computing each year's terms
    // and holidays once. Every day must lie in the converter's range.
    std::vector<TDayFacts> Days(const TSolarDateRec& AFrom, int ACount,
                                const TSpecifiedDataList* AAnniversaries = nullptr) const;

    // The facts of ACount days from AFrom on that need no lunar date: the weekday, the term
    // and the holidays, the lunar date and the 간지 left empty. For the days of the first
    // month before the converter's range, whose terms are known all the same.
    std::vector<TDayFacts> SolarDays(const TSolarDateRec& AFrom, int ACount) const;

    // The 24 terms of a year in time order, and its days off in date order.
    std::vector<TSolarTerm> Terms(std::uint16_t AYear) const;
    std::vector<THoliday> HolidaysOf(std::uint16_t AYear) const;

private:
    THolidayTable FHolidays;
    std::vector<std::string> FNotices;
};

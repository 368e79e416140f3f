/*
 * Works out what a calendar shows for each day of a range: weekday, solar term, holidays, lunar
 * date, ganji, zodiac and anniversaries. Load picks the holiday files and LoadFiles merges them
 * into one table, which the object keeps along with the notices gathered on the way. Days is the
 * full path: it checks the range against the lunar table, lets SolarDays fill the solar part, then
 * adds the lunar part and the anniversaries. Both walk date-ordered lists beside the days with a
 * cursor that only moves forward. The free functions on Son and weekday names need no loaded data.
 */
#include "facts/CalendarFacts.h"

#include "anniversaries/AnniversaryOccurrences.h"
#include "anniversaries/SpecifiedData.h"
#include "common/InstalledDataFile.h"
#include "conversion/CalendarCommons.h"
#include "conversion/qzLunarDateConverter.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <fmt/format.h>

namespace {

// Index 0 is Sunday, the numbering that the weekday count in SolarDays must share.
constexpr std::array<std::string_view, 7> WeekdayNames = {"일", "월", "화", "수", "목", "금", "토"};

} // namespace

std::string_view WeekdayName(int AWeekday) {
    return AWeekday >= 0 && AWeekday < 7 ? WeekdayNames[AWeekday] : std::string_view{};
}

// The last digit of the lunar day decides: day 13 gives 3, so South; day 29 gives 9, so None. A
// day outside 1 to 30 also gives None.
TSonDirection SonDirection(int ALunarDay) {
    if (ALunarDay < 1 || ALunarDay > 30)
        return TSonDirection::None;
    switch (ALunarDay % 10) {
    case 1:
    case 2:
        return TSonDirection::East;
    case 3:
    case 4:
        return TSonDirection::South;
    case 5:
    case 6:
        return TSonDirection::West;
    case 7:
    case 8:
        return TSonDirection::North;
    default: // 9 and 0
        return TSonDirection::None;
    }
}

std::string_view SonDirectionName(TSonDirection ADirection) {
    switch (ADirection) {
    case TSonDirection::East:
        return "동쪽";
    case TSonDirection::South:
        return "남쪽";
    case TSonDirection::West:
        return "서쪽";
    case TSonDirection::North:
        return "북쪽";
    case TSonDirection::None:
        break;
    }
    return "없음";
}

// None alone is ambiguous, as SonDirection returns it for invalid days too, so the range is tested
// again here: day 30 is free, day 0 is not.
bool IsSonFreeDay(const TLunarDateRec& ALunar) {
    return ALunar.Day >= 1 && ALunar.Day <= 30 && SonDirection(ALunar.Day) == TSonDirection::None;
}

std::string_view TDayFacts::WeekdayName() const {
    return ::WeekdayName(Weekday);
}

TCalendarFacts::TCalendarFacts(THolidayTable AHolidays, std::vector<std::string> ANotices)
    : FHolidays(std::move(AHolidays)), FNotices(std::move(ANotices)) {}

TCalendarFacts TCalendarFacts::Load(const std::string& AUserFolder) {
    namespace fs = std::filesystem;
    const fs::path userFile = fs::path(AUserFolder) / UserHolidayFileName;
    std::error_code error;
    // With the error code overload a path that cannot be examined does not throw; it counts as no
    // user file.
    return LoadFiles(InstalledDataFile(HolidayFileName),
                     fs::exists(userFile, error) ? std::optional(userFile.string()) : std::nullopt);
}

TCalendarFacts TCalendarFacts::LoadFiles(const std::optional<std::string>& AInstalledFile,
                                         const std::optional<std::string>& AUserFile) {
    THolidayTable holidays;
    std::vector<std::string> notices;
    if (AInstalledFile)
        holidays.AddFile(*AInstalledFile, notices);
    else
        notices.push_back(fmt::format("공휴일 파일 {0}을(를) 찾을 수 없어 공휴일 없이 계속합니다.",
                                      HolidayFileName));
    if (AUserFile)
        holidays.AddFile(*AUserFile, notices);
    // Tested after both files are added, so holidays from the user's file alone are enough to keep
    // this notice away.
    if (AInstalledFile && holidays.Empty())
        notices.push_back(fmt::format("공휴일 파일 {0}에 읽을 수 있는 공휴일이 없어 공휴일 없이 "
                                      "계속합니다.",
                                      *AInstalledFile));
    return TCalendarFacts(std::move(holidays), std::move(notices));
}

TDayFacts TCalendarFacts::Day(const TSolarDateRec& ADate,
                              const TSpecifiedDataList* AAnniversaries) const {
    return std::move(Days(ADate, 1, AAnniversaries).front());
}

std::vector<TDayFacts> TCalendarFacts::SolarDays(const TSolarDateRec& AFrom, int ACount) const {
    std::vector<TDayFacts> days;
    if (ACount <= 0)
        return days;
    // The last day is inclusive: 5 days from 30 December end on 3 January, so the loop below
    // fetches the holidays of both years, in year order.
    const TSolarDateRec last = AddDays(AFrom, ACount - 1);
    const std::vector<TSolarTerm> terms = SolarTermsBetween(AFrom, last);
    std::vector<THoliday> holidays;
    for (int y = AFrom.Year; y <= last.Year; ++y) {
        std::vector<THoliday> ofYear = FHolidays.OfYear(static_cast<std::uint16_t>(y));
        holidays.insert(holidays.end(), std::make_move_iterator(ofYear.begin()),
                        std::make_move_iterator(ofYear.end()));
    }

    days.reserve(static_cast<std::size_t>(ACount));
    auto term = terms.begin();
    auto holiday = holidays.begin();
    TSolarDateRec date = AFrom;
    int weekday = WeekdayOf(AFrom);
    for (int i = 0; i < ACount; ++i) {
        TDayFacts facts;
        facts.Solar = date;
        facts.Weekday = weekday;
        // Passes terms dated before this day. A matched term stays under the cursor and is dropped
        // on the next day's turn.
        while (term != terms.end() && DaysBetween(term->Date, date) > 0)
            ++term;
        if (term != terms.end() && term->Date == date)
            facts.Term = *term;
        while (holiday != holidays.end() && DaysBetween(holiday->Date, date) > 0)
            ++holiday;
        if (holiday != holidays.end() && holiday->Date == date)
            facts.Holidays = holiday->Names;
        days.push_back(std::move(facts));
        date = AddDays(date, 1);
        weekday = (weekday + 1) % 7;
    }
    return days;
}

std::vector<TDayFacts> TCalendarFacts::Days(const TSolarDateRec& AFrom, int ACount,
                                            const TSpecifiedDataList* AAnniversaries) const {
    // An empty range returns before any conversion, so it never raises, whatever AFrom is.
    if (ACount <= 0)
        return {};
    const TqzLunarDateConverter converter;
    const TSolarDateRec last = AddDays(AFrom, ACount - 1);
    // Both ends first, so that a range outside the table raises before any work.
    converter.SolarToLunar(AFrom);
    converter.SolarToLunar(last);

    std::vector<TAnniversaryOccurrence> occurrences;
    if (AAnniversaries != nullptr)
        occurrences = AnniversaryAndRiteOccurrences(*AAnniversaries, AFrom, last, converter);
    std::vector<TDayFacts> days = SolarDays(AFrom, ACount);
    auto occurrence = occurrences.begin();
    for (TDayFacts& facts : days) {
        facts.Lunar = converter.SolarToLunar(facts.Solar);
        // Needs the lunar date set just above, and the zodiac in turn needs the year's ganji, so
        // these three steps keep their order.
        facts.Ganji = GanjiOfDay(facts.Solar, facts.Lunar);
        facts.Zodiac = ZodiacOfYear(facts.Ganji.Year);
        // Takes all occurrences of the day, so two on one date are both attached. Nothing here
        // skips an earlier date: the occurrences must be in date order and within the range, or
        // one stray entry would hold back all after it.
        for (; occurrence != occurrences.end() && occurrence->Solar == facts.Solar; ++occurrence)
            facts.Anniversaries.push_back(*occurrence);
    }
    return days;
}

std::vector<TSolarTerm> TCalendarFacts::Terms(std::uint16_t AYear) const {
    return SolarTermsOfYear(AYear);
}

std::vector<THoliday> TCalendarFacts::HolidaysOf(std::uint16_t AYear) const {
    return FHolidays.OfYear(AYear);
}

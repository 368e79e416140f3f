/*
 * Turns a prebuilt table of UTC minutes into solar terms with a Korean date and clock time. Both
 * public functions build their terms through MakeTerm, which looks up one entry and shifts it by
 * nine hours. One refuses a year the table lacks and the other clamps its years to the table, so
 * the lookup stays in bounds.
 */
#include "conversion/SolarTerms.h"

#include "conversion/qzLunarDateConverter.h"

#include <algorithm>

namespace {

using namespace std::chrono;

// The terms of every year of the range as UTC minutes from 1970-01-01, 24 a year in time
// order, computed with ERFA when the program is built (conversion/astronomy).
constexpr std::int32_t TermMinutes[] = {
#include "SolarTermTable.inc"
};
constexpr int YearCount = SolarTermLastYear - SolarTermFirstYear + 1;
// A table generated for a different number of years stops the build here instead of shifting
// lookups.
static_assert(std::size(TermMinutes) == YearCount * SolarTermCount);

constexpr minutes KoreaOffset = hours{9};

// Checks no range itself: AIndex must be 0 to 23. Year 1882, index 3 reads entry 1 * 24 + 3 = 27.
TSolarTerm MakeTerm(int AYear, int AIndex) {
    const sys_seconds instant{
        minutes{TermMinutes[(AYear - SolarTermFirstYear) * SolarTermCount + AIndex]}};
    const local_seconds korean{instant.time_since_epoch() + KoreaOffset};
    // Minutes before 1970 are negative, so the day must round down: -600 in UTC is -60 in Korea,
    // 23:00 on 1969-12-31, where truncation would give 1970-01-01.
    const local_days day = floor<days>(korean);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{korean - day};
    TSolarTerm term;
    term.Index = AIndex;
    term.Name = SolarTermNames[AIndex];
    term.Date = MakeSolarDate(static_cast<std::uint16_t>(static_cast<int>(date.year())),
                              static_cast<std::uint16_t>(static_cast<unsigned>(date.month())),
                              static_cast<std::uint16_t>(static_cast<unsigned>(date.day())));
    term.Hour = static_cast<std::uint8_t>(time.hours().count());
    term.Minute = static_cast<std::uint8_t>(time.minutes().count());
    term.Instant = instant;
    return term;
}

} // namespace

std::vector<TSolarTerm> SolarTermsOfYear(std::uint16_t AYear) {
    if (AYear < SolarTermFirstYear || AYear > SolarTermLastYear)
        throw ERangeError(UnsupportedYearMessage(AYear, SolarTermFirstYear, SolarTermLastYear));
    std::vector<TSolarTerm> terms;
    terms.reserve(SolarTermCount);
    for (int index = 0; index < SolarTermCount; ++index)
        terms.push_back(MakeTerm(AYear, index));
    return terms;
}

std::vector<TSolarTerm> SolarTermsBetween(const TSolarDateRec& AFrom, const TSolarDateRec& ATo) {
    std::vector<TSolarTerm> found;
    // When AFrom is later than ATo, the result is empty, not an error.
    const int firstYear = std::max<int>(AFrom.Year, SolarTermFirstYear);
    const int lastYear = std::min<int>(ATo.Year, SolarTermLastYear);
    for (int y = firstYear; y <= lastYear; ++y)
        for (int index = 0; index < SolarTermCount; ++index) {
            const TSolarTerm term = MakeTerm(y, index);
            const std::uint32_t key = SolarDateKey(term.Date);
            if (key >= SolarDateKey(AFrom) && key <= SolarDateKey(ATo))
                found.push_back(term);
        }
    return found;
}

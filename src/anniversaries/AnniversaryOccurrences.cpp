#include "anniversaries/AnniversaryOccurrences.h"

#include "anniversaries/AnniversaryCount.h"
#include "anniversaries/SpecifiedData.h"
#include "conversion/qzLunarDateConverter.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>

namespace {

// The last days of a long and of a short lunar month.
constexpr std::uint16_t LongMonthLastDay = 30;
constexpr std::uint16_t ShortMonthLastDay = 29;

// The occurrence's days without its title, which is made only for the days that are kept.
std::optional<TAnniversaryOccurrence> DaysInYear(const TSpecifiedData& AData,
                                                 std::uint16_t ALunarYear,
                                                 const TqzLunarDateConverter& AConverter,
                                                 int AIndex) {
    if (!FallsInYear(AData, ALunarYear))
        return std::nullopt;
    const TLunarDateRec lunar = PlaceAnniversary(AData, ALunarYear, AConverter);
    TSolarDateRec solar = AConverter.LunarToSolar(lunar);
    if (HeldOnEve(AData))
        solar = AddDays(solar, -1);
    return TAnniversaryOccurrence{solar, lunar, std::string(), &AData, AIndex};
}

} // namespace

std::uint16_t AnniversaryDayInMonth(std::uint16_t ADay, std::uint16_t AMonthLength) {
    if (ADay == LastDayOfMonth)
        return AMonthLength;
    if (ADay == LongMonthLastDay && AMonthLength == ShortMonthLastDay)
        return ShortMonthLastDay;
    return ADay;
}

TLunarDateRec PlaceAnniversary(std::uint16_t AMonth, std::uint16_t ADay, bool AIsLeapMonth,
                               std::uint16_t AYear, const TqzLunarDateConverter& AConverter) {
    // A month outside 1 to 12 is never looked up: the converter refuses the month itself.
    if (!IsAnniversaryMonth(AMonth))
        return MakeLunarDate(AYear, AMonth, ADay, false);
    // The leap month where the year has one of this number; the ordinary month everywhere else.
    const bool inLeapMonth =
        AIsLeapMonth && AConverter.GetLunarDaysOfMonth(AYear, AMonth, true) != 0;
    const std::uint16_t length = AConverter.GetLunarDaysOfMonth(AYear, AMonth, inLeapMonth);
    return MakeLunarDate(AYear, AMonth, AnniversaryDayInMonth(ADay, length), inLeapMonth);
}

TLunarDateRec PlaceAnniversary(const TSpecifiedData& AData, std::uint16_t AYear,
                               const TqzLunarDateConverter& AConverter) {
    return PlaceAnniversary(AData.Month(), AData.Day(), AData.IsLeapMonth(), AYear, AConverter);
}

std::optional<TAnniversaryOccurrence> OccurrenceInYear(const TSpecifiedData& AData,
                                                       std::uint16_t ALunarYear,
                                                       const TqzLunarDateConverter& AConverter,
                                                       int AIndex) {
    auto occurrence = DaysInYear(AData, ALunarYear, AConverter, AIndex);
    if (occurrence)
        occurrence->Title = TitleWithCount(AData, ALunarYear);
    return occurrence;
}

std::string AnniversaryEventTitle(const TAnniversaryOccurrence& AOccurrence, bool ADispDate) {
    if (!ADispDate)
        return AOccurrence.Title;
    const TLunarDateRec& lunar = AOccurrence.Lunar;
    return fmt::format("({0}{1}/{2}){3}", lunar.IsLeapMonth ? "윤" : "", lunar.Month, lunar.Day,
                       AOccurrence.Title);
}

std::vector<TAnniversaryOccurrence>
AnniversaryOccurrences(const TSpecifiedDataList& ADataList, const TSolarDateRec& AFrom,
                       const TSolarDateRec& ATo, const TqzLunarDateConverter& AConverter) {
    // Lunar years only move forward with the days, so the days from AFrom to ATo lie in the
    // lunar years of AFrom through that of ATo, and every anniversary falls within its year;
    // a 입제 falls a day earlier, so the year after ATo's may reach back to its last day.
    const std::uint16_t firstYear = AConverter.SolarToLunar(AFrom).Year;
    const TSolarDateRec end = AConverter.SupportSolarEnd();
    const TSolarDateRec to = DayCountOf(ATo) < DayCountOf(end) ? ATo : end;
    std::vector<TAnniversaryOccurrence> occurrences;
    if (DayCountOf(to) < DayCountOf(AFrom))
        return occurrences;
    const std::uint16_t lastYear =
        std::min(static_cast<std::uint16_t>(AConverter.SolarToLunar(to).Year + 1),
                 AConverter.SupportLunarEnd().Year);
    for (std::uint16_t year = firstYear; year <= lastYear; ++year)
        for (int i = 0; i < ADataList.Count(); ++i) {
            auto occurrence = DaysInYear(*ADataList.Get(i), year, AConverter, i);
            if (occurrence && DayCountOf(occurrence->Solar) >= DayCountOf(AFrom) &&
                DayCountOf(occurrence->Solar) <= DayCountOf(to)) {
                occurrence->Title = TitleWithCount(*occurrence->Data, year);
                occurrences.push_back(std::move(*occurrence));
            }
        }
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [](const TAnniversaryOccurrence& A, const TAnniversaryOccurrence& B) {
                         return DayCountOf(A.Solar) < DayCountOf(B.Solar) ||
                                (A.Solar == B.Solar && A.Index < B.Index);
                     });
    return occurrences;
}

std::optional<TAnniversaryOccurrence> NextOccurrence(const TSpecifiedData& AData,
                                                     const TSolarDateRec& AFrom,
                                                     const TqzLunarDateConverter& AConverter) {
    try {
        const std::uint16_t lastYear = AConverter.SupportLunarEnd().Year;
        for (std::uint16_t year = AConverter.SolarToLunar(AFrom).Year; year <= lastYear; ++year) {
            auto occurrence = OccurrenceInYear(AData, year, AConverter);
            if (occurrence && DayCountOf(occurrence->Solar) >= DayCountOf(AFrom))
                return occurrence;
        }
    } catch (const ERangeError&) {
        // A stored value the converter refuses, or a day outside the table: no next day.
    }
    return std::nullopt;
}

#include "anniversaries/AnniversaryOccurrences.h"

#include "anniversaries/AnniversaryCount.h"
#include "anniversaries/SpecifiedData.h"
#include "common/Exception.h"
#include "conversion/qzLunarDateConverter.h"

#include <algorithm>
#include <array>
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
    return TAnniversaryOccurrence{solar, lunar, std::string(), &AData, AIndex, {}};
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

namespace {

// The 재 by the day they fall on, the day of death being day 1.
struct TRiteCount {
    std::string_view Name;
    std::string_view Word;
    int Day;
};
constexpr std::array<TRiteCount, 8> Rites{{{"초재", "jae07", 7},
                                           {"2재", "jae14", 14},
                                           {"3재", "jae21", 21},
                                           {"4재", "jae28", 28},
                                           {"5재", "jae35", 35},
                                           {"6재", "jae42", 42},
                                           {"49재", "jae49", 49},
                                           {"백일", "baegil", 100}}};
constexpr std::string_view SamuName = "삼우제";
constexpr std::string_view SamuWord = "samuje";
// 삼우제 is the third day of the 우제, the burial day the first; a burial on the third day of a
// 3일장 puts it on day 5.
constexpr int SamuAfterBurial = 2;
constexpr int SamuDayWithoutBurial = 5;

} // namespace

TSolarDateRec DeathDay(const TSpecifiedData& AData, const TqzLunarDateConverter& AConverter) {
    return AConverter.LunarToSolar(PlaceAnniversary(AData, AData.Year(), AConverter));
}

std::vector<TRiteDay> RiteDays(const TSolarDateRec& ADeath,
                               const std::optional<TSolarDateRec>& ABurial) {
    // Day N is N - 1 days after the day of death.
    std::vector<TRiteDay> days;
    days.reserve(Rites.size() + 1);
    days.push_back(
        {SamuName,
         ABurial ? AddDays(*ABurial, SamuAfterBurial) : AddDays(ADeath, SamuDayWithoutBurial - 1),
         SamuWord});
    for (const TRiteCount& rite : Rites)
        days.push_back({rite.Name, AddDays(ADeath, rite.Day - 1), rite.Word});
    std::stable_sort(days.begin(), days.end(), [](const TRiteDay& A, const TRiteDay& B) {
        return SolarDateKey(A.Solar) < SolarDateKey(B.Solar);
    });
    return days;
}

std::vector<TRiteDay> RiteDays(const TSpecifiedData& AData,
                               const TqzLunarDateConverter& AConverter) {
    if (!AData.IsRites() || !TakesRites(AData.Kind(), AData.Year()))
        return {};
    return RiteDays(DeathDay(AData, AConverter), AData.Burial());
}

void CheckBurial(const TSolarDateRec& ADeath, const TSolarDateRec& ABurial) {
    const int days = DaysBetween(ADeath, ABurial);
    if (days < 0 || days > MaxBurialDays)
        throw Exception(
            fmt::format("장례일은 돌아가신 날({0:04}-{1:02}-{2:02})부터 {3}일 안이어야 합니다: "
                        "'{4:04}-{5:02}-{6:02}'",
                        ADeath.Year, ADeath.Month, ADeath.Day, MaxBurialDays, ABurial.Year,
                        ABurial.Month, ABurial.Day));
}

namespace {

// A rite day as an occurrence: titled with the rite, "할아버지 제사 (49재)", and with the rite
// day's own lunar date.
TAnniversaryOccurrence RiteOccurrence(const TSpecifiedData& AData, const TRiteDay& ARite,
                                      const TqzLunarDateConverter& AConverter, int AIndex) {
    return {ARite.Solar,
            AConverter.SolarToLunar(ARite.Solar),
            fmt::format("{0} ({1})", AData.Summary(), ARite.Name),
            &AData,
            AIndex,
            ARite.Word};
}

} // namespace

namespace {

// AData's rite days up to the converter's last day, as occurrences; none for a death before the
// table's first day, whose rites are long past.
std::vector<TAnniversaryOccurrence> RiteOccurrencesOf(const TSpecifiedData& AData,
                                                      const TqzLunarDateConverter& AConverter,
                                                      int AIndex) {
    std::vector<TAnniversaryOccurrence> occurrences;
    std::vector<TRiteDay> rites;
    try {
        rites = RiteDays(AData, AConverter);
    } catch (const ERangeError&) {
        return occurrences;
    }
    const auto last = DayCountOf(AConverter.SupportSolarEnd());
    for (const TRiteDay& rite : rites) {
        if (DayCountOf(rite.Solar) > last)
            break; // the days come in order
        occurrences.push_back(RiteOccurrence(AData, rite, AConverter, AIndex));
    }
    return occurrences;
}

} // namespace

std::vector<TAnniversaryOccurrence> RiteOccurrences(const TSpecifiedDataList& ADataList,
                                                    const TSolarDateRec& AFrom,
                                                    const TSolarDateRec& ATo,
                                                    const TqzLunarDateConverter& AConverter) {
    const auto first = DayCountOf(AFrom);
    const auto last = DayCountOf(ATo);
    std::vector<TAnniversaryOccurrence> occurrences;
    for (int i = 0; i < ADataList.Count(); ++i)
        for (TAnniversaryOccurrence& rite : RiteOccurrencesOf(*ADataList.Get(i), AConverter, i))
            if (const auto day = DayCountOf(rite.Solar); day >= first && day <= last)
                occurrences.push_back(std::move(rite));
    return occurrences;
}

std::vector<TAnniversaryOccurrence> RiteOccurrencesInYear(const TSpecifiedData& AData,
                                                          std::uint16_t ALunarYear,
                                                          const TqzLunarDateConverter& AConverter,
                                                          int AIndex) {
    std::vector<TAnniversaryOccurrence> occurrences;
    // The 백일 comes a hundred days after the death, at the latest in the next lunar year.
    if (!AData.IsRites() || ALunarYear < AData.Year() || ALunarYear > AData.Year() + 1)
        return occurrences;
    for (TAnniversaryOccurrence& rite : RiteOccurrencesOf(AData, AConverter, AIndex))
        if (rite.Lunar.Year == ALunarYear)
            occurrences.push_back(std::move(rite));
    return occurrences;
}

std::vector<TAnniversaryOccurrence>
AnniversaryAndRiteOccurrences(const TSpecifiedDataList& ADataList, const TSolarDateRec& AFrom,
                              const TSolarDateRec& ATo, const TqzLunarDateConverter& AConverter) {
    std::vector<TAnniversaryOccurrence> occurrences =
        AnniversaryOccurrences(ADataList, AFrom, ATo, AConverter);
    std::vector<TAnniversaryOccurrence> rites = RiteOccurrences(ADataList, AFrom, ATo, AConverter);
    if (rites.empty())
        return occurrences;
    occurrences.insert(occurrences.end(), std::make_move_iterator(rites.begin()),
                       std::make_move_iterator(rites.end()));
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [](const TAnniversaryOccurrence& A, const TAnniversaryOccurrence& B) {
                         return DayCountOf(A.Solar) < DayCountOf(B.Solar) ||
                                (A.Solar == B.Solar && A.Index < B.Index);
                     });
    return occurrences;
}

#pragma once

#include "conversion/CalendarCommons.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TSpecifiedData;
class TSpecifiedDataList;
class TqzLunarDateConverter;

// One day on which an anniversary falls, as every calendar, list and page shows it.
struct TAnniversaryOccurrence {
    // The solar day of the event: the anniversary's own day, or for a 기일 held on its eve
    // (입제) the day before it, across a month's or a year's end too.
    TSolarDateRec Solar;
    // The lunar date of the anniversary itself, the 기일 and not its eve: the month it fell in
    // (leap or ordinary) and the real day, never 99 (8/29 for a day-30 record in a short month).
    TLunarDateRec Lunar;
    // The text with that lunar year's count: "어머니 생신 (칠순 · 만 69세)"; the text alone for a
    // record that knows no kind.
    std::string Title;
    // The anniversary and its place in the list.
    const TSpecifiedData* Data = nullptr;
    int Index = 0;
    // On a rite day after a death, the rite's word (TRiteDay::Word); empty on the
    // anniversary's own day.
    std::string_view Rite;
};

// The day an anniversary stored on ADay falls on in a lunar month of AMonthLength days (29 or
// 30): the last day (99) is the month's length, and day 30 is kept on the 29th, the month's
// last day, when the month has 29 days, as families keep a 기일 of a long month in a short one.
// Every other day is given back as it is.
std::uint16_t AnniversaryDayInMonth(std::uint16_t ADay, std::uint16_t AMonthLength);

// The lunar date on which an anniversary falls in lunar year AYear: a leap-month anniversary in
// that year's leap month of its number when the year has one, otherwise (and every ordinary
// anniversary) in the ordinary month of its number, on the day AnniversaryDayInMonth gives.
// A month outside 1 to 12, day 0 and days from 31 up are given back as they are, for the
// converter to refuse with its own message.
TLunarDateRec PlaceAnniversary(std::uint16_t AMonth, std::uint16_t ADay, bool AIsLeapMonth,
                               std::uint16_t AYear, const TqzLunarDateConverter& AConverter);
TLunarDateRec PlaceAnniversary(const TSpecifiedData& AData, std::uint16_t AYear,
                               const TqzLunarDateConverter& AConverter);

// The anniversary's event in lunar year ALunarYear: where PlaceAnniversary puts it, a day
// earlier when it is held on its eve, titled with that year's count. None in a year in which it
// has none (its year of birth, death or wedding and before). A stored value the converter
// refuses (month 13, day 31) raises its message. Every front end takes its days and titles from
// here.
std::optional<TAnniversaryOccurrence> OccurrenceInYear(const TSpecifiedData& AData,
                                                       std::uint16_t ALunarYear,
                                                       const TqzLunarDateConverter& AConverter,
                                                       int AIndex = 0);

// The title of an occurrence's calendar event: the title after the lunar date of the
// anniversary, "(8/30)할아버지 제사 (입제 · 10주기)", "(윤4/1)..." in a leap month; the title
// alone without ADispDate.
std::string AnniversaryEventTitle(const TAnniversaryOccurrence& AOccurrence, bool ADispDate);

// How far `upcoming` looks ahead unless told, and at most: about ten years.
inline constexpr int DefaultUpcomingDays = 30;
inline constexpr int MaxUpcomingDays = 3660;

// Every day from AFrom through ATo, both included, on which an anniversary of the list falls,
// where the anniversary calendar puts it (OccurrenceInYear: day 30 on the 29th in a year whose
// month has 29 days, a 입제 on the eve). Sorted by solar date, then by list order. AFrom must
// lie within the solar days of the lunar table (the converter's message otherwise); days after
// the table's end are not looked at. A stored value the converter refuses (month 13, day 31)
// raises its message.
std::vector<TAnniversaryOccurrence> AnniversaryOccurrences(const TSpecifiedDataList& ADataList,
                                                           const TSolarDateRec& AFrom,
                                                           const TSolarDateRec& ATo,
                                                           const TqzLunarDateConverter& AConverter);

// The first day from AFrom on, AFrom included, on which the anniversary falls. None when it
// falls on none before the table's end, when AFrom lies outside the table, or when the
// converter refuses its stored values.
std::optional<TAnniversaryOccurrence> NextOccurrence(const TSpecifiedData& AData,
                                                     const TSolarDateRec& AFrom,
                                                     const TqzLunarDateConverter& AConverter);

// The rites after a death, counted with the day of death as day 1, as families and temples
// count them: 초재 on day 7, 2재 to 6재 every seven days after, 49재 on day 49, 백일 on day 100.
// 삼우제 is on the third day counting the burial day as the first (초우 on the burial day, 재우
// the next, 삼우 the day after); without a burial day the burial is taken as the third day of a
// 3일장, which puts 삼우제 on day 5.
struct TRiteDay {
    std::string_view Name; // "삼우제", "초재", "2재" … "6재", "49재", "백일"
    TSolarDateRec Solar;
    // The rite in ASCII, for names that must stay the same between runs whatever the dates:
    // "samuje", "jae07" … "jae42", "jae49", "baegil". None is four letters long, so that no
    // such name is taken for a year.
    std::string_view Word;

    friend bool operator==(const TRiteDay&, const TRiteDay&) = default;
};

// The longest a burial may come after the death: a burial later than this, or before the
// death, is a typing error.
inline constexpr int MaxBurialDays = 30;

// The solar day of death of a 기일 record with its year: the record's lunar date in that year
// (its leap month where the year has one, day 99 the month's last day). Raises the converter's
// message for a date outside its table.
TSolarDateRec DeathDay(const TSpecifiedData& AData, const TqzLunarDateConverter& AConverter);

// The rites after a death on ADeath, in the order of their days (a late burial's 삼우제 after
// 초재).
std::vector<TRiteDay> RiteDays(const TSolarDateRec& ADeath,
                               const std::optional<TSolarDateRec>& ABurial);

// The rites of a record that asks for them (a 기일 with its year and Rites set); none for any
// other record.
std::vector<TRiteDay> RiteDays(const TSpecifiedData& AData,
                               const TqzLunarDateConverter& AConverter);

// Raises Exception with the Korean message when ABurial lies before the death on ADeath or
// more than MaxBurialDays after it.
void CheckBurial(const TSolarDateRec& ADeath, const TSolarDateRec& ABurial);

// The rite days of the list's records that ask for them (RiteDays) from AFrom through ATo, both
// included, each as an occurrence titled with the rite, "할아버지 제사 (49재)", and carrying the
// rite day's own lunar date. A record whose day of death lies outside the converter's table
// has none, and no day after the table's end is given.
std::vector<TAnniversaryOccurrence> RiteOccurrences(const TSpecifiedDataList& ADataList,
                                                    const TSolarDateRec& AFrom,
                                                    const TSolarDateRec& ATo,
                                                    const TqzLunarDateConverter& AConverter);

// The rite days of a record that asks for them whose own lunar date lies in lunar year
// ALunarYear, in the order of their days, each as RiteOccurrences gives it, so that a calendar
// of a range of lunar years holds the rites that fall within it. None for any other record, for
// one whose day of death the converter refuses, and after the table's end.
std::vector<TAnniversaryOccurrence> RiteOccurrencesInYear(const TSpecifiedData& AData,
                                                          std::uint16_t ALunarYear,
                                                          const TqzLunarDateConverter& AConverter,
                                                          int AIndex = 0);

// The anniversaries' days (AnniversaryOccurrences) and the rite days together, sorted by solar
// date, then by list order, a record's anniversary before its rites.
std::vector<TAnniversaryOccurrence>
AnniversaryAndRiteOccurrences(const TSpecifiedDataList& ADataList, const TSolarDateRec& AFrom,
                              const TSolarDateRec& ATo, const TqzLunarDateConverter& AConverter);

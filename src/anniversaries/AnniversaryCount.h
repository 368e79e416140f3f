#pragma once

#include "anniversaries/SpecifiedData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The kind as the anniversary file stores it ("birthday", "memorial", "wedding"), and back;
// empty for None, and none for a word the file does not use.
std::string_view KindFileWord(TAnniversaryKind AKind);
std::optional<TAnniversaryKind> KindFromFileWord(std::string_view AWord);

// The kind as the user names it ("생신", "기일", "결혼"), and back; empty for None. Back, the
// everyday words count too: "생일" for 생신, "제사" for 기일, "결혼기념일" for 결혼.
std::string_view KindName(TAnniversaryKind AKind);
std::optional<TAnniversaryKind> KindFromName(std::string_view AName);

// Whether a record of AKind may be held on its eve (입제: only a 기일), and may name its
// milestones by 만 나이 (only a 생신); and whether AYear is a lunar year a birth, death or
// wedding may be given in (MinOriginYear to MaxOriginYear).
bool TakesEve(TAnniversaryKind AKind);
bool TakesManAge(TAnniversaryKind AKind);
bool IsOriginYear(std::int64_t AYear);

// Whether a record of AKind and AYear (0 for none) may ask for the rites after the death and
// give the burial's day: only a 기일 that knows its year, the year of the death.
bool TakesRites(TAnniversaryKind AKind, std::uint16_t AYear);

// Whether the anniversary is a 기일 held on its eve (입제): its event falls on the solar day
// before the 기일, the family gathering that evening.
bool HeldOnEve(const TSpecifiedData& AData);

// What the user gives of the person behind an anniversary, on the command line or in the dialog.
struct TAnniversaryPerson {
    TAnniversaryKind Kind = TAnniversaryKind::None;
    std::uint16_t Year = 0; // 0 for none
    bool IsEve = false;
    bool IsManAge = false;

    friend bool operator==(const TAnniversaryPerson&, const TAnniversaryPerson&) = default;
};

// Reads the person as the user gives it: the kind by its name ("생신", "기일", "결혼"; none for
// none), the lunar year in digits (none for none) and the two flags. Raises Exception with the
// Korean message for an unknown kind (an empty one included), a year that is not 1000 to 2100,
// a year without a kind, the eve on anything but a 기일 and 만 나이 on anything but a 생신.
TAnniversaryPerson ParsePerson(std::optional<std::string_view> AKindName,
                               std::optional<std::string_view> AYearText, bool AIsEve,
                               bool AIsManAge);
// Raises Exception with the Korean message when the rites (AIsRites) or a burial day
// (AHasBurial) are asked of a person that is not a 기일 with its year.
void CheckRites(const TAnniversaryPerson& APerson, bool AIsRites, bool AHasBurial);
// The person a record holds, and a record given a person. A person that cannot take the rites
// takes them and the burial day off the record; one that can leaves them as they are.
TAnniversaryPerson PersonOf(const TSpecifiedData& AData);
void SetPerson(TSpecifiedData& AData, const TAnniversaryPerson& APerson);

// Whether the anniversary has an event in lunar year ALunarYear: always, unless it knows its
// year, and then only after it (no birthday before the birth, no 기일 before the first year
// after the death, no wedding day in the year of the wedding).
bool FallsInYear(const TSpecifiedData& AData, std::uint16_t ALunarYear);

// The count of the anniversary in lunar year ALunarYear, its parts joined by " · ":
// "칠순 · 만 69세", "입제 · 소상 · 1주기", "금혼식 · 50주년"; "입제" alone for a 기일 held on its
// eve without a year; empty for a record without kind, and for a year without its event.
//   생신: 만 N세, N = ALunarYear - year; the milestone's name first, by the traditional count
//        (세는 나이, 만 나이 + 1): 칠순 at 만 69, or at 만 70 for a record counted by 만 나이.
//   기일: N주기; 1주기 is 소상, 2주기 대상.
//   결혼: N주년; 25 은혼식, 50 금혼식, 60 회혼례.
std::string CountText(const TSpecifiedData& AData, std::uint16_t ALunarYear);

// The milestone's name alone in lunar year ALunarYear ("칠순", "소상", "금혼식"), or empty.
std::string_view MilestoneName(const TSpecifiedData& AData, std::uint16_t ALunarYear);

// The anniversary's text with that year's count after it in parentheses:
// "어머니 생신 (칠순 · 만 69세)"; the text alone when there is no count.
std::string TitleWithCount(const TSpecifiedData& AData, std::uint16_t ALunarYear);

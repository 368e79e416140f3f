#include "anniversaries/AnniversaryCount.h"

#include "common/Decimal.h"
#include "common/Exception.h"

#include <array>
#include <fmt/format.h>
#include <utility>

namespace {

struct TNamedCount {
    int Count;
    std::string_view Name;
};

// 생신 milestones by the traditional count, as the national language institute names them:
// each at 만 나이 one less than its 세는 나이 (칠순 in the 70th year of life, at 만 69).
constexpr std::array<TNamedCount, 9> TraditionalBirthdays{{{1, "돌"},
                                                           {60, "환갑"},
                                                           {61, "진갑"},
                                                           {69, "칠순"},
                                                           {76, "희수"},
                                                           {79, "팔순"},
                                                           {87, "미수"},
                                                           {89, "구순"},
                                                           {98, "백수"}}};
// The same names by 만 나이, as families count since ages became 만 나이 by law in 2023: from
// 칠순 on a year later; 돌, 환갑 and 진갑 stay.
constexpr std::array<TNamedCount, 9> ManAgeBirthdays{{{1, "돌"},
                                                      {60, "환갑"},
                                                      {61, "진갑"},
                                                      {70, "칠순"},
                                                      {77, "희수"},
                                                      {80, "팔순"},
                                                      {88, "미수"},
                                                      {90, "구순"},
                                                      {99, "백수"}}};
constexpr std::array<TNamedCount, 2> Memorials{{{1, "소상"}, {2, "대상"}}};
constexpr std::array<TNamedCount, 3> Weddings{{{25, "은혼식"}, {50, "금혼식"}, {60, "회혼례"}}};

constexpr std::string_view PartSeparator = " · ";
constexpr std::string_view EveName = "입제";

template <std::size_t N>
std::string_view NameOf(const std::array<TNamedCount, N>& ANames, int ACount) {
    for (const auto& named : ANames)
        if (named.Count == ACount)
            return named.Name;
    return {};
}

bool KnowsYear(const TSpecifiedData& AData) {
    return AData.Kind() != TAnniversaryKind::None && AData.Year() != 0;
}

} // namespace

std::string_view KindFileWord(TAnniversaryKind AKind) {
    switch (AKind) {
    case TAnniversaryKind::Birthday:
        return "birthday";
    case TAnniversaryKind::Memorial:
        return "memorial";
    case TAnniversaryKind::Wedding:
        return "wedding";
    case TAnniversaryKind::None:
        break;
    }
    return {};
}

std::optional<TAnniversaryKind> KindFromFileWord(std::string_view AWord) {
    for (auto kind :
         {TAnniversaryKind::Birthday, TAnniversaryKind::Memorial, TAnniversaryKind::Wedding})
        if (KindFileWord(kind) == AWord)
            return kind;
    return std::nullopt;
}

std::string_view KindName(TAnniversaryKind AKind) {
    switch (AKind) {
    case TAnniversaryKind::Birthday:
        return "생신";
    case TAnniversaryKind::Memorial:
        return "기일";
    case TAnniversaryKind::Wedding:
        return "결혼";
    case TAnniversaryKind::None:
        break;
    }
    return {};
}

std::optional<TAnniversaryKind> KindFromName(std::string_view AName) {
    for (auto kind :
         {TAnniversaryKind::Birthday, TAnniversaryKind::Memorial, TAnniversaryKind::Wedding})
        if (KindName(kind) == AName)
            return kind;
    // The everyday words for the same days: a birthday, the rites of a memorial day, the
    // wedding's anniversary.
    static constexpr std::pair<std::string_view, TAnniversaryKind> Synonyms[] = {
        {"생일", TAnniversaryKind::Birthday},
        {"제사", TAnniversaryKind::Memorial},
        {"결혼기념일", TAnniversaryKind::Wedding}};
    for (const auto& [word, kind] : Synonyms)
        if (word == AName)
            return kind;
    return std::nullopt;
}

bool TakesEve(TAnniversaryKind AKind) {
    return AKind == TAnniversaryKind::Memorial;
}

bool TakesManAge(TAnniversaryKind AKind) {
    return AKind == TAnniversaryKind::Birthday;
}

bool TakesRites(TAnniversaryKind AKind, std::uint16_t AYear) {
    return AKind == TAnniversaryKind::Memorial && AYear != 0;
}

bool IsOriginYear(std::int64_t AYear) {
    return AYear >= MinOriginYear && AYear <= MaxOriginYear;
}

bool HeldOnEve(const TSpecifiedData& AData) {
    return AData.IsEve() && TakesEve(AData.Kind());
}

TAnniversaryPerson ParsePerson(std::optional<std::string_view> AKindName,
                               std::optional<std::string_view> AYearText, bool AIsEve,
                               bool AIsManAge) {
    TAnniversaryPerson person;
    if (AKindName) {
        const auto kind = KindFromName(*AKindName);
        if (!kind)
            throw Exception(fmt::format(
                "기념일 종류는 생신, 기일, 결혼 가운데 하나여야 합니다: '{0}'", *AKindName));
        person.Kind = *kind;
    }
    if (AYearText) {
        // Digits only: "+1957" and "-1957" are no years a user means.
        const auto year =
            !AYearText->empty() && AYearText->front() >= '0' && AYearText->front() <= '9'
                ? ParseDecimal(*AYearText)
                : std::nullopt;
        if (!year || !IsOriginYear(*year))
            throw Exception(fmt::format("연도는 {0}에서 {1} 사이의 음력 연도여야 합니다: '{2}'",
                                        MinOriginYear, MaxOriginYear, *AYearText));
        if (person.Kind == TAnniversaryKind::None)
            throw Exception("연도를 정하려면 기념일 종류(생신, 기일, 결혼)도 정해야 합니다.");
        person.Year = static_cast<std::uint16_t>(*year);
    }
    if (AIsEve && !TakesEve(person.Kind))
        throw Exception("전날 저녁에 지내는 입제는 기일에만 정할 수 있습니다.");
    if (AIsManAge && !TakesManAge(person.Kind))
        throw Exception("만 나이로 세는 것은 생신에만 정할 수 있습니다.");
    person.IsEve = AIsEve;
    person.IsManAge = AIsManAge;
    return person;
}

TAnniversaryPerson PersonOf(const TSpecifiedData& AData) {
    return {AData.Kind(), AData.Year(), AData.IsEve(), AData.IsManAge()};
}

void SetPerson(TSpecifiedData& AData, const TAnniversaryPerson& APerson) {
    AData.SetKind(APerson.Kind);
    AData.SetYear(APerson.Year);
    AData.SetEve(APerson.IsEve);
    AData.SetManAge(APerson.IsManAge);
    // The rites and the burial belong to the death: a record that is no longer a 기일 with its
    // year drops them, one that still is keeps them.
    if (!TakesRites(APerson.Kind, APerson.Year)) {
        AData.SetRites(false);
        AData.SetBurial(std::nullopt);
    }
}

void CheckRites(const TAnniversaryPerson& APerson, bool AIsRites, bool AHasBurial) {
    if (TakesRites(APerson.Kind, APerson.Year))
        return;
    if (AIsRites)
        throw Exception("49재·백일 일정은 돌아가신 해(연도)를 정한 기일에만 정할 수 있습니다.");
    if (AHasBurial)
        throw Exception("장례일은 돌아가신 해(연도)를 정한 기일에만 정할 수 있습니다.");
}

bool FallsInYear(const TSpecifiedData& AData, std::uint16_t ALunarYear) {
    return !KnowsYear(AData) || ALunarYear > AData.Year();
}

std::string_view MilestoneName(const TSpecifiedData& AData, std::uint16_t ALunarYear) {
    if (!KnowsYear(AData) || !FallsInYear(AData, ALunarYear))
        return {};
    const int count = ALunarYear - AData.Year();
    switch (AData.Kind()) {
    case TAnniversaryKind::Birthday:
        return AData.IsManAge() ? NameOf(ManAgeBirthdays, count)
                                : NameOf(TraditionalBirthdays, count);
    case TAnniversaryKind::Memorial:
        return NameOf(Memorials, count);
    case TAnniversaryKind::Wedding:
        return NameOf(Weddings, count);
    case TAnniversaryKind::None:
        break;
    }
    return {};
}

std::string CountText(const TSpecifiedData& AData, std::uint16_t ALunarYear) {
    if (AData.Kind() == TAnniversaryKind::None || !FallsInYear(AData, ALunarYear))
        return {};
    std::string text;
    auto add = [&](std::string_view APart) {
        if (APart.empty())
            return;
        if (!text.empty())
            text += PartSeparator;
        text += APart;
    };
    if (HeldOnEve(AData))
        add(EveName);
    if (!KnowsYear(AData))
        return text;
    add(MilestoneName(AData, ALunarYear));
    const int count = ALunarYear - AData.Year();
    switch (AData.Kind()) {
    case TAnniversaryKind::Birthday:
        add(fmt::format("만 {0}세", count));
        break;
    case TAnniversaryKind::Memorial:
        add(fmt::format("{0}주기", count));
        break;
    case TAnniversaryKind::Wedding:
        add(fmt::format("{0}주년", count));
        break;
    case TAnniversaryKind::None:
        break;
    }
    return text;
}

std::string TitleWithCount(const TSpecifiedData& AData, std::uint16_t ALunarYear) {
    const std::string count = CountText(AData, ALunarYear);
    if (count.empty())
        return AData.Summary();
    return fmt::format("{0} ({1})", AData.Summary(), count);
}

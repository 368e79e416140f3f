#include "generation/LunarCalendarDataGenerator.h"

#include "conversion/qzLunarDateConverter.h"

#include <charconv>
#include <fmt/format.h>
#include <iterator>
#include <utility>

const std::array<std::string_view, 13> LunarMonthNames = {
    "",     "정월", "이월", "삼월", "사월",   "오월", "유월",
    "칠월", "팔월", "구월", "시월", "동짓달", "섣달",
};

namespace {

constexpr std::uint16_t Every5thDay[] = {1, 5, 10, 15, 20, 25, LastDayOfMonth};
constexpr std::uint16_t Every10thDay[] = {1, 10, 20, LastDayOfMonth};
constexpr std::uint16_t Every15thDay[] = {1, 15, LastDayOfMonth};

constexpr std::string_view FullMoon = "보름";    // the 15th day
constexpr std::string_view LastDayWord = "그믐"; // the last day of a month
constexpr std::string_view LeapWord = "윤";      // before a leap month's name
constexpr std::string_view LeapPrefix = "(윤)";  // before a leap month's numeric label

} // namespace

TLunarCalendarSource::TLunarCalendarSource(TLunarDaysDisplayType ADispType)
    : FDisplayDaysType(ADispType) {
    switch (ADispType) {
    case lddt5:
    case lddtKor:
        SetDisplayDays(Every5thDay, std::size(Every5thDay));
        break;
    case lddt10:
        SetDisplayDays(Every10thDay, std::size(Every10thDay));
        break;
    case lddt15:
        SetDisplayDays(Every15thDay, std::size(Every15thDay));
        break;
    }
}

void TLunarCalendarSource::SetDisplayDays(const std::uint16_t* ADays, std::size_t ACount) {
    FDisplayDays.assign(ADays, ADays + ACount);
}

void TLunarCalendarSource::First() {
    FIndex = 0;
}

void TLunarCalendarSource::Next() {
    ++FIndex;
}

bool TLunarCalendarSource::HasNext() const {
    return FIndex < static_cast<std::int32_t>(FDisplayDays.size());
}

std::uint16_t TLunarCalendarSource::Day() const {
    return FIndex >= 0 && HasNext() ? FDisplayDays[FIndex] : 0;
}

TLunarCalendarDataGenerator::TLunarCalendarDataGenerator(TLunarCalendarSource& ASource,
                                                         std::uint16_t AStartOfRange,
                                                         std::uint16_t AEndOfRange,
                                                         const TqzLunarDateConverter& AConverter,
                                                         TClock AClock, bool AWithTerms)
    : TCalendarDataGenerator(ASource, AStartOfRange, AEndOfRange, AConverter, std::move(AClock)),
      FWithTerms(AWithTerms) {
    TLunarCalendarDataGenerator::Reset();
}

TLunarCalendarSource& TLunarCalendarDataGenerator::Source() const {
    // The constructor takes only a lunar source.
    return static_cast<TLunarCalendarSource&>(FCalendarSource);
}

void TLunarCalendarDataGenerator::Reset() {
    Source().First();
    FYear = FStartOfRange;
    FIndexOfMonth = 1;
    FTerms.clear();
    FNextTerm = 0;
    if (FWithTerms)
        for (std::uint16_t year = FStartOfRange; year <= FEndOfRange && year != 0; ++year) {
            const std::vector<TSolarTerm> terms = SolarTermsOfYear(year);
            FTerms.insert(FTerms.end(), terms.begin(), terms.end());
        }
}

bool TLunarCalendarDataGenerator::SeekLunarDay() {
    TLunarCalendarSource& source = Source();
    // Once past the end the position stays there, so the month table is not read again.
    if (FYear > FEndOfRange)
        return false;
    if (!source.HasNext()) {
        ++FIndexOfMonth;
        source.First();
    }
    if (!FLunarDateConvertor.InvalidMonthIndex(FYear, FIndexOfMonth)) {
        ++FYear;
        FIndexOfMonth = 1;
    }
    return FYear <= FEndOfRange;
}

TCalendarData* TLunarCalendarDataGenerator::NextData() {
    TLunarCalendarSource& source = Source();
    const bool termsLeft = FNextTerm < FTerms.size();
    if (!SeekLunarDay())
        return termsLeft ? YieldTerm() : nullptr;

    const std::uint16_t day = source.Day();
    const TLunarDateRec lunar = FillLunarDate(FYear, FIndexOfMonth, day);
    const TSolarDateRec solar = FLunarDateConvertor.LunarToSolar(lunar);
    if (termsLeft && SolarDateKey(FTerms[FNextTerm].Date) <= SolarDateKey(solar))
        return YieldTerm(); // the lunar day stays at the cursor for the next call
    FCalendarData->SetData(solar, lunar, FormatDayLabel(source.DisplayDaysType(), day, lunar),
                           std::string());
    FCalendarData->SetLunarDayOrigin(source.DisplayDaysType());
    source.Next();
    return FCalendarData.get();
}

TCalendarData* TLunarCalendarDataGenerator::YieldTerm() {
    const TSolarTerm& term = FTerms[FNextTerm++];
    // A term is fixed by the sun, not the moon: it carries no lunar date (the first ones of
    // 1881 fall before the lunar table begins).
    FCalendarData->SetData(term.Date, TLunarDateRec{}, std::string(term.Name),
                           fmt::format("{0:02}:{1:02}", term.Hour, term.Minute));
    FCalendarData->SetSolarTermOrigin(term.Index);
    return FCalendarData.get();
}

TLunarDateRec TLunarCalendarDataGenerator::FillLunarDate(std::uint16_t AYear,
                                                         std::int32_t AIndexOfMonth,
                                                         std::uint16_t ADay) const {
    std::uint16_t month = 0;
    bool isLeapMonth = false;
    FLunarDateConvertor.GetLunarMonthFromMonthIndex(AYear, AIndexOfMonth, month, isLeapMonth);
    const std::uint16_t day =
        ADay <= 30 ? ADay : FLunarDateConvertor.GetLunarDaysOfMonth(AYear, month, isLeapMonth);
    return MakeLunarDate(AYear, month, day, isLeapMonth);
}

std::string TLunarCalendarDataGenerator::FormatDayLabel(TLunarDaysDisplayType ADisplayType,
                                                        std::uint16_t ADay,
                                                        const TLunarDateRec& ADate) {
    if (ADisplayType == lddtKor) {
        if (ADay == 1)
            return fmt::format("{0}{1}", ADate.IsLeapMonth ? LeapWord : std::string_view{},
                               LunarMonthNames.at(ADate.Month));
        if (ADay == 15)
            return std::string(FullMoon);
        if (ADay == LastDayOfMonth)
            return fmt::format("{0}({1})", LastDayWord, ADate.Day);
    }
    // The last day shows its real number, 29 or 30, never 99. Built by hand: fmt::format of
    // this label was a quarter of the instructions of a whole lunar calendar file
    // (bench/README.md).
    std::string label(ADate.IsLeapMonth ? LeapPrefix : std::string_view{});
    char digits[8];
    label.append(digits, std::to_chars(digits, digits + sizeof digits, ADate.Month).ptr);
    label.push_back('.');
    label.append(digits, std::to_chars(digits, digits + sizeof digits, ADate.Day).ptr);
    return label;
}

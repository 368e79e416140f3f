#include "generation/SpecifiedCalendarDataGenerator.h"

#include "anniversaries/SpecifiedData.h"
#include "conversion/qzLunarDateConverter.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <utility>

namespace {

// The last day of a month that may have 29 days.
constexpr std::uint16_t LongMonthLastDay = 30;
// How many years a line of the left-out notice names before it stops.
constexpr std::size_t ShownYears = 5;

const char* const LeftOutHeading = "30일이 없는 달이라 달력에 넣지 않은 기념일이 {0}일 있습니다.";
const char* const LeftOutLine = " - {0}({1}{2}월 30일): {3}일 ({4}년{5})";
const char* const LeftOutMoreYears = " 등";
const char* const LeapPrefix = "윤";

} // namespace

TSpecifiedCalendarSource::TSpecifiedCalendarSource(bool ADispDate,
                                                   const TSpecifiedDataList& ADataList)
    : FDisplayDate(ADispDate), FDataList(ADataList) {}

void TSpecifiedCalendarSource::First() {
    FIndex = 0;
}

void TSpecifiedCalendarSource::Next() {
    ++FIndex;
}

bool TSpecifiedCalendarSource::HasNext() const {
    return FIndex < FDataList.Count();
}

const TSpecifiedData& TSpecifiedCalendarSource::Data() const {
    return *FDataList.Get(FIndex);
}

std::uint16_t TSpecifiedCalendarSource::Month() const {
    return Data().Month();
}

std::uint16_t TSpecifiedCalendarSource::Day() const {
    return Data().Day();
}

bool TSpecifiedCalendarSource::IsLeapMonth() const {
    return Data().IsLeapMonth();
}

const std::string& TSpecifiedCalendarSource::Summary() const {
    return Data().Summary();
}

const std::string& TSpecifiedCalendarSource::ID() const {
    return Data().ID();
}

std::optional<TLunarDateRec> PlaceAnniversary(std::uint16_t AMonth, std::uint16_t ADay,
                                              bool AIsLeapMonth, std::uint16_t AYear,
                                              const TqzLunarDateConverter& AConverter) {
    // A month outside 1 to 12 is never looked up: the converter refuses the month itself.
    if (!IsAnniversaryMonth(AMonth))
        return MakeLunarDate(AYear, AMonth, ADay, false);
    // The leap month where the year has one of this number; the ordinary month everywhere else.
    const bool inLeapMonth =
        AIsLeapMonth && AConverter.GetLunarDaysOfMonth(AYear, AMonth, true) != 0;
    const std::uint16_t length = AConverter.GetLunarDaysOfMonth(AYear, AMonth, inLeapMonth);
    std::uint16_t day = ADay;
    if (day == LastDayOfMonth)
        day = length;
    else if (day == LongMonthLastDay && length != 0 && length < LongMonthLastDay)
        return std::nullopt;
    return MakeLunarDate(AYear, AMonth, day, inLeapMonth);
}

std::optional<TLunarDateRec> PlaceAnniversary(const TSpecifiedData& AData, std::uint16_t AYear,
                                              const TqzLunarDateConverter& AConverter) {
    return PlaceAnniversary(AData.Month(), AData.Day(), AData.IsLeapMonth(), AYear, AConverter);
}

std::size_t LeftOutDayCount(const TLeftOutAnniversaries& ALeftOut) {
    std::size_t count = 0;
    for (const auto& anniversary : ALeftOut)
        count += anniversary.Years.size();
    return count;
}

std::string LeftOutNotice(const TLeftOutAnniversaries& ALeftOut, std::string_view ALineBreak) {
    if (ALeftOut.empty())
        return {};
    std::string notice = fmt::format(fmt::runtime(LeftOutHeading), LeftOutDayCount(ALeftOut));
    for (const auto& anniversary : ALeftOut) {
        const std::size_t shown = std::min(anniversary.Years.size(), ShownYears);
        const std::vector<std::uint16_t> years(anniversary.Years.begin(),
                                               anniversary.Years.begin() + shown);
        notice.append(ALineBreak);
        notice += fmt::format(fmt::runtime(LeftOutLine), anniversary.Summary,
                              anniversary.IsLeapMonth ? LeapPrefix : "", anniversary.Month,
                              anniversary.Years.size(), fmt::join(years, ", "),
                              anniversary.Years.size() > shown ? LeftOutMoreYears : "");
    }
    return notice;
}

TSpecifiedCalendarDataGenerator::TSpecifiedCalendarDataGenerator(
    TSpecifiedCalendarSource& ASource, std::uint16_t AStartOfRange, std::uint16_t AEndOfRange,
    const TqzLunarDateConverter& AConverter, TClock AClock)
    : TCalendarDataGenerator(ASource, AStartOfRange, AEndOfRange, AConverter, std::move(AClock)) {
    TSpecifiedCalendarDataGenerator::Reset();
}

TSpecifiedCalendarSource& TSpecifiedCalendarDataGenerator::Source() const {
    // The constructor takes only an anniversary source.
    return static_cast<TSpecifiedCalendarSource&>(FCalendarSource);
}

void TSpecifiedCalendarDataGenerator::Reset() {
    FYear = FStartOfRange;
    FLeftOut.clear();
    Source().First();
}

void TSpecifiedCalendarDataGenerator::NoteLeftOut(const TSpecifiedData& AData) {
    auto at = std::find_if(FLeftOut.begin(), FLeftOut.end(),
                           [&](const TLeftOutAnniversary& A) { return A.ID == AData.ID(); });
    if (at == FLeftOut.end())
        at = FLeftOut.insert(
            FLeftOut.end(),
            TLeftOutAnniversary{
                AData.ID(), AData.Summary(), AData.Month(), AData.IsLeapMonth(), {}});
    at->Years.push_back(FYear);
}

TCalendarData* TSpecifiedCalendarDataGenerator::NextData() {
    TSpecifiedCalendarSource& source = Source();
    // Each pass takes one anniversary; one without a day this year is passed over.
    for (;;) {
        // Once past the end the year stays there, so no year beyond the range is converted.
        if (FYear > FEndOfRange)
            return nullptr;
        if (!source.HasNext()) {
            ++FYear;
            source.First();
        }
        if (FYear > FEndOfRange || !source.HasNext())
            return nullptr;

        const TSpecifiedData& data = source.Data();
        const std::optional<TLunarDateRec> lunar =
            PlaceAnniversary(data, FYear, FLunarDateConvertor);
        if (!lunar) {
            NoteLeftOut(data);
            source.Next();
            continue;
        }
        const TSolarDateRec solar = FLunarDateConvertor.LunarToSolar(*lunar);
        std::string summary =
            source.DisplayDate()
                ? fmt::format("({0}{1}/{2}){3}", lunar->IsLeapMonth ? LeapPrefix : "", lunar->Month,
                              lunar->Day, data.Summary())
                : data.Summary();
        FCalendarData->SetData(solar, *lunar, std::move(summary), std::string());
        FCalendarData->SetAnniversaryOrigin(data.ID());
        source.Next();
        return FCalendarData.get();
    }
}

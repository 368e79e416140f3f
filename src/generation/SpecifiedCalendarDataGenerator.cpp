#include "generation/SpecifiedCalendarDataGenerator.h"

#include "anniversaries/SpecifiedData.h"
#include "conversion/qzLunarDateConverter.h"

#include <fmt/format.h>
#include <utility>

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

std::uint16_t TSpecifiedCalendarSource::Month() const {
    return FDataList.Get(FIndex)->Month();
}

std::uint16_t TSpecifiedCalendarSource::Day() const {
    return FDataList.Get(FIndex)->Day();
}

const std::string& TSpecifiedCalendarSource::Summary() const {
    return FDataList.Get(FIndex)->Summary();
}

const std::string& TSpecifiedCalendarSource::ID() const {
    return FDataList.Get(FIndex)->ID();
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
    Source().First();
}

TCalendarData* TSpecifiedCalendarDataGenerator::NextData() {
    TSpecifiedCalendarSource& source = Source();
    // Once past the end the year stays there, so no year beyond the range is ever converted.
    if (FYear > FEndOfRange)
        return nullptr;
    if (!source.HasNext()) {
        ++FYear;
        source.First();
    }
    if (FYear > FEndOfRange || !source.HasNext())
        return nullptr;

    const std::uint16_t month = source.Month();
    std::uint16_t day = source.Day();
    // A month outside 1 to 12 keeps its day, so the conversion below refuses the month itself.
    if (day == LastDayOfMonth && month >= 1 && month <= 12)
        day = FLunarDateConvertor.GetLunarDaysOfMonth(FYear, month, false);
    // An anniversary falls in the ordinary month of its number, never in a leap month.
    const TLunarDateRec lunar = MakeLunarDate(FYear, month, day, false);
    const TSolarDateRec solar = FLunarDateConvertor.LunarToSolar(lunar);
    std::string summary =
        source.DisplayDate() ? fmt::format("({0}/{1}){2}", lunar.Month, lunar.Day, source.Summary())
                             : source.Summary();
    FCalendarData->SetData(solar, lunar, std::move(summary), std::string());
    FCalendarData->SetAnniversaryOrigin(source.ID());
    source.Next();
    return FCalendarData.get();
}

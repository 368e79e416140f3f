#include "generation/SpecifiedCalendarDataGenerator.h"

#include "anniversaries/AnniversaryOccurrences.h"
#include "anniversaries/SpecifiedData.h"
#include "conversion/qzLunarDateConverter.h"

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
    FRites.clear();
    FNextRite = 0;
    Source().First();
}

TCalendarData* TSpecifiedCalendarDataGenerator::NextData() {
    TSpecifiedCalendarSource& source = Source();
    for (;;) {
        if (FNextRite < FRites.size()) {
            const TAnniversaryOccurrence& rite = FRites[FNextRite++];
            FCalendarData->SetData(rite.Solar, rite.Lunar,
                                   AnniversaryEventTitle(rite, source.DisplayDate()),
                                   std::string());
            FCalendarData->SetRiteOrigin(rite.Data->ID(), rite.Rite);
            return FCalendarData.get();
        }
        // Once past the end the year stays there, so no year beyond the range is converted.
        if (FYear > FEndOfRange)
            return nullptr;
        if (!source.HasNext()) {
            ++FYear;
            source.First();
            if (FYear > FEndOfRange || !source.HasNext())
                return nullptr;
        }
        const TSpecifiedData& data = source.Data();
        // A year with no event of the anniversary (before its origin) is passed over.
        const auto occurrence = OccurrenceInYear(data, FYear, FLunarDateConvertor);
        FRites = RiteOccurrencesInYear(data, FYear, FLunarDateConvertor);
        FNextRite = 0;
        source.Next();
        if (!occurrence)
            continue;
        FCalendarData->SetData(occurrence->Solar, occurrence->Lunar,
                               AnniversaryEventTitle(*occurrence, source.DisplayDate()),
                               std::string());
        FCalendarData->SetAnniversaryOrigin(data.ID());
        return FCalendarData.get();
    }
}

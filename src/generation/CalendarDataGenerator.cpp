#include "generation/CalendarDataGenerator.h"

#include <utility>

TCalendarDataGenerator::TCalendarDataGenerator(TCalendarSource& ASource,
                                               std::uint16_t AStartOfRange,
                                               std::uint16_t AEndOfRange,
                                               const TqzLunarDateConverter& AConverter,
                                               TClock AClock)
    : FStartOfRange(AStartOfRange), FEndOfRange(AEndOfRange),
      FCalendarData(std::make_unique<TCalendarData>(std::move(AClock))), FCalendarSource(ASource),
      FLunarDateConvertor(AConverter) {}

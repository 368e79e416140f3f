#include "generation/CalendarMaker.h"

#include "common/Exception.h"
#include "generation/LunarCalendarDataGenerator.h"
#include "generation/SpecifiedCalendarDataGenerator.h"

#include <fmt/format.h>
#include <utility>

namespace {
const char* const NoDataMessage = "해당하는 데이터가 없습니다.";
// The names a calendar program shows for the two calendars, with the range of years.
const char* const LunarCalendarName = "음력 달력 {0}-{1}";
const char* const SpecifiedCalendarName = "음력 기념일 {0}-{1}";
} // namespace

TCalendarMaker::TCalendarMaker(TClock AClock) : FClock(std::move(AClock)) {}

std::string TCalendarMaker::LunarCalendarTitle(std::uint16_t AStartOfRange,
                                               std::uint16_t AEndOfRange) {
    return fmt::format(fmt::runtime(LunarCalendarName), AStartOfRange, AEndOfRange);
}

std::string TCalendarMaker::SpecifiedCalendarTitle(std::uint16_t AStartOfRange,
                                                   std::uint16_t AEndOfRange) {
    return fmt::format(fmt::runtime(SpecifiedCalendarName), AStartOfRange, AEndOfRange);
}

TLunarDateRec TCalendarMaker::SolarToLunar(const TSolarDateRec& ADate) const {
    return FLunDataConv.SolarToLunar(ADate);
}

TSolarDateRec TCalendarMaker::LunarToSolar(const TLunarDateRec& ADate) const {
    return FLunDataConv.LunarToSolar(ADate);
}

bool TCalendarMaker::SupportRangeYear(std::uint16_t AYear, std::string& Msg) const {
    const std::uint16_t first = FLunDataConv.SupportLunarStart().Year;
    const std::uint16_t last = FLunDataConv.SupportLunarEnd().Year;
    if (AYear >= first && AYear <= last)
        return true;
    Msg = UnsupportedYearMessage(AYear, first, last);
    return false;
}

void TCalendarMaker::CheckRange(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange) const {
    std::string message;
    if (!SupportRangeYear(AStartOfRange, message) || !SupportRangeYear(AEndOfRange, message))
        throw Exception(message);
    // A reversed range would make no event at all, which would say only that there is nothing.
    if (AStartOfRange > AEndOfRange)
        throw Exception(ReversedRangeMessage(AStartOfRange, AEndOfRange));
}

std::string TCalendarMaker::ReversedRangeMessage(std::uint16_t AStartOfRange,
                                                 std::uint16_t AEndOfRange) {
    return fmt::format("시작연도 '{0}'년이 끝 연도 '{1}'년보다 뒤입니다.", AStartOfRange,
                       AEndOfRange);
}

void TCalendarMaker::ForEachLunarEntry(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange,
                                       TLunarDaysDisplayType ADisplayType, bool AWithTerms,
                                       const TEntryVisitor& AVisit) const {
    CheckRange(AStartOfRange, AEndOfRange);
    TLunarCalendarSource source(ADisplayType);
    TLunarCalendarDataGenerator generator(source, AStartOfRange, AEndOfRange, FLunDataConv, FClock,
                                          AWithTerms);
    Drain(generator, AVisit);
}

void TCalendarMaker::ForEachSpecifiedEntry(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange,
                                           bool ADispDate, const TSpecifiedDataList& ADataList,
                                           const TEntryVisitor& AVisit) const {
    CheckRange(AStartOfRange, AEndOfRange);
    TSpecifiedCalendarSource source(ADispDate, ADataList);
    TSpecifiedCalendarDataGenerator generator(source, AStartOfRange, AEndOfRange, FLunDataConv,
                                              FClock);
    Drain(generator, AVisit);
}

ENoCalendarData::ENoCalendarData() : Exception(NoDataMessage) {}

void TCalendarMaker::Drain(TCalendarDataGenerator& AGenerator, const TEntryVisitor& AVisit) {
    // Each entry is visited before the next is asked for: the generator reuses one object.
    TCalendarData* entry = AGenerator.NextData();
    if (entry == nullptr)
        throw ENoCalendarData();
    for (; entry != nullptr; entry = AGenerator.NextData())
        AVisit(*entry);
}

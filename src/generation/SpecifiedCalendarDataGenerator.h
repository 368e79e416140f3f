#pragma once

#include "anniversaries/AnniversaryOccurrences.h"
#include "generation/CalendarDataGenerator.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TSpecifiedData;
class TSpecifiedDataList;

// Walks the anniversary list; the list is the caller's and must not change during the walk.
class TSpecifiedCalendarSource : public TCalendarSource {
public:
    TSpecifiedCalendarSource(bool ADispDate, const TSpecifiedDataList& ADataList);

    void First() override;
    void Next() override;
    bool HasNext() const override;

    bool DisplayDate() const { return FDisplayDate; }
    // The anniversary at the cursor; read only while HasNext is true.
    const TSpecifiedData& Data() const;
    std::uint16_t Month() const;
    std::uint16_t Day() const;
    bool IsLeapMonth() const;
    const std::string& Summary() const;
    const std::string& ID() const;

private:
    std::int32_t FIndex = 0;
    bool FDisplayDate;
    const TSpecifiedDataList& FDataList;
};

// Yields, for every lunar year of the range, one entry per anniversary that has an event that
// year, on the solar date and with the title that OccurrenceInYear gives it (its count, the
// eve of a 입제). The entry's lunar date is the anniversary's own, and its title may begin with
// it, "(4/1)", or "(윤4/1)" when it falls in a leap month (AnniversaryEventTitle). After each
// anniversary come its rite days whose own lunar date lies in that year
// (RiteOccurrencesInYear), "(9/3)할아버지 제사 (49재)", with the rite day's lunar date.
class TSpecifiedCalendarDataGenerator : public TCalendarDataGenerator {
public:
    TSpecifiedCalendarDataGenerator(TSpecifiedCalendarSource& ASource, std::uint16_t AStartOfRange,
                                    std::uint16_t AEndOfRange,
                                    const TqzLunarDateConverter& AConverter,
                                    TClock AClock = SystemClockNow);

    void Reset() override;
    TCalendarData* NextData() override;

private:
    TSpecifiedCalendarSource& Source() const;

    std::uint16_t FYear = 0;
    // The rite days of the anniversary yielded last, and the next of them to yield.
    std::vector<TAnniversaryOccurrence> FRites;
    std::size_t FNextRite = 0;
};

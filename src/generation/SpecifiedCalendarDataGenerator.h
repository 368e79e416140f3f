#pragma once

#include "generation/CalendarDataGenerator.h"

#include <cstdint>
#include <string>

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
    std::uint16_t Month() const;
    std::uint16_t Day() const;
    const std::string& Summary() const;
    const std::string& ID() const;

private:
    std::int32_t FIndex = 0;
    bool FDisplayDate;
    const TSpecifiedDataList& FDataList;
};

// Yields, for every lunar year of the range, one entry per anniversary on the solar date of its
// month and day in that year's ordinary month; day 99 takes that month's length.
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
};

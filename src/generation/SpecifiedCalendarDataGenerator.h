#pragma once

#include "generation/CalendarDataGenerator.h"

#include <cstdint>
#include <optional>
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

// The lunar date on which an anniversary falls in lunar year AYear: a leap-month anniversary in
// that year's leap month of its number when the year has one, otherwise (and every ordinary
// anniversary) in the ordinary month of its number; day 99 takes the length of that month.
// None when the anniversary is on day 30 and that month has 29 days: it has no day that year.
// A month outside 1 to 12, day 0 and days from 31 up are given back as they are, for the
// converter to refuse with its own message.
std::optional<TLunarDateRec> PlaceAnniversary(std::uint16_t AMonth, std::uint16_t ADay,
                                              bool AIsLeapMonth, std::uint16_t AYear,
                                              const TqzLunarDateConverter& AConverter);
std::optional<TLunarDateRec> PlaceAnniversary(const TSpecifiedData& AData, std::uint16_t AYear,
                                              const TqzLunarDateConverter& AConverter);

// An anniversary on day 30 that got no event in the years whose month has only 29 days.
struct TLeftOutAnniversary {
    std::string ID;
    std::string Summary;
    std::uint16_t Month = 0;
    bool IsLeapMonth = false;
    std::vector<std::uint16_t> Years; // the lunar years left out, in order

    friend bool operator==(const TLeftOutAnniversary&, const TLeftOutAnniversary&) = default;
};
using TLeftOutAnniversaries = std::vector<TLeftOutAnniversary>;

// The number of days left out, over all anniversaries.
std::size_t LeftOutDayCount(const TLeftOutAnniversaries& ALeftOut);
// What the front ends tell the user about the days left out: a first line with their number,
// then one line per anniversary with its date and the years; lines joined by ALineBreak. Empty
// when nothing was left out.
std::string LeftOutNotice(const TLeftOutAnniversaries& ALeftOut,
                          std::string_view ALineBreak = "\r\n");

// Yields, for every lunar year of the range, one entry per anniversary on the solar date where
// PlaceAnniversary puts it; an anniversary with no day in a year is passed over and noted in
// LeftOut. The entry's title may begin with the lunar date, "(4/1)", or "(윤4/1)" when it falls
// in a leap month.
class TSpecifiedCalendarDataGenerator : public TCalendarDataGenerator {
public:
    TSpecifiedCalendarDataGenerator(TSpecifiedCalendarSource& ASource, std::uint16_t AStartOfRange,
                                    std::uint16_t AEndOfRange,
                                    const TqzLunarDateConverter& AConverter,
                                    TClock AClock = SystemClockNow);

    void Reset() override;
    TCalendarData* NextData() override;

    // The anniversaries passed over so far, in the order they were first passed over.
    const TLeftOutAnniversaries& LeftOut() const { return FLeftOut; }

private:
    TSpecifiedCalendarSource& Source() const;
    void NoteLeftOut(const TSpecifiedData& AData);

    std::uint16_t FYear = 0;
    TLeftOutAnniversaries FLeftOut;
};

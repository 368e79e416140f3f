#pragma once

#include "anniversaries/AnniversaryOccurrences.h"
#include "common/Exception.h"
#include "conversion/qzLunarDateConverter.h"
#include "generation/CalendarData.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TCalendarDataGenerator;
class TSpecifiedDataList;

// A range of years in which a calendar has no entry at all: "해당하는 데이터가 없습니다."
class ENoCalendarData : public Exception {
public:
    ENoCalendarData();
};

// What the entries of the two calendars are made through: the converter and the years it
// knows, the clock that stamps each entry, and the walk over a calendar's entries. The calendar
// files (TMakeCalendarController) and the events sent to a server are both made from here.
class TCalendarMaker {
public:
    explicit TCalendarMaker(TClock AClock = SystemClockNow);
    TCalendarMaker(const TCalendarMaker&) = delete;
    TCalendarMaker& operator=(const TCalendarMaker&) = delete;

    TLunarDateRec SolarToLunar(const TSolarDateRec& ADate) const;
    TSolarDateRec LunarToSolar(const TLunarDateRec& ADate) const;
    // True for a lunar year of the table; otherwise false with the message in Msg. Msg is left
    // as it was on true.
    bool SupportRangeYear(std::uint16_t AYear, std::string& Msg) const;
    // Raises the message of SupportRangeYear for the first of the two years outside the table,
    // and ReversedRangeMessage for a first year after the last.
    void CheckRange(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange) const;
    // A range whose first year comes after its last: "시작연도 '2030'년이 끝 연도 '2025'년보다
    // 뒤입니다." Every front end says it in these words.
    static std::string ReversedRangeMessage(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange);

    // The days from AFrom through ATo on which the anniversaries fall, and the next day of one
    // anniversary from AFrom on: where the anniversary calendar puts them.
    std::vector<TAnniversaryOccurrence> Occurrences(const TSpecifiedDataList& ADataList,
                                                    const TSolarDateRec& AFrom,
                                                    const TSolarDateRec& ATo) const {
        return AnniversaryOccurrences(ADataList, AFrom, ATo, FLunDataConv);
    }
    std::optional<TAnniversaryOccurrence> NextOccurrence(const TSpecifiedData& AData,
                                                         const TSolarDateRec& AFrom) const {
        return ::NextOccurrence(AData, AFrom, FLunDataConv);
    }

    // The names of the two calendars ("음력 달력 2025-2026"), as the standard form and a
    // server's calendar name them.
    static std::string LunarCalendarTitle(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange);
    static std::string SpecifiedCalendarTitle(std::uint16_t AStartOfRange,
                                              std::uint16_t AEndOfRange);

    // Called with each entry of a calendar in turn. The entry is refilled for the next one, so
    // it is read during the call only.
    using TEntryVisitor = std::function<void(const TCalendarData&)>;

    // The entries of the lunar calendar of a range of years and of the anniversary calendar,
    // in the order of their files. The range message for a year outside the table and the
    // no-data message when the range yields nothing come before the first entry; the
    // converter's errors and the visitor's come as they happen, and end the walk. AWithTerms
    // adds the 24 solar terms of each year of the range to the lunar calendar.
    void ForEachLunarEntry(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange,
                           TLunarDaysDisplayType ADisplayType, bool AWithTerms,
                           const TEntryVisitor& AVisit) const;
    void ForEachSpecifiedEntry(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange,
                               bool ADispDate, const TSpecifiedDataList& ADataList,
                               const TEntryVisitor& AVisit) const;

protected:
    TqzLunarDateConverter FLunDataConv;
    TClock FClock;

private:
    static void Drain(TCalendarDataGenerator& AGenerator, const TEntryVisitor& AVisit);
};

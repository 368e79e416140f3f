#pragma once

#include "conversion/CalendarCommons.h"

#include <chrono>
#include <functional>
#include <string>

// Where an entry takes its creation time from. The system clock in use; tests fix it so that a
// whole file can be compared byte for byte.
using TClock = std::function<std::chrono::system_clock::time_point()>;

// The system clock, the default of every TClock parameter.
std::chrono::system_clock::time_point SystemClockNow();

// One calendar entry: the solar date it falls on, its lunar date, its title and description and
// the time it was filled. A generator owns one and refills it for every entry it yields.
class TCalendarData {
public:
    explicit TCalendarData(TClock AClock = SystemClockNow);

    // Fills all five fields, stamping Created with the clock's time, and returns this entry.
    TCalendarData& SetData(const TSolarDateRec& ASolarDate, const TLunarDateRec& ALunarDate,
                           std::string ASummary, std::string ADescription);

    const TSolarDateRec& Solar() const { return FSolarDate; }
    const TLunarDateRec& Lunar() const { return FLunarDate; }
    const std::string& Summary() const { return FSummary; }
    const std::string& Description() const { return FDescription; }
    std::chrono::system_clock::time_point Created() const { return FCreated; }

private:
    TSolarDateRec FSolarDate;
    TLunarDateRec FLunarDate;
    std::string FDescription;
    std::string FSummary;
    std::chrono::system_clock::time_point FCreated;
    TClock FClock;
};

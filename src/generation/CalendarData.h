#pragma once

#include "conversion/CalendarCommons.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Where an entry takes its creation time from. The system clock in use; tests fix it so that a
// whole file can be compared byte for byte.
using TClock = std::function<std::chrono::system_clock::time_point()>;

// What an entry stands for, which names it the same way each time the same calendar is made
// again: a display day of a lunar calendar in one display mode, one year of a stored
// anniversary, one of the 24 solar terms of a year, or one rite after the death a 기일
// record keeps. An entry filled by hand has none.
enum TCalendarEntryOrigin : std::uint8_t {
    ceoNone,
    ceoLunarDay,
    ceoAnniversary,
    ceoSolarTerm,
    ceoRite
};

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

    // The origin stays as set until set again; SetData leaves it alone.
    void SetLunarDayOrigin(TLunarDaysDisplayType ADisplayType);
    void SetAnniversaryOrigin(std::string_view AAnniversaryID);
    // A rite after the death of the anniversary AAnniversaryID, by its word ("jae49"), one of
    // the rite table's, which lives as long as the program.
    void SetRiteOrigin(std::string_view AAnniversaryID, std::string_view ARiteWord);
    // A solar term by its place in its year, 0 (소한) to 23 (동지); the year is the solar date's.
    void SetSolarTermOrigin(int ATermIndex);
    TCalendarEntryOrigin Origin() const { return FOrigin; }
    // The display mode of a lunar day's calendar.
    TLunarDaysDisplayType DisplayType() const { return FDisplayType; }
    // The identifier of the anniversary; empty unless the origin is an anniversary or a rite.
    const std::string& AnniversaryID() const { return FAnniversaryID; }
    // The rite's word; empty unless the origin is a rite.
    std::string_view RiteWord() const { return FRiteWord; }
    // The place of a solar term in its year; 0 unless the origin is a solar term.
    int SolarTermIndex() const { return FSolarTermIndex; }

private:
    TSolarDateRec FSolarDate;
    TLunarDateRec FLunarDate;
    std::string FDescription;
    std::string FSummary;
    std::chrono::system_clock::time_point FCreated;
    TClock FClock;
    TCalendarEntryOrigin FOrigin = ceoNone;
    TLunarDaysDisplayType FDisplayType = lddtKor;
    std::string FAnniversaryID;
    std::string_view FRiteWord;
    int FSolarTermIndex = 0;
};

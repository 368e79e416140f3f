#pragma once

#include "conversion/SolarTerms.h"
#include "generation/CalendarDataGenerator.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lunar days a month shows; 99 stands for the month's last day, whatever its length.
using TLunarDispDays = std::vector<std::uint16_t>;

// The Korean month names, indexed by month number 1 to 12 (index 0 is unused).
extern const std::array<std::string_view, 13> LunarMonthNames;

// The display days of one month for a display mode.
class TLunarCalendarSource : public TCalendarSource {
public:
    explicit TLunarCalendarSource(TLunarDaysDisplayType ADispType);

    void First() override;
    void Next() override;
    bool HasNext() const override;

    // The display day at the cursor; 0 once the cursor has passed the list.
    std::uint16_t Day() const;
    TLunarDaysDisplayType DisplayDaysType() const { return FDisplayDaysType; }

private:
    void SetDisplayDays(const std::uint16_t* ADays, std::size_t ACount);

    std::int32_t FIndex = 0;
    TLunarDaysDisplayType FDisplayDaysType;
    TLunarDispDays FDisplayDays;
};

// Walks the months of a range of lunar years, position by position in each year's row (a leap
// month right after its ordinary month), and yields one entry per display day, titled with the
// lunar date's label. With AWithTerms it also yields the 24 solar terms of each solar year of
// the same numbers, titled by name with the minute ("10:46") as description, each in date
// order among the lunar days (before a lunar day of the same date).
class TLunarCalendarDataGenerator : public TCalendarDataGenerator {
public:
    TLunarCalendarDataGenerator(TLunarCalendarSource& ASource, std::uint16_t AStartOfRange,
                                std::uint16_t AEndOfRange, const TqzLunarDateConverter& AConverter,
                                TClock AClock = SystemClockNow, bool AWithTerms = false);

    void Reset() override;
    TCalendarData* NextData() override;

private:
    TLunarCalendarSource& Source() const;
    // Moves the cursor onto the next display day, if any is left in the range; true then.
    bool SeekLunarDay();
    TCalendarData* YieldTerm();
    TLunarDateRec FillLunarDate(std::uint16_t AYear, std::int32_t AIndexOfMonth,
                                std::uint16_t ADay) const;
    static std::string FormatDayLabel(TLunarDaysDisplayType ADisplayType, std::uint16_t ADay,
                                      const TLunarDateRec& ADate);

    std::uint16_t FYear = 0;
    std::int32_t FIndexOfMonth = 1;
    bool FWithTerms;
    std::vector<TSolarTerm> FTerms;
    std::size_t FNextTerm = 0;
};

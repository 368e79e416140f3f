#pragma once

#include "common/Exception.h"
#include "conversion/CalendarCommons.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

// A date that the converter cannot take: outside the table's range or not a real date.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// What the program says of a year outside AFirst-ALast, the years it supports.
std::string UnsupportedYearMessage(std::uint16_t AYear, std::uint16_t AFirst, std::uint16_t ALast);

// Converts dates between the solar and the lunar calendar over lunar 1881-01-01 to 2100-12-29
// (solar 1881-01-30 to 2101-01-28), and answers questions about the lunar months of a year.
// It holds no state: every instance gives the same answers.
class TqzLunarDateConverter {
public:
    TqzLunarDateConverter() = default;
    virtual ~TqzLunarDateConverter() = default;

    // Checks every year's total against its row; writes the findings to standard error.
    void TestData() const;
    TLunarDateRec SolarToLunar(const TSolarDateRec& ADate) const;
    TSolarDateRec LunarToSolar(const TLunarDateRec& ADate) const;
    // 29 or 30; 0 for a leap month that the year lacks.
    std::uint16_t GetLunarDaysOfMonth(std::uint16_t AYear, std::uint16_t AMonth,
                                      bool AIsLeapMonth) const;
    // True when position AIndexOfMonth (1-based) of the year's row holds a month.
    bool InvalidMonthIndex(std::uint16_t AYear, std::int32_t AIndexOfMonth) const;
    // The month number and leap flag at a position; false (outputs untouched) past the row.
    bool GetLunarMonthFromMonthIndex(std::uint16_t AYear, std::int32_t AIndexOfMonth,
                                     std::uint16_t& AMonth, bool& AIsLeapMonth) const;
    TLunarDateRec SupportLunarStart() const;
    TLunarDateRec SupportLunarEnd() const;
    TSolarDateRec SupportSolarStart() const;
    TSolarDateRec SupportSolarEnd() const;
};

namespace LunarTable {
// The month walk of one year: turns day ADayOfYear (1-based) of the year whose row is ARow
// into month, leap flag and day. Raises a plain Exception on a code that is not a month.
TLunarDateRec WalkMonths(std::uint16_t AYear, std::string_view ARow, std::int32_t ADayOfYear);
// The table check behind TestData, over any rows and totals.
void CheckTables(const std::string_view* ARows, const std::int32_t* ATotals, int ACount,
                 std::ostream& AOut);
} // namespace LunarTable

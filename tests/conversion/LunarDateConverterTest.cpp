/*
 * Checks the conversion between solar and lunar dates over the whole supported range, 1881-01-30
 * to 2101-01-28, along with its error messages and the tables behind it. Hand-picked days and
 * messages come first. Full sweeps follow, which compare the converter with a plain walk over the
 * year rows and with the calendar of std::chrono. SolarError and LunarError turn a refused date
 * into its message, so validation can be tested as a comparison of strings. The tests share one
 * const converter and do not depend on each other's order.
 */
#include "conversion/LunarMonthTable.h"
#include "conversion/qzLunarDateConverter.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

const TqzLunarDateConverter Converter;

const std::string SolarRange = "유효범위를 벗어 났습니다.(양력지원 일자: 1881-1-30~2101-1-28)";
// The lunar range check concerns the year. The last lunar day of the table is 2100-12-29, and
// 2100-12-30 gets the month-length message instead of this one.
const std::string LunarRange = "유효범위를 벗어 났습니다.(음력지원 일자: 1881-01-01~2100-12-31)";

// Returns the message of the range error, or a fixed text when the date is accepted. Only
// ERangeError is caught, so an exception of another kind escapes and fails the test.
std::string SolarError(const TSolarDateRec& ADate) {
    try {
        Converter.SolarToLunar(ADate);
    } catch (const ERangeError& e) {
        return e.what();
    }
    return "(no error)";
}

std::string LunarError(const TLunarDateRec& ADate) {
    try {
        Converter.LunarToSolar(ADate);
    } catch (const ERangeError& e) {
        return e.what();
    }
    return "(no error)";
}

// The same day in both calendars; each pair is converted in both directions.
struct TDayPair {
    TSolarDateRec Solar;
    TLunarDateRec Lunar;
};

// Days on which both directions must agree, the mended rows among them.
const TDayPair KnownDays[] = {
    {{1881, 1, 30}, {1881, 1, 1, false}}, // first day of the table
    {{1900, 1, 31}, {1900, 1, 1, false}},
    {{1981, 1, 17}, {1980, 12, 12, false}},
    {{2000, 2, 5}, {2000, 1, 1, false}},
    {{2000, 2, 29}, {2000, 1, 25, false}}, // 2000 is a leap year
    {{2020, 5, 23}, {2020, 4, 1, true}},   // the short leap month after month 4
    {{2020, 6, 20}, {2020, 4, 29, true}},
    {{2017, 1, 28}, {2017, 1, 1, false}},
    {{2101, 1, 28}, {2100, 12, 29, false}}, // last day of the table
    // The mended rows.
    {{1966, 1, 22}, {1966, 1, 1, false}},
    {{2016, 2, 7}, {2015, 12, 29, false}},
    {{2016, 2, 8}, {2016, 1, 1, false}},
    {{2033, 12, 22}, {2033, 11, 1, true}},
    {{2095, 9, 28}, {2095, 9, 1, false}},
    {{2095, 12, 27}, {2095, 12, 1, false}},
    {{2096, 1, 24}, {2095, 12, 29, false}},
    {{2096, 1, 25}, {2096, 1, 1, false}},
};

TEST(LunarDateConverter, KnownDaysConvertBothWays) {
    for (const auto& day : KnownDays) {
        EXPECT_EQ(Converter.SolarToLunar(day.Solar), day.Lunar)
            << day.Solar.Year << "-" << day.Solar.Month << "-" << day.Solar.Day;
        EXPECT_EQ(Converter.LunarToSolar(day.Lunar), day.Solar)
            << day.Lunar.Year << "-" << day.Lunar.Month << "-" << day.Lunar.Day;
    }
}

// The checks run in the order range, month, day, and the first to fail gives the message.
// 1500-13-40 fails all three and reports the range. Month 0 of 1881 or 2101 is reported as a bad
// month, not as out of range. Day 0 gives the range message in January 1881, where it lies before
// the 30th, but the day message in January 2101, where it is not past the end.
TEST(LunarDateConverter, SolarValidationGivesTheFirstFailingMessageInOrder) {
    const struct {
        TSolarDateRec Date;
        std::string Message;
    } cases[] = {
        {{1881, 1, 29}, SolarRange},
        {{1881, 1, 0}, SolarRange}, // range tests come before the day test
        {{1500, 13, 40}, SolarRange},
        {{2101, 1, 29}, SolarRange},
        {{2101, 2, 1}, SolarRange},
        {{2102, 1, 5}, SolarRange},
        {{1881, 0, 5}, "'0'월은 유효하지 않은 월입니다."},
        {{2101, 0, 5}, "'0'월은 유효하지 않은 월입니다."},
        {{2020, 13, 1}, "'13'월은 유효하지 않은 월입니다."},
        {{2101, 1, 0}, "'0'일은 유효하지 않은 일자입니다."},
        {{1900, 2, 29}, "'29'일은 유효하지 않은 일자입니다."}, // 1900 is a common year
        {{1881, 2, 30}, "'30'일은 유효하지 않은 일자입니다."},
        {{2021, 4, 31}, "'31'일은 유효하지 않은 일자입니다."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SolarError(c.Date), c.Message)
            << c.Date.Year << "-" << c.Date.Month << "-" << c.Date.Day;
}

// The order here is year, month, day 0, whether the leap month exists, then the length of the
// month. 2020-13-0 reports the month, and day 0 of a leap month 5 reports the day although 2020
// has no such month. Only the leap month 4, which does exist, gets as far as the length check with
// its day 30.
TEST(LunarDateConverter, LunarValidationGivesTheFirstFailingMessageInOrder) {
    const struct {
        TLunarDateRec Date;
        std::string Message;
    } cases[] = {
        {{1880, 12, 1, false}, LunarRange},
        {{2101, 0, 0, true}, LunarRange},
        {{2020, 0, 1, false}, "'0'월은 유효하지 않은 월입니다."},
        {{2020, 13, 0, false}, "'13'월은 유효하지 않은 월입니다."},
        {{2020, 5, 0, true}, "'0'일은 유효하지 않은 일자입니다."},
        {{2020, 5, 1, true}, "음력 '2020년 5월'은 윤달이 아닙니다."},
        {{2020, 12, 1, true}, "음력 '2020년 12월'은 윤달이 아닙니다."},
        {{2033, 7, 1, true}, "음력 '2033년 7월'은 윤달이 아닙니다."},
        // A leap month after the table's last month: past every month the table holds.
        {{2100, 12, 1, true}, "음력 '2100년 12월'은 윤달이 아닙니다."},
        {{2020, 4, 30, true},
         "음력 '2020년 4월(윤달)'은 '29일' 까지 있습니다.('30일'은 유효하지 않습니다.)"},
        {{2100, 12, 30, false},
         "음력 '2100년 12월'은 '29일' 까지 있습니다.('30일'은 유효하지 않습니다.)"},
        {{2095, 12, 30, false}, // 2095 is an ordinary year with a 29-day month 12
         "음력 '2095년 12월'은 '29일' 까지 있습니다.('30일'은 유효하지 않습니다.)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LunarError(c.Date), c.Message)
            << c.Date.Year << "-" << c.Date.Month << "-" << c.Date.Day;
}

// The ends are pinned both as numbers and through the conversion, so moving one end without its
// counterpart fails.
TEST(LunarDateConverter, RangeEndsMapOntoEachOther) {
    EXPECT_EQ(Converter.SupportLunarStart(), MakeLunarDate(1881, 1, 1, false));
    EXPECT_EQ(Converter.SupportLunarEnd(), MakeLunarDate(2100, 12, 29, false));
    EXPECT_EQ(Converter.SupportSolarStart(), MakeSolarDate(1881, 1, 30));
    EXPECT_EQ(Converter.SupportSolarEnd(), MakeSolarDate(2101, 1, 28));
    EXPECT_EQ(Converter.LunarToSolar(Converter.SupportLunarEnd()), Converter.SupportSolarEnd());
    EXPECT_EQ(Converter.SolarToLunar(Converter.SupportSolarStart()), Converter.SupportLunarStart());
}

TEST(LunarDateConverter, MonthQuestionsAnswerFromTheRow) {
    // A leap month the year does not have gives length 0 instead of an exception. In 2020 the leap
    // month follows month 4, so 5 and 12 give 0.
    EXPECT_EQ(Converter.GetLunarDaysOfMonth(2020, 4, true), 29);
    EXPECT_EQ(Converter.GetLunarDaysOfMonth(2020, 5, true), 0);
    EXPECT_EQ(Converter.GetLunarDaysOfMonth(2020, 12, true), 0);
    EXPECT_EQ(Converter.GetLunarDaysOfMonth(2100, 12, false), 29);
    EXPECT_EQ(Converter.GetLunarDaysOfMonth(2095, 12, false), 29);
    EXPECT_EQ(Converter.GetLunarDaysOfMonth(2033, 11, true), 29);
    EXPECT_EQ(Converter.GetLunarDaysOfMonth(2033, 7, true), 0);

    // Starting values that no successful call here would leave behind, so an output that was not
    // written can be told from one that was.
    std::uint16_t month = 77;
    bool leap = true;
    // The index counts the months in the order they occur, with a leap month taking a place of its
    // own. In 2020 index 5 is the leap month 4, so month 5 moves to index 6 and month 12 to index
    // 13.
    const struct {
        std::int32_t Index;
        std::uint16_t Month;
        bool Leap;
    } positions2020[] = {
        {1, 1, false}, {4, 4, false}, {5, 4, true}, {6, 5, false}, {13, 12, false}};
    for (const auto& p : positions2020) {
        ASSERT_TRUE(Converter.GetLunarMonthFromMonthIndex(2020, p.Index, month, leap));
        EXPECT_EQ(month, p.Month) << p.Index;
        EXPECT_EQ(leap, p.Leap) << p.Index;
    }
    // Set again because the loop above has overwritten both; the failed call below must leave them
    // alone.
    month = 77;
    leap = true;
    EXPECT_FALSE(Converter.GetLunarMonthFromMonthIndex(2020, 14, month, leap));
    EXPECT_EQ(month, 77); // left as it was
    EXPECT_TRUE(leap);

    // Position 13 holds a month exactly in the years with a leap month; 14 never does.
    int thirteenMonthYears = 0;
    for (std::uint16_t year = 1881; year <= 2100; ++year) {
        // Twelve months of at most 30 days make no more than 360, so a total above 380 needs a
        // thirteenth month.
        const bool hasLeap = LunarTable::LunarYearDays[year - 1881] > 380;
        // InvalidMonthIndex answers true when the position does hold a month. The loop in
        // EveryLunarDateOfTheTableRoundTrips relies on the same sense to know when to stop.
        EXPECT_EQ(Converter.InvalidMonthIndex(year, 13), hasLeap) << year;
        EXPECT_FALSE(Converter.InvalidMonthIndex(year, 14)) << year;
        EXPECT_TRUE(Converter.InvalidMonthIndex(year, 12)) << year;
        // The bool adds 1 or 0, which counts the years with a leap month: 81 of the 220.
        thirteenMonthYears += hasLeap;
    }
    EXPECT_EQ(thirteenMonthYears, 81);
    EXPECT_FALSE(Converter.InvalidMonthIndex(2095, 13));
}

TEST(LunarDateConverter, YearTotalsFollowTheirRows) {
    // TestData reports on the standard error stream, so its text has to be captured to be
    // compared.
    testing::internal::CaptureStderr();
    Converter.TestData();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Correct Table data\n");

    // In a row, 1 is a month of 29 days, 2 one of 30, 3 a leap month of 29 and 0 an empty place.
    // The first row is 5 x 29 + 7 x 30 + 29 = 384 and matches its total. The second is 5 x 29 + 7
    // x 30 = 355 against a stated 300, which yields the mismatch line with the zero-based index 1.
    const std::string_view rows[] = {"1212122322121", "1212121221220"};
    const std::int32_t totals[] = {384, 300};
    std::ostringstream out;
    LunarTable::CheckTables(rows, totals, 2, out);
    // The closing line is printed after a mismatch as well, so the mismatch lines are what tells a
    // bad row.
    EXPECT_EQ(out.str(), "Incorrect Index: 1, SumDays: (355, 300)\nCorrect Table data\n");
}

TEST(LunarDateConverter, DamagedRowRaisesAPlainException) {
    try {
        // Day 100 lies beyond the first two months, 29 + 30 = 59 days, so the walk has to read the
        // x in the third place. The index in the message counts from 1.
        LunarTable::WalkMonths(1990, "12x2122121212", 100);
        FAIL() << "no exception";
    } catch (const ERangeError&) {
        // This handler stands before the one for Exception so that a range error cannot pass as
        // the expected plain exception.
        FAIL() << "a damaged table is not a range error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Incorrect lunar month table data(Index: 3, Char: x)");
    }
}

// The conversion as the plain walk over years and months from 1881 describes it, kept here to
// show that the summed tables of the converter give the same answer for every day.
TLunarDateRec WalkSolarToLunar(const TSolarDateRec& ADate) {
    using namespace std::chrono;
    // Days are counted from 1, so 1881-01-30 itself is day 1 of the first lunar year. The date
    // must be a real one within the range, as nothing here checks it and the loop below would run
    // past the table.
    const auto n =
        (sys_days{year{ADate.Year} / ADate.Month / ADate.Day} - sys_days{year{1881} / January / 30})
            .count() +
        1;
    std::int32_t rest = static_cast<std::int32_t>(n);
    int index = 0;
    // The comparison is strict so that a year keeps its last day: in a year of 384 days, 384 stays
    // and 385 becomes day 1 of the next. What is left is the day within the year, which WalkMonths
    // splits into month and day.
    while (rest > LunarTable::LunarYearDays[index])
        rest -= LunarTable::LunarYearDays[index++];
    return LunarTable::WalkMonths(static_cast<std::uint16_t>(1881 + index),
                                  LunarTable::LunarMonthTable[index], rest);
}

TEST(LunarDateConverter, EverySolarDayRoundTripsAndLunarDaysFollowEachOther) {
    using namespace std::chrono;
    // Year 0 marks that there is no previous day yet, so the first day of the range skips the
    // succession check.
    TLunarDateRec previous{};
    // Covers all 80352 days of the range. The checks inside are ASSERT, so the first wrong day
    // ends the test instead of printing a failure for every day after it.
    for (sys_days day = sys_days{year{1881} / January / 30};
         day <= sys_days{year{2101} / January / 28}; day += days{1}) {
        const year_month_day ymd{day};
        const TSolarDateRec solar = MakeSolarDate(static_cast<std::uint16_t>(int(ymd.year())),
                                                  static_cast<std::uint16_t>(unsigned(ymd.month())),
                                                  static_cast<std::uint16_t>(unsigned(ymd.day())));
        const TLunarDateRec lunar = Converter.SolarToLunar(solar);
        ASSERT_EQ(lunar, WalkSolarToLunar(solar));
        ASSERT_EQ(Converter.LunarToSolar(lunar), solar);
        // Each day is the next day of the same month or the first day of the next month.
        if (previous.Year != 0 && lunar.Day != 1) {
            ASSERT_EQ(lunar.Day, previous.Day + 1);
            ASSERT_EQ(lunar.Month, previous.Month);
        }
        previous = lunar;
    }
}

TEST(LunarDateConverter, EveryLunarDateOfTheTableRoundTrips) {
    int count = 0;
    for (std::uint16_t year = 1881; year <= 2100; ++year) {
        // Ends at the first position without a month, which is 13 in an ordinary year and 14 in a
        // leap one.
        for (std::int32_t position = 1; Converter.InvalidMonthIndex(year, position); ++position) {
            std::uint16_t month = 0;
            bool leap = false;
            ASSERT_TRUE(Converter.GetLunarMonthFromMonthIndex(year, position, month, leap));
            const auto length = Converter.GetLunarDaysOfMonth(year, month, leap);
            ASSERT_TRUE(length == 29 || length == 30);
            for (std::uint16_t day = 1; day <= length; ++day) {
                const TLunarDateRec lunar = MakeLunarDate(year, month, day, leap);
                // The trip starts from the lunar side here and from the solar side in the previous
                // test. Together they show that no two dates share a partner.
                ASSERT_EQ(Converter.SolarToLunar(Converter.LunarToSolar(lunar)), lunar);
                ++count;
            }
        }
    }
    // The last entry is the running total after the final year, so the dates visited must add up
    // to exactly the days of the table.
    EXPECT_EQ(count, LunarTable::LunarDaysBefore.back());
}

// The converter's derived lookups, each against what it is derived from: the solar months and
// the days of the range in each against the civil calendar, the ordinary months against the
// codes of each year's row. (Every day's answer is held against the month walk above.)
TEST(LunarDateConverter, DerivedLookupsAgreeWithTheirSources) {
    using namespace std::chrono;
    const sys_days rangeFirst{year{1881} / January / 30}, rangeLast{year{2101} / January / 28};
    // SolarMonths has an entry beyond those of SolarMonthsOnLunar. It closes the last month with a
    // start of its own but has no days to count.
    for (std::size_t i = 0; i < LunarTable::SolarMonths.size(); ++i) {
        const auto& month = LunarTable::SolarMonths[i];
        const year_month_day first{year{1881} / January / 1 + months{static_cast<int>(i)}};
        ASSERT_EQ(month.Year, int(first.year())) << i;
        ASSERT_EQ(month.Month, unsigned(first.month())) << i;
        // Start is the distance from 1881-01-30 to the first of the month, so it is negative for
        // January 1881: -29.
        ASSERT_EQ(month.Start, (sys_days{first} - rangeFirst).count()) << i;
        if (i == LunarTable::SolarMonthsOnLunar.size())
            continue; // the end mark
        // The month is cut to the supported range. January 1881 keeps the 30th and 31st, giving
        // First 30 and Count 2; January 2101 keeps its first 28 days.
        const sys_days from = std::max(sys_days{first}, rangeFirst);
        const sys_days to = std::min(sys_days{first.year() / first.month() / last}, rangeLast);
        const auto& onLunar = LunarTable::SolarMonthsOnLunar[i];
        // For a month wholly outside the range, from would lie after to; the count must then be 0,
        // and First is not compared.
        ASSERT_EQ(onLunar.Count, from <= to ? (to - from).count() + 1 : 0) << i;
        if (from <= to) {
            ASSERT_EQ(onLunar.First, unsigned(year_month_day{from}.day())) << i;
        }
    }
    for (int row = 0; row < LunarTable::YearCount; ++row) {
        const std::string_view codes = LunarTable::LunarMonthTable[row];
        int month = 0;
        for (std::size_t position = 0; position < codes.size(); ++position) {
            if (codes[position] != '1' && codes[position] != '2')
                continue; // leap months and the empty place
            // The position counts leap months too, while month counts just the ordinary ones. In
            // 2020 the fifth place is the leap month, so month 5 must point to FirstMonth + 5, not
            // + 4.
            const int index = LunarTable::LunarYears[row].FirstMonth + int(position);
            ASSERT_EQ(LunarTable::OrdinaryMonths[row * 12 + month++], index)
                << 1881 + row << " position " << position + 1;
        }
        // Each row must hold exactly twelve ordinary months, since OrdinaryMonths reserves twelve
        // places per year.
        ASSERT_EQ(month, 12) << 1881 + row;
    }
}

// The converter takes a solar date exactly when it is a real date of the range, whichever check
// refuses it, around both ends and through the whole range.
TEST(LunarDateConverter, SolarDatesAreTakenExactlyWhenRealAndInRange) {
    using namespace std::chrono;
    const auto first = sys_days{year{1881} / January / 30},
               last = sys_days{year{2101} / January / 28};
    // Months run to 14 and days to 33, so impossible values on both sides of the valid ones are
    // tried with years inside, at and beyond the ends of the range.
    for (int y : {1, 1880, 1881, 1882, 1900, 1999, 2000, 2099, 2100, 2101, 2102, 65535})
        for (unsigned m = 0; m <= 14; ++m)
            for (unsigned d = 0; d <= 33; ++d) {
                const year_month_day date{year{y}, month{m}, day{d}};
                // ok() comes first because only a real date may be turned into a day count and
                // compared with the ends.
                const bool taken = date.ok() && sys_days{date} >= first && sys_days{date} <= last;
                const auto solar =
                    MakeSolarDate(static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(m),
                                  static_cast<std::uint16_t>(d));
                // Compares two truth values, so wrongly accepting a date fails just as wrongly
                // refusing one does.
                ASSERT_EQ(SolarError(solar) == "(no error)", taken) << y << "-" << m << "-" << d;
            }
}

// The Make functions only fill the record, so February 30 passes through unchanged; refusing it is
// left to the conversion. The two enum values are pinned as well, so reordering the enumerators
// fails here.
TEST(CalendarCommons, MakeFunctionsCheckNothing) {
    EXPECT_EQ(MakeSolarDate(2015, 2, 30), (TSolarDateRec{2015, 2, 30}));
    EXPECT_EQ(MakeLunarDate(2015, 2, 30, true), (TLunarDateRec{2015, 2, 30, true}));
    EXPECT_EQ(static_cast<int>(lddt5), 0);
    EXPECT_EQ(static_cast<int>(lddtKor), 3);
}

} // namespace

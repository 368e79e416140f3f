#include "generation/LunarCalendarDataGenerator.h"
#include "conversion/qzLunarDateConverter.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct TEntry {
    TSolarDateRec Solar;
    TLunarDateRec Lunar;
    std::string Summary;
    std::string Description;
};

// Drains a generator, copying each entry before the next call overwrites it.
std::vector<TEntry> Drain(TCalendarDataGenerator& AGenerator) {
    std::vector<TEntry> entries;
    while (const TCalendarData* data = AGenerator.NextData())
        entries.push_back({data->Solar(), data->Lunar(), data->Summary(), data->Description()});
    return entries;
}

std::vector<TEntry> LunarEntries(std::uint16_t AStart, std::uint16_t AEnd,
                                 TLunarDaysDisplayType AType) {
    const TqzLunarDateConverter converter;
    TLunarCalendarSource source(AType);
    TLunarCalendarDataGenerator generator(source, AStart, AEnd, converter);
    return Drain(generator);
}

std::vector<std::string> Summaries(const std::vector<TEntry>& AEntries, std::size_t AFrom,
                                   std::size_t ACount) {
    std::vector<std::string> result;
    for (std::size_t i = AFrom; i < AFrom + ACount && i < AEntries.size(); ++i)
        result.push_back(AEntries[i].Summary);
    return result;
}

TEST(LunarCalendarDataGenerator, Year2017InKoreanNamesFollowsTheWorkedExample) {
    struct TRow {
        std::size_t Index;
        TLunarDateRec Lunar;
        TSolarDateRec Solar;
        const char* Summary;
    };
    const TRow rows[] = {
        {0, {2017, 1, 1, false}, {2017, 1, 28}, "정월"},
        {1, {2017, 1, 5, false}, {2017, 2, 1}, "1.5"},
        {3, {2017, 1, 15, false}, {2017, 2, 11}, "보름"},
        {6, {2017, 1, 29, false}, {2017, 2, 25}, "그믐(29)"},
        {7, {2017, 2, 1, false}, {2017, 2, 26}, "이월"},
        {13, {2017, 2, 30, false}, {2017, 3, 27}, "그믐(30)"},
        {35, {2017, 5, 1, true}, {2017, 6, 24}, "윤오월"},
        {36, {2017, 5, 5, true}, {2017, 6, 28}, "(윤)5.5"},
        {38, {2017, 5, 15, true}, {2017, 7, 8}, "보름"},
        {41, {2017, 5, 29, true}, {2017, 7, 22}, "그믐(29)"},
        {90, {2017, 12, 30, false}, {2018, 2, 15}, "그믐(30)"},
    };
    const auto entries = LunarEntries(2017, 2017, lddtKor);
    ASSERT_EQ(entries.size(), 91u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Index);
        const TEntry& entry = entries.at(row.Index);
        EXPECT_EQ(entry.Lunar, row.Lunar);
        EXPECT_EQ(entry.Solar, row.Solar);
        EXPECT_EQ(entry.Summary, row.Summary);
    }
    for (const auto& entry : entries)
        EXPECT_EQ(entry.Description, "");
}

TEST(LunarCalendarDataGenerator, YieldsMonthsTimesDisplayDaysEntriesPerYear) {
    struct TCase {
        std::uint16_t Year;
        TLunarDaysDisplayType Type;
        std::size_t Count;
    };
    // 2017 has a leap 5th month, 2018 none; 2095 has twelve months and no leap month.
    const TCase cases[] = {
        {2017, lddtKor, 91}, {2017, lddt5, 91},  {2017, lddt10, 52}, {2017, lddt15, 39},
        {2018, lddtKor, 84}, {2018, lddt5, 84},  {2018, lddt10, 48}, {2018, lddt15, 36},
        {2095, lddt15, 36},  {2100, lddt10, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Year << " mode " << int(c.Type));
        EXPECT_EQ(LunarEntries(c.Year, c.Year, c.Type).size(), c.Count);
    }
}

TEST(LunarCalendarDataGenerator, NumericModesLabelMonthAndRealDay) {
    const auto ten = LunarEntries(2017, 2017, lddt10);
    EXPECT_EQ(Summaries(ten, 0, 5),
              (std::vector<std::string>{"1.1", "1.10", "1.20", "1.29", "2.1"}));
    EXPECT_EQ(ten[1].Solar, MakeSolarDate(2017, 2, 6));
    EXPECT_EQ(ten[2].Solar, MakeSolarDate(2017, 2, 16));

    // A leap month's labels carry the prefix and follow the ordinary month of its number.
    const auto five = LunarEntries(2017, 2017, lddt5);
    EXPECT_EQ(Summaries(five, 28, 14),
              (std::vector<std::string>{"5.1", "5.5", "5.10", "5.15", "5.20", "5.25", "5.29",
                                        "(윤)5.1", "(윤)5.5", "(윤)5.10", "(윤)5.15", "(윤)5.20",
                                        "(윤)5.25", "(윤)5.29"}));

    const auto fifteen = LunarEntries(2018, 2018, lddt15);
    EXPECT_EQ(fifteen.front().Summary, "1.1");
    EXPECT_EQ(fifteen[1].Summary, "1.15");
    EXPECT_TRUE(fifteen[2].Summary == "1.29" || fifteen[2].Summary == "1.30");
}

TEST(LunarCalendarDataGenerator, MendedTableMonthsOf2033And2095) {
    // 2033's leap month follows month 11.
    const auto y2033 = LunarEntries(2033, 2033, lddt15);
    ASSERT_EQ(y2033.size(), 39u);
    EXPECT_EQ(Summaries(y2033, 30, 6),
              (std::vector<std::string>{"11.1", "11.15", y2033[32].Summary, "(윤)11.1", "(윤)11.15",
                                        y2033[35].Summary}));
    EXPECT_TRUE(y2033[33].Lunar.IsLeapMonth);
    EXPECT_EQ(y2033[36].Summary, "12.1");

    // 2095 is an ordinary year: months 1 to 12, no leap month, then 1.1 of 2096.
    const auto y2095 = LunarEntries(2095, 2096, lddt15);
    for (std::size_t i = 0; i < 36; ++i) {
        EXPECT_FALSE(y2095[i].Lunar.IsLeapMonth);
        EXPECT_EQ(y2095[i].Lunar.Month, i / 3 + 1);
    }
    EXPECT_EQ(y2095[36].Lunar, MakeLunarDate(2096, 1, 1, false));
}

TEST(LunarCalendarDataGenerator, WholeRangeIsOneUnbrokenRunOfMonths) {
    // Over the whole table: every month starts on the day after the last day of the one
    // before, and every last-day label shows the month's real length.
    const TqzLunarDateConverter converter;
    const auto entries = LunarEntries(1881, 2100, lddt15);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().Solar, converter.SupportSolarStart());
    EXPECT_EQ(entries.back().Lunar, converter.SupportLunarEnd());
    EXPECT_EQ(entries.back().Solar, converter.SupportSolarEnd());
    using namespace std::chrono;
    auto days = [](const TSolarDateRec& ADate) {
        return sys_days{year{ADate.Year} / ADate.Month / ADate.Day};
    };
    for (std::size_t i = 2; i + 1 < entries.size(); i += 3) {
        const TEntry& last = entries[i];
        const TEntry& first = entries[i + 1];
        ASSERT_EQ(days(first.Solar) - days(last.Solar), std::chrono::days{1}) << last.Summary;
        ASSERT_EQ(first.Lunar.Day, 1);
        ASSERT_TRUE(last.Lunar.Day == 29 || last.Lunar.Day == 30);
        ASSERT_EQ(last.Summary.substr(last.Summary.find('.') + 1), std::to_string(last.Lunar.Day));
    }
}

TEST(LunarCalendarDataGenerator, ReusesOneEntryAndStopsForGood) {
    const TqzLunarDateConverter converter;
    TLunarCalendarSource source(lddt15);
    TLunarCalendarDataGenerator generator(source, 2100, 2100, converter);
    const TCalendarData* first = generator.NextData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, &generator.Data());
    EXPECT_EQ(first->Summary(), "1.1");
    const TCalendarData* second = generator.NextData();
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->Summary(), "1.15"); // the earlier values are gone
    int more = 0;
    while (generator.NextData() != nullptr)
        ++more;
    EXPECT_EQ(more, 34);
    EXPECT_EQ(generator.NextData(), nullptr);
    EXPECT_EQ(generator.NextData(), nullptr);

    generator.Reset();
    EXPECT_EQ(Drain(generator).size(), 36u);
}

TEST(LunarCalendarDataGenerator, StartAfterEndYieldsNothing) {
    EXPECT_TRUE(LunarEntries(2018, 2017, lddtKor).empty());
}

TEST(LunarCalendarSource, WalksTheDisplayDaysOfItsMode) {
    struct TCase {
        TLunarDaysDisplayType Type;
        std::vector<std::uint16_t> Days;
    };
    const TCase cases[] = {
        {lddt5, {1, 5, 10, 15, 20, 25, 99}},
        {lddt10, {1, 10, 20, 99}},
        {lddt15, {1, 15, 99}},
        {lddtKor, {1, 5, 10, 15, 20, 25, 99}},
        {static_cast<TLunarDaysDisplayType>(7), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Type));
        TLunarCalendarSource source(c.Type);
        EXPECT_EQ(source.DisplayDaysType(), c.Type);
        std::vector<std::uint16_t> days;
        for (source.First(); source.HasNext(); source.Next())
            days.push_back(source.Day());
        EXPECT_EQ(days, c.Days);
        EXPECT_EQ(source.Day(), 0); // past the end
    }
}

} // namespace

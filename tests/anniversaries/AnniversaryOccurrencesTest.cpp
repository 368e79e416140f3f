#include "anniversaries/AnniversaryOccurrences.h"

#include "anniversaries/SpecifiedData.h"
#include "conversion/qzLunarDateConverter.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TSeen {
    TSolarDateRec Solar;
    TLunarDateRec Lunar;
    std::string Summary;
    bool operator==(const TSeen&) const = default;
};

std::ostream& operator<<(std::ostream& AOut, const TSeen& ASeen) {
    return AOut << ASeen.Solar.Year << "-" << ASeen.Solar.Month << "-" << ASeen.Solar.Day << " "
                << ASeen.Summary;
}

class AnniversaryOccurrencesTest : public testing::Test {
protected:
    AnniversaryOccurrencesTest() {
        // Lunar 2025 has a month 11 of 30 days and a month 12 of 29; 2026 no leap 1st month.
        // Records appended in this order get the IDs a to f: D and F share a key's date.
        Add(11, 1, "A");
        Add(12, 30, "B");
        Add(12, 99, "C");
        Add(1, 1, "D");
        Add(11, 30, "E");
        Add(1, 1, "F", true);
    }

    void Add(std::uint16_t AMonth, std::uint16_t ADay, const char* ASummary, bool ALeap = false) {
        FList.AppendData(std::make_unique<TSpecifiedData>("", AMonth, ADay, ASummary, ALeap));
    }

    std::vector<TSeen> Seen(TSolarDateRec AFrom, int ADays) const {
        std::vector<TSeen> seen;
        for (const auto& o :
             AnniversaryOccurrences(FList, AFrom, AddDays(AFrom, ADays), FConverter))
            seen.push_back({o.Solar, o.Lunar, o.Data->Summary()});
        return seen;
    }

    const TSpecifiedData& Named(const std::string& ASummary) const {
        for (int i = 0; i < FList.Count(); ++i)
            if (FList.Get(i)->Summary() == ASummary)
                return *FList.Get(i);
        throw std::runtime_error("no " + ASummary);
    }

    TqzLunarDateConverter FConverter;
    int FNextID = 0;
    TSpecifiedDataList FList{
        [this](int) { return std::string(1, static_cast<char>('a' + FNextID++)); }};
};

TEST_F(AnniversaryOccurrencesTest, AcrossTheEndOfBothYearsSortedByDateThenListOrder) {
    // Month 12 of lunar 2025 has 29 days: its day 30 falls on the 29th, as in the calendar.
    const std::vector<TSeen> expected = {
        {{2025, 12, 20}, {2025, 11, 1, false}, "A"}, {{2026, 1, 18}, {2025, 11, 30, false}, "E"},
        {{2026, 2, 16}, {2025, 12, 29, false}, "B"}, {{2026, 2, 16}, {2025, 12, 29, false}, "C"},
        {{2026, 2, 17}, {2026, 1, 1, false}, "D"},   {{2026, 2, 17}, {2026, 1, 1, false}, "F"},
    };
    EXPECT_EQ(Seen({2025, 12, 15}, 70), expected);
}

TEST_F(AnniversaryOccurrencesTest, TheFirstAndTheLastDayAreIncluded) {
    const struct {
        TSolarDateRec From;
        int Days;
        std::vector<std::string> Summaries;
    } cases[] = {
        {{2026, 2, 16}, 1, {"B", "C", "D", "F"}},
        {{2026, 2, 17}, 1, {"D", "F"}},
        {{2026, 2, 15}, 1, {"B", "C"}},
        {{2026, 2, 18}, 30, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> summaries;
        for (const auto& seen : Seen(c.From, c.Days))
            summaries.push_back(seen.Summary);
        EXPECT_EQ(summaries, c.Summaries) << c.From.Month << "-" << c.From.Day;
    }
}

TEST_F(AnniversaryOccurrencesTest, ALeapMonthOccurrenceIsMarkedAsOne) {
    TSpecifiedDataList list;
    list.AppendData(std::make_unique<TSpecifiedData>("x", 4, 1, "L", true));
    const auto seen = AnniversaryOccurrences(list, {2020, 1, 1}, {2021, 12, 31}, FConverter);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Lunar, MakeLunarDate(2020, 4, 1, true));
    EXPECT_EQ(seen[0].Solar, MakeSolarDate(2020, 5, 23));
    EXPECT_EQ(seen[1].Lunar, MakeLunarDate(2021, 4, 1, false));
}

TEST_F(AnniversaryOccurrencesTest, StopsAtTheTablesEndAndRefusesADayOutsideIt) {
    TSpecifiedDataList list;
    list.AppendData(std::make_unique<TSpecifiedData>("x", 12, 99, "last"));
    const auto seen = AnniversaryOccurrences(list, {2101, 1, 20}, {2101, 3, 1}, FConverter);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Solar, MakeSolarDate(2101, 1, 28));
    EXPECT_THROW(AnniversaryOccurrences(list, {2101, 1, 29}, {2101, 3, 1}, FConverter),
                 ERangeError);
    // A stored value the converter refuses is its error, as in the calendar.
    list.AppendData(std::make_unique<TSpecifiedData>("y", 13, 1, "bad"));
    EXPECT_THROW(AnniversaryOccurrences(list, {2026, 1, 1}, {2026, 2, 1}, FConverter), ERangeError);
}

TEST_F(AnniversaryOccurrencesTest, A입제OnTheLastDayOfALunarYearIsFoundWithTheNextYearsCount) {
    // The 기일 of 1/1 held on its eve falls on 2026-02-16, the last day of lunar 2025: a range
    // of that one day reaches into lunar 2026 for it. The next day from it is that eve too.
    TSpecifiedDataList list;
    auto record = std::make_unique<TSpecifiedData>("x", 1, 1, "할아버지 제사");
    record->SetKind(TAnniversaryKind::Memorial);
    record->SetYear(2016);
    record->SetEve(true);
    list.AppendData(std::move(record));
    const auto seen = AnniversaryOccurrences(list, {2026, 2, 16}, {2026, 2, 16}, FConverter);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Solar, MakeSolarDate(2026, 2, 16));
    EXPECT_EQ(seen[0].Lunar, MakeLunarDate(2026, 1, 1, false));
    EXPECT_EQ(seen[0].Title, "할아버지 제사 (입제 · 10주기)");
    EXPECT_TRUE(AnniversaryOccurrences(list, {2026, 2, 17}, {2026, 2, 17}, FConverter).empty());
    const auto next = NextOccurrence(*list.Get(0), {2026, 2, 10}, FConverter);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Solar, MakeSolarDate(2026, 2, 16));
    // A death in lunar 2026 has its first 기일 in 2027: its eve, 2027-02-06, is the next day.
    list.Get(0)->SetYear(2026);
    const auto first = NextOccurrence(*list.Get(0), {2026, 2, 10}, FConverter);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Solar, MakeSolarDate(2027, 2, 6));
    EXPECT_EQ(first->Title, "할아버지 제사 (입제 · 소상 · 1주기)");
}

TEST_F(AnniversaryOccurrencesTest, NextOccurrenceCountsTodayAndKeepsDay30InAShortMonth) {
    const struct {
        const char* Summary;
        TSolarDateRec From;
        std::optional<TSolarDateRec> Next;
    } cases[] = {
        {"D", {2026, 2, 17}, TSolarDateRec{2026, 2, 17}}, // today
        {"D", {2026, 2, 18}, TSolarDateRec{2027, 2, 7}},
        {"B", {2025, 12, 15}, TSolarDateRec{2026, 2, 16}}, // 2025's 12/29, the month's last
        {"B", {2026, 2, 17}, TSolarDateRec{2027, 2, 6}},   // 2026's 12/30
        {"C", {2026, 2, 17}, TSolarDateRec{2027, 2, 6}},   // 2026 has: 12/99 is the 30th
        {"D", {2101, 2, 1}, std::nullopt},                 // past the table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Summary);
        const auto next = NextOccurrence(Named(c.Summary), c.From, FConverter);
        ASSERT_EQ(next.has_value(), c.Next.has_value());
        if (next) {
            EXPECT_EQ(next->Solar, *c.Next);
        }
    }
    EXPECT_FALSE(NextOccurrence(TSpecifiedData("z", 13, 1, "bad"), {2026, 1, 1}, FConverter));
    EXPECT_EQ(DaysBetween({2026, 12, 31}, {2027, 1, 5}), 5);
    EXPECT_EQ(DaysBetween({2026, 1, 5}, {2026, 1, 5}), 0);
}

} // namespace

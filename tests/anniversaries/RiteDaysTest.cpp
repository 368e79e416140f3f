#include "anniversaries/AnniversaryCount.h"
#include "anniversaries/AnniversaryOccurrences.h"
#include "anniversaries/SpecifiedData.h"
#include "common/Exception.h"
#include "conversion/qzLunarDateConverter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>

namespace {

struct TRiteCase {
    const char* Name;
    std::uint16_t Month, Day;
    bool Leap;
    std::uint16_t Year;
    std::optional<TSolarDateRec> Burial;
    TSolarDateRec Death, Samu, First, Second, FortyNinth, Hundredth;
};

std::ostream& operator<<(std::ostream& AOut, const TRiteCase& ACase) {
    return AOut << ACase.Name;
}

TSolarDateRec DayOf(const std::vector<TRiteDay>& ADays, std::string_view AName) {
    for (const TRiteDay& day : ADays)
        if (day.Name == AName)
            return day.Solar;
    ADD_FAILURE() << "no " << AName;
    return {};
}

class RiteDaysTest : public testing::TestWithParam<TRiteCase> {};

// The day of death is day 1; the record's lunar date in its year gives it.
TEST_P(RiteDaysTest, CountsFromTheDayOfDeathAsDayOne) {
    const TRiteCase& c = GetParam();
    TqzLunarDateConverter converter;
    TSpecifiedData data("abc", c.Month, c.Day, "할아버지 제사", c.Leap);
    data.SetKind(TAnniversaryKind::Memorial);
    data.SetYear(c.Year);
    data.SetBurial(c.Burial);
    EXPECT_TRUE(RiteDays(data, converter).empty()) << "only a record that asks for them";
    data.SetRites(true);
    EXPECT_EQ(DeathDay(data, converter), c.Death);
    const auto days = RiteDays(data, converter);
    ASSERT_EQ(days.size(), 9u);
    EXPECT_EQ(DayOf(days, "삼우제"), c.Samu);
    EXPECT_EQ(DayOf(days, "초재"), c.First);
    EXPECT_EQ(DayOf(days, "2재"), c.Second);
    EXPECT_EQ(DayOf(days, "6재"), AddDays(c.Death, 41));
    EXPECT_EQ(DayOf(days, "49재"), c.FortyNinth);
    EXPECT_EQ(DayOf(days, "백일"), c.Hundredth);
    EXPECT_TRUE(std::is_sorted(days.begin(), days.end(), [](const auto& A, const auto& B) {
        return SolarDateKey(A.Solar) < SolarDateKey(B.Solar);
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RiteDaysTest,
    testing::Values(
        // The example the 49재 calculators publish.
        TRiteCase{"published",
                  8,
                  27,
                  false,
                  2023,
                  std::nullopt,
                  {2023, 10, 11},
                  {2023, 10, 15},
                  {2023, 10, 17},
                  {2023, 10, 24},
                  {2023, 11, 28},
                  {2024, 1, 18}},
        // 윤2월 1일 of 2023, a year with a leap second month.
        TRiteCase{"leap month",
                  2,
                  1,
                  true,
                  2023,
                  std::nullopt,
                  {2023, 3, 22},
                  {2023, 3, 26},
                  {2023, 3, 28},
                  {2023, 4, 4},
                  {2023, 5, 9},
                  {2023, 6, 29}},
        // The last day of the 12th month of 2023 (30 days), the eve of 설날 2024.
        TRiteCase{"last day",
                  12,
                  LastDayOfMonth,
                  false,
                  2023,
                  std::nullopt,
                  {2024, 2, 9},
                  {2024, 2, 13},
                  {2024, 2, 15},
                  {2024, 2, 22},
                  {2024, 3, 28},
                  {2024, 5, 18}},
        TRiteCase{"year's end",
                  11,
                  13,
                  false,
                  2023,
                  std::nullopt,
                  {2023, 12, 25},
                  {2023, 12, 29},
                  {2023, 12, 31},
                  {2024, 1, 7},
                  {2024, 2, 11},
                  {2024, 4, 2}},
        // A burial on day 10: 삼우제 two days after it, after 초재.
        TRiteCase{"burial given",
                  8,
                  27,
                  false,
                  2023,
                  TSolarDateRec{2023, 10, 20},
                  {2023, 10, 11},
                  {2023, 10, 22},
                  {2023, 10, 17},
                  {2023, 10, 24},
                  {2023, 11, 28},
                  {2024, 1, 18}}),
    [](const auto& AInfo) {
        std::string name = AInfo.param.Name;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::erase(name, '\'');
        return name;
    });

TEST(RiteDays, OnlyAMemorialDayWithItsYearTakesThem) {
    EXPECT_TRUE(TakesRites(TAnniversaryKind::Memorial, 2023));
    EXPECT_FALSE(TakesRites(TAnniversaryKind::Memorial, 0));
    EXPECT_FALSE(TakesRites(TAnniversaryKind::Birthday, 1957));
    EXPECT_FALSE(TakesRites(TAnniversaryKind::None, 0));
}

TEST(RiteDays, ABurialBeforeTheDeathOrAMonthAfterIsRefused) {
    const TSolarDateRec death{2023, 10, 11};
    EXPECT_NO_THROW(CheckBurial(death, death));
    EXPECT_NO_THROW(CheckBurial(death, {2023, 11, 10}));
    EXPECT_THROW(CheckBurial(death, {2023, 10, 10}), Exception);
    EXPECT_THROW(CheckBurial(death, {2023, 11, 11}), Exception);
}

} // namespace

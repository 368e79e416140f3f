#include "conversion/qzLunarDateConverter.h"
#include "facts/CalendarFacts.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The 손 of every day of a lunar month and of the day after it, read from the converter's dates.
std::vector<std::string> SonOfMonth(std::uint16_t AYear, std::uint16_t AMonth, int ACount) {
    const TSolarDateRec first =
        TqzLunarDateConverter().LunarToSolar(MakeLunarDate(AYear, AMonth, 1, false));
    std::vector<std::string> names;
    for (const TDayFacts& day : TCalendarFacts{}.Days(first, ACount))
        names.emplace_back(std::to_string(day.Lunar.Day) + " " +
                           std::string(SonDirectionName(SonDirection(day.Lunar.Day))) +
                           (IsSonFreeDay(day.Lunar) ? " (손없는날)" : ""));
    return names;
}

} // namespace

TEST(Son, FollowsTheLunarDayThroughAMonthOfThirtyDaysAndOneOfTwentyNine) {
    // Lunar 2025-01 has a 30th; the day after it is 2-1, the 손 in the east again.
    const std::vector<std::string> thirty = {"1 동쪽",
                                             "2 동쪽",
                                             "3 남쪽",
                                             "4 남쪽",
                                             "5 서쪽",
                                             "6 서쪽",
                                             "7 북쪽",
                                             "8 북쪽",
                                             "9 없음 (손없는날)",
                                             "10 없음 (손없는날)",
                                             "11 동쪽",
                                             "12 동쪽",
                                             "13 남쪽",
                                             "14 남쪽",
                                             "15 서쪽",
                                             "16 서쪽",
                                             "17 북쪽",
                                             "18 북쪽",
                                             "19 없음 (손없는날)",
                                             "20 없음 (손없는날)",
                                             "21 동쪽",
                                             "22 동쪽",
                                             "23 남쪽",
                                             "24 남쪽",
                                             "25 서쪽",
                                             "26 서쪽",
                                             "27 북쪽",
                                             "28 북쪽",
                                             "29 없음 (손없는날)",
                                             "30 없음 (손없는날)",
                                             "1 동쪽"};
    EXPECT_EQ(SonOfMonth(2025, 1, 31), thirty);
    // Lunar 2025-02 ends on the 29th: its last 손없는날 is the 29th, and the next day is the
    // 3rd month's 1st, not a 30th.
    std::vector<std::string> twentyNine(thirty.begin(), thirty.begin() + 29);
    twentyNine.push_back("1 동쪽");
    EXPECT_EQ(SonOfMonth(2025, 2, 30), twentyNine);
}

TEST(Son, NamesNoDirectionForANumberThatIsNoLunarDay) {
    for (const int day : {0, 31, 99, -1})
        EXPECT_EQ(SonDirection(day), TSonDirection::None) << day;
    EXPECT_FALSE(IsSonFreeDay(TLunarDateRec{})); // before the converter's range
    EXPECT_FALSE(IsSonFreeDay(MakeLunarDate(2025, 1, 40, false)));
    EXPECT_TRUE(IsSonFreeDay(MakeLunarDate(2025, 6, 10, true)));
}

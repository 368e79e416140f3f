#include "conversion/qzLunarDateConverter.h"
#include "conversion/SolarTerms.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::chrono;

struct TPublishedTerm {
    const char* Name;
    int Year, Month, Day, Hour, Minute, Second;
};

// The observatory's (한국천문연구원) published instants, Korea Standard Time:
// - 2008 to the second, from the observatory's former table of terms as quoted in its answer
//   to a question of 2020-05-17 (astro.kasi.re.kr/community/post/qna/67098);
// - 2027 to the minute, from its data for calendar makers
// (astro.kasi.re.kr/life/post/calendarData);
// - 2021 입춘, a minute before midnight, from its 2021 역서 (reported by Digital Chosun,
//   2021-02-02); 2024 입춘 (17:26:56), published as 17:27.
// The minute given may differ from the published one by one either way; the date may not.
constexpr TPublishedTerm PublishedTerms[] = {
    {"소한", 2008, 1, 6, 8, 24, 45},   {"대한", 2008, 1, 21, 1, 43, 26},
    {"입춘", 2008, 2, 4, 20, 0, 19},   {"우수", 2008, 2, 19, 15, 49, 28},
    {"경칩", 2008, 3, 5, 13, 58, 43},  {"춘분", 2008, 3, 20, 14, 48, 12},
    {"청명", 2008, 4, 4, 18, 45, 45},  {"곡우", 2008, 4, 20, 1, 51, 1},
    {"입하", 2008, 5, 5, 12, 3, 20},   {"소만", 2008, 5, 21, 1, 0, 48},
    {"망종", 2008, 6, 5, 16, 11, 37},  {"하지", 2008, 6, 21, 8, 59, 16},
    {"소서", 2008, 7, 7, 2, 26, 45},   {"대서", 2008, 7, 22, 19, 54, 43},
    {"입추", 2008, 8, 7, 12, 16, 5},   {"처서", 2008, 8, 23, 3, 2, 9},
    {"백로", 2008, 9, 7, 15, 14, 2},   {"추분", 2008, 9, 23, 0, 44, 24},
    {"한로", 2008, 10, 8, 6, 56, 32},  {"상강", 2008, 10, 23, 10, 8, 33},
    {"입동", 2008, 11, 7, 10, 10, 28}, {"소설", 2008, 11, 22, 7, 44, 14},
    {"대설", 2008, 12, 7, 3, 2, 12},   {"동지", 2008, 12, 21, 21, 3, 40},
    {"입춘", 2021, 2, 3, 23, 59, 0},   {"입춘", 2024, 2, 4, 17, 26, 56},
    {"소한", 2027, 1, 5, 23, 10, 0},   {"대한", 2027, 1, 20, 16, 30, 0},
    {"입춘", 2027, 2, 4, 10, 46, 0},   {"우수", 2027, 2, 19, 6, 33, 0},
    {"경칩", 2027, 3, 6, 4, 40, 0},    {"춘분", 2027, 3, 21, 5, 25, 0},
    {"청명", 2027, 4, 5, 9, 17, 0},    {"곡우", 2027, 4, 20, 16, 18, 0},
    {"입하", 2027, 5, 6, 2, 25, 0},    {"소만", 2027, 5, 21, 15, 18, 0},
};

sys_seconds KoreanInstant(const TPublishedTerm& ATerm) {
    const sys_days day = year{ATerm.Year} / ATerm.Month / ATerm.Day;
    return day + hours{ATerm.Hour - 9} + minutes{ATerm.Minute} + seconds{ATerm.Second};
}

const TSolarTerm* FindTerm(const std::vector<TSolarTerm>& ATerms, std::string_view AName) {
    for (const TSolarTerm& term : ATerms)
        if (term.Name == AName)
            return &term;
    return nullptr;
}

} // namespace

TEST(SolarTerms, FallWithinAMinuteOfThePublishedInstants) {
    for (const TPublishedTerm& published : PublishedTerms) {
        SCOPED_TRACE(std::to_string(published.Year) + " " + published.Name);
        const std::vector<TSolarTerm> terms =
            SolarTermsOfYear(static_cast<std::uint16_t>(published.Year));
        const TSolarTerm* term = FindTerm(terms, published.Name);
        ASSERT_NE(term, nullptr);
        const sys_seconds publishedMinute = round<minutes>(KoreanInstant(published));
        EXPECT_LE(abs(term->Instant - publishedMinute), minutes{1});
        EXPECT_EQ(term->Date, MakeSolarDate(published.Year, published.Month, published.Day));
        // The Korean date and time of day say the same minute as the instant.
        const sys_days date = year{term->Date.Year} / term->Date.Month / term->Date.Day;
        EXPECT_EQ(date + hours{term->Hour - 9} + minutes{term->Minute}, term->Instant);
    }
}

TEST(SolarTerms, PublishedSecondsAreRoundedToTheNearestMinute) {
    const std::vector<TSolarTerm> terms = SolarTermsOfYear(2024);
    const TSolarTerm& spring = terms[2];
    EXPECT_EQ(spring.Name, "입춘");
    EXPECT_EQ(spring.Longitude(), 315);
    EXPECT_EQ(spring.Date, MakeSolarDate(2024, 2, 4));
    EXPECT_EQ(spring.Hour, 17);
    EXPECT_EQ(spring.Minute, 27);
}

TEST(SolarTerms, AYearHasAllTwentyFourInOrderFromSohanToDongji) {
    for (const std::uint16_t year : {1881, 1900, 1950, 2000, 2033, 2099, 2100}) {
        SCOPED_TRACE(year);
        const std::vector<TSolarTerm> terms = SolarTermsOfYear(year);
        ASSERT_EQ(terms.size(), 24u);
        for (int i = 0; i < 24; ++i) {
            EXPECT_EQ(terms[i].Index, i);
            EXPECT_EQ(terms[i].Name, SolarTermNames[i]);
            EXPECT_EQ(terms[i].Date.Year, year);
            // Each term comes 14 to 16 days after the one before, two in each month.
            EXPECT_EQ(terms[i].Date.Month, i / 2 + 1);
            if (i > 0) {
                const auto gap = terms[i].Instant - terms[i - 1].Instant;
                EXPECT_GT(gap, days{14});
                EXPECT_LT(gap, days{16});
            }
        }
    }
}

TEST(SolarTerms, YearsOutsideTheRangeAreRefused) {
    EXPECT_THROW(SolarTermsOfYear(1880), ERangeError);
    EXPECT_THROW(SolarTermsOfYear(2101), ERangeError);
}

TEST(SolarTerms, BetweenTwoDatesGivesTheTermsOfThoseDaysAcrossTheYearsEnd) {
    const std::vector<TSolarTerm> terms =
        SolarTermsBetween(MakeSolarDate(2026, 12, 22), MakeSolarDate(2027, 1, 20));
    ASSERT_EQ(terms.size(), 3u);
    EXPECT_EQ(terms[0].Name, "동지");
    EXPECT_EQ(terms[1].Name, "소한");
    EXPECT_EQ(terms[2].Name, "대한");
    EXPECT_TRUE(SolarTermsBetween(MakeSolarDate(2027, 1, 6), MakeSolarDate(2027, 1, 19)).empty());
}

/*
 * Checks the commands that print calendar facts (day, terms, holidays, cal and moving-days)
 * against literal output for fixed dates. Run puts the test's own data file in front of the
 * command words, so an anniversary added at the start of a test shows up in its later runs and in
 * no other test. Expected texts are compared whole where the layout matters and by start, end or
 * substring elsewhere. The last cases separate input that cannot be read from input the calendar
 * does not cover.
 */
#include "RoruvRun.h"
#include "TempFolder.h"
#include "cli/Roruv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Each run on an anniversary file of its own, in a fresh folder.
class RoruvFacts : public ::testing::Test {
protected:
    TRun Run(std::vector<std::string> AWords) {
        // The option goes in front of the command word, so callers pass just the command and its
        // arguments.
        AWords.insert(AWords.begin(), {"--data", FFolder / "SpecifiedData.dat"});
        return Roruv(AWords);
    }

    TTempFolder FFolder{"roruv-cli-facts"};
};

} // namespace

TEST_F(RoruvFacts, DayPrintsOneFactALineInItsOrder) {
    // Lunar 1/1 falls on 2027-02-07, which gives the first case its 기념일 line; the other dates have
    // none.
    ASSERT_EQ(Run({"anniversary", "add", "1", "1", "설 차례"}).Status, ExitOk);
    // A fact that does not apply gets no line at all. The 손 follows the last digit of the lunar
    // day: 1 gives 동쪽, 8 and 28 give 북쪽, 10 gives none. The year's name and animal change at the
    // lunar new year, not at 입춘, so 2027-02-04 is still 병오년. The input 2025-5-5 shows that zeros
    // may be left out, while the output is padded.
    const struct {
        const char* Date;
        std::string Out;
    } cases[] = {
        {"2027-02-07", "양력\t2027-02-07 (일)\n음력\t2027-01-01\n"
                       "간지\t정미년 임인월 정사일 (丁未年 壬寅月 丁巳日)\n띠\t양띠\n손\t동쪽\n"
                       "공휴일\t설날\n기념일\t설 차례\n"},
        {"2027-02-04", "양력\t2027-02-04 (목)\n음력\t2026-12-28\n"
                       "간지\t병오년 신축월 갑인일 (丙午年 辛丑月 甲寅日)\n띠\t말띠\n손\t북쪽\n"
                       "절기\t입춘 10:46\n"},
        // A leap month: no month name in either script.
        {"2025-07-25", "양력\t2025-07-25 (금)\n음력\t2025-06-01 (윤)\n"
                       "간지\t을사년 을미일 (乙巳年 乙未日)\n띠\t뱀띠\n손\t동쪽\n"},
        // A 손없는날, on the 10th of a month without a 30th.
        {"2025-03-09", "양력\t2025-03-09 (일)\n음력\t2025-02-10\n"
                       "간지\t을사년 기묘월 정축일 (乙巳年 己卯月 丁丑日)\n띠\t뱀띠\n"
                       "손\t없음 (손없는날)\n"},
        {"2025-5-5", "양력\t2025-05-05 (월)\n음력\t2025-04-08\n"
                     "간지\t을사년 신사월 갑술일 (乙巳年 辛巳月 甲戌日)\n띠\t뱀띠\n손\t북쪽\n"
                     "절기\t입하 14:57\n공휴일\t어린이날, 부처님오신날\n"},
    };
    for (const auto& c : cases) {
        const TRun run = Run({"day", c.Date});
        EXPECT_EQ(run.Status, ExitOk) << c.Date << run.Err;
        EXPECT_EQ(run.Out, c.Out);
        EXPECT_EQ(run.Err, "");
    }
    EXPECT_EQ(Run({"day"}).Status, ExitOk); // today
}

TEST_F(RoruvFacts, TermsAndHolidaysOfAYear) {
    const TRun terms = Run({"terms", "2027"});
    ASSERT_EQ(terms.Status, ExitOk) << terms.Err;
    // One line per solar term, 24 in a year. The year is the solar one, so the list opens with 소한
    // in January.
    EXPECT_EQ(std::count(terms.Out.begin(), terms.Out.end(), '\n'), 24);
    EXPECT_THAT(terms.Out, testing::StartsWith("2027-01-05 23:10\t소한\n2027-01-20 16:30\t대한\n"
                                               "2027-02-04 10:46\t입춘\n"));
    EXPECT_THAT(terms.Out, testing::EndsWith("2027-12-22 11:42\t동지\n"));

    const TRun holidays = Run({"holidays", "2025"});
    ASSERT_EQ(holidays.Status, ExitOk) << holidays.Err;
    // Each substring spans neighbouring lines, so it also fails if another day slips in between
    // them, such as one between 01-27 and 01-28.
    EXPECT_THAT(holidays.Out, testing::HasSubstr("2025-01-27\t임시공휴일\n2025-01-28\t설날\n"));
    EXPECT_THAT(holidays.Out, testing::HasSubstr(
                                  "2025-05-05\t어린이날, 부처님오신날\n"
                                  "2025-05-06\t대체공휴일(어린이날)\n2025-06-03\t대통령 선거일\n"));
    EXPECT_EQ(holidays.Err, "");
}

TEST_F(RoruvFacts, CalShowsTheMonthWithLunarDaysThenItsEvents) {
    const TRun run = Run({"cal", "2027-02"});
    ASSERT_EQ(run.Status, ExitOk) << run.Err;
    // Each week takes two rows, solar days above lunar days, in cells six columns wide; a Korean
    // letter counts as two columns. Only the first day of a lunar month names its month, so 02-07
    // shows 1.1 while 02-01 shows a bare 25. The last week is not padded, and a blank line parts
    // the table from the events.
    EXPECT_EQ(run.Out, "                2027년 2월\n"
                       "    일    월    화    수    목    금    토\n"
                       "           1     2     3     4     5     6\n"
                       "          25    26    27    28    29    30\n"
                       "     7     8     9    10    11    12    13\n"
                       "   1.1     2     3     4     5     6     7\n"
                       "    14    15    16    17    18    19    20\n"
                       "     8     9    10    11    12    13    14\n"
                       "    21    22    23    24    25    26    27\n"
                       "    15    16    17    18    19    20    21\n"
                       "    28\n"
                       "    22\n"
                       "\n"
                       "2027-02-04\t절기\t입춘 10:46\n"
                       "2027-02-06\t공휴일\t설날\n"
                       "2027-02-07\t공휴일\t설날\n"
                       "2027-02-08\t공휴일\t설날\n"
                       "2027-02-09\t공휴일\t대체공휴일(설날)\n"
                       "2027-02-19\t절기\t우수 06:33\n");
    // A leap month's first day carries its mark; no colours on a stream that is no terminal.
    const TRun leap = Run({"cal", "2025-07"});
    EXPECT_THAT(leap.Out, testing::HasSubstr("    26    27    28    29    30 윤6.1     2\n"));
    EXPECT_EQ(leap.Out.find('\033'), std::string::npos);
    // The table's first month: the days before 1881-01-30 have no lunar day, but their terms.
    const std::string first = Run({"cal", "1881-01"}).Out;
    // The lunar table opens on 1881-01-30, so the last week of that month is the one that shows
    // lunar days, beginning with 1.1.
    EXPECT_THAT(first, testing::HasSubstr("    30    31\n   1.1     2\n\n"));
    EXPECT_THAT(first, testing::EndsWith("\n1881-01-05\t절기\t소한 12:27\n"
                                         "1881-01-20\t절기\t대한 05:57\n"));
}

// A death on 2023-10-11: cal and day name its rite days as they name anniversaries.
TEST_F(RoruvFacts, CalAndDayNameTheRiteDaysAfterADeath) {
    ASSERT_EQ(Run({"anniversary", "add", "8", "27", "할아버지 제사", "--kind", "기일", "--year",
                   "2023", "--rites"})
                  .Status,
              ExitOk);
    const TRun run = Run({"cal", "2023-11"});
    ASSERT_EQ(run.Status, ExitOk) << run.Err;
    // The expected end starts at the blank line after the table, so these six lines are all the
    // events of the month. The death day counts as day 1: the 4재 is day 28, 27 days after 10-11,
    // on 11-07, and the 49재 is 48 days after it, on 11-28.
    EXPECT_THAT(run.Out, testing::EndsWith("\n\n2023-11-07\t기념일\t할아버지 제사 (4재)\n"
                                           "2023-11-08\t절기\t입동 01:36\n"
                                           "2023-11-14\t기념일\t할아버지 제사 (5재)\n"
                                           "2023-11-21\t기념일\t할아버지 제사 (6재)\n"
                                           "2023-11-22\t절기\t소설 23:03\n"
                                           "2023-11-28\t기념일\t할아버지 제사 (49재)\n"));
    // No burial date was given, and the 삼우제 is then expected four days after the death.
    EXPECT_THAT(Run({"day", "2023-10-15"}).Out,
                testing::EndsWith("\n기념일\t할아버지 제사 (삼우제)\n"));
}

TEST_F(RoruvFacts, MovingDaysListsTheMonthsDaysWithoutASon) {
    // August 2025 runs from the leap 6th month (which ends on its 29th) into the 7th.
    const TRun all = Run({"moving-days", "2025-08"});
    ASSERT_EQ(all.Status, ExitOk) << all.Err;
    EXPECT_EQ(all.Out, "2025-08-02 (토)\t음력 6월 9일 (윤)\n2025-08-03 (일)\t음력 6월 10일 (윤)\n"
                       "2025-08-12 (화)\t음력 6월 19일 (윤)\n2025-08-13 (수)\t음력 6월 20일 (윤)\n"
                       "2025-08-22 (금)\t음력 6월 29일 (윤)\n2025-08-31 (일)\t음력 7월 9일\n");
    EXPECT_EQ(all.Err, "");
    // Saturdays, Sundays and the days off: in May 2025 a Tuesday, 대체공휴일(어린이날), is one.
    const TRun weekend = Run({"moving-days", "2025-05", "--weekend"});
    ASSERT_EQ(weekend.Status, ExitOk) << weekend.Err;
    // The 4th month begins on 04-28, so 05-07 (its 10th, a Wednesday) and 05-16 (its 19th, a
    // Friday) are days without a 손 too, but the option drops them as working days.
    EXPECT_EQ(weekend.Out, "2025-05-06 (화)\t음력 4월 9일\n2025-05-17 (토)\t음력 4월 20일\n");
    // The table's first month: its days before 1881-01-30 have no lunar date and no 손.
    const TRun first = Run({"moving-days", "1881-01"});
    // A month with nothing to list is a success with empty output, not an error.
    EXPECT_EQ(first.Status, ExitOk);
    EXPECT_EQ(first.Out, "");
}

TEST_F(RoruvFacts, CalMarksTheMovingDaysWhenAsked) {
    const TRun run = Run({"cal", "2025-08", "--moving-days"});
    ASSERT_EQ(run.Status, ExitOk) << run.Err;
    // The star belongs to the lunar row and takes the last column of the six-column cell; the
    // number moves one place left, so the columns stay in line.
    EXPECT_THAT(run.Out, testing::HasSubstr("                                   8    9*\n"));
    EXPECT_THAT(run.Out, testing::HasSubstr("   10*    11    12    13    14    15    16\n"));
    EXPECT_THAT(run.Out, testing::HasSubstr("    24    25    26    27    28   29*   7.1\n"));
    EXPECT_EQ(Run({"cal", "2025-08"}).Out.find('*'), std::string::npos);
}

TEST_F(RoruvFacts, BadInputGetsAKoreanMessageOrTheUsage) {
    // The status tells two kinds of refusal apart. A well-formed value outside the calendar, such
    // as the year 2101 or month 13, is ExitFailure; a word that cannot be read or a wrong number
    // of words is ExitUsage. 2025-8x must be refused whole, not read as month 8.
    const struct {
        std::vector<std::string> Args;
        int Status;
        std::string Err; // its start
    } cases[] = {
        {{"terms", "1880"}, ExitFailure, "'1880'년도는 지원하지 않습니다."},
        {{"holidays", "2101"}, ExitFailure, "'2101'년도는 지원하지 않습니다."},
        {{"cal", "2101-01"}, ExitFailure, "'2101'년도는 지원하지 않습니다."},
        {{"cal", "2027-13"}, ExitFailure, "'13'월은 유효하지 않은 월입니다."},
        {{"day", "1881-01-29"}, ExitFailure, "유효범위를 벗어 났습니다."},
        {{"day", "2027-02-30"}, ExitFailure, "'30'일은 유효하지 않은 일자입니다."},
        {{"terms", "이천"}, ExitUsage, "roruv: 연도는 숫자여야 합니다"},
        {{"day", "2027/02/07"}, ExitUsage, "roruv: 날짜 형식이 올바르지 않습니다"},
        {{"cal", "2027"}, ExitUsage, "roruv: 날짜 형식이 올바르지 않습니다"},
        {{"day", "2027-02-07", "2027-02-08"}, ExitUsage, "roruv: 사용법: roruv day [DATE]"},
        {{"moving-days", "2101-01"}, ExitFailure, "'2101'년도는 지원하지 않습니다."},
        {{"moving-days", "2025-13"}, ExitFailure, "'13'월은 유효하지 않은 월입니다."},
        {{"moving-days", "2025-8x"}, ExitUsage, "roruv: 날짜 형식이 올바르지 않습니다"},
        {{"moving-days", "2025"}, ExitUsage, "roruv: 날짜 형식이 올바르지 않습니다"},
        {{"moving-days"}, ExitUsage, "roruv: 사용법: roruv moving-days YYYY-MM"},
    };
    for (const auto& c : cases) {
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.Status, c.Status) << c.Args.back();
        // Only the start is compared, so whatever follows the message is left open.
        EXPECT_THAT(run.Err, testing::StartsWith(c.Err)) << c.Args.back();
        EXPECT_EQ(run.Out, "");
    }
}

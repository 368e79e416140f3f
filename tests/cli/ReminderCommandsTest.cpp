/*
 * Checks the today line and the remind notices for a family of two anniversaries, with the current
 * date fixed for each run. The constructor stores the rite and the birthday, RunOn sets the date
 * and runs a command, and WriteSettings puts a notices.ini where the command looks for the user's
 * settings. The data file, settings and state all lie in one temporary folder reached through
 * environment variables. Tests that write no settings therefore see the defaults.
 */
#include "EnvironmentVariable.h"
#include "FileBytes.h"
#include "RoruvRun.h"
#include "TempFolder.h"
#include "cli/Roruv.h"
#include "reminders/TodayLine.h"

#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// The family of the examples, on an anniversary file of its own, with the user's settings and
// state folders in the same fresh folder.
class RoruvReminders : public ::testing::Test {
protected:
    // The members below are set up before this body runs, so both additions already see the test's
    // own folders. The checks are EXPECT because the fatal ASSERT forms cannot be used in a
    // constructor.
    RoruvReminders() {
        EXPECT_EQ(Run({"anniversary", "add", "11", "17", "할아버지 제사", "--kind", "기일",
                       "--year", "2015", "--eve"})
                      .Status,
                  ExitOk);
        EXPECT_EQ(Run({"anniversary", "add", "11", "10", "어머니 생신", "--kind", "생신", "--year",
                       "1956"})
                      .Status,
                  ExitOk);
    }

    TRun Run(std::vector<std::string> AWords) {
        AWords.insert(AWords.begin(), {"--data", FFolder / "SpecifiedData.dat"});
        return Roruv(AWords);
    }
    TRun RunOn(const char* ADate, const std::vector<std::string>& AWords) {
        // The variable is held by a local object, which has to live until Run has returned.
        const TEnvironmentVariable today(FixedTodayVariable, ADate);
        return Run(AWords);
    }
    // A fresh folder has no settings directory, so it is made first. A second call replaces the
    // earlier text.
    void WriteSettings(const std::string& AText) {
        std::filesystem::create_directories(FFolder / "config/qzRoruvIradadodUzidudiro");
        WriteBytes(FFolder / "config/qzRoruvIradadodUzidudiro/notices.ini", AText);
    }

    // Declared first because the two variables below build their values from it; members are
    // destroyed in reverse order, so the folder goes last.
    TTempFolder FFolder{"roruv-cli-reminders"};
    TEnvironmentVariable FConfig{"XDG_CONFIG_HOME", FFolder / "config"};
    TEnvironmentVariable FState{"XDG_STATE_HOME", FFolder / "state"};
};

TEST_F(RoruvReminders, TodayPrintsOneLineForPanels) {
    // Only the nearest anniversary is named: on 12-17 the birthday is a day away and the rite, a
    // week away, is left out. The rite is held on the eve of lunar 11.17, which is 2026-12-25, so
    // its count runs to 12-24.
    const struct {
        const char* Date;
        const char* Line;
    } cases[] = {
        {"2026-12-17", "음력 11.9 · 동지 D-5 · 어머니 생신 D-1\n"},
        {"2026-12-18", "음력 11.10 · 동지 D-4 · 어머니 생신 오늘\n"},
        {"2026-12-19", "음력 11.11 · 동지 D-3 · 할아버지 제사 D-5\n"},
        {"2026-12-22", "음력 11.14 · 동지 · 할아버지 제사 D-2\n"}, // the term's own day
        {"2027-02-07", "음력 1.1 · 설날\n"}, // a holiday: no next term; no family day in 30 days
        {"2025-07-25", "음력 윤6.1\n"},      // a leap month; no term within the week
    };
    for (const auto& c : cases) {
        const TRun run = RunOn(c.Date, {"today"});
        EXPECT_EQ(run.Status, ExitOk) << c.Date << run.Err;
        EXPECT_EQ(run.Out, c.Line) << c.Date;
        EXPECT_EQ(run.Err, "");
    }
}

TEST_F(RoruvReminders, TodayFillsAFormatAndRefusesOneItCannotFill) {
    // Doubled braces print as single ones, so {{{term}}} gives the term inside braces. A field
    // with nothing to say becomes empty text, here [].
    const TRun run = RunOn(
        "2026-12-19", {"today", "--format", "{lunar} ({ganji}) {{{term}}} [{holiday}] {next}"});
    ASSERT_EQ(run.Status, ExitOk) << run.Err;
    EXPECT_EQ(run.Out, "음력 11.11 (병오년 경자월 정묘일) {동지 D-3} [] 할아버지 제사 D-5\n");

    // An unclosed brace, a wrong case, a number, a lone closing brace and a width are each
    // refused, and the message quotes the whole format.
    for (const char* format : {"{lunar", "{Lunar}", "{0}", "}", "{lunar:>9}"}) {
        const TRun bad = RunOn("2026-12-19", {"today", "--format", format});
        EXPECT_EQ(bad.Status, ExitUsage) << format;
        EXPECT_THAT(bad.Err, testing::HasSubstr(std::string("'") + format + "'"));
        EXPECT_EQ(bad.Out, "");
    }
}

TEST_F(RoruvReminders, RemindPrintsTheDaysNoticesByTheSettingsOrByDays) {
    const std::string riteIn3 = "3일 뒤 12월 24일 (목)은 할아버지 제사 (입제 · 11주기)입니다.\n";
    const std::string riteIn6 = "6일 뒤 12월 24일 (목)은 할아버지 제사 (입제 · 11주기)입니다.\n";
    const std::string motherToday = "오늘은 어머니 생신 (만 70세)입니다.\n";
    // With no settings, notices come on the day itself (12-18) and three days ahead (12-21), but
    // not five days ahead (12-19). --days replaces that choice: 0,6 on 12-18 finds the birthday
    // today and the rite in six days, while 3 finds neither.
    const struct {
        const char* Date;
        std::vector<std::string> Options;
        std::string Out;
    } cases[] = {
        {"2026-12-18", {}, motherToday},
        {"2026-12-21", {}, riteIn3},
        {"2026-12-19", {}, ""}, // none due: still a success
        {"2026-12-18", {"--days", "0,6"}, motherToday + riteIn6},
        {"2026-12-18", {"--days", "3"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words{"remind"};
        words.insert(words.end(), c.Options.begin(), c.Options.end());
        const TRun run = RunOn(c.Date, words);
        EXPECT_EQ(run.Status, ExitOk) << c.Date << run.Err;
        EXPECT_EQ(run.Out, c.Out) << c.Date;
        EXPECT_EQ(run.Err, "");
    }
    // Asked twice, it answers twice: it keeps no record, and the tray's is left alone.
    EXPECT_EQ(RunOn("2026-12-21", {"remind"}).Out, riteIn3);
    EXPECT_FALSE(std::filesystem::exists(FFolder / "state"));

    // One number out of range refuses the whole list, even though the 0 beside it is accepted
    // elsewhere.
    const TRun bad = RunOn("2026-12-21", {"remind", "--days", "0,31"});
    EXPECT_EQ(bad.Status, ExitUsage);
    EXPECT_THAT(bad.Err, testing::HasSubstr("'0,31'"));
}

TEST_F(RoruvReminders, RemindReadsTheNoticeSettingsAndNamesABadValueOnce) {
    WriteSettings("Days=6\nHolidays=1\n");
    EXPECT_EQ(RunOn("2026-12-18", {"remind"}).Out,
              "6일 뒤 12월 24일 (목)은 할아버지 제사 (입제 · 11주기)입니다.\n");
    // --days overrides the Days value of the file, but Holidays=1 still applies, so the holiday is
    // announced.
    EXPECT_EQ(RunOn("2027-02-06", {"remind", "--days", "0"}).Out, "오늘은 설날입니다.\n");

    // The unreadable Time is reported in one line on the error stream; Days from the same file
    // still counts and the run succeeds.
    WriteSettings("Days=0,3\nTime=9시\n");
    const TRun run = RunOn("2026-12-18", {"remind"});
    EXPECT_EQ(run.Status, ExitOk);
    EXPECT_EQ(run.Out, "오늘은 어머니 생신 (만 70세)입니다.\n");
    EXPECT_THAT(run.Err, testing::HasSubstr("Time 값 '9시'"));
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1);
}

} // namespace

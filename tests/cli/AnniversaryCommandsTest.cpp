#include "RoruvRun.h"
#include "anniversaries/SpecifiedDataController.h"
#include "cli/Roruv.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const std::string Mother = "어머니 생신";
const std::string Grandfather = "할아버지 제사";
const std::string LastDay = "말";

class RoruvAnniversary : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "roruv-cli-ann-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern;
        FData = (FFolder / "SpecifiedData.dat").string();
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    TRun Anniversary(std::vector<std::string> AWords) {
        std::vector<std::string> args = {"--data", FData, "anniversary"};
        args.insert(args.end(), AWords.begin(), AWords.end());
        return Roruv(args);
    }

    std::filesystem::path FFolder;
    std::string FData;
};

} // namespace

TEST_F(RoruvAnniversary, AddListEditDeleteThroughTheDataFile) {
    const TRun first = Anniversary({"add", "11", LastDay, Grandfather});
    ASSERT_EQ(first.Status, ExitOk) << first.Err;
    const std::string grandfatherID = first.Out.substr(0, first.Out.size() - 1);
    EXPECT_EQ(first.Out, grandfatherID + "\n");
    EXPECT_EQ(grandfatherID.size(), 20u);

    const TRun second = Anniversary({"add", "3", "12", Mother});
    ASSERT_EQ(second.Status, ExitOk) << second.Err;
    const std::string motherID = second.Out.substr(0, second.Out.size() - 1);

    EXPECT_EQ(Anniversary({"list"}).Out, motherID + "\t3\t12\t" + Mother + "\n" + grandfatherID +
                                             "\t11\t99\t" + Grandfather + "\n");

    const TRun edit = Anniversary({"edit", grandfatherID, "2", "99", " spaced "});
    EXPECT_EQ(edit.Status, ExitOk) << edit.Err;
    EXPECT_EQ(edit.Out, "");
    EXPECT_EQ(Anniversary({"list"}).Out,
              grandfatherID + "\t2\t99\t spaced \n" + motherID + "\t3\t12\t" + Mother + "\n");

    EXPECT_EQ(Anniversary({"delete", motherID}).Status, ExitOk);
    EXPECT_EQ(Anniversary({"list"}).Out, grandfatherID + "\t2\t99\t spaced \n");
}

TEST_F(RoruvAnniversary, RefusesBadInputWithoutTouchingTheFile) {
    const struct {
        std::vector<std::string> Words;
        int Status;
        std::string ErrStart;
    } cases[] = {
        {{"add", "13", "1", "x"}, ExitFailure, ""},
        {{"add", "0", "1", "x"}, ExitFailure, ""},
        {{"add", "1", "31", "x"}, ExitFailure, ""},
        {{"add", "1", "0", "x"}, ExitFailure, ""},
        {{"add", "1", "1", " \t"}, ExitFailure, "'기념일내용'을(를) 입력해 주세요."},
        {{"add", "1", "1", "a\nb"},
         ExitUsage,
         "roruv: '기념일내용'에는 탭, 줄바꿈 같은 제어 문자를 넣을 수 없습니다."},
        {{"edit", "nosuchid", "1", "1", "x"}, ExitFailure, ""},
        {{"delete", "nosuchid"}, ExitFailure, ""},
        {{"add", "x", "1", "x"}, ExitUsage, "roruv: "},
        {{"add", "1", "last", "x"}, ExitUsage, "roruv: "},
        {{"add", "1", "1"}, ExitUsage, "roruv: "},
        {{"delete"}, ExitUsage, "roruv: "},
        {{}, ExitUsage, "roruv: "},
        {{"frob"}, ExitUsage, "roruv: "},
    };
    for (const auto& c : cases) {
        const TRun run = Anniversary(c.Words);
        const std::string what = c.Words.empty() ? "(none)" : c.Words[0];
        EXPECT_EQ(run.Status, c.Status) << what << ": " << run.Err;
        EXPECT_FALSE(run.Err.empty()) << what;
        EXPECT_EQ(run.Err.substr(0, c.ErrStart.size()), c.ErrStart) << what;
        EXPECT_EQ(run.Out, "") << what;
    }
    EXPECT_FALSE(std::filesystem::exists(FData));
}

TEST_F(RoruvAnniversary, AFileThatCannotBeWrittenIsReported) {
    FData = (FFolder / "missing" / "SpecifiedData.dat").string();
    const TRun run = Anniversary({"add", "1", "1", "x"});
    EXPECT_EQ(run.Status, ExitFailure);
    EXPECT_EQ(run.Err, "기념일 파일에 쓸 수 없습니다: " + FData + "\n");
    EXPECT_EQ(Anniversary({"list"}).Out, "");
}

TEST_F(RoruvAnniversary, ARelativeDataFileIsTakenFromTheCurrentFolder) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(FFolder);
    const TRun add = Roruv({"anniversary", "add", "1", "1", "x", "--data", "mine.dat"});
    std::filesystem::current_path(previous);
    EXPECT_EQ(add.Status, ExitOk) << add.Err;
    EXPECT_TRUE(std::filesystem::exists(FFolder / "mine.dat"));
}

// "path" names the file that add would write, relative names taken from the current folder,
// and makes nothing.
TEST_F(RoruvAnniversary, PathNamesTheFileInUseAndMakesNothing) {
    const TRun named = Anniversary({"path"});
    EXPECT_EQ(named.Status, ExitOk) << named.Err;
    EXPECT_EQ(named.Out, FData + "\n");

    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(FFolder);
    const TRun relative = Roruv({"anniversary", "path", "--data", "mine.dat"});
    std::filesystem::current_path(previous);
    EXPECT_EQ(relative.Out, (FFolder / "mine.dat").string() + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(FFolder));
}

// Two shells each adding 40 anniversaries to one file at the same time, as in
//   for i in $(seq 40); do roruv anniversary add ...; done &
// Every one of the 80 must be in the file, and no program may have failed.
TEST_F(RoruvAnniversary, TwoProgramsAddingAtOnceLoseNothing) {
    const std::string roruv = std::string(RORUV_PROGRAM_DIR) + "/roruv";
    const std::string failures = (FFolder / "failures").string();
    auto loop = [&](const std::string& AName) {
        return "for i in $(seq 40); do '" + roruv + "' anniversary --data '" + FData +
               "' add 1 $((i % 30 + 1)) " + AName + "$i >/dev/null 2>>'" + failures + "' || echo " +
               AName + "$i >>'" + failures + "'; done";
    };
    const std::string command = "(" + loop("a") + ") & (" + loop("b") + ") & wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream failed(failures);
    const std::string failedText{std::istreambuf_iterator<char>(failed), {}};
    EXPECT_EQ(failedText, "") << "what the programs reported";

    const TSpecifiedDateController stored(FData);
    std::set<std::string> summaries;
    for (int i = 0; i < stored.Count(); ++i)
        summaries.insert(stored.Get(i)->Summary());
    std::set<std::string> expected;
    for (int i = 1; i <= 40; ++i)
        expected.insert({"a" + std::to_string(i), "b" + std::to_string(i)});
    EXPECT_EQ(summaries, expected);
}

// A window's controller, loaded at start, and roruv taking turns on one file: every change of
// either lands, and the window's edit of a record roruv deleted is refused.
TEST_F(RoruvAnniversary, TheWindowsControllerAndRoruvTakingTurnsEndWithEveryChange) {
    TSpecifiedDateController window(FData);
    auto added = std::make_unique<TSpecifiedData>("", 1, 1, "from the window");
    TSpecifiedData* fromWindow = added.get();
    ASSERT_TRUE(window.AppendData(std::move(added)));
    const std::string roruvID = Anniversary({"add", "2", "2", "from roruv"}).Out.substr(0, 20);
    ASSERT_EQ(Anniversary({"edit", fromWindow->ID(), "1", "5", "window, edited by roruv"}).Status,
              ExitOk);
    auto second = std::make_unique<TSpecifiedData>("", 3, 3, "second from the window");
    const TSpecifiedData* fromWindow2 = second.get();
    ASSERT_TRUE(window.AppendData(std::move(second)));
    EXPECT_EQ(fromWindow->Summary(), "window, edited by roruv") << "the window's list follows";
    ASSERT_EQ(Anniversary({"delete", fromWindow->ID()}).Status, ExitOk);
    fromWindow->SetSummary("edited in the window after roruv deleted it");
    EXPECT_THROW(window.UpdateData(fromWindow), ESpecifiedDataGone);
    ASSERT_EQ(Anniversary({"edit", roruvID, "2", "99", "roruv's, edited"}).Status, ExitOk);

    const std::string expected = roruvID + "\t2\t99\troruv's, edited\n" + fromWindow2->ID() +
                                 "\t3\t3\tsecond from the window\n";
    EXPECT_EQ(Anniversary({"list"}).Out, expected);
    EXPECT_TRUE(window.Reload());
    ASSERT_EQ(window.Count(), 2);
    EXPECT_EQ(window.Get(0)->Summary(), "roruv's, edited");
    EXPECT_EQ(window.Get(1), fromWindow2);
}

// --leap on add and edit; an edit gives the whole date anew, so without --leap the month is
// ordinary again. list marks a leap month after the day, and only there: the file and the
// lines of ordinary records stay as they were.
TEST_F(RoruvAnniversary, LeapIsSetByAddAndEditAndShownByList) {
    const TRun leap = Anniversary({"add", "4", "1", "윤달 생일", "--leap"});
    ASSERT_EQ(leap.Status, ExitOk) << leap.Err;
    const std::string id = leap.Out.substr(0, 20);
    const std::string ordinaryID = Anniversary({"add", "3", "12", Mother}).Out.substr(0, 20);
    EXPECT_EQ(Anniversary({"list"}).Out,
              ordinaryID + "\t3\t12\t" + Mother + "\n" + id + "\t4\t1 (윤)\t윤달 생일\n");

    const auto leapKeys = [&] {
        std::ifstream file(FData);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        int count = 0;
        for (std::size_t at = text.find("Leap=1"); at != std::string::npos;
             at = text.find("Leap=1", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(leapKeys(), 1);

    ASSERT_EQ(Anniversary({"edit", id, "4", "99", "윤달 생일"}).Status, ExitOk);
    EXPECT_EQ(leapKeys(), 0);
    EXPECT_EQ(Anniversary({"list"}).Out,
              ordinaryID + "\t3\t12\t" + Mother + "\n" + id + "\t4\t99\t윤달 생일\n");

    ASSERT_EQ(Anniversary({"edit", id, "6", "99", "윤달 생일", "--leap"}).Status, ExitOk);
    EXPECT_EQ(leapKeys(), 1);
    EXPECT_EQ(Anniversary({"list"}).Out,
              ordinaryID + "\t3\t12\t" + Mother + "\n" + id + "\t6\t99 (윤)\t윤달 생일\n");
}

// --kind, --year, --eve and --man-age on add, shown by list where set, and every year's count
// in upcoming, day and the calendar file; an edit without them clears them as --leap is.
TEST_F(RoruvAnniversary, APersonIsSetByAddShownEverywhereAndClearedByEdit) {
    const auto add = [&](std::vector<std::string> AWords) {
        AWords.insert(AWords.begin(), "add");
        const TRun run = Anniversary(AWords);
        EXPECT_EQ(run.Status, ExitOk) << run.Err;
        return run.Out.substr(0, 20);
    };
    const std::string mother = add({"3", "12", Mother, "--kind", "생신", "--year", "1957"});
    const std::string father =
        add({"3", "13", "아버지 생신", "--kind", "생신", "--year", "1957", "--man-age"});
    const std::string grandfather =
        add({"11", "13", Grandfather, "--kind", "기일", "--year", "2016", "--eve"});
    const std::string wedding = add({"5", "5", "결혼기념일", "--kind", "결혼"});
    EXPECT_EQ(Anniversary({"list"}).Out, mother + "\t3\t12\t" + Mother + "\t생신\t1957\n" + father +
                                             "\t3\t13\t아버지 생신\t생신\t1957\t만 나이\n" +
                                             wedding + "\t5\t5\t결혼기념일\t결혼\n" + grandfather +
                                             "\t11\t13\t" + Grandfather + "\t기일\t2016\t입제\n");

    // The 기일 of lunar 2025-11-13 is 2026-01-01; held on its eve, it falls on 2025-12-31.
    EXPECT_EQ(Anniversary({"upcoming", "--from", "2025-12-31", "--days", "1"}).Out,
              "2025-12-31\t11-13\t" + grandfather + "\t" + Grandfather + " (입제 · 9주기)\n");
    EXPECT_EQ(Anniversary({"upcoming", "--from", "2026-04-28", "--days", "1"}).Out,
              "2026-04-28\t03-12\t" + mother + "\t" + Mother +
                  " (칠순 · 만 69세)\n2026-04-29\t03-13\t" + father + "\t아버지 생신 (만 69세)\n");
    EXPECT_THAT(Roruv({"--data", FData, "day", "2025-12-31"}).Out,
                testing::HasSubstr("\n기념일\t" + Grandfather + " (입제 · 9주기)\n"));
    const std::string ics = (FFolder / "family.ics").string();
    ASSERT_EQ(
        Roruv({"--data", FData, "anniversary-ics", "2027", "2027", "--standard", "-o", ics}).Status,
        ExitOk);
    std::ifstream file(ics);
    const std::string calendar{std::istreambuf_iterator<char>(file), {}};
    EXPECT_THAT(calendar, testing::HasSubstr("SUMMARY:(3/12)" + Mother + " (만 70세)\r\n"));
    EXPECT_THAT(calendar, testing::HasSubstr("SUMMARY:(3/13)아버지 생신 (칠순 · 만 70세)\r\n"));

    // An edit gives the whole record anew: without the options no kind, year or flag is left,
    // and it says which it took away.
    const TRun edit = Anniversary({"edit", grandfather, "11", "13", Grandfather});
    ASSERT_EQ(edit.Status, ExitOk);
    EXPECT_EQ(edit.Err, "다시 주지 않은 항목을 지웠습니다: 종류 기일, 연도 2016, 입제. 주는 항목만 "
                        "바꾸려면 'roruv anniversary set'을 쓰세요.\n");
    EXPECT_EQ(Anniversary({"edit", grandfather, "11", "13", Grandfather}).Err, "")
        << "nothing left to clear";
    EXPECT_THAT(Anniversary({"list"}).Out,
                testing::HasSubstr(grandfather + "\t11\t13\t" + Grandfather + "\n"));
    std::ifstream stored(FData);
    const std::string text{std::istreambuf_iterator<char>(stored), {}};
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("Year=2016")));
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("Eve=")));
}

// What the rule refuses is a usage error with its Korean message, before the file is opened.
TEST_F(RoruvAnniversary, APersonThatCannotStandIsRefusedWithStatus2AndTheFileUnchanged) {
    const TRun stored = Anniversary({"add", "3", "12", Mother, "--kind", "생신"});
    ASSERT_EQ(stored.Status, ExitOk) << stored.Err;
    const std::string id = stored.Out.substr(0, 20);
    const auto bytes = [&] {
        std::ifstream file(FData);
        return std::string{std::istreambuf_iterator<char>(file), {}};
    };
    const std::string before = bytes();
    const std::string year = "연도는 1000에서 2100 사이의 음력 연도여야 합니다: ";
    const std::string kind = "기념일 종류는 생신, 기일, 결혼 가운데 하나여야 합니다: ";
    const std::string eve = "전날 저녁에 지내는 입제는 기일에만 정할 수 있습니다.";
    const std::string manAge = "만 나이로 세는 것은 생신에만 정할 수 있습니다.";
    const struct {
        std::vector<std::string> Options;
        std::string Message;
    } cases[] = {
        {{"--kind", "생신", "--year", "999"}, year + "'999'"},
        {{"--kind", "생신", "--year", "2101"}, year + "'2101'"},
        {{"--kind", "생신", "--year", "1957년"}, year + "'1957년'"},
        {{"--kind", "생신", "--year", "+1957"}, year + "'+1957'"},
        {{"--kind", "friend"}, kind + "'friend'"},
        {{"--kind", ""}, kind + "''"},
        {{"--year", "1957"}, "연도를 정하려면 기념일 종류(생신, 기일, 결혼)도 정해야 합니다."},
        {{"--eve"}, eve},
        {{"--kind", "생신", "--eve"}, eve},
        {{"--kind", "기일", "--man-age"}, manAge},
        {{"--kind", "결혼", "--man-age"}, manAge},
    };
    for (const auto& c : cases)
        for (std::vector<std::string> words :
             {std::vector<std::string>{"add", "3", "12", Mother},
              std::vector<std::string>{"edit", id, "3", "12", Mother}}) {
            SCOPED_TRACE(words[0] + " " + c.Message);
            words.insert(words.end(), c.Options.begin(), c.Options.end());
            const TRun run = Anniversary(words);
            EXPECT_EQ(run.Status, ExitUsage);
            EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), "roruv: " + c.Message);
            EXPECT_EQ(run.Out, "");
            EXPECT_EQ(bytes(), before);
        }
}

// set changes only what it names; the rest of the record stays. The everyday words for the
// kinds and the last day are taken as their own.
TEST_F(RoruvAnniversary, SetChangesOnlyWhatItNames) {
    const TRun added = Anniversary(
        {"add", "3", "12", Mother, "--leap", "--kind", "생일", "--year", "1957", "--man-age"});
    ASSERT_EQ(added.Status, ExitOk) << added.Err;
    const std::string id = added.Out.substr(0, 20);
    const struct {
        std::vector<std::string> Options;
        std::string Line; // the record's line of list afterwards
    } steps[] = {
        {{}, "3\t12 (윤)\t" + Mother + "\t생신\t1957\t만 나이"},
        {{"--text", "어머니 칠순"}, "3\t12 (윤)\t어머니 칠순\t생신\t1957\t만 나이"},
        {{"--day", "말일"}, "3\t99 (윤)\t어머니 칠순\t생신\t1957\t만 나이"},
        {{"--month", "4", "--no-leap"}, "4\t99\t어머니 칠순\t생신\t1957\t만 나이"},
        {{"--year", "1958", "--no-man-age"}, "4\t99\t어머니 칠순\t생신\t1958"},
        {{"--kind", "제사", "--eve"}, "4\t99\t어머니 칠순\t기일\t1958\t입제"},
        {{"--kind", "결혼기념일", "--no-eve", "--no-year"}, "4\t99\t어머니 칠순\t결혼"},
        {{"--no-kind", "--day", "5"}, "4\t5\t어머니 칠순"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::PrintToString(step.Options));
        if (!step.Options.empty()) {
            std::vector<std::string> words = {"set", id};
            words.insert(words.end(), step.Options.begin(), step.Options.end());
            const TRun run = Anniversary(words);
            EXPECT_EQ(run.Status, ExitOk) << run.Err;
            EXPECT_EQ(run.Err, "");
        }
        EXPECT_EQ(Anniversary({"list"}).Out, id + "\t" + step.Line + "\n");
    }

    // What cannot stand is refused before anything changes.
    ASSERT_EQ(Anniversary({"set", id, "--kind", "기일", "--year", "2000", "--eve"}).Status, ExitOk);
    const std::string before = Anniversary({"list"}).Out;
    const struct {
        std::vector<std::string> Words;
        int Status;
        std::string Err;
    } refused[] = {
        {{"set", id}, ExitUsage, "바꿀 항목을 하나 이상 주세요"},
        {{"set", id, "--leap", "--no-leap"}, ExitUsage, "--leap, --no-leap 가운데 하나만 주세요."},
        {{"set", id, "--kind", "생신", "--no-kind"}, ExitUsage, "하나만"},
        {{"set", id, "--no-kind"}, ExitUsage, "연도를 정하려면"},
        {{"set", id, "--kind", "생신"}, ExitUsage, "입제는 기일에만"},
        {{"set", id, "--kind", "친구"}, ExitUsage, "기념일 종류는"},
        {{"set", id, "--month", "13"}, ExitFailure, "음력 월은"},
        {{"set", id, "--text", "a\tb"}, ExitUsage, "제어 문자"},
        {{"set", "nosuchid", "--text", "x"}, ExitFailure, "기념일을 찾을 수 없습니다"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::PrintToString(c.Words));
        const TRun run = Anniversary(c.Words);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_THAT(run.Err, testing::HasSubstr(c.Err));
        EXPECT_EQ(Anniversary({"list"}).Out, before);
    }
}

// --rites and --burial only on a 기일 with its year, the burial within a month of the death;
// list shows them where set, set keeps them until told, and whatever is refused leaves the file
// as it was.
TEST_F(RoruvAnniversary, RitesAndBurialAreTakenOnlyByAMemorialDayWithItsYear) {
    // Lunar 2023-08-27 is 2023-10-11.
    const TRun added = Anniversary({"add", "8", "27", Grandfather, "--kind", "기일", "--year",
                                    "2023", "--rites", "--burial", "2023-10-13"});
    ASSERT_EQ(added.Status, ExitOk) << added.Err;
    const std::string id = added.Out.substr(0, 20);
    const std::string line = id + "\t8\t27\t" + Grandfather + "\t기일\t2023";
    EXPECT_EQ(Anniversary({"list"}).Out, line + "\t49재·백일 일정\t장례 2023-10-13\n");

    const auto bytes = [&] {
        std::ifstream file(FData);
        return std::string{std::istreambuf_iterator<char>(file), {}};
    };
    const std::string before = bytes();
    const std::string rites = "49재·백일 일정은 돌아가신 해(연도)를 정한 기일에만";
    const std::string burial = "장례일은 돌아가신 해(연도)를 정한 기일에만";
    const std::string range = "장례일은 돌아가신 날(2023-10-11)부터 30일 안이어야 합니다: ";
    const std::vector<std::string> memorial = {"--kind", "기일", "--year", "2023"};
    const struct {
        std::vector<std::string> Options;
        std::string Err;
    } refused[] = {
        {{"--kind", "기일", "--rites"}, rites},
        {{"--kind", "생신", "--year", "1957", "--rites"}, rites},
        {{"--rites"}, rites},
        {{"--kind", "기일", "--burial", "2023-10-13"}, burial},
        {{"--kind", "기일", "--year", "2023", "--burial", "2023-10-10"}, range + "'2023-10-10'"},
        {{"--kind", "기일", "--year", "2023", "--burial", "2023-11-11"}, range + "'2023-11-11'"},
        {{"--kind", "기일", "--year", "2023", "--burial", "2023-02-30"}, "날짜 형식이"},
    };
    for (const auto& c : refused)
        for (std::vector<std::string> words :
             {std::vector<std::string>{"add", "8", "27", Grandfather},
              std::vector<std::string>{"edit", id, "8", "27", Grandfather}}) {
            words.insert(words.end(), c.Options.begin(), c.Options.end());
            SCOPED_TRACE(testing::PrintToString(words));
            const TRun run = Anniversary(words);
            EXPECT_EQ(run.Status, ExitUsage);
            EXPECT_THAT(run.Err, testing::HasSubstr(c.Err));
            EXPECT_EQ(bytes(), before);
        }

    // set keeps the rites and the burial until told, and refuses to take away the year they
    // stand on while they are kept.
    const struct {
        std::vector<std::string> Options;
        int Status;
        std::string Shown; // the list line after the record's person, or the message
    } steps[] = {
        {{"--text", Grandfather}, ExitOk, "\t49재·백일 일정\t장례 2023-10-13"},
        {{"--no-year"}, ExitUsage, rites},
        {{"--day", "1", "--month", "10"}, ExitUsage, "돌아가신 날(2023-11-13)부터"},
        {{"--burial", "2023-11-10"}, ExitOk, "\t49재·백일 일정\t장례 2023-11-10"},
        {{"--no-rites", "--no-burial"}, ExitOk, ""},
        {{"--rites", "--no-rites"}, ExitUsage, "하나만"},
        {{"--rites"}, ExitOk, "\t49재·백일 일정"},
    };
    for (const auto& step : steps) {
        std::vector<std::string> words = {"set", id};
        words.insert(words.end(), step.Options.begin(), step.Options.end());
        SCOPED_TRACE(testing::PrintToString(words));
        const std::string listed = Anniversary({"list"}).Out;
        const TRun run = Anniversary(words);
        EXPECT_EQ(run.Status, step.Status) << run.Err;
        if (step.Status == ExitOk) {
            EXPECT_EQ(Anniversary({"list"}).Out, line + step.Shown + "\n");
        } else {
            EXPECT_THAT(run.Err, testing::HasSubstr(step.Shown));
            EXPECT_EQ(Anniversary({"list"}).Out, listed);
        }
    }

    // An edit without them takes them away and says so.
    const TRun edit = Anniversary({"edit", id, "8", "27", Grandfather, "--kind", "기일", "--year",
                                   "2023", "--burial", "2023-10-13"});
    ASSERT_EQ(edit.Status, ExitOk) << edit.Err;
    EXPECT_THAT(edit.Err, testing::HasSubstr("49재·백일 일정"));
    EXPECT_EQ(Anniversary({"list"}).Out, line + "\t장례 2023-10-13\n");
}

// The rite days show in upcoming, each with its own lunar date, among the anniversaries in list
// order, and in day; a record without --rites has none.
TEST_F(RoruvAnniversary, RiteDaysShowInUpcomingAndDay) {
    const TRun added = Anniversary({"add", "8", "27", Grandfather, "--kind", "기일", "--year",
                                    "2023", "--rites", "--burial", "2023-10-20"});
    ASSERT_EQ(added.Status, ExitOk) << added.Err;
    const std::string id = added.Out.substr(0, 20);
    ASSERT_EQ(
        Anniversary({"add", "8", "27", "할머니 제사", "--kind", "기일", "--year", "2023"}).Status,
        ExitOk);
    const TRun mother = Anniversary({"add", "10", "16", Mother});
    ASSERT_EQ(mother.Status, ExitOk);
    const std::string motherID = mother.Out.substr(0, 20);
    const auto rite = [&](std::string ADays, std::string AName) {
        return ADays + "\t" + id + "\t" + Grandfather + " (" + AName + ")\n";
    };
    EXPECT_EQ(Anniversary({"upcoming", "--from", "2023-10-17", "--days", "42"}).Out,
              rite("2023-10-17\t09-03", "초재") + rite("2023-10-22\t09-08", "삼우제") +
                  rite("2023-10-24\t09-10", "2재") + rite("2023-10-31\t09-17", "3재") +
                  rite("2023-11-07\t09-24", "4재") + rite("2023-11-14\t10-02", "5재") +
                  rite("2023-11-21\t10-09", "6재") + rite("2023-11-28\t10-16", "49재") +
                  "2023-11-28\t10-16\t" + motherID + "\t" + Mother + "\n");
    EXPECT_EQ(Anniversary({"upcoming", "--from", "2024-01-18", "--days", "1"}).Out,
              rite("2024-01-18\t12-08", "백일"));
    EXPECT_THAT(
        Roruv({"--data", FData, "day", "2023-11-28"}).Out,
        testing::HasSubstr("\n기념일\t" + Grandfather + " (49재)\n기념일\t" + Mother + "\n"));
}

// A hand-edited key that cannot stand is named on standard error whenever the file is read;
// the command goes on with the rest.
TEST_F(RoruvAnniversary, AKeyTheFileCannotHoldIsNamedOnStandardError) {
    {
        std::ofstream file(FData);
        file << "[a]\nMonth=3\nDay=12\nSummary=" << Mother << "\nKind=friend\n";
    }
    const TRun run = Anniversary({"list"});
    EXPECT_EQ(run.Status, ExitOk);
    EXPECT_EQ(run.Out, "a\t3\t12\t" + Mother + "\n");
    EXPECT_THAT(run.Err, testing::HasSubstr("Kind=friend"));
    EXPECT_THAT(run.Err, testing::HasSubstr(FData));
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1);
}

// upcoming: every day from --from through --days later, both ends included, in date order and
// then list order; the lunar date that day, with the leap mark in a leap month; a day 30 falls
// on the 29th where the month has 29 days.
TEST_F(RoruvAnniversary, UpcomingListsTheDaysOnWhichAnniversariesFall) {
    const auto add = [&](std::vector<std::string> AWords) {
        AWords.insert(AWords.begin(), "add");
        const TRun run = Anniversary(AWords);
        EXPECT_EQ(run.Status, ExitOk) << run.Err;
        return run.Out.substr(0, 20);
    };
    const std::string newYear = add({"1", "1", "설날"});
    const std::string eve = add({"12", "30", "제사"});
    const std::string last = add({"12", "99", "그믐"});
    const std::string leap = add({"4", "1", "윤달 생일", "--leap"});
    const std::string fourth = add({"4", "1", "사월 초하루"});
    // The two on 4/1 keep the list's order when they fall on one day.
    const std::string list = Anniversary({"list"}).Out;
    const bool leapFirst = list.find(leap) < list.find(fourth);
    const std::string leapIn2021 = leap + "\t윤달 생일\n";
    const std::string fourthIn2021 = fourth + "\t사월 초하루\n";
    const std::string both2021 =
        leapFirst ? "2021-05-12\t04-01\t" + leapIn2021 + "2021-05-12\t04-01\t" + fourthIn2021
                  : "2021-05-12\t04-01\t" + fourthIn2021 + "2021-05-12\t04-01\t" + leapIn2021;

    const struct {
        std::string From, Days, Expected;
    } cases[] = {
        // Across the end of the solar and the lunar year: month 12 of lunar 2025 has 29 days, so
        // its last day and the day 30 are both the 29th.
        {"2025-12-01", "90",
         "2026-02-16\t12-29\t" + eve + "\t제사\n2026-02-16\t12-29\t" + last +
             "\t그믐\n2026-02-17\t01-01\t" + newYear + "\t설날\n"},
        // On the day itself, and the last day included; month 12 of lunar 2026 has 30 days.
        {"2027-02-06", "1",
         "2027-02-06\t12-30\t" + eve + "\t제사\n2027-02-06\t12-30\t" + last +
             "\t그믐\n2027-02-07\t01-01\t" + newYear + "\t설날\n"},
        // 2020 has a leap month 4: the ordinary 4/1 on 04-23, the leap one on 05-23.
        {"2020-04-23", "30",
         "2020-04-23\t04-01\t" + fourth + "\t사월 초하루\n2020-05-23\t04-01 (윤)\t" + leap +
             "\t윤달 생일\n"},
        {"2020-04-24", "28", ""},
        // 2021 has none: the leap-month anniversary falls on the ordinary 4/1.
        {"2021-05-12", "1", both2021},
        {"2021-5-12", "1", both2021},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.From + " +" + c.Days);
        const TRun run = Anniversary({"upcoming", "--from", c.From, "--days", c.Days});
        EXPECT_EQ(run.Status, ExitOk) << run.Err;
        EXPECT_EQ(run.Out, c.Expected);
    }

    // Without --from from today, without --days for 30 days.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);
    EXPECT_EQ(Anniversary({"upcoming", "--days", "400"}).Out,
              Anniversary({"upcoming", "--from", today, "--days", "400"}).Out);
    EXPECT_EQ(Anniversary({"upcoming"}).Out,
              Anniversary({"upcoming", "--from", today, "--days", "30"}).Out);
}

TEST_F(RoruvAnniversary, UpcomingRefusesABadRangeWithStatus2) {
    ASSERT_EQ(Anniversary({"add", "1", "1", "설날"}).Status, ExitOk);
    const std::string days = "--days는 1에서 3660 사이의 일수여야 합니다: ";
    const struct {
        std::vector<std::string> Words;
        std::string Err;
    } cases[] = {
        {{"--days", "0"}, days + "'0'"},
        {{"--days", "3661"}, days + "'3661'"},
        {{"--days", "-5"}, days + "'-5'"},
        {{"--days", "열흘"}, days + "'열흘'"},
        {{"--from", "2020/01/01"}, "날짜 형식이 올바르지 않습니다: '2020/01/01' (YYYY-MM-DD)"},
        {{"--from", "2020-13-01"}, "'13'월은 유효하지 않은 월입니다."},
        {{"--from", "1800-01-01"}, "1881-1-30~2101-1-28"},
        {{"--from"}, "에는 값을 주어야 합니다"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Words));
        std::vector<std::string> words = {"upcoming"};
        words.insert(words.end(), c.Words.begin(), c.Words.end());
        const TRun run = Anniversary(words);
        EXPECT_EQ(run.Status, ExitUsage);
        EXPECT_THAT(run.Err, testing::HasSubstr(c.Err));
        EXPECT_EQ(run.Out, "");
    }
    // The days the table holds: through the last day included, nothing after it.
    const TRun end = Anniversary({"upcoming", "--from", "2100-12-01", "--days", "3660"});
    EXPECT_EQ(end.Status, ExitOk) << end.Err;
}

#include "RoruvRun.h"
#include "anniversaries/SpecifiedDataController.h"
#include "cli/Roruv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    const std::string lineBreak = ESummaryLineBreak().what();
    const struct {
        std::vector<std::string> Words;
        int Status;
        std::string ErrStart;
    } cases[] = {
        {{"add", "13", "1", "x"}, ExitFailure, ""},
        {{"add", "0", "1", "x"}, ExitFailure, ""},
        {{"add", "1", "31", "x"}, ExitFailure, ""},
        {{"add", "1", "0", "x"}, ExitFailure, ""},
        {{"add", "1", "1", " \t"}, ExitFailure, "'기념일내용'을 입력하세요."},
        {{"add", "1", "1", "a\nb"}, ExitFailure, lineBreak},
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
    EXPECT_EQ(run.Err, "Unable to write to " + FData + "\n");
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
               "' add 1 $((i % 30 + 1)) " + AName + "$i >/dev/null 2>>'" + failures +
               "' || echo " + AName + "$i >>'" + failures + "'; done";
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

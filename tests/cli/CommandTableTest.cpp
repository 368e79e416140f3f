#include "RoruvRun.h"
#include "TempFolder.h"
#include "cli/Roruv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// True when the text holds a Hangul syllable (U+AC00 to U+D7A3, lead bytes EA to ED).
bool HasHangul(std::string_view AText) {
    for (const char c : AText) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xEA && byte <= 0xED)
            return true;
    }
    return false;
}

// Every command of the table answers --help with its own usage, in Korean, and the general
// usage lists every command: both come from the one table.
TEST(RoruvCommandTable, EveryCommandHasItsHelpAndAPlaceInTheUsage) {
    const TRun general = Roruv({"--help"});
    EXPECT_EQ(general.Status, ExitOk);
    for (const TRoruvCommand& command : RoruvCommands()) {
        SCOPED_TRACE(command.Name);
        std::vector<std::string> args;
        for (std::string_view name = command.Name; !name.empty();) {
            const auto space = name.find(' ');
            args.emplace_back(name.substr(0, space));
            name = space == std::string_view::npos ? std::string_view{} : name.substr(space + 1);
        }
        args.push_back("--help");
        const TRun help = Roruv(args);
        EXPECT_EQ(help.Status, ExitOk);
        EXPECT_EQ(help.Err, "");
        EXPECT_THAT(help.Out, StartsWith("사용법: roruv " + std::string(command.Name)));
        EXPECT_TRUE(HasHangul(command.Summary));
        for (const TRoruvOption& option : command.Options) {
            EXPECT_THAT(help.Out, HasSubstr(option.Name));
            EXPECT_TRUE(HasHangul(option.Help)) << option.Name;
        }
        EXPECT_THAT(general.Out, HasSubstr("roruv " + std::string(command.Name)));
    }
    const TRun group = Roruv({"anniversary", "-h"});
    EXPECT_EQ(group.Status, ExitOk);
    EXPECT_THAT(group.Out, HasSubstr("roruv anniversary delete ID"));
}

// A usage error is one line, then the command whose --help shows the rest; not the whole usage.
TEST(RoruvCommandTable, AUsageErrorSaysWhatIsWrongAndWhereTheUsageIs) {
    const struct {
        std::vector<std::string> Args;
        std::string Line;
        std::string Help;
    } cases[] = {
        {{"frobnicate"}, "알 수 없는 명령입니다: frobnicate", "roruv --help"},
        {{"to-solar"}, "DATE 하나나 -를 주어야 합니다", "roruv to-solar --help"},
        {{"lunar-ics", "2020", "2020", "--mode", "7"},
         "--mode는 kor, 5, 10, 15 중 하나여야 합니다: '7'",
         "roruv lunar-ics --help"},
        {{"lunar-ics", "2020", "2020", "--mode"},
         "lunar-ics: --mode에는 값을 주어야 합니다",
         "roruv lunar-ics --help"},
        {{"anniversary", "add", "x", "1", "t"},
         "MONTH는 숫자여야 합니다: 'x'",
         "roruv anniversary add --help"},
        {{"terms", "2020", "--frob"}, "terms: 알 수 없는 옵션입니다: --frob", "roruv terms --help"},
    };
    for (const auto& c : cases) {
        const TRun run = Roruv(c.Args);
        EXPECT_EQ(run.Status, ExitUsage) << c.Line;
        EXPECT_EQ(run.Out, "") << c.Line;
        EXPECT_EQ(run.Err, "roruv: " + c.Line + "\n자세한 사용법은 '" + c.Help + "'를 보세요.\n");
    }
    const TRun group = Roruv({"anniversary"});
    EXPECT_EQ(group.Status, ExitUsage);
    EXPECT_THAT(group.Err,
                testing::EndsWith(" 중 하나를 주어야 합니다\n자세한 사용법은 'roruv anniversary "
                                  "--help'를 보세요.\n"));
}

// A word in a word's place is a word, even when it reads like a command or an option.
TEST(RoruvCommandTable, WordsThatLookLikeCommandsOrOptionsAreTexts) {
    const TTempFolder folder;
    const std::string data = folder / "SpecifiedData.dat";
    for (const std::string text : {"list", "to-lunar", "-_-", "--force"})
        EXPECT_EQ(Roruv({"anniversary", "add", "1", "1", text, "--data", data}).Status, ExitOk)
            << text;
    const TRun list = Roruv({"--data", data, "anniversary", "list"});
    for (const std::string text : {"\tlist\n", "\tto-lunar\n", "\t-_-\n", "\t--force\n"})
        EXPECT_THAT(list.Out, HasSubstr(text));
}

} // namespace

#include "RoruvRun.h"
#include "TempFolder.h"
#include "cli/Roruv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Every command of the table answers --help with its own usage, and the general usage lists
// every command: both come from the one table.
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
        EXPECT_THAT(help.Out, StartsWith("usage: roruv " + std::string(command.Name)));
        for (const TRoruvOption& option : command.Options)
            EXPECT_THAT(help.Out, HasSubstr(option.Name));
        EXPECT_THAT(general.Out, HasSubstr("roruv " + std::string(command.Name)));
    }
    const TRun group = Roruv({"anniversary", "-h"});
    EXPECT_EQ(group.Status, ExitOk);
    EXPECT_THAT(group.Out, HasSubstr("roruv anniversary delete ID"));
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

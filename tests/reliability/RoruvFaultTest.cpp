// Failing writes through roruv: the calendar commands and the anniversary commands end with the
// file's message and status 1, and leave the old file byte for byte with no temporary file.
#include "../cli/RoruvRun.h"
#include "FaultInjection.h"
#include "common/Exception.h"

#include "cli/Roruv.h"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace reliability;

namespace {

const std::string OldCalendar = "BEGIN:VCALENDAR\r\nthe calendar made last year\r\n";

class RoruvFault : public ::testing::Test {
protected:
    RoruvFault() {
        FExample = ReadBytes(std::string(RORUV_TEST_FIXTURES) + "/SpecifiedData.dat");
        WriteBytes(FData, FExample);
    }

    TTempFolder FDir;
    const std::string FData = FDir / "SpecifiedData.dat";
    std::string FExample;
};

TEST_F(RoruvFault, CalendarCommandsReportAFileThatCannotBeWritten) {
    const std::string path = FDir / "calendar.ics";
    WriteBytes(path, OldCalendar);
    MakeReadOnly(path);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"lunar-ics", "2020", "2021"},
          std::vector<std::string>{"anniversary-ics", "2020", "2021"},
          std::vector<std::string>{"lunar-ics", "2020", "2021", "--standard"}}) {
        auto args = command;
        args.insert(args.end(), {"-o", path, "--force", "--data", FData});
        const TRun run = Roruv(args);
        EXPECT_EQ(run.Status, ExitFailure) << command[0];
        EXPECT_EQ(run.Out, "") << command[0];
        EXPECT_EQ(run.Err,
                  fmt::format("파일을 만들 수 없습니다: {0} ({1})\n", path, SystemReason(EACCES)))
            << command[0];
        EXPECT_TRUE(ReadBytes(path) == OldCalendar) << command[0] << ": the old file changed";
        EXPECT_EQ(Entries(FDir.Path()),
                  (std::set<std::string>{"SpecifiedData.dat", "calendar.ics"}));
    }
}

TEST_F(RoruvFault, AnniversaryCommandsReportAFileThatCannotBeWritten) {
    MakeReadOnly(FData);
    const TRun list = Roruv({"--data", FData, "anniversary", "list"});
    ASSERT_EQ(list.Status, ExitOk);
    const std::string id = list.Out.substr(0, list.Out.find('\t'));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"anniversary", "add", "5", "99", "new"},
          std::vector<std::string>{"anniversary", "edit", id, "7", "30", "changed"},
          std::vector<std::string>{"anniversary", "delete", id}}) {
        auto args = command;
        args.insert(args.begin(), {"--data", FData});
        const TRun run = Roruv(args);
        EXPECT_EQ(run.Status, ExitFailure) << command[1];
        EXPECT_EQ(run.Out, "") << command[1];
        EXPECT_EQ(run.Err, "기념일 파일에 쓸 수 없습니다: " + FData + "\n") << command[1];
        EXPECT_TRUE(ReadBytes(FData) == FExample) << command[1] << ": the file changed";
        EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{"SpecifiedData.dat"});
    }
    EXPECT_EQ(Roruv({"--data", FData, "anniversary", "list"}).Out, list.Out);
}

} // namespace

// Bad values in every field of roruv's commands: empty, not a number, too large for any field,
// and out of range. Each is answered with a message on standard error and a failure status,
// nothing on standard output, and no file is created or changed.
#include "../cli/RoruvRun.h"
#include "FaultInjection.h"

#include "cli/Roruv.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace reliability;

namespace {

std::string RangeYearMessage(int AYear) {
    return fmt::format("'{0}'년도는 지원하지 않습니다.\r\n(지원기간: {1}년 ~ {2}년)", AYear, 1881,
                       2100);
}

// Far more digits than any field takes.
const std::string Huge(100000, '9');

// Values that no numeric field takes, with how roruv answers: status 2 (usage) for a value that
// is not a number of at most 65535, status 1 (the system's message) for a number out of range.
struct TBadValue {
    std::string Text;
    int Status;
};

const std::vector<TBadValue> BadYears = {
    {"", ExitUsage},       {"abc", ExitUsage},     {"20x0", ExitUsage}, {"-5", ExitUsage},
    {"65536", ExitUsage},  {Huge, ExitUsage},      {"0", ExitFailure},  {"1880", ExitFailure},
    {"2101", ExitFailure}, {"65535", ExitFailure},
};

void ExpectRefused(const TRun& ARun, int AStatus, const std::string& AWhat) {
    EXPECT_EQ(ARun.Status, AStatus) << AWhat << "\n" << ARun.Err;
    EXPECT_EQ(ARun.Out, "") << AWhat;
    EXPECT_FALSE(ARun.Err.empty()) << AWhat;
}

TEST(RoruvBadInput, EveryPartOfADateIsCheckedInBothDirections) {
    for (const std::string command : {"to-solar", "to-lunar"}) {
        for (const std::string& date : std::vector<std::string>{
                 "", "-", "abc", "2020--01", "2020-1", "2020-01-01-01", "2020-01-1x", " 2020-01-01",
                 "2020-999999-01", "2020-01-" + Huge, Huge + "-01-01", "２０２０-01-01"}) {
            if (date == "-")
                continue; // standard input, below
            ExpectRefused(Roruv({command, date}), ExitUsage,
                          command + " '" + date.substr(0, 20) + "'");
        }
    }
    // Numbers of the right shape reach the converter, which answers.
    const TRun month = Roruv({"to-lunar", "2020-13-01"});
    ExpectRefused(month, ExitFailure, "month 13");
    EXPECT_EQ(month.Err, fmt::format("'{0}'월은 유효하지 않은 월입니다.\n", 13));
    const TRun year = Roruv({"to-lunar", "65535-01-01"});
    ExpectRefused(year, ExitFailure, "year 65535");
    EXPECT_EQ(year.Err, "유효범위를 벗어 났습니다.(양력지원 일자: 1881-1-30~2101-1-28)\n");
}

TEST(RoruvBadInput, ABatchAnswersEveryBadLineAndGoesOn) {
    const std::string input = "\n" + Huge + "\nabc\n2020-13-01\n2020-05-23\n\x01\x02\xff\n";
    const TRun run = Roruv({"to-lunar", "-"}, input);
    EXPECT_EQ(run.Status, ExitFailure);
    EXPECT_EQ(run.Err, "");
    std::istringstream lines(run.Out);
    std::vector<std::string> answers;
    for (std::string line; std::getline(lines, line);)
        answers.push_back(line);
    ASSERT_EQ(answers.size(), 6u);
    for (const int i : {0, 1, 2, 3, 5})
        EXPECT_EQ(answers[i].rfind("오류: ", 0), 0u) << answers[i].substr(0, 100);
    EXPECT_EQ(answers[3], fmt::format("오류: '{0}'월은 유효하지 않은 월입니다.", 13));
    EXPECT_EQ(answers[4].substr(0, 10), "2020-04-01");
}

class RoruvBadInputFiles : public ::testing::Test {
protected:
    RoruvBadInputFiles() {
        FExample = ReadBytes(std::string(RORUV_TEST_FIXTURES) + "/SpecifiedData.dat");
        WriteBytes(FData, FExample);
    }

    TRun WithData(std::vector<std::string> AArgs) {
        AArgs.insert(AArgs.begin(), {"--data", FData});
        return Roruv(AArgs);
    }

    void ExpectNothingChanged(const std::string& AWhat) {
        EXPECT_TRUE(ReadBytes(FData) == FExample) << AWhat << ": the anniversary file changed";
        EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{"SpecifiedData.dat"}) << AWhat;
    }

    TTempFolder FDir;
    const std::string FData = FDir / "SpecifiedData.dat";
    const std::string FOut = FDir / "calendar.ics";
    std::string FExample;
};

TEST_F(RoruvBadInputFiles, CalendarCommandsRefuseBadYearsAndWriteNothing) {
    for (const std::string command : {"lunar-ics", "anniversary-ics"}) {
        for (const auto& bad : BadYears) {
            for (const bool first : {true, false}) {
                const std::string what = command + " with year '" + bad.Text.substr(0, 10) + "'";
                const TRun run = WithData(
                    {command, first ? bad.Text : "2020", first ? "2020" : bad.Text, "-o", FOut});
                ExpectRefused(run, bad.Status, what);
                if (bad.Status == ExitFailure) {
                    EXPECT_EQ(run.Err, RangeYearMessage(std::stoi(bad.Text)) + "\n") << what;
                }
                ExpectNothingChanged(what);
            }
        }
    }
    for (const std::string& mode : std::vector<std::string>{"", "0", "kor5", "KOR", Huge}) {
        ExpectRefused(WithData({"lunar-ics", "2020", "2021", "--mode", mode, "-o", FOut}),
                      ExitUsage, "mode " + mode.substr(0, 10));
        ExpectNothingChanged("mode");
    }
    ExpectRefused(WithData({"lunar-ics", "2020", "2021", "-o"}), ExitUsage, "-o without a file");
    ExpectRefused(WithData({"lunar-ics", "2020", "2021", "-o", ""}), ExitFailure, "-o ''");
    ExpectNothingChanged("-o");
}

TEST_F(RoruvBadInputFiles, AnniversaryCommandsRefuseBadFieldsAndChangeNothing) {
    const TRun list = WithData({"anniversary", "list"});
    ASSERT_EQ(list.Status, ExitOk);
    const std::string id = list.Out.substr(0, list.Out.find('\t'));

    // Status 2 for a value that is not a number of at most 65535, 1 for one out of range.
    struct TField {
        std::string Month, Day, Text;
        int Status;
        const char* What;
    };
    const std::vector<TField> fields = {
        {"", "5", "text", ExitUsage, "empty month"},
        {"abc", "5", "text", ExitUsage, "month not a number"},
        {Huge, "5", "text", ExitUsage, "month too large"},
        {"65536", "5", "text", ExitUsage, "month past 16 bits"},
        {"0", "5", "text", ExitFailure, "month 0"},
        {"13", "5", "text", ExitFailure, "month 13"},
        {"3", "", "text", ExitUsage, "empty day"},
        {"3", "x", "text", ExitUsage, "day not a number"},
        {"3", Huge, "text", ExitUsage, "day too large"},
        {"3", "0", "text", ExitFailure, "day 0"},
        {"3", "31", "text", ExitFailure, "day 31"},
        {"3", "98", "text", ExitFailure, "day 98"},
        {"3", "5", "", ExitFailure, "empty text"},
        {"3", "5", " \t ", ExitFailure, "blank text"},
        {"3", "5", "two\nlines", ExitFailure, "text of two lines"},
    };
    for (const auto& f : fields) {
        const std::string add = std::string("add, ") + f.What;
        ExpectRefused(WithData({"anniversary", "add", f.Month, f.Day, f.Text}), f.Status, add);
        ExpectNothingChanged(add);
        const std::string edit = std::string("edit, ") + f.What;
        ExpectRefused(WithData({"anniversary", "edit", id, f.Month, f.Day, f.Text}), f.Status,
                      edit);
        ExpectNothingChanged(edit);
    }
    for (const std::string& badId : std::vector<std::string>{"", "no-such-id", Huge}) {
        const std::string what = "id '" + badId.substr(0, 10) + "'";
        ExpectRefused(WithData({"anniversary", "delete", badId}), ExitFailure, "delete " + what);
        ExpectRefused(WithData({"anniversary", "edit", badId, "3", "5", "text"}), ExitFailure,
                      "edit " + what);
        ExpectNothingChanged(what);
    }
}

} // namespace

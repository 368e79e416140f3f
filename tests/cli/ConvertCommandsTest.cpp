#include "CommandOutput.h"
#include "RoruvRun.h"
#include "cli/Roruv.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace {

TEST(RoruvConvert, SingleDatesPrintTheOtherCalendar) {
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        {{"to-lunar", "2016-02-08"}, "2016-01-01\n"},
        {{"to-lunar", "2020-5-23"}, "2020-04-01 (윤)\n"},
        {{"to-lunar", "1881-01-30"}, "1881-01-01\n"},
        {{"to-solar", "2020-04-01", "--leap"}, "2020-05-23\n"},
        {{"to-solar", "2020-04-01"}, "2020-04-23\n"},
        {{"to-solar", "0002100-12-29"}, "2101-01-28\n"},
    };
    for (const auto& c : cases) {
        const TRun run = Roruv(c.Args);
        EXPECT_EQ(run.Status, ExitOk) << c.Args[1];
        EXPECT_EQ(run.Out, c.Out) << c.Args[1];
        EXPECT_EQ(run.Err, "");
    }
}

TEST(RoruvConvert, ConverterErrorsGoToStandardErrorWithStatusOne) {
    const TRun run = Roruv({"to-lunar", "2020-13-01"});
    EXPECT_EQ(run.Status, ExitFailure);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "'13'월은 유효하지 않은 월입니다.\n");

    const TRun leap = Roruv({"to-solar", "2033-07-01", "--leap"});
    EXPECT_EQ(leap.Status, ExitFailure);
    EXPECT_EQ(leap.Err, "음력 '2033년 7월'은 윤달이 아닙니다.\n");
}

TEST(RoruvConvert, MalformedCommandLinesAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"to-lunar"},
        {"to-lunar", "2020/01/01"},
        {"to-lunar", "2020-01"},
        {"to-lunar", "2020-01-01-01"},
        {"to-lunar", "65536-01-01"}, // beyond 16 bits
        {"to-lunar", "-2020-01-01"},
        {"to-lunar", "2020-01-01", "2020-01-02"},
        {"to-lunar", "2020-01-01", "--leap"}, // only a lunar date has a leap flag
        {"frobnicate"},
        {},
    };
    for (const auto& args : cases) {
        const TRun run = Roruv(args);
        EXPECT_EQ(run.Status, ExitUsage) << (args.empty() ? "" : args.back());
        EXPECT_NE(run.Err.find("사용법"), std::string::npos);
        EXPECT_EQ(run.Out, "");
    }
}

TEST(RoruvConvert, BatchAnswersEveryLineAndGoesOnAfterAFailure) {
    const TRun lunar = Roruv({"to-lunar", "-"}, "2016-02-07\r\n\nabc\n2020-05-23\n2102-01-05\n");
    EXPECT_EQ(lunar.Status, ExitFailure);
    EXPECT_EQ(lunar.Out, "2015-12-29\n"
                         "error: 날짜 형식이 올바르지 않습니다: '' (YYYY-MM-DD)\n"
                         "error: 날짜 형식이 올바르지 않습니다: 'abc' (YYYY-MM-DD)\n"
                         "2020-04-01 (윤)\n"
                         "error: 유효범위를 벗어 났습니다.(양력지원 일자: 1881-1-30~2101-1-28)\n");

    // A lunar line may carry the leap mark; the output of to-lunar feeds to-solar.
    const TRun solar = Roruv({"to-solar", "-"}, "2020-04-01 (윤)\n2015-12-29\n");
    EXPECT_EQ(solar.Status, ExitOk);
    EXPECT_EQ(solar.Out, "2020-05-23\n2016-02-07\n");
}

// Lines of exactly YYYY-MM-DD's widths are read in one pass, any other number by number: a date
// in these widths answers as it does with one more leading zero, and a near miss of the form
// (characters next to the digits, signs, other separators) is refused as any malformed line is.
TEST(RoruvConvert, DatesInTheCommonWidthsReadAsInAnyOtherWidths) {
    for (const std::string command : {"to-lunar", "to-solar"}) {
        for (const std::string line :
             {"2020-05-23", "1881-01-30", "2101-01-28", "2101-01-29", "0000-00-00", "2020-13-01",
              "2020-02-30", "9999-99-99", "2020-04-01 (윤)"}) {
            if (command == "to-lunar" && line.ends_with(LeapMark))
                continue; // only a lunar date carries the leap mark
            const TRun common = Roruv({command, "-"}, line + "\n");
            EXPECT_EQ(common.Out, Roruv({command, "-"}, "0" + line + "\n").Out) << line;
            EXPECT_EQ(common.Out.rfind("error: 날짜", 0), std::string::npos) << line;
        }
        for (const std::string line :
             {"2020-05-2/", "2020-05-2:", "/020-05-23", ":020-05-23", "2020-0:-23", "+020-05-23",
              "-020-05-23", "2020/05-23", "2020-05/23", "2020-05- 3",
              "2020-\xff"
              "5-23",
              "2020-05-23 (윤)x"}) {
            EXPECT_EQ(Roruv({command, "-"}, line + "\n").Out,
                      "error: " + BadDateMessage(line) + "\n")
                << line;
        }
    }
}

// A batch far longer than one read: lines cut by the reads' boundaries, CR LF line ends, a last
// line without its line break, refused dates and leap-month dates amid lines of the common form
// all answer as a batch of that one line does, in both directions and with --leap.
TEST(RoruvConvert, ALongBatchAnswersEveryLineAsAShortOneDoes) {
    struct TCase {
        std::vector<std::string> Command;
        std::vector<std::string> Lines;
    };
    const std::vector<TCase> cases = {
        {{"to-lunar", "-"},
         {"2020-05-23", "0002016-02-07\r", "abc", "2102-01-05", "1881-1-30", "",
          std::string(300, '7'), "1881-01-29", "2020-02-30", "2020-04-01 (윤)"}},
        {{"to-solar", "-"},
         {"2020-04-01 (윤)", "2020-04-01", "2020-03-01 (윤)", "2020-04-30 (윤)",
          "2020-04-01 (윤)\r", "2100-12-29", "2100-12-30", "1880-12-29", "2020-04-01 (윤",
          "2020-13-01"}},
        {{"to-solar", "--leap", "-"},
         {"2020-04-01", "2020-04-01 (윤)", "2020-05-01", "2020-04-29"}},
    };
    for (const TCase& test : cases) {
        std::map<std::string, std::string> answerOf;
        for (const auto& line : test.Lines)
            answerOf[line] = Roruv(test.Command, line + "\n").Out;
        std::string input, expected;
        for (std::size_t i = 0; i < 40000; ++i) {
            // Mostly the first line, the common form, so that long runs of it meet the others.
            const std::size_t pick = (i * 7 + i / 3) % (3 * test.Lines.size());
            const std::string& line = test.Lines[pick < test.Lines.size() ? pick : 0];
            input += line + "\n";
            expected += answerOf[line];
        }
        const std::string& last = test.Lines[0];
        input += last; // no line break at the end
        expected += answerOf[last];
        const TRun run = Roruv(test.Command, input);
        EXPECT_EQ(run.Status, expected.find("error: ") == std::string::npos ? ExitOk : ExitFailure)
            << test.Command[0];
        EXPECT_TRUE(run.Out == expected) << test.Command[0];
        EXPECT_EQ(run.Err, "");
    }
}

TEST(RoruvConvert, TheProgramReportsThroughItsExitStatus) {
    const std::string roruv = std::string(RORUV_PROGRAM_DIR) + "/roruv";
    EXPECT_EQ(std::system((roruv + " to-lunar 2016-02-08 >/dev/null").c_str()), 0);
    EXPECT_EQ(WEXITSTATUS(std::system((roruv + " to-lunar 2016-02-30 2>/dev/null").c_str())), 1);
    EXPECT_EQ(WEXITSTATUS(std::system((roruv + " to-lunar 2>/dev/null").c_str())), 2);
}

// roruv loads no shared library but the C library: the C++ runtime is linked in and fmt built
// in, which took a third off starting it. A shared libstdc++ or libfmt coming back (a new use of
// a part of fmt that the program does not build in) would bring that third back unnoticed. The
// sanitizers' builds use the shared runtime.
TEST(RoruvProgram, LoadsNoSharedCPlusPlusLibrary) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "a sanitizer's build";
#endif
#endif
    const auto [dynamic, status] =
        RunCommand("readelf -d '" + std::string(RORUV_PROGRAM_DIR) + "/roruv'");
    ASSERT_EQ(status, 0);
    EXPECT_NE(dynamic.find("[libc.so.6]"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find("libstdc++"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find("libfmt"), std::string::npos) << dynamic;
}

} // namespace

/*
 * Runs roruv's lunar-ics and anniversary-ics commands on a temporary folder and checks exit
 * status, both output streams, the events written and the files left behind. Anniversary tests
 * usually store their entries first with `anniversary add`, then make the calendar from the same
 * --data file. Results are read back in two ways: as lines picked by property name, or through
 * libical where the meaning of an alarm matters. Phone-form files go through ReadLines, while
 * files made with --standard are split from their raw bytes. Event counts double as fingerprints
 * that tell a kept file from a replaced one.
 */
#include "../output/IcsTestFile.h"
#include "RoruvRun.h"

#include "cli/Roruv.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <map>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace ics_test;
using testing::ElementsAre;
using testing::HasSubstr;

// Done carries its own line break because it is compared with the whole of standard output. Exists
// starts with a space and has no line break, so that path + Exists forms the message.
const std::string Done = "달력파일 생성을 완료하였습니다.\n";
const std::string Exists = " 파일이 이미 존재합니다.";

// For phone-form files only; tests of the standard form split the raw bytes themselves.
std::vector<std::string> Summaries(const std::string& APath) {
    return ValuesOf(ReadLines(APath), "SUMMARY:");
}

// Each event's summary with its alarms' trigger offsets in seconds, as libical reads the file.
std::vector<std::pair<std::string, std::vector<int>>> AlarmOffsets(const std::string& APath) {
    // Stays empty when libical cannot parse the text, so a caller has to check the number of
    // events before trusting a loop over them.
    std::vector<std::pair<std::string, std::vector<int>>> events;
    icalcomponent* calendar = icalparser_parse_string(ReadBytes(APath).c_str());
    if (calendar == nullptr)
        return events;
    // libical keeps the iteration position in the parent component, so the alarm loop, which walks
    // the event, does not disturb this walk over the calendar.
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         event != nullptr;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        std::vector<int> offsets;
        for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
             alarm != nullptr;
             alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
            icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
            // The offset is signed, negative before the event's start. An alarm without a trigger
            // counts as 0, which differs from both offsets the reminder test expects and so fails
            // there.
            offsets.push_back(trigger == nullptr ? 0
                                                 : icaldurationtype_as_int(
                                                       icalproperty_get_trigger(trigger).duration));
        }
        // The summary is copied into a std::string here, since libical's own text does not outlive
        // the calendar freed below.
        events.emplace_back(icalcomponent_get_summary(event), offsets);
    }
    icalcomponent_free(calendar);
    return events;
}

// Gives each test a fresh folder. FData is only a path: the file appears when a test adds an
// anniversary, so folder listings include it in those tests alone. FFolder has to be declared
// before FData, which is built from it.
class CalendarCommands : public testing::Test {
protected:
    TTempFolder FFolder;
    const std::string FData = FFolder / "anniversaries.dat";
};

TEST_F(CalendarCommands, LunarIcsWritesTheFileAndReplacesOnlyWithForce) {
    const std::string path = FFolder / "lunar.ics";
    TRun run = Roruv({"lunar-ics", "2017", "2017", "-o", path});
    EXPECT_EQ(run.Status, ExitOk);
    EXPECT_EQ(run.Out, Done);
    // Lunar 2017 has a leap month, so 13 months of 7 events each make 91.
    EXPECT_EQ(Summaries(path).size(), 91u);

    run = Roruv({"lunar-ics", "2017", "2017", "--mode", "15", "-o", path});
    EXPECT_EQ(run.Status, ExitFailure);
    EXPECT_THAT(run.Err, HasSubstr(path + Exists));
    // Mode 15 gives a different number of events, so 91 shows that the refused run left the first
    // file's content alone.
    EXPECT_EQ(Summaries(path).size(), 91u);

    run = Roruv({"lunar-ics", "2017", "2017", "--mode", "15", "-o", path, "--force"});
    EXPECT_EQ(run.Status, ExitOk);
    // Mode 15 leaves 3 events a month: 13 * 3 = 39. The single name in the listing below also
    // shows that no working file stays behind.
    EXPECT_EQ(Summaries(path).size(), 39u);
    EXPECT_THAT(FolderListing(FFolder.Path()), ElementsAre("lunar.ics"));
}

// A file that another program makes at the name after roruv found it free, while the calendar
// is being made, is kept: roruv says that it exists and leaves nothing of its own. The
// anniversaries come through a pipe, which holds roruv at that moment until the other file is
// there.
TEST_F(CalendarCommands, AFileMadeMeanwhileIsNeverReplacedWithoutForce) {
    const std::string pipe = FFolder / "anniversaries.pipe";
    const std::string path = FFolder / "family.ics";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread other([&] {
        // Opened for writing only once roruv opens it to read (and given up after 20 s).
        int fd = -1;
        // A non-blocking open for writing fails while the pipe has no reader, so success means
        // that roruv has opened it. A blocking open would wait forever if roruv never did, and the
        // join below would hang with it.
        for (int tries = 0; fd < 0 && tries < 20000; ++tries)
            if ((fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0)
                ::usleep(1000);
        // A failed ASSERT leaves only this lambda; the test itself goes on to the join.
        ASSERT_GE(fd, 0) << "roruv never read its anniversaries";
        // The rival file has to be in place before any data is sent: until then roruv is still
        // waiting for its anniversaries and cannot have finished the calendar.
        WriteBytes(path, "someone else's calendar");
        const std::string data = "[a]\nMonth=8\nDay=15\nSummary=T1\n";
        // The text is far smaller than a pipe's buffer, so one write takes it whole. Closing the
        // descriptor afterwards gives roruv the end of file that completes its read.
        EXPECT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
        ::close(fd);
    });
    const TRun run = Roruv({"anniversary-ics", "2020", "2020", "--data", pipe, "-o", path});
    // Joined before the checks, so that the thread's own failures are recorded and it no longer
    // uses the local strings.
    other.join();
    EXPECT_EQ(run.Status, ExitFailure);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, path + Exists + "\n");
    EXPECT_EQ(ReadBytes(path), "someone else's calendar");
    EXPECT_THAT(FolderListing(FFolder.Path()), ElementsAre("anniversaries.pipe", "family.ics"));
}

// The phone-form writer's trace for a developer reaches standard error only with RORUV_DEBUG=1.
TEST_F(CalendarCommands, TheDebugTraceIsWrittenOnlyWhenAskedFor) {
    const std::string path = FFolder / "lunar.ics";
    // The null pointer stands for the variable being unset. It needs the cast because the list's
    // elements must all deduce to one type, const char*. The variable is removed after the loop so
    // that it does not leak into later tests.
    for (const char* debug : {static_cast<const char*>(nullptr), "0", "1"}) {
        if (debug != nullptr)
            ::setenv("RORUV_DEBUG", debug, 1);
        else
            ::unsetenv("RORUV_DEBUG");
        // Captures the process's real standard error, where the trace is expected, rather than
        // looking in run.Err.
        testing::internal::CaptureStderr();
        const TRun run = Roruv({"lunar-ics", "2017", "2017", "-o", path, "--force"});
        const std::string trace = testing::internal::GetCapturedStderr();
        EXPECT_EQ(run.Status, ExitOk);
        // "0" counts as not asked for, just like an unset variable.
        EXPECT_EQ(trace, debug != nullptr && std::string_view(debug) == "1"
                             ? "TCalendarSaverToICS.Destroy\n"
                             : "")
            << (debug != nullptr ? debug : "unset");
    }
    ::unsetenv("RORUV_DEBUG");
}

TEST_F(CalendarCommands, AnniversaryIcsReadsTheAnniversaryFile) {
    ASSERT_EQ(Roruv({"anniversary", "add", "8", "15", "T1", "--data", FData}).Status, ExitOk);
    // Day 99 is accepted and falls on the last day of the month: the titles below show 12/30 for
    // 2020, whose month 12 has 30 days, and 12/29 for 2021.
    ASSERT_EQ(Roruv({"anniversary", "add", "12", "99", "T2", "--data", FData}).Status, ExitOk);
    const std::string path = FFolder / "dated.ics";
    TRun run = Roruv({"anniversary-ics", "2020", "2021", "--data", FData, "-o", path});
    EXPECT_EQ(run.Status, ExitOk);
    EXPECT_EQ(run.Out, Done);
    // Events come year by year, and by date within each year.
    EXPECT_THAT(Summaries(path), ElementsAre("(8/15)T1", "(12/30)T2", "(8/15)T1", "(12/29)T2"));

    run = Roruv({"anniversary-ics", "2020", "2020", "--no-date", "--data", FData, "-o", path});
    EXPECT_EQ(run.Status, ExitFailure);
    EXPECT_THAT(run.Err, HasSubstr(path + Exists));

    run = Roruv(
        {"anniversary-ics", "2020", "2020", "--no-date", "--force", "--data", FData, "-o", path});
    EXPECT_EQ(run.Status, ExitOk);
    // --no-date drops the "(8/15)" prefix, and the single year leaves one event for each
    // anniversary.
    EXPECT_THAT(Summaries(path), ElementsAre("T1", "T2"));
}

TEST_F(CalendarCommands, StandardWritesTheUtf8FormWithTheSameEventsAndRules) {
    // The comma is there to test escaping: iCalendar text values write it as "\,", which is what
    // the summaries below expect.
    ASSERT_EQ(Roruv({"anniversary", "add", "8", "15", "T1, a", "--data", FData}).Status, ExitOk);
    const std::string lunar = FFolder / "lunar.ics";
    const std::string dated = FFolder / "dated.ics";
    EXPECT_EQ(Roruv({"lunar-ics", "2017", "2017", "--standard", "-o", lunar}).Out, Done);
    EXPECT_EQ(Roruv({"anniversary-ics", "2020", "2021", "--no-date", "--standard", "--data", FData,
                     "-o", dated})
                  .Out,
              Done);
    // Split from the undecoded bytes, so the Korean literals below match only if the file really
    // is UTF-8.
    const auto lunarLines = SplitLines(ReadBytes(lunar));
    const auto datedLines = SplitLines(ReadBytes(dated));
    EXPECT_EQ(lunarLines.front(), "BEGIN:VCALENDAR"); // no byte-order mark before it
    EXPECT_THAT(ValuesOf(lunarLines, "X-WR-CALNAME:"), ElementsAre("음력 달력 2017-2017"));
    EXPECT_EQ(ValuesOf(lunarLines, "UID:").size(), 91u);
    EXPECT_EQ(ValuesOf(lunarLines, "SUMMARY:").front(), "정월");
    EXPECT_THAT(ValuesOf(datedLines, "X-WR-CALNAME:"), ElementsAre("음력 기념일 2020-2021"));
    EXPECT_THAT(ValuesOf(datedLines, "SUMMARY:"), ElementsAre("T1\\, a", "T1\\, a"));

    // The same refusal of an existing file as the phone form.
    const TRun run =
        Roruv({"lunar-ics", "2017", "2017", "--standard", "--mode", "15", "-o", lunar});
    EXPECT_EQ(run.Status, ExitFailure);
    EXPECT_THAT(run.Err, HasSubstr(lunar + Exists));
    // Still 91 rather than the 39 of mode 15, so the refused run changed nothing.
    EXPECT_EQ(ValuesOf(SplitLines(ReadBytes(lunar)), "UID:").size(), 91u);
    EXPECT_THAT(FolderListing(FFolder.Path()),
                ElementsAre("anniversaries.dat", "dated.ics", "lunar.ics"));
}

// --remind reaches every event of both calendars: on the day at 09:00 (PT9H) and a week before
// (-P6DT15H), each number once, in order.
TEST_F(CalendarCommands, RemindGivesEveryStandardEventItsAlarms) {
    ASSERT_EQ(Roruv({"anniversary", "add", "8", "15", "T1", "--data", FData}).Status, ExitOk);
    const std::string lunar = FFolder / "lunar.ics";
    const std::string dated = FFolder / "dated.ics";
    // The list is deliberately untidy, with a space, a repeat and the larger number first. It has
    // to give the same alarms as the tidy "--remind=0,7" below, which also covers the form with an
    // equals sign.
    EXPECT_EQ(Roruv({"lunar-ics", "2017", "2017", "--standard", "--remind", "7, 0,7", "-o", lunar})
                  .Status,
              ExitOk);
    EXPECT_EQ(Roruv({"anniversary-ics", "2020", "2021", "--standard", "--remind=0,7", "--data",
                     FData, "-o", dated})
                  .Status,
              ExitOk);
    // Offsets count from midnight at the start of the event's day. Nine hours after it is 32400;
    // 09:00 a week earlier is -7 days + 9 hours = -(6 days + 15 hours) = -572400.
    const std::vector<int> dayAndWeek = {9 * 3600, -(6 * 86400 + 15 * 3600)};
    for (const std::string& path : {lunar, dated}) {
        SCOPED_TRACE(path);
        const auto events = AlarmOffsets(path);
        // Checked apart from the loop below, which would pass without comparing anything if the
        // file gave no events. The 2 is one anniversary in each of two years.
        EXPECT_EQ(events.size(), path == lunar ? 91u : 2u);
        for (const auto& [summary, offsets] : events)
            EXPECT_EQ(offsets, dayAndWeek) << summary;
    }
    EXPECT_THAT(AlarmOffsets(dated).front().first, "(8/15)T1");
}

// --terms adds each year's 24 solar terms, titled by name with the minute as description, in
// both forms; 2027 입춘 falls at 10:46 KST.
TEST_F(CalendarCommands, TermsAddEachYearsSolarTermsToTheLunarCalendar) {
    const std::string phone = FFolder / "phone.ics";
    const std::string standard = FFolder / "standard.ics";
    EXPECT_EQ(Roruv({"lunar-ics", "2027", "2027", "--terms", "-o", phone}).Out, Done);
    EXPECT_EQ(Roruv({"lunar-ics", "2027", "2027", "--terms", "--standard", "-o", standard}).Out,
              Done);
    for (const auto& lines : {ReadLines(phone), SplitLines(ReadBytes(standard))}) {
        const auto summaries = ValuesOf(lines, "SUMMARY:");
        // 12 * 7 + 24 = 108: the terms are added to the usual seven events a month and replace
        // none of them.
        EXPECT_EQ(summaries.size(), 12u * 7 + 24); // twelve months, no leap month in 2027
        EXPECT_EQ(std::count(summaries.begin(), summaries.end(), "입춘"), 1);
        EXPECT_EQ(std::count(summaries.begin(), summaries.end(), "동지"), 1);
        // The DTSTART of the event that holds the summary is the nearest before it.
        const auto at = std::find(lines.begin(), lines.end(), "SUMMARY:입춘");
        // A reverse iterator made from `at` refers to the line just before it, so this search
        // walks upwards from the summary.
        const auto start =
            std::find_if(std::make_reverse_iterator(at), lines.rend(),
                         [](const std::string& ALine) { return ALine.starts_with("DTSTART"); });
        // Has to stop the test here, because the next line dereferences the result.
        ASSERT_NE(start, lines.rend());
        EXPECT_EQ(*start, "DTSTART;VALUE=DATE:20270204");
        // Contains is enough because the other terms have descriptions too.
        EXPECT_THAT(ValuesOf(lines, "DESCRIPTION:"), testing::Contains("10:46"));
    }
}

TEST_F(CalendarCommands, WithoutOutputTheWindowsFileNameInTheCurrentFolder) {
    ASSERT_EQ(Roruv({"anniversary", "add", "1", "1", "A", "--data", FData}).Status, ExitOk);
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(FFolder.Path());
    const TRun lunar = Roruv({"lunar-ics", "2020", "2021", "--mode", "10"});
    const TRun anniversaries = Roruv({"anniversary-ics", "2020", "2021", "--data", FData});
    // Restored before any check, since the current folder belongs to the whole process and would
    // otherwise carry over into later tests.
    std::filesystem::current_path(old);
    EXPECT_EQ(lunar.Status, ExitOk);
    EXPECT_EQ(anniversaries.Status, ExitOk);
    EXPECT_THAT(FolderListing(FFolder.Path()),
                ElementsAre("anniversaries.dat", "lunarcalendar_2020-2021.ics",
                            "specfiedcalendar_2020-2021.ics"));
}

TEST_F(CalendarCommands, RefusalsAndUsageErrors) {
    const std::string path = FFolder / "x.ics";
    // One refused command line. Err is only a part of the expected message, so a case can name
    // just the option or value at fault.
    struct TCase {
        std::vector<std::string> Args;
        int Status;
        std::string Err;
    };
    // ExitFailure is for well-formed requests that cannot be met, ExitUsage for command lines that
    // are themselves wrong. No anniversary is stored in this test, so the 1880 and 2018-2017 cases
    // also show that the years are checked before the lack of data is reported.
    const TCase cases[] = {
        {{"lunar-ics", "2017", "2101", "-o", path},
         ExitFailure,
         "'2101'년도는 지원하지 않습니다.\r\n(지원기간: 1881년 ~ 2100년)"},
        {{"anniversary-ics", "1880", "2017", "-o", path, "--data", FData},
         ExitFailure,
         "'1880'년도는 지원하지 않습니다.\r\n(지원기간: 1881년 ~ 2100년)"},
        {{"anniversary-ics", "2017", "2017", "-o", path, "--data", FData},
         ExitFailure,
         "해당하는 데이터가 없습니다."},
        // A reversed range says so, rather than that there is nothing in it.
        {{"lunar-ics", "2030", "2025", "-o", path},
         ExitFailure,
         "시작연도 '2030'년이 끝 연도 '2025'년보다 뒤입니다."},
        {{"anniversary-ics", "2018", "2017", "-o", path, "--data", FData},
         ExitFailure,
         "시작연도 '2018'년이 끝 연도 '2017'년보다 뒤입니다."},
                {{"lunar-ics", "2017"}, ExitUsage, "FROM과 TO가 필요합니다"},
        {{"lunar-ics", "2017", "2018", "--mode", "7"}, ExitUsage, "--mode"},
        {{"lunar-ics", "2017", "2018", "--mode"}, ExitUsage, "에는 값을 주어야 합니다"},
        {{"lunar-ics", "2017", "x"}, ExitUsage, "'x'"},
        {{"lunar-ics", "2017", "2018", "--no-date"}, ExitUsage, "--no-date"},
        {{"anniversary-ics", "2017", "2018", "--mode", "5"}, ExitUsage, "--mode"},
        {{"anniversary-ics", "2017", "2018", "--terms"}, ExitUsage, "--terms"},
        // Reminders: whole days 0 to 30, in the standard form only.
        {{"lunar-ics", "2017", "2017", "--standard", "--remind", "-1", "-o", path},
         ExitUsage,
         "알림은 0에서 30 사이의 일수를 쉼표로 나눠 적어야 합니다: '-1'"},
        {{"lunar-ics", "2017", "2017", "--standard", "--remind", "31", "-o", path},
         ExitUsage,
         "'31'"},
        {{"anniversary-ics", "2017", "2017", "--standard", "--remind", "1,x", "-o", path},
         ExitUsage,
         "'1,x'"},
        {{"anniversary-ics", "2017", "2017", "--standard", "--remind", "1.5", "-o", path},
         ExitUsage,
         "'1.5'"},
        {{"lunar-ics", "2017", "2017", "--remind", "1", "-o", path}, ExitUsage, "--standard"},
        {{"lunar-ics", "2017", "2017", "--standard", "--remind"},
         ExitUsage,
         "에는 값을 주어야 합니다"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Args));
        const TRun run = Roruv(c.Args);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_THAT(run.Err, HasSubstr(c.Err));
        EXPECT_EQ(run.Out, "");
    }
    // No refused run left a calendar at `path`, and naming a missing --data file did not create
    // it.
    EXPECT_THAT(FolderListing(FFolder.Path()), testing::IsEmpty());
}

} // namespace

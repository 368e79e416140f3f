/*
 * Checks the UTF-16LE calendar writer byte by byte, line by line and through libical. Tests either
 * drive the writer by hand, in the order BeginSave, AddData, EndSave, Commit, or go through the
 * calendar controller, and then read back what is left in the fixture's temporary folder. A fixed
 * clock and a fixed zone make the written times predictable. The last tests leave files aside and
 * feed the UTF-8 to UTF-16LE conversion directly.
 */
#include "IcsTestFile.h"

#include "anniversaries/SpecifiedData.h"
#include "common/Exception.h"
#include "making/MakeCalendarController.h"
#include "output/CalendarDataSaverToICS.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <optional>

namespace {

using namespace ics_test;
using namespace std::chrono;
using testing::ElementsAre;
using namespace std::string_literals;

// Korean text with the characters iCalendar would escape; the writer leaves them as stored.
const std::string Anniversary = "정월 보름, 1; 2\\3";

// 2024-03-05 01:02:03 UTC, which is 10:02:03 on the local clock of KST-9.
const system_clock::time_point FixedTime = sys_days{2024y / 3 / 5} + 1h + 2min + 3s;

// Runs every test on a fixed local zone, so that local wall-clock times are known.
class CalendarSaverToICSTest : public testing::Test {
protected:
    // The POSIX sign counts hours from local time to UTC, so -9 is nine hours ahead: 01:02:03 UTC
    // becomes 10:02:03 here.
    TFixedTimeZone FZone{"KST-9"};

    // Writes entries straight through a writer and returns the file's lines.
    std::vector<std::string>
    WriteEntries(const std::vector<std::pair<TSolarDateRec, std::string>>& AEntries) {
        const std::string path = FFolder / "entries.ics";
        {
            // The inner block ends the writer's life before the file is read. The order of the
            // calls matters: without Commit the path would keep its earlier state.
            TCalendarSaverToICS saver(path);
            TCalendarData data([] { return FixedTime; });
            saver.BeginSave();
            for (const auto& [date, summary] : AEntries)
                saver.AddData(data.SetData(date, {}, summary, ""));
            saver.EndSave();
            saver.Commit();
        }
        return ReadLines(path);
    }

    // The anniversary calendar of two anniversaries over 2020 and 2021, dated titles.
    std::string MakeAnniversaryFile(const std::string& AFirst = Anniversary,
                                    const std::string& ASecond = "T2") {
        // Day 99 stands for the last day of the lunar month: 12/99 comes out as 12/30 in lunar
        // 2020 and as 12/29 in lunar 2021. The true passed to the controller puts that date before
        // the title, as in "(8/15)".
        TSpecifiedDataList list;
        list.AppendData(8, 15, AFirst);
        list.AppendData(12, 99, ASecond);
        TMakeCalendarController controller([] { return FixedTime; });
        const std::string path = FFolder / "anniversaries.ics";
        controller.MakeSpecifiedCalendar(2020, 2021, true, list, path);
        return path;
    }

    TTempFolder FFolder;
};

TEST_F(CalendarSaverToICSTest, SmallCalendarIsByteForByteTheExpectedFile) {
    // The fixture was encoded by hand from its text, not by this writer: byte-order mark
    // FF FE, the 14 header lines, four all-day events, the closing line, CR LF after each.
    const std::string expected =
        ReadBytes(std::string(RORUV_TEST_FIXTURES) + "/anniversaries_2020-2021.ics");
    EXPECT_EQ(ReadBytes(MakeAnniversaryFile()), expected);
    // One name in the listing means the writer left no working file beside the result.
    EXPECT_THAT(FolderListing(FFolder.Path()), ElementsAre("anniversaries.ics"));
}

TEST_F(CalendarSaverToICSTest, ACalendarParserReadsEveryEventBack) {
    // libical reads a backslash as an escape, so this file's texts have none of their own; a
    // line break comes back from the \n escape the writer put in its place.
    const std::string stored = Anniversary.substr(0, Anniversary.find('\\'));
    const std::string text = DecodeUtf16LE(ReadBytes(MakeAnniversaryFile(stored, "line\r\nbreak")));
    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    ASSERT_NE(calendar, nullptr);
    struct TEvent {
        int Start[3];
        int End[3];
        std::string Summary;
    };
    // The years asked for are lunar, so the twelfth month of 2020 lands in February 2021 and that
    // of 2021 on 2022-01-31, whose end date crosses into February. Events are expected in date
    // order.
    const TEvent expected[] = {
        {{2020, 10, 1}, {2020, 10, 2}, "(8/15)" + stored},
        {{2021, 2, 11}, {2021, 2, 12}, "(12/30)line\nbreak"},
        {{2021, 9, 21}, {2021, 9, 22}, "(8/15)" + stored},
        {{2022, 1, 31}, {2022, 2, 1}, "(12/29)line\nbreak"},
    };
    std::size_t count = 0;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         event != nullptr;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT), ++count) {
        // Stops before indexing past the table when the file holds too many events; the count
        // check after the loop catches too few.
        ASSERT_LT(count, std::size(expected));
        const TEvent& e = expected[count];
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const icaltimetype end = icalcomponent_get_dtend(event);
        EXPECT_TRUE(start.is_date);
        EXPECT_TRUE(end.is_date);
        EXPECT_THAT((std::vector<int>{start.year, start.month, start.day}),
                    ElementsAre(e.Start[0], e.Start[1], e.Start[2]));
        EXPECT_THAT((std::vector<int>{end.year, end.month, end.day}),
                    ElementsAre(e.End[0], e.End[1], e.End[2]));
        EXPECT_EQ(std::string(icalcomponent_get_summary(event)), e.Summary);
        // The only complaints are about the empty DESCRIPTION and LOCATION lines that the
        // format prescribes.
        std::vector<std::string> errors;
        // libical keeps parse complaints as X-LIC-ERROR properties on the component. The first 25
        // characters are enough to name the property, and cutting there keeps the rest of the
        // wording out of the comparison.
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY);
             p != nullptr; p = icalcomponent_get_next_property(event, ICAL_XLICERROR_PROPERTY))
            errors.push_back(std::string(icalproperty_get_xlicerror(p)).substr(0, 25));
        EXPECT_THAT(errors, ElementsAre("No value for DESCRIPTION ", "No value for LOCATION pro"));
    }
    EXPECT_EQ(count, std::size(expected));
    icalcomponent_free(calendar);
}

TEST_F(CalendarSaverToICSTest, EndDateIsTheNextCalendarDay) {
    struct TCase {
        TSolarDateRec Date;
        const char* Start;
        const char* End;
    };
    // Covers the leap-year rules: 2012 and 2000 have a 29 February, 1900 has none. Other rows
    // cross a month or year end, and year 981 must be padded to four digits, 0981.
    const TCase cases[] = {
        {{2012, 2, 28}, "20120228", "20120229"},  {{2012, 2, 29}, "20120229", "20120301"},
        {{1900, 2, 28}, "19000228", "19000301"},  {{2000, 2, 28}, "20000228", "20000229"},
        {{2100, 12, 31}, "21001231", "21010101"}, {{1899, 12, 31}, "18991231", "19000101"},
        {{2017, 4, 30}, "20170430", "20170501"},  {{981, 1, 7}, "09810107", "09810108"},
    };
    std::vector<std::pair<TSolarDateRec, std::string>> entries;
    for (const auto& c : cases)
        entries.push_back({c.Date, "x"});
    const auto lines = WriteEntries(entries);
    const auto starts = ValuesOf(lines, "DTSTART;VALUE=DATE:");
    const auto ends = ValuesOf(lines, "DTEND;VALUE=DATE:");
    ASSERT_EQ(starts.size(), std::size(cases));
    ASSERT_EQ(ends.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(starts[i], cases[i].Start);
        EXPECT_EQ(ends[i], cases[i].End);
    }
    // Creation and modification times are the same local time, without a zone letter.
    EXPECT_THAT(ValuesOf(lines, "CREATED:"), testing::Each(std::string("20240305T100203")));
    EXPECT_EQ(ValuesOf(lines, "CREATED:"), ValuesOf(lines, "LAST-MODIFIED:"));
}

TEST_F(CalendarSaverToICSTest, LineBreaksInASummaryBecomeEscapesOnOneLine) {
    // CR LF gives one escape, and a lone CR or LF gives one each. After the d come two CRs and
    // then a stored backslash with an n, which passes through unchanged, so three \n stand in a
    // row in the result. The comma and semicolon are not escaped.
    const auto lines =
        WriteEntries({{{2020, 1, 1}, "a\r\nb\nc\rd\r\r\\n,;"}, {{2020, 1, 2}, "\n"}});
    // 14 header lines, 12 lines for each of the two events and the closing line make 39.
    EXPECT_EQ(lines.size(), 14u + 2 * 12 + 1);
    EXPECT_THAT(ValuesOf(lines, "SUMMARY:"), ElementsAre("a\\nb\\nc\\nd\\n\\n\\n,;", "\\n"));
}

TEST_F(CalendarSaverToICSTest, EmptyCalendarIsHeaderAndClosingLine) {
    const auto lines = WriteEntries({});
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines.front(), "BEGIN:VCALENDAR");
    EXPECT_EQ(lines.back(), "END:VCALENDAR");
}

TEST_F(CalendarSaverToICSTest, UncommittedWriterLeavesThePathAsItWas) {
    const std::string kept = FFolder / "kept.ics";
    WriteBytes(kept, "old content");
    ::setenv("RORUV_DEBUG", "1", 1);
    // Capture starts before the writers exist, and the inner block destroys both before the
    // captured text is read, since the trace comes from their destruction.
    testing::internal::CaptureStderr();
    {
        TCalendarSaverToICS saver(kept);
        saver.BeginSave();
        saver.EndSave();
        // Constructing a writer without saving must leave no file at its path either.
        TCalendarSaverToICS fresh(FFolder / "fresh.ics");
    }
    ::unsetenv("RORUV_DEBUG");
    // The trace asked for goes to standard error, one line per writer, never into a file.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "TCalendarSaverToICS.Destroy\nTCalendarSaverToICS.Destroy\n");
    EXPECT_EQ(ReadBytes(kept), "old content");
    EXPECT_THAT(FolderListing(FFolder.Path()), ElementsAre("kept.ics"));
}

TEST_F(CalendarSaverToICSTest, ALinkStaysALinkAndItsTargetIsReplaced) {
    std::filesystem::create_directory(FFolder.Path() / "real");
    WriteBytes(FFolder / "real/calendar.ics", "old content");
    std::filesystem::create_symlink("real/calendar.ics", FFolder.Path() / "link.ics");
    // A relative target is resolved from the link's own folder, so both links point into "real".
    // This one names a file that does not exist yet and that the save must create.
    std::filesystem::create_symlink("real/new.ics", FFolder.Path() / "dangling.ics");
    for (const char* link : {"link.ics", "dangling.ics"}) {
        TCalendarSaverToICS saver(FFolder / link);
        saver.BeginSave();
        saver.EndSave();
        saver.Commit();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(FFolder.Path() / "link.ics"));
    EXPECT_TRUE(std::filesystem::is_symlink(FFolder.Path() / "dangling.ics"));
    EXPECT_EQ(ReadLines(FFolder / "link.ics").size(), 15u);
    EXPECT_EQ(ReadLines(FFolder / "dangling.ics").size(), 15u);
    EXPECT_THAT(FolderListing(FFolder.Path() / "real"), ElementsAre("calendar.ics", "new.ics"));
}

TEST_F(CalendarSaverToICSTest, PathsThatCannotBeWrittenRefuseWithTheCreationMessage) {
    WriteBytes(FFolder / "plain", "x");
    std::filesystem::create_directory(FFolder.Path() / "folder");
    struct TCase {
        std::string Path;
        const char* Reason;
    };
    // The parent is absent, the parent is a plain file, or the path is itself a folder. Each must
    // fail in the constructor, before BeginSave is called.
    const TCase cases[] = {
        {FFolder / "missing/a.ics", "그런 파일이나 폴더가 없습니다"},
        {FFolder / "plain/a.ics", "경로 중에 폴더가 아닌 것이 있습니다"},
        {FFolder / "folder", "폴더입니다"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        try {
            TCalendarSaverToICS saver(c.Path);
            ADD_FAILURE() << "no error";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "파일을 만들 수 없습니다: " + c.Path + " (" + c.Reason + ")");
        }
    }
    EXPECT_THAT(FolderListing(FFolder.Path()), ElementsAre("folder", "plain"));
}

TEST(AppendUtf16LE, EncodesUtf8AndReplacesWhatIsNotUtf8) {
    struct TCase {
        std::string Utf8;
        std::string Bytes;
    };
    // Expected bytes are low byte first. U+1F382 less 0x10000 is 0xF382, which splits into D83C
    // and DF82. In malformed input each offending byte becomes one U+FFFD, written FD FF, and a
    // valid byte after it is kept. Strings with zero bytes carry a length or the s suffix, because
    // a plain literal would end at the first zero.
    const TCase cases[] = {
        {"A;", std::string("A\0;\0", 4)},
        {"\xC3\xA9", "\xE9\x00"s},                    // U+00E9
        {"\xEC\x9C\xA4", "\x24\xC7"},                 // U+C724
        {"\xF0\x9F\x8E\x82", "\x3C\xD8\x82\xDF"},     // U+1F382, a surrogate pair
        {"\xFF", "\xFD\xFF"},                         // not a lead byte
        {"\xE0\x80\x80", "\xFD\xFF\xFD\xFF\xFD\xFF"}, // overlong
        {"\xED\xA0\x80", "\xFD\xFF\xFD\xFF\xFD\xFF"}, // a surrogate
        {"\xEC\x9C", "\xFD\xFF\xFD\xFF"},             // cut short
        {"\xEC"
         "A",
         std::string("\xFD\xFF"
                     "A\0",
                     4)}, // broken sequence
    };
    for (const auto& c : cases) {
        std::string out;
        AppendUtf16LE(out, c.Utf8);
        EXPECT_EQ(out, c.Bytes) << testing::PrintToString(c.Utf8);
    }
}

TEST(AppendUtf16LE, LongAsciiRunsAroundOtherCharacters) {
    auto ascii = [](std::string_view AText) {
        std::string bytes;
        for (const char c : AText)
            bytes += std::string{c, '\0'};
        return bytes;
    };
    const std::string head = "DTSTART;VALUE=DATE:2020"; // longer than eight bytes
    const std::string tail = "0101 and eight more";
    // The output starts non-empty to show that the function appends; these four bytes must stay as
    // they are, not widened.
    std::string out = "kept";
    AppendUtf16LE(out, head + "\xEC\x9C\xA4" + tail + "\xC3\xA9");
    EXPECT_EQ(out, "kept" + ascii(head) + "\x24\xC7" + ascii(tail) + "\xE9\x00"s);
}

} // namespace

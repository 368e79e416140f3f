/*
 * Checks the UTF-8 calendar writer, mostly by making files through the calendar controller and
 * comparing them as raw bytes, as lines and as libical parses them. Records get their identifiers
 * from the test, so that the UIDs built from them are known, and the clock is fixed or moved by
 * hand. A parsed calendar owns the components the tests look at, and its complaints are collected
 * after libical's restriction check has run. Some tests also make the phone form from the same
 * list to compare the two, and others call the UID, reminder and escaping functions directly.
 */
#include "IcsTestFile.h"

#include "anniversaries/SpecifiedData.h"
#include "ical/CalendarEvents.h"
#include "making/MakeCalendarController.h"
#include "output/CalendarDataSaverToStandardICS.h"

#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <memory>
#include <optional>
#include <set>

namespace {

using namespace ics_test;
using namespace std::chrono;
using testing::ElementsAre;

// Korean text with the characters a text value escapes.
const std::string Anniversary = "정월 보름, 1; 2\\3";

// 2024-03-05 01:02:03 UTC; the local clock of the tests is KST-9, where it is 10:02:03.
const system_clock::time_point FixedTime = sys_days{2024y / 3 / 5} + 1h + 2min + 3s;

// True when ABytes is well-formed UTF-8, checked apart from the writer's own code.
bool IsUtf8(std::string_view ABytes) {
    // The loop header has no step: each pass checks one whole character and moves on by its length
    // at the end. Empty input counts as well-formed.
    for (std::size_t i = 0; i < ABytes.size();) {
        const auto lead = static_cast<unsigned char>(ABytes[i]);
        // The top bits of the lead byte give the length: 0xEB >> 4 is 14, so three bytes. A
        // continuation byte such as 0x80, or a byte from 0xF8 up, matches no row and gives 0.
        const int length = lead < 0x80       ? 1
                           : lead >> 5 == 6  ? 2
                           : lead >> 4 == 14 ? 3
                           : lead >> 3 == 30 ? 4
                                             : 0;
        // The length test comes before the continuation bytes are read, so a character cut off at
        // the end is refused without reading past the view.
        if (length == 0 || i + length > ABytes.size())
            return false;
        // The mask keeps the payload bits of the lead byte: for three bytes 0x7F >> 3 is 0x0F. EB
        // B3 B4 thus starts as 0xB and, with six bits from each following byte, ends as U+BCF4.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(ABytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length, with slot 0 unused. A value below the least for its length is an
        // overlong form: E0 80 80 decodes to 0, under 0x800. Surrogates and values above 0x10FFFF
        // are refused as well.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// A calendar parsed by libical from a file's bytes as they are, freed with the object.
class TParsedCalendar {
public:
    // The temporary string lives until the parse call has returned. A failed parse leaves a null
    // pointer, so tests assert Calendar() before using the events or errors.
    explicit TParsedCalendar(const std::string& APath)
        : FCalendar(icalparser_parse_string(ReadBytes(APath).c_str())) {}
    // Freeing the calendar frees its parts too, so pointers taken from Calendar() or Events() must
    // not outlive this object.
    ~TParsedCalendar() {
        if (FCalendar != nullptr)
            icalcomponent_free(FCalendar);
    }
    // A copy would hold the same pointer and free the calendar a second time.
    TParsedCalendar(const TParsedCalendar&) = delete;
    TParsedCalendar& operator=(const TParsedCalendar&) = delete;

    icalcomponent* Calendar() const { return FCalendar; }
    // Returns the events in file order. Collecting them first lets a test check their number
    // before it pairs them with a table by index.
    std::vector<icalcomponent*> Events() const {
        std::vector<icalcomponent*> events;
        for (icalcomponent* e = icalcomponent_get_first_component(FCalendar, ICAL_VEVENT_COMPONENT);
             e != nullptr; e = icalcomponent_get_next_component(FCalendar, ICAL_VEVENT_COMPONENT))
            events.push_back(e);
        return events;
    }
    // Every complaint libical attached to the calendar or to one of its parts.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        CollectErrors(FCalendar, errors);
        return errors;
    }

private:
    // Takes the component's own complaints first and then those of its children, going down from
    // calendar to event to alarm. libical keeps the position of a walk inside the component being
    // walked, so the recursion into a child does not disturb the loop over its parent.
    static void CollectErrors(icalcomponent* AComponent, std::vector<std::string>& AErrors) {
        for (icalproperty* p =
                 icalcomponent_get_first_property(AComponent, ICAL_XLICERROR_PROPERTY);
             p != nullptr; p = icalcomponent_get_next_property(AComponent, ICAL_XLICERROR_PROPERTY))
            AErrors.push_back(icalproperty_get_xlicerror(p));
        for (icalcomponent* c = icalcomponent_get_first_component(AComponent, ICAL_ANY_COMPONENT);
             c != nullptr; c = icalcomponent_get_next_component(AComponent, ICAL_ANY_COMPONENT))
            CollectErrors(c, AErrors);
    }

    // Owned by this object; null when the text could not be parsed.
    icalcomponent* FCalendar;
};

// A vector compares with == and is printed by GoogleTest on failure, which makes dates easy to use
// in the tables below.
std::vector<int> DateOf(const icaltimetype& ATime) {
    return {ATime.year, ATime.month, ATime.day};
}

class CalendarSaverToStandardICSTest : public testing::Test {
protected:
    // The times written must not depend on the local zone: run on one far from UTC.
    TFixedTimeZone FZone{"KST-9"};

    // A list whose records take the given identifiers, in order.
    static std::unique_ptr<TSpecifiedDataList> ListWithIDs(std::vector<std::string> AIDs) {
        // The counter sits behind a shared pointer so that copies of the callable go on with one
        // sequence instead of each starting at the first identifier. Asking for more identifiers
        // than were given makes at() throw.
        auto next = std::make_shared<std::size_t>(0);
        return std::make_unique<TSpecifiedDataList>(
            [AIDs, next](int) { return AIDs.at((*next)++); });
    }

    // Writes summaries straight through a writer, one entry each on 2020-01-01.
    std::string WriteSummaries(const std::vector<std::string>& ASummaries) {
        // Every call uses the same file name, so a second call in one test would replace the first
        // file. The writer is gone by the time the caller reads the path.
        const std::string path = FFolder / "entries.ics";
        TCalendarSaverToStandardICS saver(path, "x");
        TCalendarData data([] { return FixedTime; });
        saver.BeginSave();
        for (const auto& summary : ASummaries)
            saver.AddData(data.SetData({2020, 1, 1}, {}, summary, ""));
        saver.EndSave();
        saver.Commit();
        return path;
    }

    // Gives the UIDs in file order. ValuesOf looks at physical lines, so a UID folded onto a
    // second line would come back cut.
    static std::vector<std::string> UIDsOf(const std::string& APath) {
        return ValuesOf(SplitLines(ReadBytes(APath)), "UID:");
    }

    TTempFolder FFolder;
};

TEST_F(CalendarSaverToStandardICSTest, SmallCalendarIsByteForByteTheExpectedFile) {
    auto list = ListWithIDs({"first", "second"});
    // 8/15 is a fixed lunar day, while day 99 means the last day of the month, which is the 30th
    // in the twelfth month of lunar 2020.
    list->AppendData(8, 15, Anniversary);
    list->AppendData(12, 99, "line\r\nbreak");
    TMakeCalendarController controller([] { return FixedTime; });
    const std::string path = FFolder / "anniversaries.ics";
    // The range is one lunar year. The second event therefore starts on 2021-02-11 while its UID
    // says 2020: the UID carries the lunar year, not the solar one.
    controller.MakeSpecifiedCalendar(2020, 2020, true, *list, path, cffStandard);
    // UTF-8 without a byte-order mark, no METHOD and no time zone; times in UTC.
    const std::string expected = "BEGIN:VCALENDAR\r\n"
                                 "PRODID:-//Tolvane//qzRoruvIradadodUzidudiro 1.0//KO\r\n"
                                 "VERSION:2.0\r\n"
                                 "X-WR-CALNAME:음력 기념일 2020-2020\r\n"
                                 "BEGIN:VEVENT\r\n"
                                 "UID:anniversary-first-2020@roruv.tolvane\r\n"
                                 "DTSTAMP:20240305T010203Z\r\n"
                                 "DTSTART;VALUE=DATE:20201001\r\n"
                                 "DTEND;VALUE=DATE:20201002\r\n"
                                 "CREATED:20240305T010203Z\r\n"
                                 "LAST-MODIFIED:20240305T010203Z\r\n"
                                 "SEQUENCE:0\r\n"
                                 "STATUS:CONFIRMED\r\n"
                                 "SUMMARY:(8/15)정월 보름\\, 1\\; 2\\\\3\r\n"
                                 "TRANSP:TRANSPARENT\r\n"
                                 "END:VEVENT\r\n"
                                 "BEGIN:VEVENT\r\n"
                                 "UID:anniversary-second-2020@roruv.tolvane\r\n"
                                 "DTSTAMP:20240305T010203Z\r\n"
                                 "DTSTART;VALUE=DATE:20210211\r\n"
                                 "DTEND;VALUE=DATE:20210212\r\n"
                                 "CREATED:20240305T010203Z\r\n"
                                 "LAST-MODIFIED:20240305T010203Z\r\n"
                                 "SEQUENCE:0\r\n"
                                 "STATUS:CONFIRMED\r\n"
                                 "SUMMARY:(12/30)line\\nbreak\r\n"
                                 "TRANSP:TRANSPARENT\r\n"
                                 "END:VEVENT\r\n"
                                 "END:VCALENDAR\r\n";
    // Comparing whole files also fixes the order of the properties and the CR LF after the last
    // line. Backslashes are doubled once by the C++ literal, so "2\\\\3" above stands for two
    // backslashes in the file, the escape of one.
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_THAT(FolderListing(FFolder.Path()), ElementsAre("anniversaries.ics"));
}

TEST_F(CalendarSaverToStandardICSTest, LibicalReadsEveryEventFromTheRawBytesAndFindsItValid) {
    auto list = ListWithIDs({"k", "l"});
    list->AppendData(8, 15, Anniversary);
    list->AppendData(12, 99, "line\r\nbreak");
    TMakeCalendarController controller([] { return FixedTime; });
    const std::string path = FFolder / "anniversaries.ics";
    controller.MakeSpecifiedCalendar(2020, 2021, true, *list, path, cffStandard);

    // The bytes go to libical without decoding, because this form is UTF-8 already.
    TParsedCalendar parsed(path);
    ASSERT_NE(parsed.Calendar(), nullptr);
    struct TEvent {
        std::vector<int> Start;
        std::vector<int> End;
        std::string Summary;
        std::string UID;
    };
    const TEvent expected[] = {
        {{2020, 10, 1}, {2020, 10, 2}, "(8/15)" + Anniversary, "anniversary-k-2020@roruv.tolvane"},
        {{2021, 2, 11}, {2021, 2, 12}, "(12/30)line\nbreak", "anniversary-l-2020@roruv.tolvane"},
        {{2021, 9, 21}, {2021, 9, 22}, "(8/15)" + Anniversary, "anniversary-k-2021@roruv.tolvane"},
        {{2022, 1, 31}, {2022, 2, 1}, "(12/29)line\nbreak", "anniversary-l-2021@roruv.tolvane"},
    };
    const auto events = parsed.Events();
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        const TEvent& e = expected[i];
        const icaltimetype start = icalcomponent_get_dtstart(events[i]);
        const icaltimetype end = icalcomponent_get_dtend(events[i]);
        EXPECT_TRUE(start.is_date);
        EXPECT_TRUE(end.is_date);
        EXPECT_EQ(DateOf(start), e.Start);
        EXPECT_EQ(DateOf(end), e.End);
        // libical undoes the escapes, so the comma, semicolon and backslash must come back as
        // stored. The CR LF of the second title comes back as a single LF.
        EXPECT_EQ(std::string(icalcomponent_get_summary(events[i])), e.Summary);
        EXPECT_EQ(std::string(icalcomponent_get_uid(events[i])), e.UID);
        const icaltimetype stamp = icalcomponent_get_dtstamp(events[i]);
        EXPECT_TRUE(icaltime_is_utc(stamp));
        // Compares instants rather than text. Had the writer put the KST wall-clock time under the
        // UTC mark, the stamp would be nine hours, or 32400 seconds, too late.
        EXPECT_EQ(icaltime_as_timet(stamp), system_clock::to_time_t(FixedTime));
    }
    // The restriction check adds its complaints to the components as X-LIC-ERROR properties.
    EXPECT_EQ(icalrestriction_check(parsed.Calendar()), 1);
    // Read only after the restriction check, so that the list holds its complaints as well as
    // those of the parser.
    EXPECT_THAT(parsed.Errors(), testing::IsEmpty());
}

TEST_F(CalendarSaverToStandardICSTest, RiteDaysAreEventsOfTheirOwnInBothForms) {
    // A death on 2023-10-11 (lunar 8/27): the rites fall in lunar 2023, the 백일 in its 12th
    // month; the first 기일 comes in lunar 2024.
    auto list = ListWithIDs({"g"});
    list->AppendData(8, 27, "할아버지 제사");
    // The rites need the year of death as well as the lunar day, since they are counted from that
    // one date and do not return each year.
    list->Get(0)->SetKind(TAnniversaryKind::Memorial);
    list->Get(0)->SetYear(2023);
    list->Get(0)->SetRites(true);
    TMakeCalendarController controller([] { return FixedTime; });
    const std::string standard = FFolder / "standard.ics";
    const std::string phone = FFolder / "phone.ics";
    controller.MakeSpecifiedCalendar(2023, 2024, true, *list, standard, cffStandard);
    controller.MakeSpecifiedCalendar(2023, 2024, true, *list, phone, cffPhone);

    struct TEvent {
        std::vector<int> Start;
        std::string Summary;
        std::string UID;
        bool operator==(const TEvent&) const = default;
    };
    // A rite's UID has a word where a yearly event has its year. A rite happens once, so no year
    // is needed to keep it apart.
    const auto rite = [](std::string AWord) {
        return "anniversary-g-rite-" + AWord + "@roruv.tolvane";
    };
    // The day of death counts as day one: from 2023-10-11 the 초재 is day 7 on 10-17, the 49재 day 49
    // on 11-28 and the 백일 day 100 on 2024-01-18. The date in brackets is the lunar date of the
    // rite itself. Lunar 2023 has no yearly event, because the first one comes a year after the
    // death.
    const std::vector<TEvent> expected = {
        {{2023, 10, 15}, "(9/1)할아버지 제사 (삼우제)", rite("samuje")},
        {{2023, 10, 17}, "(9/3)할아버지 제사 (초재)", rite("jae07")},
        {{2023, 10, 24}, "(9/10)할아버지 제사 (2재)", rite("jae14")},
        {{2023, 10, 31}, "(9/17)할아버지 제사 (3재)", rite("jae21")},
        {{2023, 11, 7}, "(9/24)할아버지 제사 (4재)", rite("jae28")},
        {{2023, 11, 14}, "(10/2)할아버지 제사 (5재)", rite("jae35")},
        {{2023, 11, 21}, "(10/9)할아버지 제사 (6재)", rite("jae42")},
        {{2023, 11, 28}, "(10/16)할아버지 제사 (49재)", rite("jae49")},
        {{2024, 1, 18}, "(12/8)할아버지 제사 (백일)", rite("baegil")},
        {{2024, 9, 29}, "(8/27)할아버지 제사 (소상 · 1주기)", "anniversary-g-2024@roruv.tolvane"},
    };
    // Works for both forms. The phone form has no UID, for which libical returns null, and a
    // std::string must not be built from null.
    const auto eventsOf = [](icalcomponent* ACalendar) {
        std::vector<TEvent> events;
        for (icalcomponent* e = icalcomponent_get_first_component(ACalendar, ICAL_VEVENT_COMPONENT);
             e != nullptr; e = icalcomponent_get_next_component(ACalendar, ICAL_VEVENT_COMPONENT))
            events.push_back({DateOf(icalcomponent_get_dtstart(e)), icalcomponent_get_summary(e),
                              icalcomponent_get_uid(e) ? icalcomponent_get_uid(e) : ""});
        return events;
    };
    TParsedCalendar parsed(standard);
    ASSERT_NE(parsed.Calendar(), nullptr);
    EXPECT_EQ(eventsOf(parsed.Calendar()), expected);
    EXPECT_EQ(icalrestriction_check(parsed.Calendar()), 1);
    EXPECT_THAT(parsed.Errors(), testing::IsEmpty());
    // The phone form has the same days and titles, and no UIDs.
    icalcomponent* phoneCalendar = icalparser_parse_string(DecodeUtf16LE(ReadBytes(phone)).c_str());
    ASSERT_NE(phoneCalendar, nullptr);
    // The same table with the UIDs emptied, so any difference in day, title or order between the
    // two forms shows up.
    std::vector<TEvent> withoutUIDs = expected;
    for (TEvent& event : withoutUIDs)
        event.UID.clear();
    EXPECT_EQ(eventsOf(phoneCalendar), withoutUIDs);
    icalcomponent_free(phoneCalendar);

    // A range of lunar years holds the rites whose own day lies in it: lunar 2024 has the
    // 기일 alone, though the 백일 falls in solar 2024.
    const std::string later = FFolder / "later.ics";
    // With false the title has no lunar date in front. The 백일 on 2024-01-18 still belongs to the
    // twelfth month of lunar 2023 and so stays out.
    controller.MakeSpecifiedCalendar(2024, 2024, false, *list, later, cffStandard);
    EXPECT_THAT(ValuesOf(SplitLines(ReadBytes(later)), "SUMMARY:"),
                ElementsAre("할아버지 제사 (소상 · 1주기)"));
}

// The sync finds a record's events by the ID in their UIDs, its rites' as its years'.
TEST(AnniversaryIDOfUID, NamesTheRecordOfAYearAndOfARite) {
    // The ID is what lies between the prefix and the last year or rite ending, with percent
    // escapes undone. That is why "a-rite-jae49" survives whole when a year or another rite
    // follows it. An empty rite word, a UID with no ID before its rite ending, or another prefix
    // gives no ID.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"anniversary-g-2024@roruv.tolvane", "g"},
        {"anniversary-g-rite-jae49@roruv.tolvane", "g"},
        {"anniversary-g-rite-samuje@roruv.tolvane", "g"},
        // An ID that reads like a rite's UID is still told apart.
        {"anniversary-a-rite-jae49-2024@roruv.tolvane", "a-rite-jae49"},
        {"anniversary-a-rite-jae49-rite-baegil@roruv.tolvane", "a-rite-jae49"},
        {"anniversary-%EB%B3%B4-rite-jae07@roruv.tolvane", "보"},
        {"anniversary-g-rite-@roruv.tolvane", std::nullopt},
        {"anniversary-rite-jae49@roruv.tolvane", std::nullopt},
        {"lunar-kor-2024-01-01@roruv.tolvane", std::nullopt},
    };
    for (const auto& [uid, id] : cases)
        EXPECT_EQ(AnniversaryIDOfUID(uid), id) << uid;
}

TEST_F(CalendarSaverToStandardICSTest, LongSummariesFoldWithinSeventyFiveOctetsAndComeBackWhole) {
    // The texts put the fold in different places: three-byte characters, characters that become
    // two octets when escaped, and a mix of one to four bytes whose lengths do not repeat evenly
    // along the line.
    std::string korean, escapes, mixed;
    for (int i = 0; i < 40; ++i) {
        korean += "보름";
        escapes += ",;\\";
        mixed += i % 3 == 0 ? "\xF0\x9F\x8E\x82" : i % 3 == 1 ? "a\xC3\xA9" : "보름,";
    }
    const std::vector<std::string> summaries = {
        std::string(300, 'a'),    korean, escapes, mixed,
        std::string(75 - 8, 'b'), // exactly 75 octets with "SUMMARY:"
        std::string(76 - 8, 'c'),
    };
    const std::string path = WriteSummaries(summaries);
    const std::string bytes = ReadBytes(path);
    EXPECT_TRUE(IsUtf8(bytes));
    const auto lines = SplitLines(bytes); // throws on a line without CR LF
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        // The limit of 75 octets leaves out the CR LF, which SplitLines has already taken off, but
        // includes the space that begins a continuation line.
        EXPECT_LE(line.size(), 75u);
        EXPECT_TRUE(IsUtf8(line)); // no character cut in two
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    }
    // The 75-octet summary stays one line, the 76-octet one takes a second.
    EXPECT_THAT(ValuesOf(lines, "SUMMARY:b"), ElementsAre(std::string(75 - 9, 'b')));
    // The searched prefix itself takes 9 octets, so 66 more letters fill the line to 75. That uses
    // 67 of the 68 letters.
    EXPECT_THAT(ValuesOf(lines, "SUMMARY:c"), ElementsAre(std::string(75 - 9, 'c')));
    // The last c stands alone on a continuation line after its leading space, so nothing follows
    // the prefix " c".
    EXPECT_THAT(ValuesOf(lines, " c"), ElementsAre(""));

    TParsedCalendar parsed(path);
    ASSERT_NE(parsed.Calendar(), nullptr);
    const auto events = parsed.Events();
    ASSERT_EQ(events.size(), summaries.size());
    // Unfolding and unescaping by libical must give back the text that was handed to the writer,
    // including the characters next to a fold.
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(std::string(icalcomponent_get_summary(events[i])), summaries[i]) << i;
    EXPECT_EQ(icalrestriction_check(parsed.Calendar()), 1);
    EXPECT_THAT(parsed.Errors(), testing::IsEmpty());
}

TEST_F(CalendarSaverToStandardICSTest, UIDsAreUniqueInAFileAndTheSameWhenMadeAgain) {
    // The lunar calendar of every year in two modes, made twice an hour apart.
    auto now = FixedTime;
    // The clock reads now by reference, so moving the variable forward changes the stamps of the
    // files made afterwards.
    TMakeCalendarController controller([&] { return now; });
    const std::string first = FFolder / "first.ics";
    const std::string again = FFolder / "again.ics";
    const std::string korean = FFolder / "korean.ics";
    controller.MakeLunarCalendar(1881, 2100, lddt5, first, cffStandard);
    now += 1h;
    controller.MakeLunarCalendar(1881, 2100, lddt5, again, cffStandard);
    controller.MakeLunarCalendar(1881, 2100, lddtKor, korean, cffStandard);
    const auto uids = UIDsOf(first);
    const std::set<std::string> distinct(uids.begin(), uids.end());
    EXPECT_GT(uids.size(), 19000u);
    // A set drops duplicates, so equal sizes mean that no UID occurs twice.
    EXPECT_EQ(distinct.size(), uids.size());
    EXPECT_EQ(UIDsOf(again), uids);
    // Differing stamps prove that the second file was really made at another time, which gives the
    // equality of the UIDs its meaning.
    EXPECT_NE(ValuesOf(SplitLines(ReadBytes(again)), "DTSTAMP:"),
              ValuesOf(SplitLines(ReadBytes(first)), "DTSTAMP:"));
    // A leap month is told from its ordinary month; another mode is another calendar.
    EXPECT_TRUE(distinct.count("lunar-d5-2017-05-01@roruv.tolvane"));
    EXPECT_TRUE(distinct.count("lunar-d5-2017-05L-01@roruv.tolvane"));
    for (const auto& uid : UIDsOf(korean))
        ASSERT_FALSE(distinct.count(uid)) << uid;

    // An anniversary keeps its UIDs when its text changes or the date is left out; identifiers
    // that a UID cannot hold as they are still give distinct UIDs.
    auto list = ListWithIDs({"a b", "a%20b", "x,y;z\\", "보름"});
    for (int i = 0; i < 4; ++i)
        list->AppendData(static_cast<std::uint16_t>(i + 1), 1, "T");
    const std::string dated = FFolder / "dated.ics";
    const std::string edited = FFolder / "edited.ics";
    controller.MakeSpecifiedCalendar(2020, 2022, true, *list, dated, cffStandard);
    // Changes the titles through the list's own records, so the identifiers stay while the text
    // differs.
    for (int i = 0; i < 4; ++i)
        list->Get(i)->SetSummary("changed, " + std::to_string(i));
    controller.MakeSpecifiedCalendar(2020, 2022, false, *list, edited, cffStandard);
    const auto anniversaryUIDs = UIDsOf(dated);
    EXPECT_EQ(UIDsOf(edited), anniversaryUIDs);
    // Four records over three lunar years give twelve UIDs, all different.
    EXPECT_EQ(std::set<std::string>(anniversaryUIDs.begin(), anniversaryUIDs.end()).size(), 12u);
    EXPECT_THAT(std::vector<std::string>(anniversaryUIDs.begin(), anniversaryUIDs.begin() + 4),
                ElementsAre("anniversary-a%20b-2020@roruv.tolvane",
                            "anniversary-a%2520b-2020@roruv.tolvane",
                            "anniversary-x%2Cy%3Bz%5C-2020@roruv.tolvane",
                            "anniversary-%EB%B3%B4%EB%A6%84-2020@roruv.tolvane"));
}

TEST_F(CalendarSaverToStandardICSTest, RemindersComeAtNineInTheMorningTheDaysBefore) {
    auto list = ListWithIDs({"k", "l"});
    list->AppendData(8, 15, Anniversary);
    list->AppendData(12, 99, "B");
    TMakeCalendarController controller([] { return FixedTime; });
    const std::string path = FFolder / "reminders.ics";
    controller.MakeSpecifiedCalendar(2020, 2021, true, *list, path, cffStandard, {0, 1, 7});

    const auto lines = SplitLines(ReadBytes(path));
    // The offset runs from midnight at the start of the event. 09:00 on the day before is 15 hours
    // earlier, and seven days before is 6 days and 15 hours earlier. The file holds many other
    // lines, hence the superset.
    EXPECT_THAT(std::set<std::string>(lines.begin(), lines.end()),
                testing::IsSupersetOf({"TRIGGER:PT9H", "TRIGGER:-P0DT15H", "TRIGGER:-P6DT15H"}));
    TParsedCalendar parsed(path);
    ASSERT_NE(parsed.Calendar(), nullptr);
    const auto events = parsed.Events();
    ASSERT_EQ(events.size(), 4u);
    for (icalcomponent* event : events) {
        const std::string summary = icalcomponent_get_summary(event);
        SCOPED_TRACE(summary);
        const icaltimetype start = icalcomponent_get_dtstart(event);
        // The trigger's offset from the start of the all-day event, in seconds, and the day and
        // hour it comes at: 09:00 on the day itself, one day before and seven days before.
        struct TAlarm {
            int Offset;
            std::vector<int> Day;
            int Hour;
            bool operator==(const TAlarm&) const = default;
        };
        std::vector<TAlarm> alarms, expected;
        // The offsets come to 32400, -54000 and -572400 seconds. The day is worked out separately
        // through icaltime_adjust, which carries over month ends: one day before 2020-10-01 is
        // 2020-09-30.
        for (const int days : {0, 1, 7}) {
            icaltimetype day = start;
            icaltime_adjust(&day, -days, 0, 0, 0);
            expected.push_back(
                {days == 0 ? 9 * 3600 : -((days - 1) * 86400 + 15 * 3600), DateOf(day), 9});
        }
        for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
             alarm != nullptr;
             alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
            const icalproperty* action =
                icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(icalproperty_get_action(action), ICAL_ACTION_DISPLAY);
            EXPECT_EQ(std::string(icalcomponent_get_description(alarm)), summary);
            const icalproperty* trigger =
                icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
            ASSERT_NE(trigger, nullptr);
            const icaldurationtype offset = icalproperty_get_trigger(trigger).duration;
            icaltimetype at = start;
            // The start is a bare date. Clearing the flag makes it midnight of that day, so that
            // the trigger's hours count and the result has an hour to compare.
            at.is_date = 0;
            at = icaltime_add(at, offset);
            alarms.push_back({icaldurationtype_as_int(offset), DateOf(at), at.hour});
        }
        // Compares the order too: the alarms must stand in the file as the days were given, 0, 1,
        // 7.
        EXPECT_EQ(alarms, expected);
    }
    EXPECT_EQ(icalrestriction_check(parsed.Calendar()), 1);
    EXPECT_THAT(parsed.Errors(), testing::IsEmpty());

    // The phone form has no reminders: its bytes are those of a file made without them.
    const std::string phone = FFolder / "phone.ics";
    const std::string plain = FFolder / "plain.ics";
    controller.MakeSpecifiedCalendar(2020, 2021, true, *list, phone, cffPhone, {0, 1, 7});
    controller.MakeLunarCalendar(2020, 2020, lddt10, plain, cffPhone, {3});
    EXPECT_EQ(ReadBytes(phone).find("VALARM"), std::string::npos);
    EXPECT_EQ(ReadBytes(plain).find("VALARM"), std::string::npos);
}

TEST(ReminderTrigger, IsNineInTheMorningTheGivenDaysBefore) {
    EXPECT_EQ(ReminderTrigger(0), "PT9H");
    // Thirty days before at 09:00 is 29 whole days and 15 hours ahead of midnight. Day 0 has the
    // only positive offset of the two, as 09:00 comes after the start.
    EXPECT_EQ(ReminderTrigger(30), "-P29DT15H");
}

TEST(StandardICSText, EscapesAndReplacesWhatATextValueCannotHold) {
    struct TCase {
        std::string Text;
        std::string Escaped;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    // Each malformed byte gets a replacement of its own, so the four bytes of a too large code
    // give four. Control characters are replaced too, except the tab, which stays, and line
    // breaks, which become escapes. The last literal is split because A is a hex digit and would
    // otherwise join the escape before it.
    const TCase cases[] = {
        {"a,b;c\\d", "a\\,b\\;c\\\\d"},
        {"a\r\nb\nc\rd\r\r", "a\\nb\\nc\\nd\\n\\n"},
        {"tab\there", "tab\there"},
        {"\x01x\x7F", replacement + "x" + replacement},
        {"보름 \xC3\xA9 \xF0\x9F\x8E\x82", "보름 \xC3\xA9 \xF0\x9F\x8E\x82"},
        {"\xFF", replacement},                                     // not a lead byte
        {"\xC0\xAF", replacement + replacement},                   // overlong
        {"\xED\xA0\x80", replacement + replacement + replacement}, // a surrogate
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement}, // too big
        {"\xEC\x9C", replacement + replacement},                                     // cut short
        {"\xEC"
         "A,",
         replacement + "A\\,"}, // broken sequence
    };
    for (const auto& c : cases) {
        // Starting with text in the output shows that the function appends and leaves what was
        // there alone.
        std::string out = "kept";
        AppendEscapedText(out, c.Text);
        EXPECT_EQ(out, "kept" + c.Escaped) << testing::PrintToString(c.Text);
    }
}

} // namespace

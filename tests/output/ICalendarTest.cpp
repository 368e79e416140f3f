// The iCalendar unit read back: what a server may change without changing an event's meaning
// is ignored, everything else counts, and the facts the sync needs come out of folded text.

#include "ical/ICalendar.h"

#include <gtest/gtest.h>

namespace {

// Exercises writing and reading of iCalendar text against each other. Most texts come from
// TICalWriter, through OurEvent for an event without a record or EventWith for one that carries a
// record, and With then edits a single piece the way a server or another client might. The result
// goes to the comparison (SameCalendarObject, MeaningDigest) or to the readers (ReadFirstEvent,
// EventUID, ReadRecordProperties). The edits search for the writer's exact wording, so a change in
// how it spells a property has to be followed in the tables here.
const TReminderDays OneDay = {1};

// The stamp is fixed, so repeated calls give the same text. The title holds a semicolon and a
// comma, which iCalendar text must escape. OneDay yields the TRIGGER:-P0DT15H that the tests edit:
// 15 hours before midnight of the 17th is 09:00 on the 16th.
std::string OurEvent() {
    return TICalWriter().EventCalendar({"anniversary-abc-2024@roruv.tolvane",
                                        std::chrono::year{2024} / 9 / 17, "20240101T000000Z",
                                        "추석; 성묘, 차례", &OneDay});
}

// The text with one piece replaced.
std::string With(std::string AText, const std::string& AOld, const std::string& ANew) {
    // Only the first match is replaced, so AOld must be long enough to pick out the intended line.
    const std::size_t at = AText.find(AOld);
    // An ASSERT cannot be used in a function that returns a value. If the piece is missing, the
    // replace below throws std::out_of_range, so a stale pattern fails the test instead of
    // comparing unedited text.
    EXPECT_NE(at, std::string::npos) << AOld;
    return AText.replace(at, AOld.size(), ANew);
}

TEST(ICalendar, SameByMeaningIgnoresWhatServersChangeAndNothingElse) {
    const std::string ours = OurEvent();
    // The same event as servers and other programs give it back.
    std::string reordered = ours;
    const std::size_t summary = reordered.find("SUMMARY:");
    // The + 2 takes the line's own CR LF along. This moves one physical line, so the summary must
    // be short enough not to be folded.
    const std::string summaryLine =
        reordered.substr(summary, reordered.find("\r\n", summary) + 2 - summary);
    // Erase before inserting: the new copy goes in ahead of the old one and would make this offset
    // wrong.
    reordered.erase(summary, summaryLine.size());
    reordered = With(reordered, "BEGIN:VEVENT\r\n", "BEGIN:VEVENT\r\n" + summaryLine);
    std::string lf = ours;
    // Erasing one character at the match drops the CR and leaves the LF; the loop ends when no
    // pair is left.
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);

    // Each row differs from ours in one respect. The fold puts CR LF and a space inside the
    // summary, and unfolding must remove all three. An unknown X- property still counts as a
    // change, unlike a new stamp or sequence number.
    const struct {
        const char* Name;
        std::string Theirs;
        bool Same;
    } cases[] = {
        {"as written", ours, true},
        {"other stamps",
         With(With(ours, "DTSTAMP:20240101T000000Z", "DTSTAMP:20250505T101010Z"),
              "LAST-MODIFIED:20240101T000000Z", "LAST-MODIFIED:20250505T101010Z"),
         true},
        {"other product and sequence",
         With(With(ours, std::string(ICalProductID), "-//Radicale//NONSGML//EN"), "SEQUENCE:0",
              "SEQUENCE:3"),
         true},
        {"property order", reordered, true},
        {"line feeds alone", lf, true},
        {"folded elsewhere", With(ours, "SUMMARY:추석", "SUMMARY:추\r\n 석"), true},
        {"parameter case", With(ours, "DTSTART;VALUE=DATE:", "dtstart;value=date:"), true},
        {"alarm span another way", With(ours, "TRIGGER:-P0DT15H", "TRIGGER:-PT15H"), true},
        {"other summary", With(ours, "SUMMARY:추석", "SUMMARY:설날"), false},
        {"other day", With(ours, "DTSTART;VALUE=DATE:20240917", "DTSTART;VALUE=DATE:20240918"),
         false},
        {"alarm later", With(ours, "TRIGGER:-P0DT15H", "TRIGGER:-PT14H"), false},
        {"an added property", With(ours, "TRANSP:", "X-SERVER-STAMP:1\r\nTRANSP:"), false},
        {"alarm gone",
         With(With(With(With(ours, "BEGIN:VALARM\r\n", ""), "ACTION:DISPLAY\r\n", ""),
                   "TRIGGER:-P0DT15H\r\n", ""),
              "END:VALARM\r\n", ""),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SameCalendarObject(ours, c.Theirs), c.Same);
        // The digest must agree with the comparison in both directions: equal for a mere change of
        // stamp, different for a real edit.
        EXPECT_EQ(MeaningDigest(ours) == MeaningDigest(c.Theirs), c.Same);
    }
    // A day in a trigger counts as 24 hours, so -P1D and -PT24H are the same span.
    const std::string dayAsHours = With(ours, "TRIGGER:-P0DT15H", "TRIGGER:-P1D");
    EXPECT_TRUE(SameCalendarObject(dayAsHours, With(ours, "TRIGGER:-P0DT15H", "TRIGGER:-PT24H")));
}

TEST(ICalendar, AlarmSpansCompareByTheirLength) {
    // ATrigger starts right after the property name and brings its own colon, so a row can also
    // add parameters such as VALUE=DATE-TIME.
    const auto alarm = [](const std::string& ATrigger) {
        return "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
               "TRIGGER" +
               ATrigger + "\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    // Spans are compared as signed lengths down to the second: P1W is 7 days and PT540M is 9
    // hours, but one extra second or the opposite sign makes a difference. A bare P has no parts
    // and does not pass for zero, and a fixed date-time never equals a span.
    const struct {
        const char* Ours;
        const char* Theirs;
        bool Same;
    } cases[] = {
        {":-P0DT15H", ":-PT15H", true},
        {":-P6DT15H", ":-P6DT15H", true},
        {":P7D", ":P1W", true},
        {":PT9H", ":+PT9H", true},
        {":PT9H", ":PT540M", true},
        {":-PT15H", ":PT15H", false},
        {":PT9H", ":PT10H", false},
        {":-P1D", ":-P1DT0H1S", false},
        {":PT9H", ";VALUE=DATE-TIME:20200101T090000Z", false},
        {":P", ":PT0S", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameCalendarObject(alarm(c.Ours), alarm(c.Theirs)), c.Same)
            << c.Ours << " / " << c.Theirs;
}

TEST(ICalendar, TheFirstEventsFactsComeOutOfFoldedEscapedText) {
    // 121 characters, well over the 75 octets at which iCalendar lines are folded.
    const std::string longUID = "anniversary-" + std::string(90, 'x') + "-2024@roruv.tolvane";
    const std::string text =
        TICalWriter().EventCalendar({longUID, std::chrono::year{2024} / 2 / 9, "20240101T000000Z",
                                     "설날\n차례, 세배", nullptr});
    // Without a fold in the text, the UID check below would pass without testing unfolding.
    ASSERT_NE(text.find("\r\n "), std::string::npos) << "the UID is folded";
    const auto facts = ReadFirstEvent(text);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->UID, longUID);
    EXPECT_EQ(facts->Day, "2024-02-09");
    // The comma comes back unescaped, and the line break in the title is read as a space.
    EXPECT_EQ(facts->Summary, "설날 차례, 세배");

    // A time zone first, lower-case names, an alarm with a UID of its own: the event's UID.
    const std::string other = "BEGIN:VCALENDAR\nBEGIN:VTIMEZONE\nTZID:X\nEND:VTIMEZONE\n"
                              "begin:vevent\nBEGIN:VALARM\nUID:alarm\nEND:VALARM\nuid:the-one\n"
                              "DTSTART;TZID=X:20240301T090000\nEND:VEVENT\nEND:VCALENDAR\n";
    // The alarm's UID stands before the event's own, so taking the first UID after BEGIN:VEVENT
    // would give "alarm".
    EXPECT_EQ(EventUID(other), "the-one");
    // A start with a time gives just its date, as written.
    EXPECT_EQ(ReadFirstEvent(other)->Day, "2024-03-01");
    // In turn: no text, an event that never ends, a UID outside any component, and a component
    // that is not an event.
    for (const char* broken : {"", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\n", "UID:x\r\n",
                               "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:x\r\nEND:VTODO\r\n"})
        EXPECT_EQ(EventUID(broken), "") << broken;
}

} // namespace

namespace {

TSpecifiedData Person(const char* AID, std::uint16_t AMonth, std::uint16_t ADay, const char* AText,
                      bool ALeap, TAnniversaryKind AKind, std::uint16_t AYear, bool AEve,
                      bool AManAge) {
    TSpecifiedData record(AID, AMonth, ADay, AText, ALeap);
    record.SetKind(AKind);
    record.SetYear(AYear);
    record.SetEve(AEve);
    record.SetManAge(AManAge);
    return record;
}

// The title and the day are unrelated to ARecord, so what the tests read back as a record can only
// come from the record's own properties.
std::string EventWith(const TSpecifiedData& ARecord) {
    return TICalWriter().EventCalendar({"anniversary-x-2024@roruv.tolvane",
                                        std::chrono::year{2024} / 3 / 1,
                                        "20240101T000000Z",
                                        "title",
                                        nullptr,
                                        {},
                                        &ARecord});
}

TEST(ICalendarRecord, EveryFieldOfARecordTravelsInItsEventAndComesBackTheSame) {
    using enum TAnniversaryKind;
    // A 기일 that asks for the rites after the death, with its burial day.
    TSpecifiedData rites = Person("r", 8, 26, "할아버지 제사", false, Memorial, 2023, false, false);
    // Person takes neither the rites nor a burial day, so both are set afterwards.
    rites.SetRites(true);
    rites.SetBurial(MakeSolarDate(2023, 10, 13));
    // The rows cover an ID with punctuation, text with characters that need escaping, spaces at
    // both ends that must survive, and an ID of 90 characters that forces folding. Day 99 must
    // come back unchanged, although day 31 is refused further down.
    const TSpecifiedData records[] = {
        rites,
        Person("abc", 3, 12, "어머니 생신", false, Birthday, 1957, false, true),
        Person("x_y.z", 12, 99, "제사; 할아버지, \\ 큰댁", true, Memorial, 2001, true, false),
        Person("w", 1, 1, "  두 사람 결혼기념일  ", false, Wedding, 0, false, false),
        Person(std::string(90, 'k').c_str(), 6, 30, std::string(40, 'a').c_str(), false, None, 0,
               false, false),
    };
    for (const TSpecifiedData& record : records) {
        SCOPED_TRACE(record.ID());
        const std::string text = EventWith(record);
        const TEventRecord read = ReadRecordProperties(text);
        ASSERT_EQ(read.Kind, TEventRecord::rkGood) << read.Problem << "\n" << text;
        EXPECT_EQ(read.Record, record);
        // This is the stamp EventWith hands to the writer, not a field of the record.
        EXPECT_EQ(read.LastModified, "20240101T000000Z");
        EXPECT_EQ(ReadFirstEvent(text)->Summary, "title");
        // Unset keys are not written, as the anniversary file leaves them out.
        EXPECT_EQ(text.find("X-RORUV-RECORD-LEAP") != std::string::npos, record.IsLeapMonth());
        EXPECT_EQ(text.find("X-RORUV-RECORD-KIND") != std::string::npos, record.Kind() != None);
        EXPECT_EQ(text.find("X-RORUV-RECORD-RITES") != std::string::npos, record.IsRites());
    }
    // An event of an earlier version, or of a file, carries none.
    EXPECT_EQ(ReadRecordProperties(OurEvent()).Kind, TEventRecord::rkNone);
}

// A control character another client put into a record's text is read as a space, and the
// record says so; the rest of the text stays as it was.
TEST(ICalendarRecord, ControlCharactersInARecordsTextAreReadAsSpaces) {
    const std::string good =
        EventWith(Person("abc", 3, 12, "생신", false, TAnniversaryKind::None, 0, false, false));
    // The escaped \n becomes a line break only after unescaping, so the check must cover the
    // unescaped text. The bytes C2 85 are one control character, U+0085, and give one space. In
    // the escape sequence only the 1B byte is replaced; the printable [0m stays.
    const struct {
        const char* Text;
        const char* Read;
        bool Replaced;
    } cases[] = {
        {"X-RORUV-RECORD-TEXT:어머니 생신", "어머니 생신", false},
        {"X-RORUV-RECORD-TEXT:어머니\\n생신", "어머니 생신", true},
        {"X-RORUV-RECORD-TEXT:어머니\t생신\x1B[0m", "어머니 생신 [0m", true},
        {"X-RORUV-RECORD-TEXT:어머니\xC2\x85생신", "어머니 생신", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const TEventRecord read =
            ReadRecordProperties(With(good, "X-RORUV-RECORD-TEXT:생신", c.Text));
        ASSERT_EQ(read.Kind, TEventRecord::rkGood) << read.Problem;
        EXPECT_EQ(read.Record.Summary(), c.Read);
        EXPECT_EQ(read.TextReplaced, c.Replaced);
    }
}

TEST(ICalendarRecord, ARecordThatTheFileCannotHoldIsNamedNotRead) {
    // A birthday with its year and no eve: valid as it stands, so each failure below comes from
    // the row's edit.
    const std::string good = EventWith(
        Person("abc", 3, 12, "생신", false, TAnniversaryKind::Birthday, 1957, false, false));
    // Problem is the offending line as it was read, or the bare property name when the ID is
    // missing. Taking out the kind blames the year, which cannot stand without one. The lone B0
    // byte is not valid UTF-8, and a ] would end the [ID] section heading of the anniversary file
    // early.
    const struct {
        const char* Old;
        const char* New;
        const char* Problem;
    } cases[] = {
        {"X-RORUV-RECORD-MONTH:3", "X-RORUV-RECORD-MONTH:13", "X-RORUV-RECORD-MONTH:13"},
        {"X-RORUV-RECORD-DAY:12", "X-RORUV-RECORD-DAY:31", "X-RORUV-RECORD-DAY:31"},
        {"X-RORUV-RECORD-DAY:12", "X-RORUV-RECORD-DAY:abc", "X-RORUV-RECORD-DAY:abc"},
        {"X-RORUV-RECORD-KIND:birthday", "X-RORUV-RECORD-KIND:friend",
         "X-RORUV-RECORD-KIND:friend"},
        {"X-RORUV-RECORD-YEAR:1957", "X-RORUV-RECORD-YEAR:999", "X-RORUV-RECORD-YEAR:999"},
        {"X-RORUV-RECORD-KIND:birthday\r\n", "", "X-RORUV-RECORD-YEAR:1957"},
        {"X-RORUV-RECORD-TEXT:생신", "X-RORUV-RECORD-TEXT:생\xB0신",
         "X-RORUV-RECORD-TEXT:생\xB0신"},
        {"X-RORUV-RECORD-ID:abc\r\n", "", "X-RORUV-RECORD-ID:"},
        {"X-RORUV-RECORD-ID:abc", "X-RORUV-RECORD-ID:a]b", "X-RORUV-RECORD-ID:a]b"},
        {"X-RORUV-RECORD-MONTH:3\r\n", "X-RORUV-RECORD-MONTH:3\r\nX-RORUV-RECORD-EVE:1\r\n",
         "X-RORUV-RECORD-EVE:1"},
        // The rites and a burial day belong to a 기일 with its year only.
        {"X-RORUV-RECORD-MONTH:3\r\n", "X-RORUV-RECORD-MONTH:3\r\nX-RORUV-RECORD-RITES:1\r\n",
         "X-RORUV-RECORD-RITES:1"},
        {"X-RORUV-RECORD-MONTH:3\r\n",
         "X-RORUV-RECORD-MONTH:3\r\nX-RORUV-RECORD-BURIAL:2023-10-13\r\n",
         "X-RORUV-RECORD-BURIAL:2023-10-13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.New);
        const TEventRecord read = ReadRecordProperties(With(good, c.Old, c.New));
        // Bad, not rkNone: the event does carry a record, and the caller must be able to tell the
        // two apart.
        EXPECT_EQ(read.Kind, TEventRecord::rkBad);
        EXPECT_EQ(read.Problem, c.Problem);
    }
}

} // namespace

#pragma once

#include "anniversaries/SpecifiedData.h"
#include "generation/ReminderDays.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The program's events in the iCalendar text that calendar programs and servers read, written
// and read back in one place: the standard-form file holds many of them in one calendar, a
// server keeps each in a calendar of its own. UTF-8, CR LF after every line, lines longer than
// 75 octets folded, texts escaped.

// ---- Writing

// The calendar's product identifier, the same in every text the program writes.
inline constexpr std::string_view ICalProductID = "-//Tolvane//qzRoruvIradadodUzidudiro 1.0//KO";

// One all-day event: its day (DTEND is the day after), the UTC time it was made
// ("YYYYMMDDTHHMMSSZ", its DTSTAMP, CREATED and LAST-MODIFIED) and one display alarm per
// reminder day, titled with the summary. An empty description writes no DESCRIPTION line.
struct TICalEvent {
    std::string_view UID;
    std::chrono::year_month_day Day;
    std::string_view Stamp;
    std::string_view Summary;
    const TReminderDays* Reminders = nullptr;
    std::string_view Description = {};
    // The anniversary the event was made from, carried whole (AppendRecordProperties); none
    // in the files, which stay as calendar programs import them.
    const TSpecifiedData* Record = nullptr;
};

// Appends calendars and events to a text. It keeps one buffer for the long values, so that an
// event costs no allocation once the text has grown.
class TICalWriter {
public:
    // BEGIN:VCALENDAR, PRODID, VERSION and, when ACalendarName is not empty, X-WR-CALNAME. No
    // METHOD (publishing with one would need an ORGANIZER) and no time zone (all-day dates
    // refer to none).
    void AppendHeader(std::string& AOut, std::string_view ACalendarName);
    void AppendEvent(std::string& AOut, const TICalEvent& AEvent);
    static void AppendFooter(std::string& AOut);
    // A calendar that holds this one event and no name, as a server keeps it.
    std::string EventCalendar(const TICalEvent& AEvent);

private:
    std::string FValue;
};

// How an event writes one line break of a text: a backslash and an n.
inline constexpr std::string_view EscapedLineBreak = "\\n";

// The text with every line break (CR LF, CR or LF) written as EscapedLineBreak and nothing
// else changed, as the phone form writes its texts.
std::string EscapeLineBreaks(std::string_view AText);

// Appends a text value as iCalendar writes it: backslash, semicolon and comma behind a
// backslash, each line break (CR LF, CR or LF) as the two characters \n. What cannot stand in
// a text value becomes U+FFFD: bytes that are not UTF-8, one for each, and control characters
// other than the tab.
void AppendEscapedText(std::string& AOut, std::string_view AText);

// Appends one content line folded as iCalendar wants: no piece longer than 75 octets before
// its CR LF, every piece after the first starting with one space, and no cut inside a UTF-8
// character.
void AppendFoldedLine(std::string& AOut, std::string_view ALine);

// Appends a DATE value, "YYYYMMDD".
void AppendDate(std::string& AOut, const std::chrono::year_month_day& ADate);

// The TRIGGER value of a reminder ADays before an all-day event: relative to the event's
// start (midnight), "-P{N-1}DT15H" for N of 1 and up, "PT9H" on the day itself.
std::string ReminderTrigger(std::uint16_t ADays);

// Appends the content lines that carry an anniversary record in an event of its own, so that
// the record can be read back from any one of its events: X-RORUV-RECORD-ID, -MONTH, -DAY
// (99 for the last day of the month) and -TEXT always, -LEAP, -KIND, -YEAR, -EVE, -MAN-AGE,
// -RITES and -BURIAL only when set, each as the anniversary file writes the value; texts
// escaped and folded.
void AppendRecordProperties(std::string& AOut, const TSpecifiedData& ARecord);

// ---- Reading back (texts a server holds: outside input, read without trust)

// What the sync needs to know of the first event of a calendar text: its UID, its day as
// "YYYY-MM-DD" (empty when DTSTART is no date) and its summary, unescaped. Lines are unfolded,
// names compared without regard to case.
struct TICalEventFacts {
    std::string UID;
    std::string Day;
    std::string Summary;
};
std::optional<TICalEventFacts> ReadFirstEvent(std::string_view AText);

// The UID of the first event of a calendar text; empty when it has none.
std::string EventUID(std::string_view AText);

// Two texts are the same calendar object when they hold the same components with the same
// properties, whatever a server or another program changes without changing the meaning:
// property order, folding, line ends, the case of names and parameters, \N for \n, the stamps
// each writing renews (DTSTAMP, CREATED, LAST-MODIFIED), PRODID and SEQUENCE, and a TRIGGER or
// DURATION span written another way ("-P0DT15H" as "-PT15H", "-P1D" as "-PT24H").
bool SameCalendarObject(std::string_view AFirst, std::string_view ASecond);

// A digest of a text's meaning: the same for two texts that SameCalendarObject finds the same,
// and, short of a 128-bit collision, different otherwise. 32 hex digits.
std::string MeaningDigest(std::string_view AText);

// The anniversary record that the first event of a calendar text carries, read without trust:
// rkNone when the event carries none of its properties (an event of an earlier version, or of
// a server that drops them), rkBad when they are there but do not make a record the program
// keeps (no ID or text, month 13, day 31, an unknown kind, a year without a kind, a text that
// is not UTF-8); Problem then says which value. Control characters in the text (a line break,
// a tab) are read as spaces, and TextReplaced says so. LastModified is the event's
// LAST-MODIFIED as written ("YYYYMMDDTHHMMSSZ"), which orders two copies of one record.
struct TEventRecord {
    enum TKind { rkNone, rkBad, rkGood } Kind = rkNone;
    TSpecifiedData Record;
    std::string Problem;
    std::string LastModified;
    bool TextReplaced = false;
};
TEventRecord ReadRecordProperties(std::string_view AText);

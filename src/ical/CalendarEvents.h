#pragma once

#include "common/TextCodec.h"
#include "generation/CalendarData.h"
#include "generation/ReminderDays.h"
#include "ical/ICalendar.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

class TSpecifiedData;

// The calendar entries as iCalendar events: the day an event falls on, its UID and time
// stamps, and the lines of both file forms. The file writers put these lines into their files;
// the sync sends each event to a server as a calendar of its own.

// ---- What every event of an entry shares

// The day an entry's all-day event falls on and the day after it (its DTSTART and DTEND).
// Raises "Invalid argument to date encode" for a solar date that is not a real date.
struct TEventDays {
    std::chrono::year_month_day Start;
    std::chrono::year_month_day End;
};
TEventDays EventDaysOf(const TCalendarData& AData);

// "YYYYMMDD'T'HHNNSS" of a time as local wall-clock time, or with AUtc as UTC followed by Z.
// Entries made within one second share the text, so it is formatted once per second. Raises
// "Invalid argument to date encode" for a time whose year is not one of four digits.
class TTimeStampText {
public:
    const std::string& Of(std::chrono::system_clock::time_point ATime, bool AUtc);

private:
    std::time_t FSecond = -1;
    bool FUtc = false;
    std::string FText;
};

// ---- UIDs

// The domain-like part after the @ of every UID the program makes.
inline constexpr std::string_view StandardUIDDomain = "roruv.tolvane";

// Appends the UID of an entry: what it stands for, whatever it says. AEntryNumber, the entry's
// place among those written (from 1), counts only for an entry that knows no origin.
void AppendStandardUID(std::string& AOut, const TCalendarData& AData, std::uint32_t AEntryNumber);

// The anniversary identifier that the UID of one of its years or of one of its rites names;
// none for any other UID.
std::optional<std::string> AnniversaryIDOfUID(std::string_view AUID);

// ---- The phone form

// The phone form's lines are appended to AOut in AEncoding: UTF-16LE straight into a file's
// bytes, or the program's UTF-8.

// The phone form's calendar: PRODID, METHOD:PUBLISH and the Asia/Seoul time zone before the
// events, and the closing line after them.
void AppendPhoneHeader(std::string& AOut, TTextEncoding AEncoding = TTextEncoding::Utf8);
void AppendPhoneFooter(std::string& AOut, TTextEncoding AEncoding = TTextEncoding::Utf8);

// Appends the twelve lines of an entry's all-day event in the phone form: no UID and no
// alarm, the creation time ACreated (local time, "YYYYMMDDTHHMMSS") as CREATED and
// LAST-MODIFIED, an empty DESCRIPTION and LOCATION where the entry has none, and texts as
// stored but for their line breaks, written as \n. A text that is not UTF-8 keeps its bytes in
// UTF-8 and has U+FFFD for each of them in UTF-16LE.
void AppendPhoneEvent(std::string& AOut, const TCalendarData& AData, std::string_view ACreated,
                      TTextEncoding AEncoding = TTextEncoding::Utf8);

// ---- The standard form

// Writes entries as the standard form's events through the program's one iCalendar writer:
// each with its UID, its creation time in UTC as DTSTAMP, CREATED and LAST-MODIFIED, and one
// display alarm per reminder day, titled with the summary. It keeps its buffers, so that an
// event costs no allocation once they have grown.
class TStandardEventWriter {
public:
    explicit TStandardEventWriter(TReminderDays AReminders = {});

    // The calendar's header, named by ACalendarName when it is not empty.
    void AppendHeader(std::string& AOut, std::string_view ACalendarName) {
        FWriter.AppendHeader(AOut, ACalendarName);
    }
    // Appends an entry's event. AEntryNumber is its place among those written (from 1), for
    // the UID of an entry that knows no origin. ARecord, when given, is the anniversary the
    // event carries whole, as the sync sends it; the files carry none.
    void AppendEvent(std::string& AOut, const TCalendarData& AData, std::uint32_t AEntryNumber,
                     const TSpecifiedData* ARecord = nullptr);
    // The UID of the event appended last.
    const std::string& UID() const { return FUID; }

private:
    TReminderDays FReminders;
    TICalWriter FWriter;
    TTimeStampText FStamp;
    std::string FUID;
};

// An entry as a calendar server keeps it: a calendar that holds its one event and no name,
// as AppendEvent writes it, and that event's UID.
struct TEntryEventCalendar {
    std::string UID;
    std::string Text;
};
TEntryEventCalendar EntryEventCalendar(const TCalendarData& AData, std::uint32_t AEntryNumber,
                                       const TReminderDays& AReminders,
                                       const TSpecifiedData* ARecord = nullptr);

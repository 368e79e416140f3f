#pragma once

#include "output/CalendarDataSaver.h"
#include "output/CalendarReminders.h"

#include <cstdint>
#include <string>
#include <string_view>

// Writes entries as the iCalendar file that calendar programs and web calendars read: UTF-8
// without a byte-order mark, CR LF after every line, lines longer than 75 octets folded, texts
// escaped. The header names the calendar and holds no METHOD (publishing with one would need
// an ORGANIZER) and no time zone (all-day dates refer to none). Every event carries a UID that
// the same calendar made again repeats, so that importing it again updates the events instead
// of adding them twice, and a DTSTAMP; creation times are written in UTC. Each event carries one
// display alarm per reminder day, titled with the event's summary.
class TCalendarSaverToStandardICS : public TCalendarDataSaver {
public:
    TCalendarSaverToStandardICS(std::string APath, std::string ACalendarName,
                                TReminderDays AReminders = {});

    void BeginSave() override;
    void EndSave() override;
    void AddData(const TCalendarData& AData) override;

protected:
    // A writer whose calendar stays in memory (see TCalendarDataSaver). Without a calendar name
    // the header names no calendar.
    explicit TCalendarSaverToStandardICS(std::string ACalendarName, TReminderDays AReminders = {});

    // The UID of the event that AddData wrote last.
    const std::string& LastUID() const { return FLastUID; }

private:
    // Writes one content line, folded, each piece ending in CR LF.
    void WriteFoldedLine(std::string_view AText);
    void AppendUID(const TCalendarData& AData);

    std::string FCalendarName;
    TReminderDays FReminders;
    std::string FLine;  // the lines of one event, built before they are written together
    std::string FText;  // a text value once escaped
    std::string FValue; // an unfolded line
    std::string FLastUID;
    std::uint32_t FEntryCount = 0;
};

// The domain-like part after the @ of every UID the writer makes.
inline constexpr std::string_view StandardUIDDomain = "roruv.tolvane";

// Appends a text value as iCalendar writes it: backslash, semicolon and comma behind a
// backslash, each line break (CR LF, CR or LF) as the two characters \n. What cannot stand in
// a text value becomes U+FFFD: bytes that are not UTF-8, one for each, and control characters
// other than the tab.
void AppendEscapedText(std::string& AOut, std::string_view AText);

// Appends one content line folded as iCalendar wants: no piece longer than 75 octets before
// its CR LF, every piece after the first starting with one space, and no cut inside a UTF-8
// character.
void AppendFoldedLine(std::string& AOut, std::string_view ALine);

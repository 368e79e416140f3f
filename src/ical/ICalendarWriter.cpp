/*
 * Builds iCalendar text by appending to a string the caller owns, in a fixed order: header,
 * events, footer. A value that may be long is first put together as one logical line, escaped
 * where needed, and only then folded, while short ASCII lines go out directly. TICalWriter
 * overwrites one buffer for these logical lines, so two threads must not share a writer.
 * EventCalendar runs the whole sequence for a single event.
 */
#include "ical/ICalendar.h"

#include "anniversaries/AnniversaryCount.h"
#include "common/Decimal.h"
#include "common/TextCodec.h"
#include "common/UserText.h"

#include <fmt/format.h>

namespace {

constexpr std::size_t FoldWidth = 75;

} // namespace

// The year converts to int only, hence its second cast; a negative year would wrap to a huge
// unsigned number, so callers must not pass one. 2025-03-01 gives 20250301.
void AppendDate(std::string& AOut, const std::chrono::year_month_day& ADate) {
    AppendFixedDigits(AOut, static_cast<unsigned>(static_cast<int>(ADate.year())), 4);
    AppendFixedDigits(AOut, static_cast<unsigned>(ADate.month()), 2);
    AppendFixedDigits(AOut, static_cast<unsigned>(ADate.day()), 2);
}

std::string ReminderTrigger(std::uint16_t ADays) {
    // 09:00 on the day N days before: N - 1 whole days and 15 hours before midnight.
    if (ADays == 0)
        return "PT9H";
    // One day before gives "-P0DT15H", three days "-P2DT15H". DurationSeconds reads the first as
    // -54000 seconds, the same as "-PT15H", so a server that shortens the spelling does not make
    // the event look changed.
    return fmt::format("-P{0}DT15H", ADays - 1);
}

std::string EscapeLineBreaks(std::string_view AText) {
    std::string result;
    result.reserve(AText.size());
    for (std::size_t i = 0; i < AText.size();) {
        if (const std::size_t length = LineBreakAt(AText, i)) {
            result.append(EscapedLineBreak);
            i += length;
        } else {
            result.push_back(AText[i++]);
        }
    }
    return result;
}

void AppendEscapedText(std::string& AOut, std::string_view AText) {
    for (std::size_t i = 0; i < AText.size();) {
        const auto c = static_cast<unsigned char>(AText[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8CharLength(AText.substr(i));
            if (length == 0) {
                AOut.append(ReplacementUtf8);
                ++i;
            } else {
                AOut.append(AText.substr(i, length));
                i += length;
            }
            continue;
        }
        // Tested before the control characters below, which would otherwise turn CR and LF into
        // U+FFFD. CR LF counts as one break and gives one escape.
        if (const std::size_t length = LineBreakAt(AText, i)) {
            AOut.append(EscapedLineBreak);
            i += length;
            continue;
        }
        ++i;
        switch (c) {
        case '\\':
        case ';':
        case ',':
            AOut.push_back('\\');
            AOut.push_back(static_cast<char>(c));
            break;
        case '\t':
            AOut.push_back('\t');
            break;
        default:
            if (c < 0x20 || c == 0x7F)
                AOut.append(ReplacementUtf8);
            else
                AOut.push_back(static_cast<char>(c));
        }
    }
}

void AppendFoldedLine(std::string& AOut, std::string_view ALine) {
    // The first piece holds 75 octets; each later one a space and 74 more.
    std::size_t room = FoldWidth;
    // A line of 160 ASCII octets leaves as 75, then a space and 74, then a space and the last 11.
    // The loop condition also keeps ALine[cut] inside the line.
    while (ALine.size() > room) {
        std::size_t cut = room;
        // Step back to the start of the character that the cut would split.
        while (cut > 0 && (static_cast<unsigned char>(ALine[cut]) & 0xC0) == 0x80)
            --cut;
        // Without this a long run of continuation bytes would cut off nothing, and the loop would
        // never end.
        if (cut == 0) // not UTF-8 at all: cut where the width says
            cut = room;
        AOut.append(ALine.substr(0, cut));
        AOut.append("\r\n ");
        ALine.remove_prefix(cut);
        room = FoldWidth - 1;
    }
    AOut.append(ALine);
    AOut.append("\r\n");
}

void TICalWriter::AppendHeader(std::string& AOut, std::string_view ACalendarName) {
    AOut.append("BEGIN:VCALENDAR\r\nPRODID:").append(ICalProductID).append("\r\nVERSION:2.0\r\n");
    if (ACalendarName.empty())
        return;
    FValue.assign("X-WR-CALNAME:");
    AppendEscapedText(FValue, ACalendarName);
    AppendFoldedLine(AOut, FValue);
}

void TICalWriter::AppendFooter(std::string& AOut) {
    AOut.append("END:VCALENDAR\r\n");
}

void TICalWriter::AppendEvent(std::string& AOut, const TICalEvent& AEvent) {
    using namespace std::chrono;
    // Only the UID, the description and the summary can be long; the other lines are short ASCII
    // and need no folding.
    AOut.append("BEGIN:VEVENT\r\n");
    // The UID goes out unescaped, and ReadFirstEvent takes it back as it stands; a change on one
    // side alone would make the two differ.
    FValue.assign("UID:").append(AEvent.UID);
    AppendFoldedLine(AOut, FValue);
    AOut.append("DTSTAMP:").append(AEvent.Stamp);
    AOut.append("\r\nDTSTART;VALUE=DATE:");
    AppendDate(AOut, AEvent.Day);
    AOut.append("\r\nDTEND;VALUE=DATE:");
    // Going through sys_days carries the date over the end of a month or year: an event on
    // 2024-12-31 ends on 20250101.
    AppendDate(AOut, year_month_day{sys_days{AEvent.Day} + days{1}});
    AOut.append("\r\nCREATED:").append(AEvent.Stamp);
    AOut.append("\r\nLAST-MODIFIED:").append(AEvent.Stamp);
    AOut.append("\r\nSEQUENCE:0\r\nSTATUS:CONFIRMED\r\n");
    if (!AEvent.Description.empty()) {
        FValue.assign("DESCRIPTION:");
        AppendEscapedText(FValue, AEvent.Description);
        AppendFoldedLine(AOut, FValue);
    }
    FValue.assign("SUMMARY:");
    AppendEscapedText(FValue, AEvent.Summary);
    AppendFoldedLine(AOut, FValue);
    AOut.append("TRANSP:TRANSPARENT\r\n");
    // These belong to the event itself, so they stand outside the alarms: ReadRecordProperties
    // looks only at lines directly inside the event and would not see them within a VALARM.
    if (AEvent.Record != nullptr)
        AppendRecordProperties(AOut, *AEvent.Record);
    if (AEvent.Reminders != nullptr)
        for (const std::uint16_t days : *AEvent.Reminders) {
            AOut.append("BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:");
            AOut.append(ReminderTrigger(days));
            AOut.append("\r\n");
            FValue.assign("DESCRIPTION:");
            AppendEscapedText(FValue, AEvent.Summary);
            AppendFoldedLine(AOut, FValue);
            AOut.append("END:VALARM\r\n");
        }
    AOut.append("END:VEVENT\r\n");
}

void AppendRecordProperties(std::string& AOut, const TSpecifiedData& ARecord) {
    std::string line("X-RORUV-RECORD-ID:");
    AppendEscapedText(line, ARecord.ID());
    AppendFoldedLine(AOut, line);
    AOut.append("X-RORUV-RECORD-MONTH:").append(std::to_string(ARecord.Month()));
    AOut.append("\r\nX-RORUV-RECORD-DAY:").append(std::to_string(ARecord.Day())).append("\r\n");
    if (ARecord.IsLeapMonth())
        AOut.append("X-RORUV-RECORD-LEAP:1\r\n");
    line.assign("X-RORUV-RECORD-TEXT:");
    AppendEscapedText(line, ARecord.Summary());
    AppendFoldedLine(AOut, line);
    if (ARecord.Kind() != TAnniversaryKind::None) {
        AOut.append("X-RORUV-RECORD-KIND:").append(KindFileWord(ARecord.Kind())).append("\r\n");
        // Written only along with a kind, because ReadRecordProperties rejects a year without one.
        // A year of 0 means none and writes no line.
        if (ARecord.Year() != 0)
            AOut.append("X-RORUV-RECORD-YEAR:")
                .append(std::to_string(ARecord.Year()))
                .append("\r\n");
    }
    // The flags are written as the record holds them, without a look at its kind.
    // ReadRecordProperties accepts EVE only for a memorial and MAN-AGE only for a birthday, and
    // otherwise finds the whole record bad.
    if (ARecord.IsEve())
        AOut.append("X-RORUV-RECORD-EVE:1\r\n");
    if (ARecord.IsManAge())
        AOut.append("X-RORUV-RECORD-MAN-AGE:1\r\n");
    // The rites and the burial day travel with the record, so that a computer that takes the
    // record from the server keeps them.
    if (ARecord.IsRites())
        AOut.append("X-RORUV-RECORD-RITES:1\r\n");
    if (ARecord.Burial())
        AOut.append("X-RORUV-RECORD-BURIAL:").append(BurialText(*ARecord.Burial())).append("\r\n");
}

std::string TICalWriter::EventCalendar(const TICalEvent& AEvent) {
    std::string text;
    AppendHeader(text, {});
    AppendEvent(text, AEvent);
    AppendFooter(text);
    return text;
}

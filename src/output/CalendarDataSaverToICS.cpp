#include "output/CalendarDataSaverToICS.h"

#include "common/DebugTrace.h"
#include "common/Exception.h"
#include "common/UserText.h"
#include "generation/CalendarData.h"

namespace {

const char* const HeaderLines[] = {
    "BEGIN:VCALENDAR",
    "PRODID:-//Tolvane//qzRoruvIradadodUzidudiro 1.0//KO",
    "VERSION:2.0",
    "METHOD:PUBLISH",
    "BEGIN:VTIMEZONE",
    "TZID:Asia/Seoul",
    "X-LIC-LOCATION:Asia/Seoul",
    "BEGIN:STANDARD",
    "TZOFFSETFROM:+0900",
    "TZOFFSETTO:+0900",
    "TZNAME:KST",
    "DTSTART:19700101T000000Z",
    "END:STANDARD",
    "END:VTIMEZONE",
};

} // namespace

TCalendarSaverToICS::TCalendarSaverToICS(std::string APath)
    : TCalendarDataSaver(std::move(APath), TTextEncoding::Utf16LE) {}

TCalendarSaverToICS::~TCalendarSaverToICS() {
    DebugTrace("TCalendarSaverToICS.Destroy");
}

void TCalendarSaverToICS::BeginSave() {
    WriteBytes(Utf16LEBom.data(), Utf16LEBom.size());
    for (const char* line : HeaderLines)
        WriteLine(line);
}

void TCalendarSaverToICS::EndSave() {
    WriteLine("END:VCALENDAR");
}

void TCalendarSaverToICS::AddData(const TCalendarData& AData) {
    const TEventDays eventDays = EventDaysOf(AData);
    const std::string& created = FormatTimeStamp(AData.Created(), false);

    // The twelve lines go out together: the texts hold no line break once escaped.
    FLine.assign("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:");
    AppendDate(FLine, eventDays.Start);
    FLine.append("\r\nDTEND;VALUE=DATE:");
    AppendDate(FLine, eventDays.End);
    FLine.append("\r\nCREATED:").append(created);
    FLine.append("\r\nDESCRIPTION:");
    // Only a solar term has a description (its minute); the others' line stays empty.
    if (!AData.Description().empty())
        FLine.append(EscapeLineBreaks(AData.Description()));
    FLine.append("\r\nLAST-MODIFIED:").append(created);
    FLine.append("\r\nLOCATION:");
    FLine.append("\r\nSEQUENCE:0");
    FLine.append("\r\nSTATUS:CONFIRMED");
    FLine.append("\r\nSUMMARY:");
    const std::string_view summary = AData.Summary();
    // A summary fit for one line; everything else stays as stored.
    if (HasLineBreak(summary))
        FLine.append(EscapeLineBreaks(summary));
    else
        FLine.append(summary);
    FLine.append("\r\nTRANSP:TRANSPARENT");
    FLine.append("\r\nEND:VEVENT\r\n");
    WriteLines(FLine);
}

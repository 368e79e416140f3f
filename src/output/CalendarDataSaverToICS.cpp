#include "output/CalendarDataSaverToICS.h"

#include "common/Exception.h"
#include "generation/CalendarData.h"

#include <chrono>
#include <iostream>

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

void AppendDigits(std::string& AOut, unsigned AValue, int AWidth) {
    char digits[8];
    for (int i = AWidth - 1; i >= 0; --i, AValue /= 10)
        digits[i] = static_cast<char>('0' + AValue % 10);
    AOut.append(digits, AWidth);
}

// "YYYYMMDD".
void AppendDate(std::string& AOut, const std::chrono::year_month_day& ADate) {
    AppendDigits(AOut, static_cast<unsigned>(static_cast<int>(ADate.year())), 4);
    AppendDigits(AOut, static_cast<unsigned>(ADate.month()), 2);
    AppendDigits(AOut, static_cast<unsigned>(ADate.day()), 2);
}

} // namespace

std::string EscapeSummary(std::string_view ASummary) {
    std::string result;
    result.reserve(ASummary.size());
    for (std::size_t i = 0; i < ASummary.size(); ++i) {
        const char c = ASummary[i];
        if (c != '\r' && c != '\n') {
            result.push_back(c);
            continue;
        }
        if (c == '\r' && i + 1 < ASummary.size() && ASummary[i + 1] == '\n')
            ++i; // CR LF is one line break
        result.append("\\n");
    }
    return result;
}

TCalendarSaverToICS::TCalendarSaverToICS(std::string APath)
    : TCalendarDataSaver(std::move(APath)) {}

TCalendarSaverToICS::~TCalendarSaverToICS() {
    std::cerr << "TCalendarSaverToICS.Destroy\n";
}

void TCalendarSaverToICS::BeginSave() {
    WriteBytes("\xFF\xFE", 2);
    for (const char* line : HeaderLines)
        WriteLine(line);
}

void TCalendarSaverToICS::EndSave() {
    WriteLine("END:VCALENDAR");
}

void TCalendarSaverToICS::AddData(const TCalendarData& AData) {
    using namespace std::chrono;
    const TSolarDateRec& solar = AData.Solar();
    const year_month_day date{year{solar.Year}, month{solar.Month}, day{solar.Day}};
    if (!date.ok())
        throw Exception("Invalid argument to date encode");
    const year_month_day nextDay{sys_days{date} + days{1}};
    const std::string& created = FormatCreated(AData);

    // The twelve lines go out together: the summary holds no line break once escaped.
    FLine.assign("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:");
    AppendDate(FLine, date);
    FLine.append("\r\nDTEND;VALUE=DATE:");
    AppendDate(FLine, nextDay);
    FLine.append("\r\nCREATED:").append(created);
    FLine.append("\r\nDESCRIPTION:");
    FLine.append("\r\nLAST-MODIFIED:").append(created);
    FLine.append("\r\nLOCATION:");
    FLine.append("\r\nSEQUENCE:0");
    FLine.append("\r\nSTATUS:CONFIRMED");
    FLine.append("\r\nSUMMARY:");
    const std::string_view summary = AData.Summary();
    if (summary.find_first_of("\r\n") == std::string_view::npos)
        FLine.append(summary);
    else
        FLine.append(EscapeSummary(summary));
    FLine.append("\r\nTRANSP:TRANSPARENT");
    FLine.append("\r\nEND:VEVENT\r\n");
    WriteLines(FLine);
}

const std::string& TCalendarSaverToICS::FormatCreated(const TCalendarData& AData) {
    const std::time_t second = std::chrono::system_clock::to_time_t(AData.Created());
    if (second == FCreatedSecond && !FCreatedText.empty())
        return FCreatedText;
    std::tm local{};
    if (::localtime_r(&second, &local) == nullptr)
        throw Exception("Invalid argument to date encode");
    FCreatedText.clear();
    AppendDigits(FCreatedText, static_cast<unsigned>(local.tm_year + 1900), 4);
    AppendDigits(FCreatedText, static_cast<unsigned>(local.tm_mon + 1), 2);
    AppendDigits(FCreatedText, static_cast<unsigned>(local.tm_mday), 2);
    FCreatedText.push_back('T');
    AppendDigits(FCreatedText, static_cast<unsigned>(local.tm_hour), 2);
    AppendDigits(FCreatedText, static_cast<unsigned>(local.tm_min), 2);
    AppendDigits(FCreatedText, static_cast<unsigned>(local.tm_sec), 2);
    FCreatedSecond = second;
    return FCreatedText;
}

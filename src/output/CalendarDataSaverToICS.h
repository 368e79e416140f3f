#pragma once

#include "output/CalendarDataSaver.h"

#include <ctime>

// Writes entries as an iCalendar file: UTF-16LE with a byte-order mark, CR LF after every line,
// a fixed header with the Asia/Seoul time zone, one all-day event of twelve lines per entry and
// the closing line.
class TCalendarSaverToICS : public TCalendarDataSaver {
public:
    explicit TCalendarSaverToICS(std::string APath);
    ~TCalendarSaverToICS() override;

    void BeginSave() override;
    void EndSave() override;
    void AddData(const TCalendarData& AData) override;

private:
    // "YYYYMMDD'T'HHNNSS" of the entry's creation time in local wall-clock time. Entries made
    // within one second share the text, so it is formatted once per second.
    const std::string& FormatCreated(const TCalendarData& AData);

    std::string FLine;
    std::time_t FCreatedSecond = -1;
    std::string FCreatedText;
};

// A summary fit for one line: each line break (CR LF, CR or LF) becomes the two characters \n;
// everything else stays as stored.
std::string EscapeSummary(std::string_view ASummary);

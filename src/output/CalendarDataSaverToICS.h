#pragma once

#include "output/CalendarDataSaver.h"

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
    std::string FLine;
};

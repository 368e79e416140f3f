#pragma once

#include "ical/CalendarEvents.h"
#include "output/CalendarDataSaver.h"

// Writes entries as an iCalendar file in the phone form: UTF-16LE with a byte-order mark, the
// phone form's header and events (ical/CalendarEvents.h) and the closing line.
class TCalendarSaverToICS : public TCalendarDataSaver {
public:
    explicit TCalendarSaverToICS(std::string APath);
    ~TCalendarSaverToICS() override;

    void BeginSave() override;
    void EndSave() override;
    void AddData(const TCalendarData& AData) override;

private:
    TTimeStampText FCreated;
};

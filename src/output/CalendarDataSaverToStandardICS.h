#pragma once

#include "ical/CalendarEvents.h"
#include "output/CalendarDataSaver.h"

#include <cstdint>
#include <string>

// Writes entries as the iCalendar file that calendar programs and web calendars read: UTF-8,
// the standard form's events (ical/CalendarEvents.h) in a calendar that the header names. Every
// event carries a UID that the same calendar made again repeats, so that importing it again
// updates the events instead of adding them twice, and one display alarm per reminder day.
class TCalendarSaverToStandardICS : public TCalendarDataSaver {
public:
    TCalendarSaverToStandardICS(std::string APath, std::string ACalendarName,
                                TReminderDays AReminders = {});

    void BeginSave() override;
    void EndSave() override;
    void AddData(const TCalendarData& AData) override;

private:
    std::string FCalendarName;
    TStandardEventWriter FWriter;
    std::uint32_t FEntryCount = 0;
};

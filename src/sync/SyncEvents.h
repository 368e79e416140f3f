#pragma once

#include "anniversaries/SpecifiedData.h"
#include "conversion/CalendarCommons.h"
#include "generation/ReminderDays.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TCalendarMaker;
class TSpecifiedDataList;

// One event as a calendar server keeps it: a resource of its own that holds one calendar with
// that one event in the standard form. Its day ("YYYY-MM-DD") and summary name it to the user.
struct TSyncEvent {
    std::string UID;
    std::string Body;
    std::string Day;
    std::string Summary;
    // The anniversary it was made from, which it carries; none for the lunar calendar.
    std::optional<TSpecifiedData> Record;
};

// The events of the calendars that lunar-ics and anniversary-ics write in the standard form,
// one by one, from the same entries and event lines. The calendar's own name is left out: a
// server names the collection, not each event. Raise what the making calls raise; an empty
// anniversary list gives no events (all of that kind are then to go from the server). Each
// event carries the alarms of AReminders, as in a standard-form file. AWithTerms adds the
// 24 solar terms of each year, as lunar-ics --terms does. Each anniversary event carries the
// whole record it was made from.
std::vector<TSyncEvent> LunarSyncEvents(TCalendarMaker& AController,
                                        std::uint16_t AStartOfRange, std::uint16_t AEndOfRange,
                                        TLunarDaysDisplayType ADisplayType,
                                        const TReminderDays& AReminders = {},
                                        bool AWithTerms = false);
std::vector<TSyncEvent> AnniversarySyncEvents(TCalendarMaker& AController,
                                              std::uint16_t AStartOfRange,
                                              std::uint16_t AEndOfRange, bool ADispDate,
                                              const TSpecifiedDataList& ADataList,
                                              const TReminderDays& AReminders = {});

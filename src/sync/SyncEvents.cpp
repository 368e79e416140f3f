#include "sync/SyncEvents.h"

#include "anniversaries/SpecifiedData.h"
#include "common/Exception.h"
#include "generation/CalendarMaker.h"
#include "ical/CalendarEvents.h"

#include <fmt/chrono.h>
#include <map>

namespace {

// Each entry as an event of its own, with the UID and the text that the standard form gives
// it; ARecords, when given, the anniversaries the events carry, by ID.
TSyncEvent SyncEventOf(const TCalendarData& AData, std::uint32_t AEntryNumber,
                       const TReminderDays& AReminders,
                       const std::map<std::string, const TSpecifiedData*, std::less<>>& ARecords) {
    const TSpecifiedData* record = nullptr;
    if (AData.Origin() == ceoAnniversary || AData.Origin() == ceoRite)
        if (const auto it = ARecords.find(AData.AnniversaryID()); it != ARecords.end())
            record = it->second;
    TEntryEventCalendar calendar = EntryEventCalendar(AData, AEntryNumber, AReminders, record);
    TSyncEvent event;
    event.UID = std::move(calendar.UID);
    event.Body = std::move(calendar.Text);
    if (record != nullptr)
        event.Record = *record;
    event.Day = fmt::format("{:%F}", std::chrono::sys_days{EventDaysOf(AData).Start});
    event.Summary = AData.Summary();
    return event;
}

} // namespace

std::vector<TSyncEvent> LunarSyncEvents(TCalendarMaker& AController, std::uint16_t AStartOfRange,
                                        std::uint16_t AEndOfRange,
                                        TLunarDaysDisplayType ADisplayType,
                                        const TReminderDays& AReminders, bool AWithTerms) {
    std::vector<TSyncEvent> events;
    AController.ForEachLunarEntry(
        AStartOfRange, AEndOfRange, ADisplayType, AWithTerms, [&](const TCalendarData& AData) {
            events.push_back(
                SyncEventOf(AData, static_cast<std::uint32_t>(events.size() + 1), AReminders, {}));
        });
    return events;
}

std::vector<TSyncEvent> AnniversarySyncEvents(TCalendarMaker& AController,
                                              std::uint16_t AStartOfRange,
                                              std::uint16_t AEndOfRange, bool ADispDate,
                                              const TSpecifiedDataList& ADataList,
                                              const TReminderDays& AReminders) {
    if (ADataList.Count() == 0) {
        // Nothing to make, but the range is still checked as a calendar file's is.
        AController.CheckRange(AStartOfRange, AEndOfRange);
        return {};
    }
    std::map<std::string, const TSpecifiedData*, std::less<>> records; // by ID
    for (int i = 0; i < ADataList.Count(); ++i)
        records.emplace(ADataList.Get(i)->ID(), ADataList.Get(i));
    std::vector<TSyncEvent> events;
    try {
        AController.ForEachSpecifiedEntry(
            AStartOfRange, AEndOfRange, ADispDate, ADataList, [&](const TCalendarData& AData) {
                events.push_back(SyncEventOf(AData, static_cast<std::uint32_t>(events.size() + 1),
                                             AReminders, records));
            });
    } catch (const ENoCalendarData&) {
        // Records whose days all fall outside the years (one born in the last of them): no
        // event, as for an empty list, where a calendar file would have nothing to hold.
    }
    return events;
}

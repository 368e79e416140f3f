#include "sync/SyncEvents.h"

#include "anniversaries/SpecifiedData.h"
#include "common/Exception.h"
#include "generation/MakeCalendarController.h"
#include "output/CalendarDataSaverToStandardICS.h"

namespace {

// The standard writer, made to write each entry as a calendar of its own, in memory.
class TSyncEventCollector : public TCalendarSaverToStandardICS {
public:
    explicit TSyncEventCollector(const TReminderDays& AReminders)
        : TCalendarSaverToStandardICS(std::string(), AReminders) {}

    void BeginSave() override {}
    void EndSave() override {}
    void AddData(const TCalendarData& AData) override {
        TCalendarSaverToStandardICS::BeginSave();
        TCalendarSaverToStandardICS::AddData(AData);
        TCalendarSaverToStandardICS::EndSave();
        FEvents.push_back({LastUID(), TakeMemory()});
    }

    std::vector<TSyncEvent> FEvents;
};

} // namespace

std::vector<TSyncEvent> LunarSyncEvents(TMakeCalendarController& AController,
                                        std::uint16_t AStartOfRange, std::uint16_t AEndOfRange,
                                        TLunarDaysDisplayType ADisplayType,
                                        const TReminderDays& AReminders) {
    TSyncEventCollector collector(AReminders);
    AController.MakeLunarCalendar(AStartOfRange, AEndOfRange, ADisplayType, collector);
    return std::move(collector.FEvents);
}

std::vector<TSyncEvent> AnniversarySyncEvents(TMakeCalendarController& AController,
                                              std::uint16_t AStartOfRange,
                                              std::uint16_t AEndOfRange, bool ADispDate,
                                              const TSpecifiedDataList& ADataList,
                                              const TReminderDays& AReminders,
                                              TLeftOutAnniversaries* ALeftOut) {
    TSyncEventCollector collector(AReminders);
    if (ADataList.Count() == 0) {
        // Nothing to make, but the range is still checked as a calendar file's is.
        std::string message;
        if (!AController.SupportRangeYear(AStartOfRange, message) ||
            !AController.SupportRangeYear(AEndOfRange, message))
            throw Exception(message);
        return {};
    }
    TMakeCalendarResult made =
        AController.MakeSpecifiedCalendar(AStartOfRange, AEndOfRange, ADispDate, ADataList, collector);
    if (ALeftOut != nullptr)
        *ALeftOut = std::move(made.LeftOut);
    return std::move(collector.FEvents);
}

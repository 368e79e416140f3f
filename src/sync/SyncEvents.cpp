#include "sync/SyncEvents.h"

#include "anniversaries/SpecifiedData.h"
#include "common/Exception.h"
#include "generation/MakeCalendarController.h"
#include "output/CalendarDataSaverToStandardICS.h"

namespace {

// The standard writer, made to write each entry as a calendar of its own, in memory.
class TSyncEventCollector : public TCalendarSaverToStandardICS {
public:
    TSyncEventCollector() : TCalendarSaverToStandardICS(std::string()) {}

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
                                        TLunarDaysDisplayType ADisplayType) {
    TSyncEventCollector collector;
    AController.MakeLunarCalendar(AStartOfRange, AEndOfRange, ADisplayType, collector);
    return std::move(collector.FEvents);
}

std::vector<TSyncEvent> AnniversarySyncEvents(TMakeCalendarController& AController,
                                              std::uint16_t AStartOfRange,
                                              std::uint16_t AEndOfRange, bool ADispDate,
                                              const TSpecifiedDataList& ADataList) {
    TSyncEventCollector collector;
    if (ADataList.Count() == 0) {
        // Nothing to make, but the range is still checked as a calendar file's is.
        std::string message;
        if (!AController.SupportRangeYear(AStartOfRange, message) ||
            !AController.SupportRangeYear(AEndOfRange, message))
            throw Exception(message);
        return {};
    }
    AController.MakeSpecifiedCalendar(AStartOfRange, AEndOfRange, ADispDate, ADataList, collector);
    return std::move(collector.FEvents);
}

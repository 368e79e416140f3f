#include "cli/Roruv.h"

// The sync commands run in roruv-sync, the program installed beside roruv, unless this program
// runs them itself: roruv never loads libcurl. roruv-sync reads the password from the
// environment, ~/.netrc or the terminal, as roruv would.

namespace {

const char* const HelperName = "roruv-sync";
const char* const NoHelperMessage = "동기화 프로그램({0})을 실행할 수 없습니다: {1}";

int RunHelper(TRoruvContext& AContext, std::string_view ACommand) {
    return RunHelperProgram(AContext, HelperName, ACommand, NoHelperMessage);
}

} // namespace

int RunSyncAnniversaries(TRoruvContext& AContext) {
    if (AContext.Sync != nullptr)
        return AContext.Sync->SyncAnniversaries(AContext);
    return RunHelper(AContext, "sync anniversaries");
}

int RunSyncLunar(TRoruvContext& AContext) {
    if (AContext.Sync != nullptr)
        return AContext.Sync->SyncLunar(AContext);
    return RunHelper(AContext, "sync lunar");
}

int RunCalendars(TRoruvContext& AContext) {
    if (AContext.Sync != nullptr)
        return AContext.Sync->Calendars(AContext);
    return RunHelper(AContext, "calendars");
}

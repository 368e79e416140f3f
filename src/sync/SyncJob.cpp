#include "sync/SyncJob.h"

#include "anniversaries/SpecifiedDataController.h"
#include "common/Exception.h"
#include "generation/CalendarMaker.h"
#include "sync/AnniversarySync.h"
#include "sync/CalDAVCollection.h"

#include <filesystem>
#include <fmt/format.h>

namespace {

const char* const NoDataFolderMessage = "기념일 파일을 둘 폴더가 없습니다: {0}";

} // namespace

TSyncJob SyncJobOf(TCalendarMaker& AMaker, const TSyncRequest& ARequest,
                   const TSpecifiedDataList* AList) {
    AMaker.CheckRange(ARequest.From, ARequest.To);
    TSyncJob job;
    job.Request = ARequest;
    if (ARequest.Kind == sykLunar) {
        job.Title = TCalendarMaker::LunarCalendarTitle(ARequest.From, ARequest.To);
        job.Events = LunarSyncEvents(AMaker, ARequest.From, ARequest.To, ARequest.Mode,
                                     ARequest.Reminders, ARequest.WithTerms);
    } else {
        job.Title = TCalendarMaker::SpecifiedCalendarTitle(ARequest.From, ARequest.To);
        if (AList != nullptr)
            job.Events = AnniversarySyncEvents(AMaker, ARequest.From, ARequest.To,
                                               ARequest.WithDates, *AList, ARequest.Reminders);
    }
    return job;
}

TSyncResult RunSyncJob(const TSyncJob& AJob, const TSyncRequest& ARequest,
                       const TSyncHooks& AHooks) {
    TSyncRequest request = ARequest;
    // This computer's file, checked and read before anything is sent.
    const bool twoWay = request.Kind == sykAnniversaries && AJob.DataFile;
    std::optional<TSpecifiedDateController> local;
    TAnniversarySyncOptions options;
    if (twoWay) {
        const std::filesystem::path path = std::filesystem::absolute(AJob.DataFile->Path);
        std::error_code error;
        if (!AJob.DataFile->MakeFolder && !std::filesystem::is_directory(path.parent_path(), error))
            throw Exception(
                fmt::format(fmt::runtime(NoDataFolderMessage), path.parent_path().string()));
        options.From = request.From;
        options.To = request.To;
        options.WithDates = request.WithDates;
        options.Reminders = request.Reminders;
        options.DryRun = request.DryRun;
        options.ForceDelete = AJob.ForceDelete;
        options.NewFile = !std::filesystem::exists(path, error);
        local.emplace(*AJob.DataFile);
    }

    if (AHooks.Login)
        AHooks.Login(request.Server);
    TCalDAVClient client(request.Server);
    if (AHooks.Waiting)
        client.SetWaitListener(AHooks.Waiting);
    ResolveCalendar(client, request);
    if (twoWay) {
        TCalendarMaker maker;
        return SyncCalDAVAnniversaries(client, request.Server.User, *local, maker, options,
                                       AHooks.Observer);
    }
    return SyncCalDAVCalendar(client, request.Server.User, request.Kind, AJob.Events,
                              AHooks.Observer, request.DryRun);
}

std::vector<TDavCalendar> AccountCalendars(const TCalDAVOptions& AServer) {
    TCalDAVClient client(AServer);
    const TDiscovery discovery = Discover(client, AServer.Url);
    if (discovery.Itself)
        return {*discovery.Itself};
    return EventCalendars(discovery);
}

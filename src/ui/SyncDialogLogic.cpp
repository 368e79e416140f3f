#include "ui/SyncDialogLogic.h"

#include "generation/MakeCalendarController.h"
#include "sync/CalDAVClient.h"
#include "sync/SyncEvents.h"

#include <fmt/format.h>

namespace {

const char* const CaptionText = "{0} (일정 {1}개)";
const char* const NoUrlMessage = "서버 주소를 입력하세요.";
const char* const DoneMessage = "서버와 동기화를 완료하였습니다.";
const char* const CountsMessage = "추가 {0}개, 변경 {1}개, 삭제 {2}개, 그대로 {3}개";
const char* const NotRememberedMessage =
    "비밀번호를 기억하지 못했습니다. 데스크톱 키링을 쓸 수 없습니다: {0}";

} // namespace

TSyncJob AnniversarySyncJob(TMakeCalendarController& AController, std::uint16_t AStartOfRange,
                            std::uint16_t AEndOfRange, bool ADispDate,
                            const TSpecifiedDataList& ADataList,
                            const TReminderDays& AReminders) {
    TSyncJob job;
    job.Kind = sykAnniversaries;
    job.Title = TMakeCalendarController::SpecifiedCalendarTitle(AStartOfRange, AEndOfRange);
    job.Events = AnniversarySyncEvents(AController, AStartOfRange, AEndOfRange, ADispDate,
                                       ADataList, AReminders, &job.LeftOut);
    return job;
}

TSyncJob LunarSyncJob(TMakeCalendarController& AController, std::uint16_t AStartOfRange,
                      std::uint16_t AEndOfRange, TLunarDaysDisplayType ADisplayType,
                      const TReminderDays& AReminders) {
    TSyncJob job;
    job.Kind = sykLunar;
    job.Title = TMakeCalendarController::LunarCalendarTitle(AStartOfRange, AEndOfRange);
    job.Events = LunarSyncEvents(AController, AStartOfRange, AEndOfRange, ADisplayType, AReminders);
    return job;
}

std::string SyncJobCaption(const TSyncJob& AJob) {
    return fmt::format(fmt::runtime(CaptionText), AJob.Title, AJob.Events.size());
}

std::string SyncLoginProblem(const TSyncLogin& ALogin) {
    if (IsBlankText(ALogin.Url))
        return NoUrlMessage;
    return {};
}

TSyncResult RunSyncJob(const TSyncJob& AJob, const TSyncLogin& ALogin, TSyncObserver* AObserver) {
    TCalDAVOptions options;
    options.Url = ALogin.Url;
    options.User = ALogin.User;
    options.Password = ALogin.Password;
    TCalDAVClient client(options);
    return TCalendarSync(client, AJob.Kind, AObserver).Run(AJob.Events);
}

std::string SyncDoneNotice(const TSyncResult& AResult, const TLeftOutAnniversaries& ALeftOut,
                           const std::string& AKeyringProblem) {
    std::string text = AResult.Cancelled ? std::string(SyncCancelledMessage) : DoneMessage;
    text += "\r\n";
    text += fmt::format(fmt::runtime(CountsMessage), AResult.Counts.Created,
                        AResult.Counts.Updated, AResult.Counts.Deleted, AResult.Counts.Unchanged);
    if (!AResult.Conflicts.empty())
        text += "\r\n" + ConflictsMessage(AResult.Conflicts);
    if (!ALeftOut.empty())
        text += "\r\n" + LeftOutNotice(ALeftOut, "\r\n");
    if (!AKeyringProblem.empty())
        text += "\r\n" + AKeyringProblem;
    return text;
}

std::string PasswordNotRememberedMessage(const std::string& AReason) {
    return fmt::format(fmt::runtime(NotRememberedMessage), AReason);
}

std::string PasswordKeyOf(const std::string& AUrl, const std::string& AUser) {
    return "caldav " + AUser + " " + AUrl;
}

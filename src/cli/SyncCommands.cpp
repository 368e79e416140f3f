#include "cli/Roruv.h"

#include "anniversaries/Environment.h"
#include "making/MakeCalendarController.h"
#include "sync/Netrc.h"
#include "sync/SyncJob.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <iostream>
#include <termios.h>
#include <unistd.h>

// sync anniversaries and sync lunar: the same calendars as anniversary-ics and lunar-ics, kept
// in step with a CalDAV calendar instead of written to a file; calendars: the calendars of an
// account that take events.

namespace {

const char* const PasswordVariable = "RORUV_CALDAV_PASSWORD";
const char* const PasswordPrompt = "{0}@{1} 비밀번호: ";
const char* const ReadingText = "\r서버에서 읽는 중… {0}/{1}";
const char* const WritingText = "\r서버에 쓰는 중… {0}/{1}";
const char* const WaitingText = "\r서버가 바쁘다고 하여 {0}초 기다리는 중…";
const char* const ClearLine = "\r\033[K";

// Reads a line from the terminal with its echo off; nullopt when standard input is no terminal.
std::optional<std::string> PromptPassword(const TRoruvContext& AContext, const std::string& AUser,
                                          const std::string& AHost) {
    if (&AContext.In != &std::cin || ::isatty(STDIN_FILENO) == 0)
        return std::nullopt;
    AContext.Err << fmt::format(fmt::runtime(PasswordPrompt), AUser, AHost) << std::flush;
    termios saved{};
    const bool echoOff = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (echoOff) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string password;
    std::getline(std::cin, password);
    if (echoOff)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    AContext.Err << "\n";
    return password;
}

// The login: --user, the password from the environment, else ~/.netrc for the host (which may
// also give the user), else a prompt on the terminal. Without a user there is no login.
void FindLogin(const TRoruvContext& AContext, TCalDAVOptions& AOptions) {
    AOptions.User = AContext.Value("--user").value_or("");
    const std::string host = UrlHost(ServerUrl(AOptions.Url));
    if (const char* password = std::getenv(PasswordVariable); password != nullptr) {
        AOptions.Password = password;
        return;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && !host.empty()) {
        if (const auto login = NetrcLogin((std::filesystem::path(home) / ".netrc").string(), host,
                                          AOptions.User)) {
            if (AOptions.User.empty())
                AOptions.User = login->User;
            AOptions.Password = login->Password;
            return;
        }
    }
    if (!AOptions.User.empty())
        if (const auto password = PromptPassword(AContext, AOptions.User, host))
            AOptions.Password = *password;
}

// The server options of a command: --url, --cacert, --allow-http. The login comes later.
TCalDAVOptions ServerOptions(const TRoruvContext& AContext, std::string_view ACommand) {
    TCalDAVOptions options;
    options.Url = AContext.Value("--url").value_or("");
    if (options.Url.empty())
        throw TUsageError(fmt::format("{0}에는 --url URL이 필요합니다", ACommand));
    options.CACertFile = AContext.Value("--cacert").value_or("");
    options.AllowHttp = AContext.Has("--allow-http");
    return options;
}

// Reading and writing progress, and waits for a busy server, on one line of a terminal;
// nothing when standard error is not one.
class TTerminalProgress : public TSyncObserver {
public:
    explicit TTerminalProgress(const TRoruvContext& AContext)
        : FErr(AContext.Err), FOn(&AContext.Err == &std::cerr && ::isatty(STDERR_FILENO) != 0) {}
    ~TTerminalProgress() override { Clear(); }
    TTerminalProgress(const TTerminalProgress&) = delete;
    TTerminalProgress& operator=(const TTerminalProgress&) = delete;

    void Planned(const TSyncPlan&) override { FWriting = true; }
    void Progress(std::size_t ADone, std::size_t ATotal) override {
        Show(fmt::format(fmt::runtime(FWriting ? WritingText : ReadingText), ADone, ATotal));
    }
    void Waiting(long ASeconds) { Show(fmt::format(fmt::runtime(WaitingText), ASeconds)); }
    // Before anything else goes to standard error or output.
    void Clear() {
        if (FShown)
            FErr << ClearLine << std::flush;
        FShown = false;
    }

private:
    void Show(const std::string& AText) {
        if (!FOn)
            return;
        FErr << ClearLine << AText << std::flush;
        FShown = true;
    }

    std::ostream& FErr;
    bool FOn;
    bool FShown = false;
    bool FWriting = false;
};

TSyncRequest RequestOf(const TRoruvContext& AContext, TSyncKind AKind) {
    TSyncRequest request;
    request.Kind = AKind;
    request.From = ParseYear(AContext.Args.at(0));
    request.To = ParseYear(AContext.Args.at(1));
    request.Server = ServerOptions(AContext, "sync");
    request.Calendar = AContext.Value("--calendar").value_or("");
    request.Create = AContext.Value("--create").value_or("");
    if (AContext.Has("--calendar") && AContext.Has("--create"))
        throw TUsageError("sync에는 --calendar NAME과 --create NAME 중 하나만 줄 수 있습니다");
    if ((AContext.Has("--calendar") && request.Calendar.empty()) ||
        (AContext.Has("--create") && request.Create.empty()))
        throw TUsageError("달력 이름은 비워 둘 수 없습니다");
    // A server keeps the standard form.
    request.Reminders = ReminderOption(AContext, true);
    request.WithDates = !AContext.Has("--no-date");
    request.Mode = ParseMode(AContext.Value("--mode").value_or("kor"));
    request.WithTerms = AContext.Has("--terms");
    request.DryRun = AContext.Has("--dry-run");
    return request;
}

// Prints what a sync did: the lines about records on standard error, then the failed events,
// this computer's counts and the server's.
int Report(TRoruvContext& AContext, const TSyncResult& AResult) {
    for (const std::string& line : AResult.RecordLines)
        AContext.Err << line << "\n";
    for (const std::string& line : SyncReportLines(AResult))
        AContext.Out << line << "\n";
    if (AResult.Local)
        AContext.Out << LocalCountsLine(*AResult.Local) << "\n";
    AContext.Out << CountsLine(AResult.Counts) << "\n";
    return AResult.Failures.empty() ? ExitOk : ExitFailure;
}

// Runs the job: the login is read once everything local is checked, the progress shows on the
// terminal.
int Sync(TRoruvContext& AContext, const TSyncJob& AJob) {
    TTerminalProgress progress(AContext);
    TSyncHooks hooks;
    hooks.Login = [&](TCalDAVOptions& AServer) { FindLogin(AContext, AServer); };
    hooks.Observer = &progress;
    hooks.Waiting = [&](long ASeconds) { progress.Waiting(ASeconds); };
    const TSyncResult result = RunSyncJob(AJob, AJob.Request, hooks);
    progress.Clear();
    return Report(AContext, result);
}

int SyncAnniversariesInProcess(TRoruvContext& AContext) {
    TMakeCalendarController maker;
    // The events are made by the sync itself, from the records of both sides.
    TSyncJob job = SyncJobOf(maker, RequestOf(AContext, sykAnniversaries));
    job.DataFile = SpecifiedFilePlace(AContext.DataFile);
    job.ForceDelete = AContext.Has("--force-delete");
    return Sync(AContext, job);
}

int SyncLunarInProcess(TRoruvContext& AContext) {
    TMakeCalendarController maker;
    return Sync(AContext, SyncJobOf(maker, RequestOf(AContext, sykLunar)));
}

int CalendarsInProcess(TRoruvContext& AContext) {
    TCalDAVOptions options = ServerOptions(AContext, "calendars");
    FindLogin(AContext, options);
    bool listed = false;
    for (const TDavCalendar& calendar : AccountCalendars(options))
        if (calendar.TakesEvents) {
            AContext.Out << calendar.Url << "\t" << calendar.Name << "\n";
            listed = true;
        }
    // An empty listing is an answer, not a failure; the reason goes where a person sees it.
    if (!listed)
        AContext.Err << NoEventCalendarsMessage << " (sync --create NAME)\n";
    return ExitOk;
}

} // namespace

int RunRoruvWithSync(const std::vector<std::string>& AArgs, std::istream& AIn, std::ostream& AOut,
                     std::ostream& AErr) {
    static const TSyncCommands inProcess = {SyncAnniversariesInProcess, SyncLunarInProcess,
                                            CalendarsInProcess};
    return RunRoruv(AArgs, AIn, AOut, AErr, &inProcess);
}

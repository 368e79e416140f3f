#include "cli/Roruv.h"

#include "anniversaries/SpecifiedDataController.h"
#include "common/Exception.h"
#include "generation/MakeCalendarController.h"
#include "sync/CalDAVClient.h"
#include "sync/CalendarSync.h"
#include "sync/Netrc.h"
#include "sync/SyncError.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <iostream>
#include <termios.h>
#include <unistd.h>

// sync anniversaries and sync lunar: the same calendars as anniversary-ics and lunar-ics, kept
// in step with a CalDAV calendar instead of written to a file.

namespace {

const char* const PasswordVariable = "RORUV_CALDAV_PASSWORD";
const char* const PasswordPrompt = "{0}@{1} 비밀번호: ";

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
    const std::string host = UrlHost(AOptions.Url);
    if (const char* password = std::getenv(PasswordVariable); password != nullptr) {
        AOptions.Password = password;
        return;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && !host.empty()) {
        if (const auto login =
                NetrcLogin((std::filesystem::path(home) / ".netrc").string(), host, AOptions.User)) {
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

using TMakeEvents = std::function<std::vector<TSyncEvent>(
    TMakeCalendarController&, std::uint16_t, std::uint16_t, const TReminderDays&)>;

int Sync(TRoruvContext& AContext, TSyncKind AKind, const TMakeEvents& AMakeEvents) {
    const std::uint16_t from = ParseYear(AContext.Args.at(0));
    const std::uint16_t to = ParseYear(AContext.Args.at(1));
    TCalDAVOptions options;
    options.Url = AContext.Value("--url").value_or("");
    if (options.Url.empty())
        throw TUsageError("sync needs --url URL");
    options.CACertFile = AContext.Value("--cacert").value_or("");
    // A server keeps the standard form.
    const TReminderDays reminders = ReminderOption(AContext, true);

    // Everything local is made before anything is sent.
    TMakeCalendarController controller;
    controller.CheckRange(from, to);
    const std::vector<TSyncEvent> events = AMakeEvents(controller, from, to, reminders);
    FindLogin(AContext, options);

    TCalDAVClient client(options);
    const TSyncResult result =
        TCalendarSync(client, AKind).Run(events, AContext.Has("--dry-run"));
    AContext.Out << CountsLine(result.Counts) << "\n";
    if (result.Conflicts.empty())
        return ExitOk;
    AContext.Err << ConflictsMessage(result.Conflicts) << "\n";
    return ExitFailure;
}

} // namespace

int RunSyncAnniversaries(TRoruvContext& AContext) {
    return Sync(AContext, sykAnniversaries,
                [&](TMakeCalendarController& AController, std::uint16_t AFrom, std::uint16_t ATo,
                    const TReminderDays& AReminders) {
                    const auto anniversaries = OpenAnniversaries(AContext);
                    TLeftOutAnniversaries leftOut;
                    auto events = AnniversarySyncEvents(AController, AFrom, ATo,
                                                        !AContext.Has("--no-date"),
                                                        anniversaries->DataList(), AReminders,
                                                        &leftOut);
                    // Days 30 that their months lack, told as anniversary-ics tells them.
                    if (!leftOut.empty())
                        AContext.Err << LeftOutNotice(leftOut, "\n") << "\n";
                    return events;
                });
}

int RunSyncLunar(TRoruvContext& AContext) {
    const TLunarDaysDisplayType mode = ParseMode(AContext.Value("--mode").value_or("kor"));
    return Sync(AContext, sykLunar,
                [&](TMakeCalendarController& AController, std::uint16_t AFrom, std::uint16_t ATo,
                    const TReminderDays& AReminders) {
                    return LunarSyncEvents(AController, AFrom, ATo, mode, AReminders);
                });
}

#pragma once

#include "common/SpecifiedFilePlace.h"
#include "conversion/CalendarCommons.h"
#include "generation/ReminderDays.h"
#include "sync/CalendarSync.h"
#include "sync/Discovery.h"
#include "sync/SyncJob.h"
#include "sync/SyncRequest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TMakeCalendarController;
class TSpecifiedDataList;

// What the window's "서버와 동기화" dialog does, without a widget: the job of a page, with its
// events made on the window's thread before anything is sent, the request the dialog's fields
// make of it (the sync itself, sync/SyncJob's, runs on a worker thread), and the texts the
// dialog shows.

// The anniversary page's calendar (dated titles or not) and the lunar page's (its display
// type), for the years of the range fields, as roruv's sync would be asked for it (all but the
// server, which the dialog adds). Raise what making the calendar file raises: the range
// message, the converter's.
TSyncJob AnniversarySyncJob(TMakeCalendarController& AController, std::uint16_t AStartOfRange,
                            std::uint16_t AEndOfRange, bool ADispDate,
                            const TSpecifiedDataList& ADataList,
                            const TReminderDays& AReminders = {});
TSyncJob LunarSyncJob(TMakeCalendarController& AController, std::uint16_t AStartOfRange,
                      std::uint16_t AEndOfRange, TLunarDaysDisplayType ADisplayType,
                      const TReminderDays& AReminders = {}, bool AWithTerms = false);

// "음력 기념일 2025-2030 (일정 20개)": what the dialog syncs.
std::string SyncJobCaption(const TSyncJob& AJob);

// The server fields of the dialog.
struct TSyncLogin {
    std::string Url;
    std::string User;
    std::string Password;
    std::string CACertFile; // empty: the system's certificate authorities
};

// What is wrong with the fields before anything is sent (no address); empty when nothing is.
std::string SyncLoginProblem(const TSyncLogin& ALogin);

// The calendar chosen in the dialog: one found on the server (its address), or one to be made
// under a name; neither means the server address as typed, which must then be a calendar.
struct TCalendarChoice {
    std::string Url;
    std::string Create;
};

// The request the dialog sends, as roruv builds it from its options: the job's with the
// login, the calendar chosen and whether plain http:// may carry the password.
TSyncRequest SyncRequestOf(const TSyncJob& AJob, const TSyncLogin& ALogin,
                           const TCalendarChoice& ACalendar, bool AAllowHttp);

// The server to ask before the password goes there in the clear (plain http:// to another
// machine), as roruv refuses it without --allow-http: the host of the address that the login
// or the chosen calendar names; empty when there is no password or the address is safe.
std::string HttpConsentHost(const TSyncLogin& ALogin, const TCalendarChoice& ACalendar);

// The calendars that take events on the login's server, found from any address on it (the
// server's name will do). Raises ESyncError with its Korean message.
std::vector<TDavCalendar> FindCalendars(const TSyncLogin& ALogin, bool AAllowHttp);
// Makes a calendar of the name on the login's server, or finds the one of that name; its
// address. Raises ESyncError when the server refuses.
std::string CreateCalendar(const TSyncLogin& ALogin, bool AAllowHttp, const std::string& AName);

// The notice at the end: done (or stopped), for the anniversaries the lines about records and
// this computer's counts, the server's four counts, the conflicts, and a line when
// the password could not be remembered (AKeyringProblem, empty when it could).
std::string SyncDoneNotice(const TSyncResult& AResult, const std::string& AKeyringProblem);
// The line about a password that the keyring did not take, with the keyring's reason.
std::string PasswordNotRememberedMessage(const std::string& AReason);

// The name under which the desktop's keyring keeps the password of a login.
std::string PasswordKeyOf(const std::string& AUrl, const std::string& AUser);

// A CalDAV service the dialog offers (iCloud, Fastmail, 네이버 캘린더, ...), as the installed
// providers file describes it.
struct TCalDAVProvider {
    std::string Id;           // the file's section: "icloud"
    std::string Name;         // as listed: "네이버 캘린더"
    std::string Server;       // the address put into the dialog; HOST is the user's own server
    std::string UserHint;     // what the user name is: "Apple 계정 이메일"
    std::string PasswordHint; // where to make an app password, a line under the password
    std::string PasswordUrl;  // the page for it, when the service names one
};

// The name of the providers file among the program's data files.
inline constexpr const char* CalDAVProvidersFileName = "caldav-providers.ini";

// The providers of a providers file's text, in the file's order; a section without a name is
// skipped. The last one is always one for any other address ("기타 주소"), added when the file
// has none.
std::vector<TCalDAVProvider> ReadCalDAVProviders(const std::string& AText);
// The installed file's providers; without a readable file, only "기타 주소".
std::vector<TCalDAVProvider> InstalledCalDAVProviders();

// What choosing a provider puts into the dialog: the server address (empty leaves the field
// as it is), the part of it for the user to type over ("HOST", else empty), the user name's
// placeholder and the line under the password (with a link to the page, when there is one).
struct TProviderFields {
    std::string Server;
    std::string ToTypeOver;
    std::string UserPlaceholder;
    std::string HintHtml;
};
TProviderFields ProviderFields(const TCalDAVProvider& AProvider);

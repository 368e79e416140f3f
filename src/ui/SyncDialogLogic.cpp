/*
 * Turns the sync dialog's fields into jobs, requests and texts, keeping no state between calls. A
 * page's job comes first; SyncRequestOf later copies its request and adds the login and the chosen
 * calendar. The login reaches the server code through ServerOf alone, so searching, creating and
 * syncing use the same account settings. Permission for plain http is only passed along: the
 * caller asks HttpConsentHost first and hands the answer back as AAllowHttp. The provider
 * functions read an INI text into a list and turn one entry into what the dialog shows.
 */
#include "ui/SyncDialogLogic.h"

#include "common/InstalledDataFile.h"
#include "common/UserText.h"
#include "making/MakeCalendarController.h"
#include "sync/CalDAVClient.h"

// The providers file is UTF-8 and stays so: SimpleIni needs no converter of its own.
#define SI_NO_CONVERSION
// Debian's header keeps the template bodies behind this switch.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <algorithm>
#include <fmt/format.h>
#include <fstream>
#include <iterator>

namespace {

const char* const CaptionText = "{0} (일정 {1}개)";
const char* const NoUrlMessage = "서버 주소를 입력해 주세요.";
const char* const DoneMessage = "서버와 동기화를 완료하였습니다.";
const char* const NotRememberedMessage =
    "비밀번호를 기억하지 못했습니다. 데스크톱 키링을 쓸 수 없습니다: {0}";
// Doubles as the section name in the providers file and as the mark by which ReadCalDAVProviders
// recognises its last entry.
const char* const OtherProviderId = "other";
const char* const OtherProviderName = "기타 주소";
const char* const ServerPlaceholder = "HOST";

// Works byte by byte, which is enough for UTF-8: the bytes of a Korean letter never equal an ASCII
// character, so they pass unchanged. "A & B" becomes "A &amp; B". Escaping quotes as well makes
// the result fit inside a double-quoted attribute.
std::string HtmlEscaped(const std::string& AText) {
    std::string escaped;
    for (const char c : AText) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

TSyncJob AnniversarySyncJob(TMakeCalendarController& AController, std::uint16_t AStartOfRange,
                            std::uint16_t AEndOfRange, bool ADispDate,
                            const TSpecifiedDataList& ADataList, const TReminderDays& AReminders) {
    TSyncRequest request;
    request.Kind = sykAnniversaries;
    request.From = AStartOfRange;
    request.To = AEndOfRange;
    request.WithDates = ADispDate;
    request.Reminders = AReminders;
    // The list goes along by address; the lunar job has none to give.
    return SyncJobOf(AController, request, &ADataList);
}

TSyncJob LunarSyncJob(TMakeCalendarController& AController, std::uint16_t AStartOfRange,
                      std::uint16_t AEndOfRange, TLunarDaysDisplayType ADisplayType,
                      const TReminderDays& AReminders, bool AWithTerms) {
    TSyncRequest request;
    request.Kind = sykLunar;
    request.From = AStartOfRange;
    request.To = AEndOfRange;
    request.Mode = ADisplayType;
    request.Reminders = AReminders;
    request.WithTerms = AWithTerms;
    return SyncJobOf(AController, request);
}

std::string SyncJobCaption(const TSyncJob& AJob) {
    // The format is a plain pointer and no compile-time constant, hence fmt::runtime; a wrong
    // placeholder in it would show only as an exception at run time.
    return fmt::format(fmt::runtime(CaptionText), AJob.Title, AJob.Events.size());
}

std::string SyncLoginProblem(const TSyncLogin& ALogin) {
    // Only the address is required here; an empty user or password passes.
    if (IsBlankText(ALogin.Url))
        return NoUrlMessage;
    return {};
}

namespace {

TCalDAVOptions ServerOf(const TSyncLogin& ALogin, bool AAllowHttp) {
    TCalDAVOptions options;
    options.Url = ALogin.Url;
    options.User = ALogin.User;
    options.Password = ALogin.Password;
    options.CACertFile = ALogin.CACertFile;
    options.AllowHttp = AAllowHttp;
    return options;
}

} // namespace

TSyncRequest SyncRequestOf(const TSyncJob& AJob, const TSyncLogin& ALogin,
                           const TCalendarChoice& ACalendar, bool AAllowHttp) {
    TSyncRequest request = AJob.Request;
    request.Server = ServerOf(ALogin, AAllowHttp);
    // A found address replaces the typed one and wins over a name to create, so a choice with both
    // set creates nothing. With neither set, Create becomes empty and the typed address stays.
    if (!ACalendar.Url.empty())
        request.Server.Url = ACalendar.Url;
    else
        request.Create = ACalendar.Create;
    return request;
}

std::string HttpConsentHost(const TSyncLogin& ALogin, const TCalendarChoice& ACalendar) {
    // Picks the address by the same rule as SyncRequestOf, so the question concerns the host the
    // sync will use: a typed https address does not spare the question when the chosen calendar's
    // own address is plain http.
    const std::string url = ServerUrl(ACalendar.Url.empty() ? ALogin.Url : ACalendar.Url);
    if (ALogin.Password.empty() || !NeedsHttpConsent(url))
        return {};
    return UrlHost(url);
}

std::vector<TDavCalendar> FindCalendars(const TSyncLogin& ALogin, bool AAllowHttp) {
    return AccountCalendars(ServerOf(ALogin, AAllowHttp));
}

std::string CreateCalendar(const TSyncLogin& ALogin, bool AAllowHttp, const std::string& AName) {
    TSyncRequest request;
    // The server must be filled in before the client is built from it; the request's sync fields
    // keep their defaults.
    request.Server = ServerOf(ALogin, AAllowHttp);
    request.Create = AName;
    TCalDAVClient client(request.Server);
    return ResolveCalendar(client, request);
}

std::string SyncDoneNotice(const TSyncResult& AResult, const std::string& AKeyringProblem) {
    std::string text = AResult.Cancelled ? std::string(SyncCancelledMessage) : DoneMessage;
    text += "\r\n";
    for (const std::string& line : AResult.RecordLines)
        text += line + "\r\n";
    for (const std::string& line : SyncReportLines(AResult))
        text += line + "\r\n";
    // The "서버: " label appears only after local counts, to tell the two lines apart; without them
    // the server's counts stand alone.
    if (AResult.Local)
        text += KoreanLocalCountsLine(*AResult.Local) + "\r\n서버: ";
    text += KoreanCountsLine(AResult.Counts);
    if (!AKeyringProblem.empty())
        text += "\r\n" + AKeyringProblem;
    return text;
}

std::string PasswordNotRememberedMessage(const std::string& AReason) {
    return fmt::format(fmt::runtime(NotRememberedMessage), AReason);
}

// The key uses both strings exactly as given, so another spelling of the same address is another
// key. Changing this format would leave passwords already stored under the old one unfound.
std::string PasswordKeyOf(const std::string& AUrl, const std::string& AUser) {
    return "caldav " + AUser + " " + AUrl;
}

std::vector<TCalDAVProvider> ReadCalDAVProviders(const std::string& AText) {
    // The argument tells SimpleIni that the text is UTF-8.
    CSimpleIniA ini(true);
    std::vector<TCalDAVProvider> providers;
    // SimpleIni reports errors as negative values; a text it refuses skips to the fallback entry
    // below.
    if (ini.LoadData(AText) >= 0) {
        CSimpleIniA::TNamesDepend sections;
        ini.GetAllSections(sections);
        // GetAllSections does not promise the file's order, so the sections are sorted by their
        // load position.
        sections.sort(CSimpleIniA::Entry::LoadOrder());
        for (const auto& section : sections) {
            // The empty default matters: without it a missing key would give a null pointer, from
            // which no std::string may be made.
            const auto value = [&](const char* AKey) {
                return std::string(ini.GetValue(section.pItem, AKey, ""));
            };
            TCalDAVProvider provider{section.pItem,         value("Name"),
                                     value("Server"),       value("UserHint"),
                                     value("PasswordHint"), value("PasswordUrl")};
            // The "other" section is passed over here and added after the loop, wherever it
            // stands: sections other, a, b give a, b, other.
            if (IsBlankText(provider.Name) || provider.Id == OtherProviderId)
                continue;
            providers.push_back(std::move(provider));
        }
        // Called without a default, GetValue returns null when the section or its Name is missing;
        // the built-in name is then used below.
        if (const char* name = ini.GetValue(OtherProviderId, "Name"); name != nullptr)
            providers.push_back({OtherProviderId, name, "",
                                 ini.GetValue(OtherProviderId, "UserHint", ""),
                                 ini.GetValue(OtherProviderId, "PasswordHint", ""),
                                 ini.GetValue(OtherProviderId, "PasswordUrl", "")});
    }
    // Any address at all is always on offer, also without a file.
    if (providers.empty() || providers.back().Id != OtherProviderId)
        providers.push_back({OtherProviderId, OtherProviderName, "", "", "", ""});
    return providers;
}

std::vector<TCalDAVProvider> InstalledCalDAVProviders() {
    std::string text;
    if (const auto path = InstalledDataFile(CalDAVProvidersFileName)) {
        // A file that cannot be opened yields no characters, so the text stays empty as it does
        // without a path, and the list is just the fallback entry.
        std::ifstream in(*path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    return ReadCalDAVProviders(text);
}

TProviderFields ProviderFields(const TCalDAVProvider& AProvider) {
    TProviderFields fields;
    fields.Server = AProvider.Server;
    if (AProvider.Server.find(ServerPlaceholder) != std::string::npos)
        fields.ToTypeOver = ServerPlaceholder;
    fields.UserPlaceholder = AProvider.UserHint;
    // The hint is escaped before any markup is joined to it, so tags in the file show as plain
    // text.
    fields.HintHtml = HtmlEscaped(AProvider.PasswordHint);
    // Only a web address becomes a link: the file is data, not markup.
    if (AProvider.PasswordUrl.starts_with("https://")) {
        const std::string url = HtmlEscaped(AProvider.PasswordUrl);
        // The line break is put in only when a hint stands before the link; a provider with just
        // an address gets the link alone.
        fields.HintHtml +=
            (fields.HintHtml.empty() ? "" : "<br>") + ("<a href=\"" + url + "\">" + url + "</a>");
    }
    return fields;
}

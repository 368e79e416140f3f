/*
 * Carries out CalDAV requests for one calendar collection over a single libcurl handle and turns
 * the answers into resources, objects and write results. Listing and Propfind go through Follow,
 * which walks redirects itself; the other reports and the writes go through Send, which accepts
 * only paths on the collection's own server. Both end in SendTo, which waits out a busy server,
 * and then in Perform, which makes one HTTP exchange. Origin, path and Url change together in
 * SetCollection, and hrefs from answers are resolved against them, so a moved collection must be
 * set before its members are read. Transport failures and refused logins are raised as ESyncError,
 * while a refused write comes back as a TWriteResult.
 */
#include "sync/CalDAVClient.h"

#include "sync/DavAddress.h"
#include "sync/DavXml.h"
#include "sync/LoginPlace.h"
#include "sync/SyncError.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <ctime>
#include <curl/curl.h>
#include <fmt/format.h>
#include <mutex>
#include <set>
#include <thread>

namespace {

// The messages are format strings held in plain pointers, so they are formatted through
// fmt::runtime. A placeholder that does not fit its arguments shows up only when the message is
// built, not when the program is compiled.
const char* const NoConnectionMessage = "서버에 연결할 수 없습니다: {0}";
const char* const TimeoutMessage = "서버가 제때 응답하지 않았습니다: {0}";
const char* const CertificateMessage =
    "서버의 인증서를 확인할 수 없습니다: {0}\r\n({1})\r\n"
    "스스로 서명한 인증서라면 그 CA 인증서 파일을 지정해 주세요.";
const char* const CACertFileMessage = "CA 인증서 파일을 읽을 수 없습니다: {0}";
const char* const TransferMessage = "서버와 통신하지 못했습니다: {0}\r\n({1})";
const char* const TooLargeMessage = "서버의 응답이 너무 큽니다 ({0}바이트 초과). 읽지 않았습니다.";
const char* const LoginRefusedMessage =
    "로그인이 거부되었습니다 (HTTP {0}). 사용자 이름과 비밀번호를 확인해 주세요.";
const char* const NotFoundMessage = "캘린더를 찾을 수 없습니다 (HTTP 404): {0}";
const char* const StatusMessage = "서버가 요청을 거절했습니다 (HTTP {0}, {1} {2}).";
const char* const UidConflictMessage =
    "서버의 같은 캘린더에 UID가 같은 다른 일정이 있습니다 (HTTP 409): {0}";
const char* const RedirectLoopMessage =
    "서버가 같은 주소들 사이를 맴돌게 안내합니다 ({0}). 주소를 확인해 주세요.";
const char* const TooManyRedirectsMessage =
    "서버가 다른 주소로 너무 여러 번({0}번 넘게) 안내했습니다: {1}";
const char* const BusyMessage =
    "서버가 바쁘다며 나중에 다시 오라고 합니다 (HTTP {0}). 잠시 뒤에 다시 동기화해 주세요.";
const char* const NotCalendarMessage = "이 주소는 CalDAV 캘린더가 아닙니다: {0}";
const char* const BadETagMessage = "서버가 보낸 ETag가 올바르지 않습니다: {0}";
const char* const WriteRefusedMessage = "서버가 받지 않았습니다 (HTTP {0}).";
const char* const WriteRefusedDetailMessage = "서버가 받지 않았습니다 (HTTP {0}: {1}).";

// Redirects followed for one request; a longer chain is refused.
constexpr int MaxRedirects = 5;
// How long a server that says "busy, come back later" (429, 503 with Retry-After) is waited
// for: at most this for one answer, and this in a whole run.
constexpr long MaxWaitSeconds = 60;
constexpr long MaxWaitPerRunSeconds = 300;

// libcurl's global set-up has to come before the first easy handle and must not run in two threads
// at once; the once_flag lets several clients be constructed without arranging that among
// themselves.
void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the two callbacks share during one exchange. Body points into the answer being built, so
// the bytes land there without another copy. Perform fills this struct by position, so a field
// added or moved here has to be matched there.
struct TTransfer {
    std::string* Body;
    std::size_t Limit;
    bool TooLarge = false;
    std::string ETag;
    std::string Location;
    std::string RetryAfter;
    std::string ContentType;
};

// Taking fewer bytes than were offered makes libcurl stop with CURLE_WRITE_ERROR, which Perform
// reports as an answer that is too large. With a limit of 1000 and 900 bytes held, a block of 100
// still fits and one of 101 ends the transfer.
std::size_t WriteBody(char* AData, std::size_t ASize, std::size_t ACount, void* AUser) {
    auto& transfer = *static_cast<TTransfer*>(AUser);
    const std::size_t bytes = ASize * ACount;
    if (transfer.Body->size() + bytes > transfer.Limit) {
        transfer.TooLarge = true;
        return 0; // ends the transfer
    }
    transfer.Body->append(AData, bytes);
    return bytes;
}

// The headers the client reads: ETag, and Location, Retry-After and Content-Type, which it acts
// on itself (libcurl would put the login into a redirect's address).
std::size_t ReadHeader(char* AData, std::size_t ASize, std::size_t ACount, void* AUser) {
    auto& transfer = *static_cast<TTransfer*>(AUser);
    const std::size_t bytes = ASize * ACount;
    std::string_view line(AData, bytes);
    if (line.substr(0, 5) == "HTTP/") {
        // A new answer (after a 100 Continue, say): nothing of the one before counts.
        transfer.ETag.clear();
        transfer.Location.clear();
        transfer.RetryAfter.clear();
        transfer.ContentType.clear();
        return bytes;
    }
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        std::string name(line.substr(0, colon));
        // Header names are the same in any letter case, and HTTP/2 sends them in small letters, so
        // the name is lowered before it is compared.
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        // libcurl hands over the line with its line end, which would otherwise become part of the
        // ETag or the address.
        while (!value.empty() &&
               (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.remove_suffix(1);
        if (name == "etag")
            transfer.ETag = value;
        else if (name == "location")
            transfer.Location = value;
        else if (name == "retry-after")
            transfer.RetryAfter = value;
        else if (name == "content-type")
            transfer.ContentType = value;
    }
    // The full count is returned for headers of no interest too, as any other number would end the
    // transfer.
    return bytes;
}

// The seconds a Retry-After value asks for: a number of seconds or an HTTP date; nullopt for
// anything else.
std::optional<long> RetryAfterSeconds(const std::string& AValue) {
    if (AValue.empty())
        return std::nullopt;
    long seconds = 0;
    const auto [end, ec] = std::from_chars(AValue.data(), AValue.data() + AValue.size(), seconds);
    // The number counts only if it uses up the whole value: "120" gives 120 and "-5" gives
    // nullopt, while "Wed, 21 Oct 2015 07:28:00 GMT" does not parse as a number and is tried as a
    // date below.
    if (ec == std::errc() && end == AValue.data() + AValue.size())
        return seconds < 0 ? std::nullopt : std::optional<long>(seconds);
    const time_t when = curl_getdate(AValue.c_str(), nullptr);
    if (when < 0)
        return std::nullopt;
    // A date already past gives 0, which means to try again at once, rather than a negative wait.
    return std::max<long>(0, static_cast<long>(when - std::time(nullptr)));
}

// The first line of a plain answer, cut short, for the user to read; nothing of a markup page.
std::string AnswerExcerpt(std::string_view ABody) {
    constexpr std::size_t MaxExcerpt = 120;
    const std::size_t first = ABody.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || ABody[first] == '<')
        return {};
    // When the body has no line end, find_first_of gives npos, and the resulting huge length is
    // cut by substr to the rest of the body.
    std::string_view line = ABody.substr(first, ABody.find_first_of("\r\n", first) - first);
    if (line.size() > MaxExcerpt) {
        // Steps back from the limit to the start of a UTF-8 character, so none is split. If a
        // three-byte Hangul syllable fills bytes 119 to 121, byte 120 is a continuation byte, the
        // cut moves to 119 and the syllable is left out whole.
        std::size_t cut = MaxExcerpt;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        line = line.substr(0, cut);
    }
    std::string text;
    // Control characters are dropped, since this text from the server ends up in a message; bytes
    // from 0x80 up stay, as they belong to UTF-8 characters.
    for (const char c : line)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            text.push_back(c);
    return text;
}

CURL* Handle(void* ACurl) {
    return static_cast<CURL*>(ACurl);
}

} // namespace

// Accepts a quoted tag with or without the W/ prefix, including the empty tag of two quotes.
// Spaces, control characters and inner quotes are refused; since the tag is later pasted into an
// If-Match line, a line break in it would start another header.
bool IsValidETag(std::string_view ATag) {
    if (ATag.substr(0, 2) == "W/")
        ATag.remove_prefix(2);
    // The size is tested first because a lone quote is both the front and the back of its string.
    if (ATag.size() < 2 || ATag.front() != '"' || ATag.back() != '"')
        return false;
    for (const char c : ATag.substr(1, ATag.size() - 2)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x21 || b == '"' || b == 0x7F)
            return false;
    }
    return true;
}

// The order matters: SetCollection rewrites Url from its parts, and the named host must be known
// before the login check uses it. The handle comes last because the destructor does not run when a
// constructor throws, so an address refused earlier leaves no handle behind.
TCalDAVClient::TCalDAVClient(TCalDAVOptions AOptions) : FOptions(std::move(AOptions)) {
    InitialiseCurl();
    FOptions.Url = ServerUrl(FOptions.Url);
    SetCollection(FOptions.Url);
    FNamedHost = UrlHost(FOptions.Url);
    CheckLoginMayGo(FOptions.Url);
    FCurl = curl_easy_init();
    if (FCurl == nullptr)
        throw std::bad_alloc();
    SetFixedOptions();
}

void TCalDAVClient::SetFixedOptions() {
    // Set once for the handle's life rather than after a reset before each request, which
    // cost more instructions a request (bench/README.md).
    CURL* curl = Handle(FCurl);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl must not follow redirects by itself: Follow checks each new address before the login
    // is sent to it.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!FOptions.CACertFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, FOptions.CACertFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, FOptions.ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, FOptions.RequestTimeoutSeconds);
    // Together with the next option this gives up on a transfer that stays under one byte a second
    // for StalledSeconds, so a dead connection need not last until the whole request time is used
    // up.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, FOptions.StalledSeconds);
    // Refuses an answer by the length it announces, before its body is read. WriteBody keeps the
    // same limit for answers that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(FOptions.MaxAnswerBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "roruv-caldav");
    if (!FOptions.User.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, FOptions.User.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, FOptions.Password.c_str());
    }
    // Only the functions are fixed here. The data they write to belongs to a single request and is
    // set and cleared in Perform.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReadHeader);
}

TCalDAVClient::~TCalDAVClient() {
    curl_easy_cleanup(Handle(FCurl));
}

// The one place where origin, path and Url are set, so that they keep describing the same
// collection. FNamedHost is left as it was, so login checks after a move still measure against the
// host the client was constructed with.
void TCalDAVClient::SetCollection(const std::string& AUrl) {
    TCollectionAddress address = CollectionAddress(AUrl);
    FOrigin = std::move(address.Origin);
    FCollectionPath = std::move(address.Path);
    FOptions.Url = FOrigin + FCollectionPath;
}

std::string TCalDAVClient::HrefOf(std::string_view AName) const {
    return FCollectionPath + PercentEncodedName(AName);
}

// Gives the path as the server encoded it, which is what later requests send back. A path that
// cannot be decoded is refused here, and that is why callers may dereference DecodedPath of the
// result without testing it.
std::optional<std::string> TCalDAVClient::ResolvedPath(const std::string& AHref) const {
    // A server may answer with a full URL or a path; only one on this server counts.
    const auto url = UrlPartsOf(FOptions.Url, AHref);
    if (!url || url->Origin != FOrigin)
        return std::nullopt;
    const std::string& path = url->Path;
    if (!IsSafePath(path) || !DecodedPath(path))
        return std::nullopt;
    return path;
}

// The decoded name of a direct member. With the collection at "/cal/home/", "/cal/home/a%20b.ics"
// gives "a b.ics", while the collection itself, "/cal/other/x.ics" and "/cal/home/sub/x.ics" give
// nullopt.
std::optional<std::string> TCalDAVClient::MemberName(const std::string& AHref) const {
    // Compared decoded, as servers encode differently.
    const auto path = ResolvedPath(AHref);
    if (!path)
        return std::nullopt;
    const std::string decoded = *DecodedPath(*path);
    const std::string collection = DecodedPath(FCollectionPath).value_or(FCollectionPath);
    if (decoded.size() <= collection.size() ||
        decoded.compare(0, collection.size(), collection) != 0)
        return std::nullopt;
    std::string name = decoded.substr(collection.size());
    if (name.find('/') != std::string::npos)
        return std::nullopt;
    return name;
}

// Does not follow redirects: a 3xx answer goes back to the caller, which treats it like any other
// unexpected status. An edit or a report therefore cannot wander to an address that was not chosen
// as the collection.
TCalDAVClient::TAnswer TCalDAVClient::Send(const std::string& AMethod, const std::string& APath,
                                           const std::vector<std::string>& AHeaders,
                                           const std::string* ABody) {
    // Every request goes to the collection's own server, to a path that is ours or checked.
    if (!IsSafePath(APath) || APath.empty() || APath.front() != '/')
        throw UnreadableAddress(ESyncError::skAnswer, APath);
    return SendTo(AMethod, FOrigin + APath, AHeaders, ABody);
}

TCalDAVClient::TAnswer TCalDAVClient::SendTo(const std::string& AMethod, const std::string& AUrl,
                                             const std::vector<std::string>& AHeaders,
                                             const std::string* ABody) {
    // A busy server (429, 503) that says when to come back is waited for, within limits; it
    // has done nothing with the request, so the same request goes again.
    for (;;) {
        TAnswer answer = Perform(AMethod, AUrl, AHeaders, ABody);
        if (answer.Status != 429 && answer.Status != 503)
            return answer;
        // Without a readable Retry-After, or with one beyond either limit, the busy answer itself
        // is returned and the caller decides. FWaitedSeconds belongs to the client, so its
        // requests share one allowance: after 280 seconds waited, an answer asking for 30 is no
        // longer waited for.
        const auto seconds = RetryAfterSeconds(answer.RetryAfter);
        if (!seconds || *seconds > MaxWaitSeconds ||
            FWaitedSeconds + *seconds > MaxWaitPerRunSeconds)
            return answer;
        if (FWaitListener)
            FWaitListener(*seconds);
        std::this_thread::sleep_for(std::chrono::seconds(*seconds));
        // Counting from zero, a server that keeps answering "0" is asked again 301 times before
        // the total passes 300 and its answer is returned.
        FWaitedSeconds += std::max<long>(1, *seconds); // a "0" said forever still ends
    }
}

// Sends the same method, headers and body to each new address, where a browser might switch to
// GET, because a PROPFIND has to stay one. The answer's Url tells the caller where the chain
// ended.
TCalDAVClient::TAnswer TCalDAVClient::Follow(const std::string& AMethod, std::string AUrl,
                                             const std::vector<std::string>& AHeaders,
                                             const std::string* ABody) {
    std::set<std::string> seen = {AUrl};
    for (int hop = 0;; ++hop) {
        TAnswer answer = SendTo(AMethod, AUrl, AHeaders, ABody);
        answer.Url = AUrl;
        if (answer.Status < 300 || answer.Status >= 400 || answer.RedirectUrl.empty())
            return answer;
        // Hop 0 is the first request, so with a limit of 5 up to six requests are sent; a redirect
        // in the sixth answer is refused.
        if (hop == MaxRedirects)
            throw ESyncError(ESyncError::skHttp,
                             fmt::format(fmt::runtime(TooManyRedirectsMessage), MaxRedirects,
                                         answer.RedirectUrl),
                             answer.Status);
        // An address already asked would redirect the same way again, so the loop is named at once
        // instead of running up to the limit. The starting address is in the set from the
        // beginning.
        if (!seen.insert(answer.RedirectUrl).second)
            throw ESyncError(ESyncError::skHttp,
                             fmt::format(fmt::runtime(RedirectLoopMessage), answer.RedirectUrl),
                             answer.Status);
        // Checked before the next request, since the handle sends the user name and password with
        // every request it makes.
        CheckLoginMayGo(answer.RedirectUrl);
        AUrl = answer.RedirectUrl;
    }
}

// The leading :: picks the free function; without it the name would find this member. It is told
// whether there is a password, so the answer can depend on there being something to protect.
void TCalDAVClient::CheckLoginMayGo(const std::string& AUrl) const {
    ::CheckLoginMayGo(AUrl, FNamedHost, !FOptions.Password.empty(), FOptions.AllowHttp);
}

// One exchange, with no retry and no redirect. The handle is reused, so whatever differs between
// requests must be set here each time, or the last request's value would still apply.
TCalDAVClient::TAnswer TCalDAVClient::Perform(const std::string& AMethod, const std::string& AUrl,
                                              const std::vector<std::string>& AHeaders,
                                              const std::string* ABody) {
    CURL* curl = Handle(FCurl);
    const std::string& url = AUrl;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    TAnswer answer;
    TTransfer transfer{&answer.Body, FOptions.MaxAnswerBytes, false, {}, {}, {}, {}};
    // Both callbacks get a pointer to a local of this call, which is why it is taken off the
    // handle again after the transfer.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);

    curl_slist* headers = nullptr;
    for (const std::string& header : AHeaders)
        headers = curl_slist_append(headers, header.c_str());
    headers = curl_slist_append(headers, "Expect:"); // no wait for 100-continue before a body
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl does not copy the body, so the string must live until the transfer is over. Its size
    // is given explicitly, so it is not measured up to a zero byte.
    if (ABody != nullptr) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, ABody->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ABody->size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L); // no body, whatever the last request sent
    }
    // Changes only the method word: PUT, REPORT or PROPFIND with a body travels as a POST under
    // another name. For GET the null clears the word left by an earlier request.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, AMethod != "GET" ? AMethod.c_str() : nullptr);

    // Counts exchanges rather than calls: a retry after a wait and each redirect add one more.
    ++FRequestCounts[AMethod];
    const CURLcode result = curl_easy_perform(curl);
    // Nothing of this request stays pointed at by the handle once it is gone.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
    // Released once the handle has let go of the list and before the error branch below can throw.
    curl_slist_free_all(headers);

    if (result != CURLE_OK) {
        const std::string reason = curl_easy_strerror(result);
        const auto parsed = UrlPartsOf(url);
        const std::string origin = parsed ? parsed->Origin : url;
        switch (result) {
        // A write error comes from WriteBody refusing a block, and the other code from the
        // announced length, so both mean the same limit was passed.
        case CURLE_WRITE_ERROR:
        case CURLE_FILESIZE_EXCEEDED:
            throw ESyncError(ESyncError::skAnswer,
                             fmt::format(fmt::runtime(TooLargeMessage), FOptions.MaxAnswerBytes));
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            throw ESyncError(ESyncError::skConnection,
                             fmt::format(fmt::runtime(NoConnectionMessage), origin));
        case CURLE_OPERATION_TIMEDOUT:
            throw ESyncError(ESyncError::skConnection,
                             fmt::format(fmt::runtime(TimeoutMessage), origin));
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CONNECT_ERROR:
            throw ESyncError(ESyncError::skConnection,
                             fmt::format(fmt::runtime(CertificateMessage), origin, reason));
        case CURLE_SSL_CACERT_BADFILE:
            throw ESyncError(ESyncError::skUsage,
                             fmt::format(fmt::runtime(CACertFileMessage), FOptions.CACertFile));
        default:
            throw ESyncError(ESyncError::skConnection,
                             fmt::format(fmt::runtime(TransferMessage), origin, reason));
        }
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.Status);
    // RedirectUrl is set only for a 3xx answer that names a place; Follow takes an empty one as
    // nothing to follow.
    if (answer.Status >= 300 && answer.Status < 400 && !transfer.Location.empty()) {
        // Resolved here, against an address without the login, so none gets into it.
        answer.RedirectUrl = ResolvedUrl(url, transfer.Location);
        if (answer.RedirectUrl.empty())
            throw UnreadableAddress(ESyncError::skAnswer, transfer.Location);
    }
    answer.ETag = std::move(transfer.ETag);
    answer.RetryAfter = std::move(transfer.RetryAfter);
    answer.ContentType = std::move(transfer.ContentType);
    return answer;
}

// Every path ends in a throw. Callers count on that: after calling it for a status other than 207,
// ListCalendar and MultiGet go straight on to parse the body as a multistatus.
void TCalDAVClient::FailStatus(const std::string& AMethod, const TAnswer& AAnswer) const {
    const long status = AAnswer.Status;
    if (status == 401 || status == 403)
        throw ESyncError(ESyncError::skLogin,
                         fmt::format(fmt::runtime(LoginRefusedMessage), status), status);
    if (status == 429 || status == 503)
        throw ESyncError(ESyncError::skHttp, fmt::format(fmt::runtime(BusyMessage), status),
                         status);
    if (status == 404 && AMethod == "PROPFIND")
        throw ESyncError(ESyncError::skHttp,
                         fmt::format(fmt::runtime(NotFoundMessage), FOptions.Url), status);
    if (status == 409)
        throw ESyncError(ESyncError::skHttp, fmt::format(fmt::runtime(UidConflictMessage), AMethod),
                         status);
    throw ESyncError(ESyncError::skHttp,
                     fmt::format(fmt::runtime(StatusMessage), status, AMethod, FOptions.Url),
                     status);
}

// Leaves the client's collection as it is, so it can be used to look around a server. Only a
// refused login or a busy server is raised; another status, such as 404, is returned with no
// responses for the caller to judge.
TCalDAVClient::TPropfindResult TCalDAVClient::Propfind(const std::string& AUrl, int ADepth,
                                                       const std::string& ABody) {
    CheckLoginMayGo(AUrl);
    const std::vector<std::string> headers = {"Depth: " + std::to_string(ADepth),
                                              "Content-Type: application/xml; charset=utf-8"};
    const TAnswer answer = Follow("PROPFIND", AUrl, headers, &ABody);
    if (answer.Status == 401 || answer.Status == 403 || answer.Status == 429 ||
        answer.Status == 503)
        FailStatus("PROPFIND", answer);
    TPropfindResult result{answer.Url, answer.Status, answer.ContentType, {}};
    if (answer.Status == 207)
        result.Responses = ParseMultistatus(answer.Body);
    return result;
}

// Returns the status, 403 and redirects included, so the caller can tell why no calendar was made.
// Only 401 and a server still busy are raised.
long TCalDAVClient::MakeCalendar(const std::string& AUrl, const std::string& ABody) {
    CheckLoginMayGo(AUrl);
    const TAnswer answer =
        SendTo("MKCALENDAR", AUrl, {"Content-Type: application/xml; charset=utf-8"}, &ABody);
    if (answer.Status == 401 || answer.Status == 429 || answer.Status == 503)
        FailStatus("MKCALENDAR", answer);
    return answer.Status;
}

// Checked first, so a refused address leaves the present collection in place.
void TCalDAVClient::SetCalendarUrl(const std::string& AUrl) {
    CheckLoginMayGo(AUrl);
    SetCollection(AUrl);
}

std::vector<TDavResource> TCalDAVClient::ListCalendar(std::string* ASyncToken) {
    const std::string body = PropfindBody();
    const std::vector<std::string> headers = {"Depth: 1",
                                              "Content-Type: application/xml; charset=utf-8"};
    // Moved (a missing slash, say): the collection is where the server said.
    const TAnswer answer = Follow("PROPFIND", FOrigin + FCollectionPath, headers, &body);
    // Must happen before the answer is read: its hrefs lie under the new address, and against the
    // old path they would all be dropped as foreign.
    if (answer.Url != FOrigin + FCollectionPath)
        SetCollection(answer.Url);
    if (answer.Status != 207)
        FailStatus("PROPFIND", answer);

    std::vector<TDavResource> members;
    bool calendar = false;
    const std::string collection = DecodedPath(FCollectionPath).value_or(FCollectionPath);
    for (const TDavResponse& response : ParseMultistatus(answer.Body)) {
        // Anything outside the collection, on this server or another, is left alone.
        const auto path = ResolvedPath(response.Href);
        if (!path)
            continue;
        const std::string decoded = *DecodedPath(*path);
        // Servers name the collection with or without its last slash, so "/cal/home" counts as
        // "/cal/home/". This entry says whether it is a calendar and may bring the sync token; the
        // caller's token is left untouched when there is none.
        if (decoded == collection || decoded + "/" == collection) {
            calendar = calendar || response.IsCalendar;
            if (ASyncToken != nullptr && response.SyncToken)
                *ASyncToken = *response.SyncToken;
            continue;
        }
        // Collections inside this one are passed over. A member without an ETag is still listed,
        // with an empty one, which Put and Delete would refuse as a condition.
        if (!response.IsCollection && MemberName(*path))
            members.push_back({*path, response.ETag.value_or("")});
    }
    // An empty calendar passes and gives an empty list; the error is for a collection whose own
    // entry is missing or does not call itself a calendar.
    if (!calendar)
        throw ESyncError(ESyncError::skAnswer,
                         fmt::format(fmt::runtime(NotCalendarMessage), FOptions.Url));
    return members;
}

// The objects come in the server's order, and an href the server leaves out of its answer is
// absent rather than marked as not found, so results are to be matched by Href and not by
// position.
std::vector<TDavObject> TCalDAVClient::MultiGet(const std::vector<std::string>& AHrefs) {
    const std::string body = MultigetBody(AHrefs);
    const TAnswer answer =
        Send("REPORT", FCollectionPath,
             {"Depth: 1", "Content-Type: application/xml; charset=utf-8"}, &body);
    if (answer.Status != 207)
        FailStatus("REPORT", answer);
    std::vector<TDavObject> objects;
    for (const TDavResponse& response : ParseMultistatus(answer.Body)) {
        const auto path = ResolvedPath(response.Href);
        if (!path || !MemberName(*path))
            continue; // not a member of this collection: nothing we asked for
        TDavObject object;
        object.Href = *path;
        // An entry without calendar data counts as not found even if its status is good, so Data
        // is meaningful only when Found is set.
        object.Found = response.Status != 404 && response.CalendarData.has_value();
        object.ETag = response.ETag.value_or("");
        object.Data = response.CalendarData.value_or("");
        objects.push_back(std::move(object));
    }
    return objects;
}

// Sorts an answer into outcomes for one item and failures that end the run. A 403 stays with the
// item here, although FailStatus would call it a refused login: a server may forbid one write and
// take the next.
TWriteResult TCalDAVClient::WriteResult(const std::string& AMethod, const TAnswer& AAnswer) const {
    const long status = AAnswer.Status;
    // A refused login, or a server still busy after the waiting allowed, ends the run.
    if (status == 401 || status == 429 || status == 503)
        FailStatus(AMethod, AAnswer);
    if (status == 412)
        return TWriteResult::Of(TWriteResult::wcPreconditionFailed);
    if (status == 404)
        return TWriteResult::Of(TWriteResult::wcNotFound);
    std::string detail;
    // Zero stands for success from here on. A 207 is in the 2xx range and so starts as a success
    // until its body says otherwise.
    long failed = status < 200 || status >= 300 ? status : 0;
    if (status == 207) {
        // A multistatus answer to a write says per resource what became of it: any error in
        // it is this write's failure (Xandikos answers a UID taken elsewhere so).
        try {
            for (const TDavResponse& response : ParseMultistatus(AAnswer.Body))
                if (response.Status >= 300 || !response.Error.empty()) {
                    // A resource may report an error condition without an error status of its own;
                    // the 207 is then kept as the number shown, so that failed does not stay zero.
                    failed = response.Status >= 300 ? response.Status : status;
                    detail = response.Error;
                    break;
                }
        } catch (const ESyncError&) {
            // An unreadable multistatus leaves the fate of the write unknown, so it is reported as
            // a failure and not as done.
            failed = status;
        }
    } else if (failed != 0) {
        // The named DAV condition is preferred, and the first line of a plain text answer is used
        // only when there is none.
        detail = DavErrorCondition(AAnswer.Body);
        if (detail.empty())
            detail = AnswerExcerpt(AAnswer.Body);
    }
    // The write is done even if the server sent no usable ETag. An empty string then tells the
    // caller so, instead of a malformed tag that the next Put or Delete would raise on.
    if (failed == 0)
        return TWriteResult::Done(IsValidETag(AAnswer.ETag) ? AAnswer.ETag : std::string());
    return TWriteResult::Failed(
        fmt::format(fmt::runtime(detail.empty() ? WriteRefusedMessage : WriteRefusedDetailMessage),
                    failed, detail));
}

// Each write carries a condition. With a tag it replaces only the version the caller knew; without
// one, "If-None-Match: *" lets it only create. Either way an event that is there in another state
// answers 412, which becomes wcPreconditionFailed. An empty string is not the same as nullopt: it
// fails the tag check and raises.
TWriteResult TCalDAVClient::Put(const std::string& AHref, const std::string& ABody,
                                const std::optional<std::string>& AIfMatch) {
    if (AIfMatch && !IsValidETag(*AIfMatch))
        throw ESyncError(ESyncError::skAnswer, fmt::format(fmt::runtime(BadETagMessage), AHref));
    std::vector<std::string> headers = {"Content-Type: text/calendar; charset=utf-8"};
    headers.push_back(AIfMatch ? "If-Match: " + *AIfMatch : "If-None-Match: *");
    return WriteResult("PUT", Send("PUT", AHref, headers, &ABody));
}

// A tag is required, so a version the caller has not seen is not deleted. A 404 comes back as
// wcNotFound, leaving the caller to decide whether an event already gone is good enough.
TWriteResult TCalDAVClient::Delete(const std::string& AHref, const std::string& AIfMatch) {
    if (!IsValidETag(AIfMatch))
        throw ESyncError(ESyncError::skAnswer, fmt::format(fmt::runtime(BadETagMessage), AHref));
    return WriteResult("DELETE", Send("DELETE", AHref, {"If-Match: " + AIfMatch}, nullptr));
}

// Gives nullopt whenever the answer cannot serve as a complete set of changes, and raises for 401
// or a transport failure. Other statuses, 403 and a busy server among them, also give nullopt,
// since servers may refuse an outdated token with an error status.
std::optional<TCollectionChanges> TCalDAVClient::ChangesSince(const std::string& AToken) {
    const std::string body = SyncCollectionBody(AToken);
    const TAnswer answer =
        Send("REPORT", FCollectionPath,
             {"Depth: 0", "Content-Type: application/xml; charset=utf-8"}, &body);
    if (answer.Status == 401)
        FailStatus("REPORT", answer);
    if (answer.Status != 207)
        return std::nullopt; // no such report here, or a token it no longer knows
    TCollectionChanges changes;
    const std::string collection = DecodedPath(FCollectionPath).value_or(FCollectionPath);
    for (const TDavResponse& response : ParseMultistatus(answer.Body, &changes.SyncToken)) {
        const auto path = ResolvedPath(response.Href);
        if (!path)
            continue;
        // A partial list is discarded whole: taken as complete, it would make the changes left out
        // look like no change.
        if (!MemberName(*path)) {
            // The collection itself with 507: more changes than one answer holds.
            if (response.Status == 507)
                return std::nullopt;
            continue;
        }
        // In this report a 404 on a member means it was deleted since the token; other members
        // that are not collections count as new or changed.
        if (response.Status == 404)
            changes.Removed.push_back(*path);
        else if (!response.IsCollection)
            changes.Changed.push_back({*path, response.ETag.value_or("")});
    }
    // Without a new token there would be no point to continue from next time, so the changes are
    // not handed out.
    if (changes.SyncToken.empty())
        return std::nullopt;
    return changes;
}

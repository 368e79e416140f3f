#include "sync/LoginPlace.h"

#include "sync/DavAddress.h"
#include "sync/SyncError.h"

#include <cctype>
#include <fmt/format.h>
#include <libpsl.h>

namespace {

const char* const OtherHostMessage =
    "서버가 다른 서버({0})로 안내했지만, 로그인 정보를 그 서버로 보낼 수 없어 이동하지 않았습니다.";
const char* const PlainHttpMessage =
    "http:// 주소로는 비밀번호가 암호화되지 않은 채 전달됩니다: {0}\r\n"
    "https:// 주소를 쓰거나, 이 서버로 보내도 된다면 따로 허락해 주세요 (roruv: --allow-http).";

// The part of a host name that one owner registers ("icloud.com" of "p12-caldav.icloud.com");
// empty for an address, a bare suffix or a name the list does not know.
std::string RegistrableDomain(const std::string& AHost) {
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest != nullptr ? latest : psl_builtin();
    }();
    if (list == nullptr || AHost.empty() || AHost.front() == '[')
        return {};
    std::string lower = AHost;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const char* domain = psl_registrable_domain(list, lower.c_str());
    return domain != nullptr ? domain : "";
}

} // namespace

bool NeedsHttpConsent(const std::string& AUrl) {
    const auto parts = UrlPartsOf(ServerUrl(AUrl));
    return parts && parts->Scheme == "http" && !IsThisMachine(parts->Host);
}

void CheckLoginMayGo(const std::string& AUrl, const std::string& ANamedHost, bool APassword,
                     bool AAllowHttp) {
    const TUrlParts url = HttpUrlParts(AUrl);
    if (url.Scheme == "http" && APassword && !AAllowHttp && !IsThisMachine(url.Host))
        throw ESyncError(ESyncError::skUsage, fmt::format(fmt::runtime(PlainHttpMessage), AUrl));
    if (url.Host == ANamedHost)
        return;
    // Another host of the same owner, and only over https.
    const std::string domain = RegistrableDomain(url.Host);
    if (url.Scheme == "https" && !domain.empty() && domain == RegistrableDomain(ANamedHost))
        return;
    throw ESyncError(ESyncError::skHttp, fmt::format(fmt::runtime(OtherHostMessage), url.Host));
}

#include "sync/DavAddress.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <curl/curl.h>
#include <fmt/format.h>
#include <new>

namespace {

const char* const NotHttpMessage = "주소는 http:// 또는 https:// 로 시작해야 합니다: {0}";
const char* const BadUrlMessage = "주소를 읽을 수 없습니다: {0}";
const char* const LoginInUrlMessage =
    "주소에 사용자 이름이나 비밀번호를 넣지 마세요. 사용자 이름은 따로 입력해 주세요.";

// A parsed URL, freed with its scope.
class TUrl {
public:
    TUrl() : FHandle(curl_url()) {
        if (FHandle == nullptr)
            throw std::bad_alloc();
    }
    ~TUrl() { curl_url_cleanup(FHandle); }
    TUrl(const TUrl&) = delete;
    TUrl& operator=(const TUrl&) = delete;

    bool Set(CURLUPart APart, const std::string& AValue, unsigned AFlags = 0) {
        return curl_url_set(FHandle, APart, AValue.c_str(), AFlags) == CURLUE_OK;
    }
    void Clear(CURLUPart APart) { curl_url_set(FHandle, APart, nullptr, 0); }
    std::optional<std::string> Get(CURLUPart APart, unsigned AFlags = 0) const {
        char* value = nullptr;
        if (curl_url_get(FHandle, APart, &value, AFlags) != CURLUE_OK)
            return std::nullopt;
        std::string text = value;
        curl_free(value);
        return text;
    }

private:
    CURLU* FHandle;
};

TUrlParts PartsOf(const TUrl& AUrl) {
    TUrlParts parts;
    parts.Scheme = AUrl.Get(CURLUPART_SCHEME).value_or("");
    parts.Host = AUrl.Get(CURLUPART_HOST).value_or("");
    parts.Origin = parts.Scheme + "://" + parts.Host;
    // The default port left out, so that "https://host:443" and "https://host" are one origin.
    if (const auto port = AUrl.Get(CURLUPART_PORT, CURLU_NO_DEFAULT_PORT))
        parts.Origin += ":" + *port;
    parts.Path = AUrl.Get(CURLUPART_PATH).value_or("");
    parts.HasLogin = AUrl.Get(CURLUPART_USER) || AUrl.Get(CURLUPART_PASSWORD);
    return parts;
}

// The characters a path segment may hold as they are; all others are percent-encoded.
bool IsPathChar(unsigned char AChar) {
    return (AChar >= 'A' && AChar <= 'Z') || (AChar >= 'a' && AChar <= 'z') ||
           (AChar >= '0' && AChar <= '9') || AChar == '-' || AChar == '.' || AChar == '_' ||
           AChar == '~' || AChar == '@';
}

int HexValue(char AChar) {
    if (AChar >= '0' && AChar <= '9')
        return AChar - '0';
    if (AChar >= 'A' && AChar <= 'F')
        return AChar - 'A' + 10;
    if (AChar >= 'a' && AChar <= 'f')
        return AChar - 'a' + 10;
    return -1;
}

} // namespace

std::string ServerUrl(const std::string& AText) {
    if (AText.find("://") != std::string::npos || AText.empty())
        return AText;
    return "https://" + AText; // a bare host name: the server's secure address
}

bool IsThisMachine(std::string_view AHost) {
    // Addresses are parsed, not compared as text: a name that merely begins like one
    // ("127.0.0.1.evil.test") belongs to whoever owns that name.
    const auto lower = [](char AChar) { return std::tolower(static_cast<unsigned char>(AChar)); };
    if (std::ranges::equal(AHost, std::string_view("localhost"), {}, lower))
        return true;
    // An IPv6 address stands in brackets in an address; an IPv4 address never does.
    const bool bracketed = AHost.size() >= 2 && AHost.front() == '[' && AHost.back() == ']';
    const std::string address(bracketed ? AHost.substr(1, AHost.size() - 2) : AHost);
    in_addr v4{};
    if (!bracketed && ::inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127; // 127.0.0.0/8
    in6_addr v6{};
    return ::inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

std::string ResolvedUrl(const std::string& ABase, const std::string& AHref) {
    TUrl url;
    if (!url.Set(CURLUPART_URL, ABase) || !url.Set(CURLUPART_URL, AHref))
        return {};
    if (url.Get(CURLUPART_USER) || url.Get(CURLUPART_PASSWORD))
        return {};
    url.Clear(CURLUPART_FRAGMENT);
    return url.Get(CURLUPART_URL, CURLU_NO_DEFAULT_PORT).value_or("");
}

std::string UrlHost(const std::string& AUrl) {
    const auto parts = UrlPartsOf(AUrl);
    return parts ? parts->Host : std::string();
}

std::optional<TUrlParts> UrlPartsOf(const std::string& AUrl) {
    TUrl url;
    if (!url.Set(CURLUPART_URL, AUrl, CURLU_NON_SUPPORT_SCHEME))
        return std::nullopt;
    return PartsOf(url);
}

std::optional<TUrlParts> UrlPartsOf(const std::string& ABase, const std::string& AHref) {
    TUrl url;
    if (!url.Set(CURLUPART_URL, ABase) || !url.Set(CURLUPART_URL, AHref))
        return std::nullopt;
    return PartsOf(url);
}

TUrlParts HttpUrlParts(const std::string& AUrl) {
    const auto parts = UrlPartsOf(AUrl);
    if (!parts)
        throw UnreadableAddress(ESyncError::skUsage, AUrl);
    if (parts->Scheme != "http" && parts->Scheme != "https")
        throw ESyncError(ESyncError::skUsage, fmt::format(fmt::runtime(NotHttpMessage), AUrl));
    return *parts;
}

TCollectionAddress CollectionAddress(const std::string& AUrl) {
    const TUrlParts parts = HttpUrlParts(AUrl);
    if (parts.HasLogin)
        throw ESyncError(ESyncError::skUsage, LoginInUrlMessage);
    std::string path = parts.Path;
    if (!IsSafePath(path))
        throw UnreadableAddress(ESyncError::skUsage, AUrl);
    if (path.empty() || path.back() != '/')
        path.push_back('/'); // a collection's path ends in a slash
    return {parts.Origin, path};
}

std::string PercentEncodedName(std::string_view AName) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : AName) {
        const auto b = static_cast<unsigned char>(c);
        if (IsPathChar(b)) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(Hex[b >> 4]);
            encoded.push_back(Hex[b & 0x0F]);
        }
    }
    return encoded;
}

std::optional<std::string> DecodedPath(std::string_view APath) {
    std::string decoded;
    for (std::size_t i = 0; i < APath.size(); ++i) {
        char c = APath[i];
        if (c == '%') {
            if (i + 2 >= APath.size())
                return std::nullopt;
            const int high = HexValue(APath[i + 1]);
            const int low = HexValue(APath[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return std::nullopt;
        decoded.push_back(c);
    }
    return decoded;
}

bool IsSafePath(std::string_view APath) {
    for (std::size_t i = 0; i < APath.size(); ++i) {
        const auto c = static_cast<unsigned char>(APath[i]);
        if (IsPathChar(c) || c == '/' || c == '!' || c == '$' || c == '&' || c == '\'' ||
            c == '(' || c == ')' || c == '*' || c == '+' || c == ',' || c == ';' || c == '=' ||
            c == ':')
            continue;
        if (c == '%' && i + 2 < APath.size() && HexValue(APath[i + 1]) >= 0 &&
            HexValue(APath[i + 2]) >= 0)
            continue;
        return false;
    }
    return true;
}

ESyncError UnreadableAddress(ESyncError::TKind AKind, const std::string& AUrl) {
    return ESyncError(AKind, fmt::format(fmt::runtime(BadUrlMessage), AUrl));
}

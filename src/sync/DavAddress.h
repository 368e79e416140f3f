#pragma once

#include "sync/SyncError.h"

#include <optional>
#include <string>
#include <string_view>

// The addresses a CalDAV sync works with: reading them into their parts, joining a link to the
// address it came from, the paths of a collection's members, and which host is this machine.
// libcurl's URL parser reads them; nothing here sends a request.

// The address a server's name stands for: a bare host name means https:// on that host; an
// address with a scheme stays as it is.
std::string ServerUrl(const std::string& AText);

// True only for this machine: the name localhost, an IPv4 address of 127.0.0.0/8 and the
// IPv6 address ::1 ("[::1]" as an address writes it). Any other name is another machine's.
bool IsThisMachine(std::string_view AHost);

// AHref (absolute, or a path, or relative) read against the address ABase; empty when it
// cannot be read or carries a login.
std::string ResolvedUrl(const std::string& ABase, const std::string& AHref);

// The host name of an address; empty when it has none or cannot be read.
std::string UrlHost(const std::string& AUrl);

// The parts of an address that the client acts on.
struct TUrlParts {
    std::string Scheme;
    std::string Host;
    std::string Origin; // scheme://host[:port], the default port left out
    std::string Path;   // percent-encoded, as the address has it
    bool HasLogin = false;
};
// An address of any scheme read into its parts; nullopt when it cannot be read.
std::optional<TUrlParts> UrlPartsOf(const std::string& AUrl);
// AHref read against ABase, as a link on the page at ABase is; nullopt when it cannot be read
// or names a scheme libcurl does not speak.
std::optional<TUrlParts> UrlPartsOf(const std::string& ABase, const std::string& AHref);
// An http:// or https:// address read into its parts; raises ESyncError (skUsage) for one that
// cannot be read or has another scheme.
TUrlParts HttpUrlParts(const std::string& AUrl);

// A calendar collection's address: its origin and its path, percent-encoded and ending in /.
// Raises ESyncError (skUsage) for an address that is not http(s), carries a login or holds in
// its path what a path may not.
struct TCollectionAddress {
    std::string Origin;
    std::string Path;
};
TCollectionAddress CollectionAddress(const std::string& AUrl);

// A member's name as it goes into a path: the letters, digits and "-._~@" as they are, every
// other byte percent-encoded.
std::string PercentEncodedName(std::string_view AName);
// A percent-encoded path decoded; nullopt for a broken escape or a decoded control character.
std::optional<std::string> DecodedPath(std::string_view APath);
// True when a path holds only what RFC 3986 path segments hold: only such a path is sent.
bool IsSafePath(std::string_view APath);

// The error for an address that cannot be read ("주소를 읽을 수 없습니다: ..."), of the kind
// given: the user's (skUsage) or the server's (skAnswer).
ESyncError UnreadableAddress(ESyncError::TKind AKind, const std::string& AUrl);

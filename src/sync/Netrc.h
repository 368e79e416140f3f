#pragma once

#include <optional>
#include <string>

// A login found in a netrc file (~/.netrc), the file that curl, ftp and git read for the
// passwords of servers.
struct TNetrcLogin {
    std::string User;
    std::string Password;
};

// The login of AHost in the netrc file at APath: the first "machine" entry of that host whose
// login is AUser (any login when AUser is empty), else the "default" entry. nullopt when the
// file does not exist or names no password for the host.
std::optional<TNetrcLogin> NetrcLogin(const std::string& APath, const std::string& AHost,
                                      const std::string& AUser);

#pragma once

// A real CalDAV server for the sync tests: Radicale from Debian's packages, started on a free
// port of 127.0.0.1 with its storage in its own folder and one htpasswd user, stopped again by
// the destructor.

#include "HttpRequest.h"
#include "ServerProcess.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace sync_test {

class TRadicaleServer : public TServerProcess {
public:
    TRadicaleServer() : TServerProcess("roruv-radicale") {
        const auto& dir = Folder();
        std::ofstream(dir / "users") << User << ":" << Password << "\n";
        std::ofstream(dir / "config")
            << "[server]\nhosts = 127.0.0.1:0\n"
            << "[auth]\ntype = htpasswd\nhtpasswd_filename = " << (dir / "users").string()
            << "\nhtpasswd_encryption = plain\ndelay = 0\n"
            << "[rights]\ntype = owner_only\n"
            << "[storage]\nfilesystem_folder = " << (dir / "storage").string() << "\n"
            << "[web]\ntype = none\n"
            << "[logging]\nlevel = info\nmask_passwords = True\n";
        Start({RORUV_RADICALE, "--config", (dir / "config").string()});
        WaitForListening();
    }

    // The address of a calendar of the test user.
    std::string CalendarUrl(const std::string& AName) const {
        return BaseUrl() + "/" + User + "/" + AName + "/";
    }
    // The folder where the server keeps that calendar's resources, one file each.
    std::filesystem::path CalendarFolder(const std::string& AName) const {
        return Folder() / "storage" / "collection-root" / User / AName;
    }
    // The resources of a calendar as the server stores them: name and text.
    std::map<std::string, std::string> Stored(const std::string& AName) const {
        std::map<std::string, std::string> items;
        for (const auto& entry : std::filesystem::directory_iterator(CalendarFolder(AName)))
            if (entry.is_regular_file() &&
                entry.path().filename().string().rfind(".Radicale", 0) != 0)
                items[entry.path().filename().string()] = ReadText(entry.path());
        return items;
    }
    // How many requests of a method for a calendar the server's log shows.
    int LoggedRequests(const std::string& AMethod, const std::string& AName) const {
        const std::string log = LogText();
        const std::string needle = AMethod + " request for '/" + User + "/" + AName + "/";
        int count = 0;
        for (std::size_t at = log.find(needle); at != std::string::npos;
             at = log.find(needle, at + 1))
            ++count;
        return count;
    }
};

// The Radicale of this test program, started when it is first asked for.
inline TRadicaleServer& Radicale() {
    static TRadicaleServer server;
    return server;
}

} // namespace sync_test

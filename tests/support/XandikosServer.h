#pragma once

// A second real CalDAV server for the sync tests: Xandikos from Debian's packages. For the
// tests it listens on a unix socket in its own folder and is reached through the tests' own
// proxy (dav_proxy.py) on a free port of 127.0.0.1: Xandikos has no login of its own, so the
// proxy asks for one, and gives the answers a test asks for that the server cannot give itself
// (SetRules). Where it is to be measured alone it listens on a free port of its own, without
// the proxy and without a login. The destructor stops both.

#include "HttpRequest.h"
#include "ScriptServer.h"
#include "ServerProcess.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace sync_test {

// The proxy in front of a server at AUpstream ("unix:PATH" or "http://HOST:PORT").
class TDavProxy : public TScriptServer {
public:
    explicit TDavProxy(const std::string& AUpstream)
        : TScriptServer("dav_proxy.py",
                        {"--upstream", AUpstream, "--user", User, "--password", Password}) {}

    // Replaces the proxy's rules with a JSON list (see dav_proxy.py); "[]" clears them.
    void SetRules(const std::string& AJson) const {
        if (Request("POST", BaseUrl() + "/__proxy__/rules", AJson).Status != 204)
            throw std::runtime_error("the proxy did not take the rules");
    }
    // "REQUEST <method> <path> auth=<yes|no>" of every request so far, one a line.
    std::string RequestLog() const { return Request("GET", BaseUrl() + "/__proxy__/log").Body; }
};

enum class TXandikosLogin {
    ThroughProxy, // on a unix socket behind the proxy, which asks for the login
    None          // on a port of its own, taking no login
};

class TXandikosServer : public TServerProcess {
public:
    // The principal Xandikos serves, and the home of its calendars.
    static constexpr const char* Principal = "/user/";
    static constexpr const char* Home = "/user/calendars/";

    explicit TXandikosServer(TXandikosLogin ALogin = TXandikosLogin::ThroughProxy)
        : TServerProcess("roruv-xandikos") {
        const auto& dir = Folder();
        // --defaults makes the principal and its first calendar ("calendar").
        if (ALogin == TXandikosLogin::None) {
            const int port = UnusedPort();
            Start({RORUV_XANDIKOS, "-d", (dir / "data").string(), "--defaults", "-l", "127.0.0.1",
                   "-p", std::to_string(port)});
            WaitForAnswer(port);
            return;
        }
        Start({RORUV_XANDIKOS, "-d", (dir / "data").string(), "--defaults", "-l",
               (dir / "socket").string()});
        WaitForFile(dir / "socket");
        FProxy = std::make_unique<TDavProxy>("unix:" + (dir / "socket").string());
    }

    const TDavProxy& Proxy() const {
        if (!FProxy)
            throw std::logic_error("this Xandikos has no proxy");
        return *FProxy;
    }
    // Where the tests reach the server: through the proxy when it has one.
    std::string BaseUrl() const { return FProxy ? FProxy->BaseUrl() : TServerProcess::BaseUrl(); }
    // The address of a calendar of the test user (made with MKCALENDAR by the test).
    std::string CalendarUrl(const std::string& AName) const {
        return BaseUrl() + Home + AName + "/";
    }
    void SetRules(const std::string& AJson) const { Proxy().SetRules(AJson); }

private:
    std::unique_ptr<TDavProxy> FProxy; // stopped before the server
};

// The Xandikos behind the proxy of this test program, started when it is first asked for.
inline TXandikosServer& Xandikos() {
    static TXandikosServer server;
    return server;
}

} // namespace sync_test

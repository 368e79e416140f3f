#pragma once

// A server the tests wrote themselves in Python, beside this header (dav_proxy.py,
// misbehaving_dav.py; what they share is request_handler.py): it writes each request it gets to
// its log, and says on which port it listens as Radicale does.

#include "ServerProcess.h"

#include <string>
#include <vector>

namespace sync_test {

class TScriptServer : public TServerProcess {
public:
    // AScript is the file's name here; AArgs go after it.
    explicit TScriptServer(const std::string& AScript, const std::vector<std::string>& AArgs = {})
        : TServerProcess("roruv-" + AScript.substr(0, AScript.find('.'))) {
        // -B: no compiled module is left beside the scripts.
        std::vector<std::string> command{RORUV_PYTHON, "-B",
                                         std::string(RORUV_TEST_SUPPORT) + "/" + AScript};
        command.insert(command.end(), AArgs.begin(), AArgs.end());
        Start(command);
        WaitForListening();
    }
};

} // namespace sync_test

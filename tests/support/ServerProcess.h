#pragma once

// What every server of the sync tests shares: it runs as a child process in a temporary folder
// of its own (its storage and its log), listens on 127.0.0.1, is waited for until it answers,
// and is stopped with SIGTERM when the object goes. One server of a kind serves a whole test
// program; each test takes a calendar of its own.

#include "TempFolder.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <netinet/in.h>
#include <regex>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace sync_test {

inline std::string ReadText(const std::filesystem::path& APath) {
    std::ifstream in(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts a program with its standard output and error going to a file; stops it with SIGTERM.
class TChildProcess {
public:
    TChildProcess(const std::vector<std::string>& AArgs, const std::filesystem::path& ALog) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, ALog.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        std::vector<char*> argv;
        for (const std::string& arg : AArgs)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const int failed = posix_spawnp(&FPid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0)
            throw std::runtime_error("cannot start " + AArgs[0]);
    }
    ~TChildProcess() { Stop(); }
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    void Stop() {
        if (FPid <= 0)
            return;
        ::kill(FPid, SIGTERM);
        int status = 0;
        ::waitpid(FPid, &status, 0);
        FPid = -1;
    }
    bool Running() const { return FPid > 0 && ::waitpid(FPid, nullptr, WNOHANG) == 0; }

private:
    pid_t FPid = -1;
};

// A port on 127.0.0.1 where nothing listens.
inline int UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Whether something takes a connection on a port of 127.0.0.1.
inline bool Answers(int APort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(APort));
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

class TServerProcess {
public:
    // The login that the servers which ask for one take.
    static constexpr const char* User = "tester";
    static constexpr const char* Password = "s3cret";

    TServerProcess(const TServerProcess&) = delete;
    TServerProcess& operator=(const TServerProcess&) = delete;

    // Where the process itself listens.
    int Port() const { return FPort; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(FPort); }
    // The server's own folder, for its storage.
    const std::filesystem::path& Folder() const { return FFolder.Path(); }
    // What the server wrote to its standard output and error so far.
    std::string LogText() const { return ReadText(FLog); }
    void Stop() {
        if (FProcess)
            FProcess->Stop();
    }

protected:
    // APrefix names the temporary folder.
    explicit TServerProcess(const std::string& APrefix) : FFolder(APrefix) {}
    ~TServerProcess() = default;

    // Starts the program with its output going to the log, ALogName in the folder.
    void Start(const std::vector<std::string>& AArgs, const std::string& ALogName = "log") {
        FLog = FFolder.Path() / ALogName;
        FProcess = std::make_unique<TChildProcess>(AArgs, FLog);
    }
    // Waits until the log says "Listening on '[127.0.0.1]:PORT'" (Radicale's line, which the
    // tests' own servers write too) and takes that port.
    void WaitForListening() {
        const std::regex listening(R"(Listening on '\[127\.0\.0\.1\]:(\d+)')");
        // The port is read while the log's text is still alive: a match points into it.
        int port = 0;
        WaitUntil([&] {
            const std::string text = LogText();
            std::smatch match;
            if (!std::regex_search(text, match, listening))
                return false;
            port = std::stoi(match[1]);
            return true;
        });
        FPort = port;
    }
    // Waits until the port the server was told takes connections, and takes that port.
    void WaitForAnswer(int APort) {
        WaitUntil([&] { return Answers(APort); });
        FPort = APort;
    }
    // Waits until the server has made a file (its unix socket).
    void WaitForFile(const std::filesystem::path& APath) {
        WaitUntil([&] { return std::filesystem::exists(APath); });
    }

private:
    void WaitUntil(const std::function<bool()>& AReady) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (AReady())
                return;
            if (!FProcess->Running())
                throw std::runtime_error("the server ended at start:\n" + LogText());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        throw std::runtime_error("the server did not start:\n" + LogText());
    }

    TTempFolder FFolder;
    std::filesystem::path FLog;
    std::unique_ptr<TChildProcess> FProcess; // stopped before the folder goes
    int FPort = 0;
};

} // namespace sync_test

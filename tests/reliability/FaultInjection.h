#pragma once

// Helpers for making writes fail the way disks and users make them fail. Tests run as root, so
// mode bits alone do not stop a write: a path fails because its folder does not exist, its
// parent is a regular file, the path is a folder, the file is marked read-only (which the
// program honours for root too), or a child process runs under a file-size limit.

#include "FileBytes.h"
#include "TempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace reliability {

namespace fs = std::filesystem;

inline void MakeReadOnly(const std::string& APath) {
    ::chmod(APath.c_str(), 0444);
}

// The names in a folder, hidden ones (temporary files) included.
inline std::set<std::string> Entries(const fs::path& AFolder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(AFolder))
        names.insert(entry.path().filename().string());
    return names;
}

// The ways a write to a path can be refused, each with the path that provokes it in a folder.
enum class TBadPath { MissingFolder, ParentIsFile, PathIsFolder };

inline const char* Name(TBadPath AKind) {
    switch (AKind) {
    case TBadPath::MissingFolder:
        return "missing folder";
    case TBadPath::ParentIsFile:
        return "parent is a file";
    case TBadPath::PathIsFolder:
        return "path is a folder";
    }
    return "?";
}

// Prepares the folder for AKind and returns the path that cannot be written.
inline std::string MakeBadPath(const TTempFolder& ADir, TBadPath AKind, const std::string& AName) {
    switch (AKind) {
    case TBadPath::MissingFolder:
        return ADir / ("no-such-folder/" + AName);
    case TBadPath::ParentIsFile:
        WriteBytes(ADir / "plain-file", "not a folder");
        return ADir / ("plain-file/" + AName);
    case TBadPath::PathIsFolder:
        fs::create_directory(ADir / AName);
        return ADir / AName;
    }
    return {};
}

// Runs AAction in a child process whose files may grow to at most ALimit bytes; SIGXFSZ is
// ignored there, so a write past the limit fails with EFBIG instead of killing the child.
// AAction may lift the limit with LiftFileSizeLimit to try a next action. Returns the lines
// AAction returned; a crash of the child fails the test.
inline std::vector<std::string>
RunWithFileSizeLimit(rlim_t ALimit, const std::function<std::vector<std::string>()>& AAction) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = ALimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string report;
        try {
            for (const auto& line : AAction())
                report += line + '\0';
        } catch (const std::exception& e) {
            report = std::string("uncaught: ") + e.what() + '\0';
        }
        // Lift the limit so that the report itself can be written.
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const char* p = report.data();
        std::size_t left = report.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::close(pipeFds[1]);
        ::_exit(0); // no destructors or atexit handlers of the parent's copy
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child process ended abnormally, status " << status;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = report.find('\0', start)) != std::string::npos; start = end + 1)
        lines.push_back(report.substr(start, end - start));
    return lines;
}

// Inside RunWithFileSizeLimit's action: lets files grow again.
inline void LiftFileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace reliability

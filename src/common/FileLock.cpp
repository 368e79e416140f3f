#include "common/FileLock.h"

#include "common/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds PollInterval{20};

// Opens the file, making it when it is missing; the descriptor, or -1 with errno set.
int OpenOrMake(const std::string& APath, bool& ACreated) {
    for (;;) {
        int fd = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) {
            ACreated = false;
            return fd;
        }
        fd = ::open(APath.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            ACreated = fd >= 0;
            return fd;
        }
        // Made by another program between the two calls: open that one.
    }
}

// True while the path still names the file open at AFd.
bool StillInPlace(const std::string& APath, int AFd) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(AFd, &opened) == 0 && ::stat(APath.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

TFileLock::TFileLock(const std::string& APath, std::chrono::milliseconds ATimeout)
    : FPath(FileBehindLinks(APath)) {
    const auto deadline = std::chrono::steady_clock::now() + ATimeout;
    for (;;) {
        bool created = false;
        const int fd = OpenOrMake(FPath, created);
        if (fd < 0) {
            const std::string reason = SystemReason(errno);
            throw EFCreateError(TAtomicFile::CreateMessage(FPath, reason), FPath, reason);
        }
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                break;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                const std::string reason = SystemReason(errno);
                ::close(fd);
                throw EFCreateError(
                    fmt::format("파일을 잠글 수 없습니다: {0} ({1})", FPath, reason), FPath,
                    reason);
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ::close(fd);
                throw EFileLockTimeout(
                    fmt::format("다른 프로그램이 파일을 잠그고 있습니다: {0}", FPath));
            }
            std::this_thread::sleep_for(PollInterval);
        }
        if (StillInPlace(FPath, fd)) {
            FFd = fd;
            FCreated = created;
            return;
        }
        // Replaced while we waited: the lock that counts is the one on the new file.
        ::close(fd);
    }
}

TFileLock::~TFileLock() {
    if (FFd >= 0)
        ::close(FFd); // closing the last descriptor lets go of the lock
}

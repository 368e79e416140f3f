#include "common/AtomicFile.h"

#include "common/Exception.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

std::string Reason(int AErrno) {
    return std::strerror(AErrno);
}

std::string FolderOf(const std::string& APath) {
    const auto slash = APath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : APath.substr(0, slash);
}

std::string NameOf(const std::string& APath) {
    const auto slash = APath.find_last_of('/');
    return slash == std::string::npos ? APath : APath.substr(slash + 1);
}

// Makes a rename in the folder durable. The new file is in place already: a folder that cannot
// be synced (some file systems refuse) leaves it there, as the rename left it.
void SyncFolder(const std::string& AFolder) {
    const int fd = ::open(AFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string TAtomicFile::CreateMessage(const std::string& APath, const std::string& AReason) {
    return fmt::format("Cannot create file \"{}\". {}", APath, AReason);
}

std::string TAtomicFile::WriteMessage(const std::string& APath, const std::string& AReason) {
    return fmt::format("Cannot write file \"{}\". {}", APath, AReason);
}

TAtomicFile::TAtomicFile(std::string APath) : FPath(std::move(APath)) {
    // A directory at the path could never be replaced by a file: refuse before writing.
    struct stat st {};
    const bool exists = ::stat(FPath.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        throw EFCreateError(CreateMessage(FPath, Reason(EISDIR)), FPath, Reason(EISDIR));
    // Renaming would replace a read-only file that no one may write; root passes access(), so
    // the mode bits decide too.
    if (exists) {
        const bool denied = ::access(FPath.c_str(), W_OK) != 0;
        const int err = denied ? errno : EACCES;
        if (denied || (st.st_mode & 0222) == 0)
            throw EFCreateError(CreateMessage(FPath, Reason(err)), FPath, Reason(err));
    }

    std::string pattern = FolderOf(FPath) + "/." + NameOf(FPath) + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FFd = ::mkstemp(name.data());
    if (FFd < 0) {
        const int err = errno;
        throw EFCreateError(CreateMessage(FPath, Reason(err)), FPath, Reason(err));
    }
    FTempPath = name.data();
    // mkstemp makes the file private; give it the mode of the file it replaces, so that saving
    // does not change who may read it, or the mode an ordinary new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(FFd, exists ? st.st_mode & 07777 : 0666 & ~mask);
    FBuffer.reserve(BufferSize);
}

TAtomicFile::~TAtomicFile() {
    if (!FCommitted)
        Discard();
}

void TAtomicFile::Discard() noexcept {
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    if (!FTempPath.empty()) {
        ::unlink(FTempPath.c_str());
        FTempPath.clear();
    }
}

void TAtomicFile::FailWrite(int AErrno) {
    Discard();
    throw EWriteError(WriteMessage(FPath, Reason(AErrno)), FPath, Reason(AErrno));
}

void TAtomicFile::Write(const void* AData, std::size_t ACount) {
    if (FFd < 0)
        FailWrite(EBADF);
    const char* bytes = static_cast<const char*>(AData);
    if (FBuffer.size() + ACount > BufferSize)
        Flush();
    if (ACount >= BufferSize) {
        FBuffer.assign(bytes, bytes + ACount);
        Flush();
        return;
    }
    FBuffer.insert(FBuffer.end(), bytes, bytes + ACount);
}

void TAtomicFile::Flush() {
    std::size_t done = 0;
    while (done < FBuffer.size()) {
        const ssize_t n = ::write(FFd, FBuffer.data() + done, FBuffer.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FailWrite(errno);
        }
        if (n == 0)
            FailWrite(ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    FBuffer.clear();
}

void TAtomicFile::Commit() {
    if (FFd < 0)
        FailWrite(EBADF);
    Flush();
    if (::fsync(FFd) != 0)
        FailWrite(errno);
    if (::close(FFd) != 0) {
        FFd = -1;
        FailWrite(errno);
    }
    FFd = -1;
    if (::rename(FTempPath.c_str(), FPath.c_str()) != 0) {
        const int err = errno;
        Discard();
        throw EFCreateError(CreateMessage(FPath, Reason(err)), FPath, Reason(err));
    }
    FTempPath.clear();
    FCommitted = true;
    SyncFolder(FolderOf(FPath));
}

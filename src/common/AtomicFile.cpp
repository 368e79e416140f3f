#include "common/AtomicFile.h"

#include "common/Exception.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

std::string Reason(int AErrno) {
    return SystemReason(AErrno);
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

// What a temporary's name adds after the writing process's id: six letters or digits.
constexpr std::size_t UniqueLength = 6;
constexpr char UniqueLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The temporaries of APath are named ".NAME.tmp-PID-XXXXXX" beside it; before they carried the
// writer's id they were ".NAME.tmp-XXXXXX".
std::string TemporaryName(const std::string& APath) {
    return "." + NameOf(APath) + ".tmp-";
}

std::string TemporaryPrefix(const std::string& APath) {
    return FolderOf(APath) + "/" + TemporaryName(APath) + std::to_string(::getpid()) + "-";
}

bool IsUnique(std::string_view AText) {
    return AText.size() == UniqueLength && std::all_of(AText.begin(), AText.end(), [](char C) {
               return std::isalnum(static_cast<unsigned char>(C)) != 0;
           });
}

// A temporary of a path as the folder lists it: its full path, and the id of the process that
// wrote it (0 for one whose name carries none).
struct TTemporaryEntry {
    std::string Path;
    pid_t Writer = 0;
};

std::vector<TTemporaryEntry> TemporariesOf(const std::string& APath) {
    std::vector<TTemporaryEntry> found;
    const std::string folder = FolderOf(APath);
    const std::string prefix = TemporaryName(APath);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix)
            continue;
        const std::string_view rest = name.substr(prefix.size());
        pid_t writer = 0;
        if (!IsUnique(rest)) {
            const auto dash = rest.find('-');
            const auto [end, error] =
                std::from_chars(rest.data(), rest.data() + rest.size(), writer);
            if (dash == std::string_view::npos || end != rest.data() + dash ||
                error != std::errc() || writer <= 0 || !IsUnique(rest.substr(dash + 1)))
                continue;
        }
        found.push_back({folder + "/" + std::string(name), writer});
    }
    ::closedir(dir);
    return found;
}

// True while the process runs; one of another user answers EPERM, and runs too.
bool Runs(pid_t AProcess) {
    return ::kill(AProcess, 0) == 0 || errno != ESRCH;
}

// The path through which an open file is reached by its descriptor, for linkat.
std::string ProcPathOf(int AFd) {
    return "/proc/self/fd/" + std::to_string(AFd);
}

std::string UniqueLettersNow() {
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof UniqueLetters - 2);
    std::string letters(UniqueLength, ' ');
    for (char& letter : letters)
        letter = UniqueLetters[pick(random)];
    return letters;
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

// The links a path may pass through before it is taken for a loop, as the kernel counts them.
constexpr int MaxLinks = 40;

// The text of a link; nullopt for a path that is not a link (or cannot be read as one).
std::optional<std::string> LinkText(const std::string& APath) {
    struct stat st {};
    if (::lstat(APath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return std::nullopt;
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    for (;;) {
        const ssize_t length = ::readlink(APath.c_str(), text.data(), text.size());
        if (length < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        text.resize(text.size() * 2); // the link grew meanwhile
    }
}

// APath with its folder written without links, "." or "..", as the kernel reads it; APath as
// it is when that folder cannot be read (the write then fails with the folder's own reason).
std::string WithRealFolder(const std::string& APath) {
    const std::string name = NameOf(APath);
    const bool isFolderName = name.empty() || name == "." || name == "..";
    const std::string folder = isFolderName ? APath : FolderOf(APath);
    std::unique_ptr<char, void (*)(void*)> real(::realpath(folder.c_str(), nullptr), std::free);
    if (!real)
        return APath;
    if (isFolderName)
        return real.get();
    const std::string realFolder = real.get();
    return (realFolder == "/" ? "" : realFolder) + "/" + name;
}

// Puts ATemporary at APath only while nothing stands there, in one step: 0, or the errno of
// the failure (EEXIST when a file stands there).
int PlaceIfFree(const std::string& ATemporary, const std::string& APath) {
    if (::renameat2(AT_FDCWD, ATemporary.c_str(), AT_FDCWD, APath.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system (or kernel) without the rename that refuses to replace: a second name is
    // made only where none is, and the temporary's name is then let go.
    if (::link(ATemporary.c_str(), APath.c_str()) != 0)
        return errno;
    ::unlink(ATemporary.c_str());
    return 0;
}

} // namespace

std::string FileBehindLinks(const std::string& APath) {
    std::string path = APath;
    for (int links = 0;; ++links) {
        const std::optional<std::string> target = LinkText(path);
        if (!target)
            return path;
        if (links == MaxLinks)
            throw EFCreateError(TAtomicFile::CreateMessage(APath, Reason(ELOOP)), APath,
                                Reason(ELOOP));
        // A relative link is read from the folder the link stands in.
        path = WithRealFolder(target->starts_with('/') ? *target : FolderOf(path) + "/" + *target);
    }
}

std::string TAtomicFile::CreateMessage(const std::string& APath, const std::string& AReason) {
    return fmt::format("파일을 만들 수 없습니다: {0} ({1})", APath, AReason);
}

std::string TAtomicFile::NotRegularFileMessage(const std::string& APath) {
    return fmt::format("{0}: 보통 파일이 아니어서(파이프, 장치, 소켓 등) 바꾸지 않았습니다.",
                       APath);
}

std::string TAtomicFile::WriteMessage(const std::string& APath, const std::string& AReason) {
    return fmt::format("파일을 쓸 수 없습니다: {0} ({1})", APath, AReason);
}

TAtomicFile::TAtomicFile(std::string APath, TTemporary ATemporary) : FPath(FileBehindLinks(APath)) {
    // A directory at the path could never be replaced by a file: refuse before writing. A
    // named pipe, a device or a socket is what another program reads or writes through, and
    // is not a file to be replaced either.
    struct stat st {};
    const bool exists = ::stat(FPath.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        throw EFCreateError(CreateMessage(FPath, Reason(EISDIR)), FPath, Reason(EISDIR));
    if (exists && !S_ISREG(st.st_mode))
        throw ENotRegularFile(NotRegularFileMessage(FPath), FPath, {});
    // Renaming would replace a read-only file that no one may write; root passes access(), so
    // the mode bits decide too.
    if (exists) {
        const bool denied = ::access(FPath.c_str(), W_OK) != 0;
        const int err = denied ? errno : EACCES;
        if (denied || (st.st_mode & 0222) == 0)
            throw EFCreateError(CreateMessage(FPath, Reason(err)), FPath, Reason(err));
    }

    RemoveDeadTemporaries(FPath);
    if (ATemporary == TTemporary::Unnamed)
        OpenUnnamed(FolderOf(FPath));
    if (FFd < 0)
        OpenNamed();
    // The temporary is made private; give it the mode of the file it replaces, so that saving
    // does not change who may read it, or the mode an ordinary new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(FFd, exists ? st.st_mode & 07777 : 0666 & ~mask);
    FBuffer.reserve(BufferSize);
}

void TAtomicFile::OpenUnnamed(const std::string& AFolder) {
    // A file system without unnamed files refuses (EOPNOTSUPP, EISDIR, EINVAL): the named
    // temporary is tried next, and tells a real failure with its own reason.
    const int fd = ::open(AFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // The file gets its name through /proc; without /proc it could not get one.
    struct stat st {};
    if (::lstat(ProcPathOf(fd).c_str(), &st) != 0) {
        ::close(fd);
        return;
    }
    FFd = fd;
}

void TAtomicFile::OpenNamed() {
    std::string pattern = TemporaryPrefix(FPath) + std::string(UniqueLength, 'X');
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FFd = ::mkstemp(name.data());
    if (FFd < 0) {
        const int err = errno;
        throw EFCreateError(CreateMessage(FPath, Reason(err)), FPath, Reason(err));
    }
    FTempPath = name.data();
}

void TAtomicFile::NameUnnamed() {
    const std::string source = ProcPathOf(FFd);
    for (int attempt = 0;; ++attempt) {
        std::string name = TemporaryPrefix(FPath) + UniqueLettersNow();
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            FTempPath = std::move(name);
            return;
        }
        const int err = errno;
        if (err != EEXIST || attempt == 100) {
            Discard();
            throw EFCreateError(CreateMessage(FPath, Reason(err)), FPath, Reason(err));
        }
    }
}

void TAtomicFile::RemoveAllTemporaries(const std::string& APath) {
    for (const TTemporaryEntry& temporary : TemporariesOf(FileBehindLinks(APath)))
        ::unlink(temporary.Path.c_str());
}

void TAtomicFile::RemoveDeadTemporaries(const std::string& APath) {
    for (const TTemporaryEntry& temporary : TemporariesOf(FileBehindLinks(APath)))
        if (temporary.Writer != 0 && temporary.Writer != ::getpid() && !Runs(temporary.Writer))
            ::unlink(temporary.Path.c_str());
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
    // A block as large as the buffer is written from where it stands: copying it first would
    // only cost time.
    if (ACount >= BufferSize)
        return WriteAll(bytes, ACount);
    FBuffer.insert(FBuffer.end(), bytes, bytes + ACount);
}

void TAtomicFile::WriteAll(const char* ABytes, std::size_t ACount) {
    std::size_t done = 0;
    while (done < ACount) {
        const ssize_t n = ::write(FFd, ABytes + done, ACount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FailWrite(errno);
        }
        if (n == 0)
            FailWrite(ENOSPC);
        done += static_cast<std::size_t>(n);
    }
}

void TAtomicFile::Flush() {
    WriteAll(FBuffer.data(), FBuffer.size());
    FBuffer.clear();
}

void TAtomicFile::Commit(TPlacement APlacement) {
    if (FFd < 0)
        FailWrite(EBADF);
    Flush();
    if (::fsync(FFd) != 0)
        FailWrite(errno);
    // Named only now, and renamed over the path at once.
    if (FTempPath.empty())
        NameUnnamed();
    if (::close(FFd) != 0) {
        FFd = -1;
        FailWrite(errno);
    }
    FFd = -1;
    const int err = APlacement == TPlacement::Replace
                        ? (::rename(FTempPath.c_str(), FPath.c_str()) == 0 ? 0 : errno)
                        : PlaceIfFree(FTempPath, FPath);
    if (err != 0) {
        Discard();
        if (err == EEXIST)
            throw EFileExists(CreateMessage(FPath, Reason(err)), FPath, Reason(err));
        throw EFCreateError(CreateMessage(FPath, Reason(err)), FPath, Reason(err));
    }
    FTempPath.clear();
    FCommitted = true;
    SyncFolder(FolderOf(FPath));
}

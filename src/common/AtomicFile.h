#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The file that a change of APath changes: APath itself, or, when APath is a symbolic link, the
// file at the end of its links (relative ones read from their own folder, chains followed),
// which need not exist yet. A link stays a link, so a file kept elsewhere and linked into place
// goes on being the one changed. Read afresh at each change, since a link may be moved at any
// time; the lock, the temporaries and the rename all happen beside the file found. Raises
// EFCreateError for links that lead round in a loop.
std::string FileBehindLinks(const std::string& APath);

// Writes a file so that the path holds either its old content or the complete new one, never
// a part: the bytes go to a temporary file in the same folder, and only Commit renames it over
// the path. Writes are buffered. Whatever goes wrong raises EFCreateError or EWriteError and
// leaves the old file untouched; a file that is destroyed before Commit removes its temporary.
//
// A writer that is killed cannot remove its temporary, so the temporary has no name while it
// is written where the file system allows (O_TMPFILE): it is given one only to be renamed over
// the path at once. Elsewhere it is a hidden file beside the path from the start. A named
// temporary carries the writing process's id, ".NAME.tmp-PID-XXXXXX", and every writer of a
// path first removes the temporaries of that path whose process no longer runs.
//
// A path that is a symbolic link is written through it (FileBehindLinks): Path() is then the
// file it leads to.
class TAtomicFile {
public:
    // Where the content waits until Commit: unnamed where the file system allows, named when
    // asked (or where it does not).
    enum class TTemporary : std::uint8_t { Unnamed, Named };

    // Creates the temporary file beside APath. Raises EFCreateError when that is not possible,
    // and ENotRegularFile when something other than a regular file (or a link to one) stands
    // at the path.
    explicit TAtomicFile(std::string APath, TTemporary ATemporary = TTemporary::Unnamed);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    void Write(const void* AData, std::size_t ACount);
    void Write(std::string_view AText) { Write(AText.data(), AText.size()); }

    // Whether Commit may replace a file that stands at the path.
    enum class TPlacement : std::uint8_t { Replace, KeepExisting };

    // Flushes, syncs and renames the temporary file over the path, then syncs the folder so
    // that the rename outlives a crash. Raises EWriteError when the
    // data cannot be stored and EFCreateError when the file cannot be put in place; the old
    // file then stays as it was and the temporary file is gone. With KeepExisting the file is
    // put in place only while no file stands there, in one step with the check (a rename that
    // refuses to replace, or on file systems without one, a second name that is made only
    // where none is); otherwise EFileExists, and the file there is left as it is.
    void Commit(TPlacement APlacement = TPlacement::Replace);

    const std::string& Path() const { return FPath; }
    // True while the content waits in a file without a name.
    bool Unnamed() const { return FFd >= 0 && FTempPath.empty(); }

    // Removes every temporary of APath, whoever made it and whenever: only for a caller that
    // holds a lock that every writer of APath holds while it writes.
    static void RemoveAllTemporaries(const std::string& APath);
    // Removes the temporaries of APath whose writing process no longer runs.
    static void RemoveDeadTemporaries(const std::string& APath);

    // The messages the system uses for the failures.
    static std::string CreateMessage(const std::string& APath, const std::string& AReason);
    static std::string WriteMessage(const std::string& APath, const std::string& AReason);
    static std::string NotRegularFileMessage(const std::string& APath);

private:
    void OpenUnnamed(const std::string& AFolder);
    void OpenNamed();
    void NameUnnamed();
    void Flush();
    void WriteAll(const char* ABytes, std::size_t ACount);
    void Discard() noexcept;
    [[noreturn]] void FailWrite(int AErrno);

    std::string FPath;
    std::string FTempPath;
    int FFd = -1;
    bool FCommitted = false;
    std::vector<char> FBuffer;
};

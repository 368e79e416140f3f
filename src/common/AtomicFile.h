#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Writes a file so that the path holds either its old content or the complete new one, never
// a part: the bytes go to a temporary file in the same folder, and only Commit renames it over
// the path. Writes are buffered. Whatever goes wrong raises EFCreateError or EWriteError and
// leaves the old file untouched; a file that is destroyed before Commit removes its temporary.
class TAtomicFile {
public:
    // Creates the temporary file beside APath. Raises EFCreateError when that is not possible.
    explicit TAtomicFile(std::string APath);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    void Write(const void* AData, std::size_t ACount);
    void Write(std::string_view AText) { Write(AText.data(), AText.size()); }

    // Flushes, syncs and renames the temporary file over the path, then syncs the folder so
    // that the rename outlives a crash. Raises EWriteError when the
    // data cannot be stored and EFCreateError when the file cannot be put in place; the old
    // file then stays as it was and the temporary file is gone.
    void Commit();

    const std::string& Path() const { return FPath; }

    // The messages the system uses for the two failures.
    static std::string CreateMessage(const std::string& APath, const std::string& AReason);
    static std::string WriteMessage(const std::string& APath, const std::string& AReason);

private:
    void Flush();
    void Discard() noexcept;
    [[noreturn]] void FailWrite(int AErrno);

    std::string FPath;
    std::string FTempPath;
    int FFd = -1;
    bool FCommitted = false;
    std::vector<char> FBuffer;
};

#pragma once

#include "anniversaries/SpecifiedDataFile.h"
#include "common/Exception.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class TIniFileAccess;

// The anniversary file could not be written (or read before a write): "기념일 파일에 쓸 수
// 없습니다: %s" with the file's full path.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// Another program held the anniversary file's lock for longer than a writer waits.
class ESpecifiedFileBusy : public Exception {
public:
    explicit ESpecifiedFileBusy(const std::string& APath);
};

// A file that holds something, but no anniversary: another program's file given as the
// anniversary file. It is not shown as a list, and no change is written over it.
class ENotAnniversaryFile : public Exception {
public:
    explicit ENotAnniversaryFile(const std::string& APath);
};

// The folder that is to hold the anniversary file could not be made.
class ESpecifiedFolderNotMade : public Exception {
public:
    ESpecifiedFolderNotMade(const std::string& AFolder, const std::string& AReason);
};

// The anniversaries as an INI file: one section per anniversary, named by its ID, with the
// keys "Month", "Day" (99 for the last day of the month), "Leap" (1 for a leap-month
// anniversary; absent otherwise) and "Summary", then, each only when set, "Kind" (birthday,
// memorial or wedding), "Year" (the lunar year of the birth, death or wedding), "Eve" (1 for
// a 기일 held on its eve) and "ManAge" (1 for a 생신 whose milestones count by 만 나이).
//
// Every change is one whole step under the file's exclusive lock (flock), so that several
// programs may change the file at once and none loses another's change: take the lock, read
// the file as it is now, apply the one change, write the new content to a temporary file
// beside it, rename that over the file, sync the folder, let go of the lock. A failed write
// leaves the old file exactly as it was; a reader sees the old file or the new one, whole. A
// temporary left by a writer that was killed is removed by the next change that writes. It is
// written as UTF-8 without a byte-order mark, and read as UTF-8 (with or without the mark),
// UTF-16 with the mark, or CP949. A line that no record can hold (no "=", or outside every
// section) is named once by Load, with its number, and written back as it stands.
class TSpecifiedDataFileToIni : public TSpecifiedDataFile {
public:
    // A relative APath is taken in the executable's folder. Nothing is read or created yet.
    // With AMakeFolder, the first change makes the file's missing folders, mode 0700.
    explicit TSpecifiedDataFileToIni(std::string APath, bool AMakeFolder = false);
    ~TSpecifiedDataFileToIni() override;

    // False, and the file unchanged, when the file holds the ID already.
    bool Append(const TSpecifiedData& AData) override;
    // False, and the file unchanged, when the file no longer holds the ID: another program
    // removed the anniversary, and it is not brought back.
    bool Update(const TSpecifiedData& AData) override;
    // False, and the file unchanged, when the file no longer holds the ID.
    bool Delete(const TSpecifiedData& AData) override;
    bool Apply(const std::vector<TRecordChange>& AChanges) override;
    void Load(TSpecifiedDataList& ADataList) override;
    void Restore(TSpecifiedData& AData) override;

    // The full path of the file.
    const std::string& FullPath() const;

    // How a summary stands in the file, and back: values with outer blanks, or wrapped in
    // quotes themselves, are wrapped in one pair of quotes, which reading strips again.
    static std::string QuoteValue(const std::string& AValue);
    static std::string UnquoteValue(const std::string& AValue);

    // How long a change waits for another program's lock before it gives up with
    // ESpecifiedFileBusy; TFileLock::DefaultTimeout unless a test sets it.
    void SetLockTimeout(std::chrono::milliseconds ATimeout);

private:
    std::string BadKeysMessage(const std::string& AID,
                               const std::vector<std::string>& ABadKeys) const;
    bool WriteData(const TSpecifiedData& AData, bool AStored);

    std::unique_ptr<TIniFileAccess> FIniFile;
};

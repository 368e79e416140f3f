#pragma once

#include "anniversaries/SpecifiedDataFile.h"
#include "common/Exception.h"

#include <memory>
#include <string>

class TIniFileAccess;

// The anniversary file could not be written (or read before a write): "Unable to write to %s"
// with the file's full path.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// The anniversaries as an INI file: one section per anniversary, named by its ID, with the
// keys "Month", "Day" (99 for the last day of the month) and "Summary".
//
// The file is read afresh for every operation and written whole: the new content goes to a
// temporary file beside it that is then renamed over it, so that a failed write leaves the
// old file exactly as it was. It is written as UTF-8 without a byte-order mark, and read as
// UTF-8 (with or without the mark), UTF-16 with the mark, or CP949.
class TSpecifiedDataFileToIni : public TSpecifiedDataFile {
public:
    // A relative APath is taken in the executable's folder. Nothing is read or created yet.
    explicit TSpecifiedDataFileToIni(std::string APath);
    ~TSpecifiedDataFileToIni() override;

    bool Append(const TSpecifiedData& AData) override;
    bool Update(const TSpecifiedData& AData) override;
    bool Delete(const TSpecifiedData& AData) override;
    void Load(TSpecifiedDataList& ADataList) override;
    void Restore(TSpecifiedData& AData) override;

    // The full path of the file.
    const std::string& FullPath() const;

    // How a summary stands in the file, and back: values with outer blanks, or wrapped in
    // quotes themselves, are wrapped in one pair of quotes, which reading strips again.
    static std::string QuoteValue(const std::string& AValue);
    static std::string UnquoteValue(const std::string& AValue);

private:
    bool WriteData(const TSpecifiedData& AData);

    std::unique_ptr<TIniFileAccess> FIniFile;
};

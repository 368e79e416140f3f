#include "anniversaries/SpecifiedDataFileToIni.h"

#include "anniversaries/AnniversaryCount.h"
#include "anniversaries/Environment.h"
#include "common/AtomicFile.h"
#include "common/Decimal.h"
#include "common/FileLock.h"
#include "common/TextCodec.h"

// Text is UTF-8 throughout; SimpleIni needs no converter of its own.
#define SI_NO_CONVERSION
// Debian's header keeps the template bodies behind this switch; take them here rather than
// link its shared library and ICU behind it.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* MonthKey = "Month";
constexpr const char* DayKey = "Day";
// Only a leap-month anniversary carries it, as 1: a file without leap-month anniversaries is
// the same as before there were any.
constexpr const char* LeapKey = "Leap";
constexpr const char* SummaryKey = "Summary";
// What a record knows of the person, each written only when set, so that a file of records
// without them is the same as before they were known.
constexpr const char* KindKey = "Kind";
constexpr const char* YearKey = "Year";
constexpr const char* EveKey = "Eve";
constexpr const char* ManAgeKey = "ManAge";
constexpr const char* RitesKey = "Rites";
// The burial's solar day, as YYYY-MM-DD.
constexpr const char* BurialKey = "Burial";
constexpr std::uint16_t DefaultValue = 1;

// Keys and section names compare without regard to letter case, as INI files always have.
// Duplicate keys are kept so that the first of them is the one read and none is lost.
using TIni = CSimpleIniA;

std::unique_ptr<TIni> NewIni() {
    auto ini = std::make_unique<TIni>(/*a_bIsUtf8=*/true, /*a_bMultiKey=*/true,
                                      /*a_bMultiLine=*/false);
    ini->SetSpaces(false);
    ini->SetQuotes(false);
    return ini;
}

std::string FullPathOf(const std::string& APath) {
    std::filesystem::path path(APath);
    if (path.is_relative())
        path = std::filesystem::path(ExecutableFolder()) / path;
    return path.lexically_normal().string();
}

// The 32-bit integer of a key's text, keeping its low 16 bits; the default for anything else.
std::uint16_t ReadWord(const TIni& AIni, const char* ASection, const char* AKey) {
    const char* text = AIni.GetValue(ASection, AKey, nullptr);
    if (text == nullptr)
        return DefaultValue;
    return static_cast<std::uint16_t>(ParseDecimal(text).value_or(DefaultValue));
}

// A leap month only for exactly 1; a missing key, 0 and anything else are an ordinary month.
bool ReadLeap(const TIni& AIni, const char* ASection) {
    const char* text = AIni.GetValue(ASection, LeapKey, nullptr);
    return text != nullptr && std::string_view(text) == "1";
}

// Kind, year, eve, count rule, rites and burial of a section into AData. A value that cannot
// stand (an unknown kind, a year that is no number from 1000 to 2100 or has no kind, Eve on
// anything but a 기일, ManAge on anything but a 생신, Rites or Burial on anything but a 기일 with
// its year, a burial that is no real YYYY-MM-DD date) is left out, and its key and text go to
// ABadKeys; the file keeps it as written until the record is changed.
void ReadPerson(const TIni& AIni, const char* ASection, TSpecifiedData& AData,
                std::vector<std::string>& ABadKeys) {
    AData.SetKind(TAnniversaryKind::None);
    AData.SetYear(0);
    AData.SetEve(false);
    AData.SetManAge(false);
    AData.SetRites(false);
    AData.SetBurial(std::nullopt);
    auto value = [&](const char* AKey) { return AIni.GetValue(ASection, AKey, nullptr); };
    auto bad = [&](const char* AKey, const char* AText) {
        ABadKeys.push_back(fmt::format("{0}={1}", AKey, AText));
    };
    if (const char* text = value(KindKey)) {
        if (const auto kind = KindFromFileWord(text))
            AData.SetKind(*kind);
        else
            bad(KindKey, text);
    }
    if (const char* text = value(YearKey)) {
        const auto year = ParseDecimal(text);
        if (year && IsOriginYear(*year) && AData.Kind() != TAnniversaryKind::None)
            AData.SetYear(static_cast<std::uint16_t>(*year));
        else
            bad(YearKey, text);
    }
    if (const char* text = value(EveKey)) {
        if (std::string_view(text) == "1" && TakesEve(AData.Kind()))
            AData.SetEve(true);
        else
            bad(EveKey, text);
    }
    if (const char* text = value(ManAgeKey)) {
        if (std::string_view(text) == "1" && TakesManAge(AData.Kind()))
            AData.SetManAge(true);
        else
            bad(ManAgeKey, text);
    }
    const bool takesRites = TakesRites(AData.Kind(), AData.Year());
    if (const char* text = value(RitesKey)) {
        if (std::string_view(text) == "1" && takesRites)
            AData.SetRites(true);
        else
            bad(RitesKey, text);
    }
    if (const char* text = value(BurialKey)) {
        const auto burial = ParseBurial(text);
        if (burial && takesRites)
            AData.SetBurial(burial);
        else
            bad(BurialKey, text);
    }
}

// Writes a record's values into its section, keeping only the keys that are set.
void SetSection(TIni& AIni, const TSpecifiedData& AData) {
    TIni* const ini = &AIni;
    const char* section = AData.ID().c_str();
    // Removed first and added again, so that the keys stand in this order.
    for (const char* key : {MonthKey, DayKey, LeapKey, SummaryKey, KindKey, YearKey, EveKey,
                            ManAgeKey, RitesKey, BurialKey})
        ini->Delete(section, key, /*a_bRemoveEmpty=*/false);
    ini->SetValue(section, MonthKey, std::to_string(AData.Month()).c_str());
    ini->SetValue(section, DayKey, std::to_string(AData.Day()).c_str());
    if (AData.IsLeapMonth())
        ini->SetValue(section, LeapKey, "1");
    ini->SetValue(section, SummaryKey,
                  TSpecifiedDataFileToIni::QuoteValue(AData.Summary()).c_str());
    if (AData.Kind() != TAnniversaryKind::None) {
        ini->SetValue(section, KindKey, std::string(KindFileWord(AData.Kind())).c_str());
        if (AData.Year() != 0)
            ini->SetValue(section, YearKey, std::to_string(AData.Year()).c_str());
    }
    if (AData.IsEve())
        ini->SetValue(section, EveKey, "1");
    if (AData.IsManAge())
        ini->SetValue(section, ManAgeKey, "1");
    if (AData.IsRites())
        ini->SetValue(section, RitesKey, "1");
    if (AData.Burial())
        ini->SetValue(section, BurialKey, BurialText(*AData.Burial()).c_str());
}

// The record a section holds, read as Load reads it; none when there is no such section.
std::optional<TSpecifiedData> SectionRecord(const TIni& AIni, const char* ASection) {
    if (!AIni.SectionExists(ASection))
        return std::nullopt;
    TSpecifiedData data;
    data.SetID(ASection);
    data.SetMonth(ReadWord(AIni, ASection, MonthKey));
    data.SetDay(ReadWord(AIni, ASection, DayKey));
    data.SetLeapMonth(ReadLeap(AIni, ASection));
    data.SetSummary(TSpecifiedDataFileToIni::UnquoteValue(AIni.GetValue(ASection, SummaryKey, "")));
    std::vector<std::string> badKeys;
    ReadPerson(AIni, ASection, data, badKeys);
    return data;
}

bool IsBlank(char AChar) {
    return AChar == ' ' || AChar == '\t';
}

// A line of the file that is no header, no comment and no key of a section (no "=", an empty
// key, or a key before the first section) is kept by the program as a key of its own: the
// marker, the line's number, and the line's bytes in hex as the value, which the reader can
// neither trim nor split. A write turns each such key back into the line as it was written.
constexpr char StrayMarker = '\x01';

std::string StrayKeyLine(std::size_t ANumber, std::string_view ALine) {
    std::string line = fmt::format("{0}{1}=", StrayMarker, ANumber);
    for (const unsigned char c : ALine)
        line += fmt::format("{0:02x}", c);
    return line;
}

// The lines of written INI text with every kept stray line back as it was read.
std::string RestoreStrayLines(std::string_view AText) {
    std::string result;
    result.reserve(AText.size());
    std::size_t start = 0;
    while (start < AText.size()) {
        std::size_t end = AText.find('\n', start);
        end = end == std::string_view::npos ? AText.size() : end + 1;
        const std::string_view line = AText.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (line.front() != StrayMarker || equals == std::string_view::npos) {
            result += line;
        } else {
            const std::string_view hex = line.substr(equals + 1);
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
                unsigned char byte = 0;
                if (std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16).ec != std::errc())
                    break;
                result += static_cast<char>(byte);
            }
            if (line.back() == '\n')
                result += '\n';
        }
        start = end;
    }
    return result;
}

// The file's text as the INI reader is to take it, and what was found on the way.
struct TPreparedText {
    std::string Text;
    // The numbers (from 1) of the lines that no record can hold, kept as StrayKeyLine keys.
    std::vector<std::size_t> StrayLines;
    // True when a line is more than blanks or a comment.
    bool HasContent = false;
};

// The text as the INI reader may take it. It reads C strings, so a NUL would hide the rest of
// the file (and a write would then drop it): NULs are left out. A section header without its
// closing bracket is not a header, but the reader would take the lines after it into the
// header's name: such a line, like every other line that no record can hold, is kept as a
// stray line, which keeps it in the file and out of the names.
TPreparedText PrepareIniText(std::string_view ARawText) {
    std::string text;
    text.reserve(ARawText.size());
    for (char c : ARawText)
        if (c != '\0')
            text += c;
    // The lines are judged as the reader sees them: without their NULs, and without the
    // byte-order marks it skips at the start (a file saved twice with a mark has two).
    while (text.starts_with(Utf8Bom))
        text.erase(0, Utf8Bom.size());
    const std::string_view AText = text;
    TPreparedText prepared;
    std::string& result = prepared.Text;
    result.reserve(AText.size() + 1);
    std::size_t start = 0;
    std::size_t number = 1;
    bool inSection = false;
    while (start < AText.size()) {
        std::size_t end = AText.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = AText.size();
        const std::string_view line = AText.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(" \t");
        const char lead = first == std::string_view::npos ? '\0' : line[first];
        const bool header = lead == '[' && line.find(']', first) != std::string_view::npos;
        const bool comment = lead == ';' || lead == '#';
        const bool key = lead != '=' && lead != '[' && line.find('=') != std::string_view::npos;
        inSection = inSection || header;
        if (lead != '\0' && !comment)
            prepared.HasContent = true;
        if (lead == '\0' || header || comment || (key && inSection && lead != StrayMarker)) {
            result += line;
        } else {
            result += StrayKeyLine(number, line);
            prepared.StrayLines.push_back(number);
        }
        // A line ends in CR LF, CR or LF; a run of them holds blank lines.
        while (end < AText.size() && (AText[end] == '\r' || AText[end] == '\n')) {
            const bool crLf =
                AText[end] == '\r' && end + 1 < AText.size() && AText[end + 1] == '\n';
            result += AText.substr(end, crLf ? 2 : 1);
            end += crLf ? 2 : 1;
            ++number;
        }
        start = end;
    }
    return prepared;
}

// True when a section holds a key of a record: the file is an anniversary file then.
bool HasRecordSection(const TIni& AIni) {
    TIni::TNamesDepend sections;
    AIni.GetAllSections(sections);
    for (const auto& entry : sections) {
        if (*entry.pItem == '\0')
            continue;
        for (const char* key : {MonthKey, DayKey, LeapKey, SummaryKey, KindKey, YearKey, EveKey,
                                ManAgeKey, RitesKey, BurialKey})
            if (AIni.GetValue(entry.pItem, key, nullptr) != nullptr)
                return true;
    }
    return false;
}

// A name that a header line cannot hold would write into another section, or forge one.
void CheckID(const std::string& AID) {
    if (AID.empty() || AID.find_first_of(std::string_view("\r\n]\0", 4)) != std::string::npos ||
        IsBlank(AID.front()) || IsBlank(AID.back()))
        throw Exception(fmt::format("기념일 ID가 올바르지 않습니다: '{0}'", AID));
}

} // namespace

// The file as an INI object, read afresh from the disk.
class TIniFileAccess {
public:
    TIniFileAccess(std::string AFullPath, bool AMakeFolder)
        : FFullPath(std::move(AFullPath)), FMakeFolder(AMakeFolder) {}

    const std::string& FullPath() const { return FFullPath; }

    // The content of the file (or of AFile, the file behind its links); an empty INI object
    // when there is no file. Raises when a file is there but cannot be read, with AMessage, so
    // that nothing is written over it blindly.
    // A file with content in which no section holds a record's key is another program's
    // file: ENotAnniversaryFile, so that it is neither shown as anniversaries nor written
    // over. AStrayLines, when given, gets the numbers of the lines that no record can hold.
    std::unique_ptr<TIni> Read(const std::string& AMessage,
                               std::vector<std::size_t>* AStrayLines = nullptr) const {
        return Read(AMessage, FFullPath, AStrayLines);
    }
    std::unique_ptr<TIni> Read(const std::string& AMessage, const std::string& AFile,
                               std::vector<std::size_t>* AStrayLines = nullptr) const {
        auto ini = NewIni();
        std::error_code error;
        const auto status = std::filesystem::status(AFile, error);
        if (status.type() == std::filesystem::file_type::not_found)
            return ini;
        std::string bytes;
        if (error || !ReadAll(AFile, bytes))
            throw EIniFileException(AMessage);
        const TPreparedText prepared = PrepareIniText(DecodeTextToUtf8(bytes));
        if (ini->LoadData(prepared.Text) < 0)
            throw EIniFileException(AMessage);
        if (prepared.HasContent && !HasRecordSection(*ini))
            throw ENotAnniversaryFile(FFullPath);
        if (AStrayLines != nullptr)
            *AStrayLines = prepared.StrayLines;
        return ini;
    }

    // False when the file cannot be opened or a read fails (a folder at the path, an I/O error).
    static bool ReadAll(const std::string& AFile, std::string& ABytes) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(AFile.c_str(), "rb"),
                                                             std::fclose);
        if (!file)
            return false;
        char buffer[8192];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
            ABytes.append(buffer, count);
        return std::ferror(file.get()) == 0;
    }

    // Replaces AFile (the file behind the path's links) with the INI object's content, whole
    // or not at all. Called under the file's lock, which every writer holds: a temporary that
    // is still there was left by a writer that died, and goes.
    void Write(const TIni& AIni, const std::string& AFile) const {
        std::string text;
        if (AIni.Save(text, /*a_bAddSignature=*/false) < 0)
            throw EIniFileException(WriteMessage());
        text = RestoreStrayLines(text);
        // A byte that is not UTF-8 would have the whole file read back in the Korean code
        // page, every other record's text garbled: such a change is not written.
        if (!IsValidUtf8(text))
            throw Exception(fmt::format("기념일 파일에 UTF-8이 아닌 글자가 들어가게 되어 바꾸지 "
                                        "않았습니다: {0}",
                                        FFullPath));
        try {
            TAtomicFile::RemoveAllTemporaries(AFile);
            TAtomicFile file(AFile);
            file.Write(text);
            file.Commit();
        } catch (const EFileError&) {
            throw EIniFileException(WriteMessage());
        }
    }

    // One change of the file, whole, while no other writer may change it: under the file's
    // lock, the file as it is now goes to AChange, and is written back when AChange returns
    // true. Returns what AChange returned. A file that the lock had to make is removed again
    // when nothing is written into it. A path that is a link changes the file it leads to, as
    // the link leads when the lock is taken.
    bool Change(const std::function<bool(TIni&)>& AChange) const {
        if (FMakeFolder)
            MakeFolder();
        std::optional<TFileLock> lock;
        try {
            lock.emplace(FFullPath, FLockTimeout);
        } catch (const EFileLockTimeout&) {
            throw ESpecifiedFileBusy(FFullPath);
        } catch (const EFileError&) {
            throw EIniFileException(WriteMessage());
        }
        try {
            auto ini = Read(WriteMessage(), lock->Path());
            const bool changed = AChange(*ini);
            if (changed)
                Write(*ini, lock->Path());
            else
                RemoveIfMadeBy(*lock);
            return changed;
        } catch (...) {
            RemoveIfMadeBy(*lock);
            throw;
        }
    }

    std::string WriteMessage() const {
        return fmt::format("기념일 파일에 쓸 수 없습니다: {0}", FFullPath);
    }
    std::string ReadMessage() const {
        return fmt::format("기념일 파일을 읽을 수 없습니다: {0}", FFullPath);
    }

    std::chrono::milliseconds FLockTimeout = TFileLock::DefaultTimeout;

private:
    // Makes the file's missing folders, private to the user as the base folder specification
    // asks of the data home.
    void MakeFolder() const {
        std::filesystem::path folder;
        for (const auto& part : std::filesystem::path(FFullPath).parent_path()) {
            folder /= part;
            if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
                throw ESpecifiedFolderNotMade(folder.string(), SystemReason(errno));
        }
    }

    void RemoveIfMadeBy(const TFileLock& ALock) const {
        struct stat st {};
        if (ALock.Created() && ::stat(ALock.Path().c_str(), &st) == 0 && st.st_size == 0)
            ::unlink(ALock.Path().c_str());
    }

    std::string FFullPath;
    bool FMakeFolder = false;
};

ESpecifiedFileBusy::ESpecifiedFileBusy(const std::string& APath)
    : Exception(fmt::format("다른 프로그램이 기념일 파일을 쓰고 있어 바꾸지 못했습니다. 잠시 뒤 "
                            "다시 해 주세요. ({0})",
                            APath)) {}

ENotAnniversaryFile::ENotAnniversaryFile(const std::string& APath)
    : Exception(fmt::format("{0}: 기념일 파일이 아닙니다. 읽을 수 있는 기념일이 없어 이 파일은 "
                            "바꾸지 않습니다.",
                            APath)) {}

ESpecifiedFolderNotMade::ESpecifiedFolderNotMade(const std::string& AFolder,
                                                 const std::string& AReason)
    : Exception(
          fmt::format("기념일 파일을 둘 폴더를 만들 수 없습니다: {0} ({1})", AFolder, AReason)) {}

TSpecifiedDataFileToIni::TSpecifiedDataFileToIni(std::string APath, bool AMakeFolder)
    : TSpecifiedDataFile(std::move(APath)),
      FIniFile(std::make_unique<TIniFileAccess>(FullPathOf(FFilePath), AMakeFolder)) {}

void TSpecifiedDataFileToIni::SetLockTimeout(std::chrono::milliseconds ATimeout) {
    FIniFile->FLockTimeout = ATimeout;
}

TSpecifiedDataFileToIni::~TSpecifiedDataFileToIni() = default;

const std::string& TSpecifiedDataFileToIni::FullPath() const {
    return FIniFile->FullPath();
}

std::string TSpecifiedDataFileToIni::QuoteValue(const std::string& AValue) {
    const bool outerBlank = !AValue.empty() && (IsBlank(AValue.front()) || IsBlank(AValue.back()));
    const bool quoted = AValue.size() >= 2 && AValue.front() == '"' && AValue.back() == '"';
    return (outerBlank || quoted) ? '"' + AValue + '"' : AValue;
}

std::string TSpecifiedDataFileToIni::UnquoteValue(const std::string& AValue) {
    if (AValue.size() >= 2 && AValue.front() == '"' && AValue.back() == '"')
        return AValue.substr(1, AValue.size() - 2);
    return AValue;
}

bool TSpecifiedDataFileToIni::Append(const TSpecifiedData& AData) {
    return WriteData(AData, /*AStored=*/false);
}

bool TSpecifiedDataFileToIni::Update(const TSpecifiedData& AData) {
    return WriteData(AData, /*AStored=*/true);
}

bool TSpecifiedDataFileToIni::WriteData(const TSpecifiedData& AData, bool AStored) {
    CheckID(AData.ID());
    return FIniFile->Change([&](TIni& AIni) {
        TIni* const ini = &AIni;
        const char* section = AData.ID().c_str();
        // A new anniversary never takes over a stored one; a change never brings back one
        // that another program removed meanwhile.
        if (ini->SectionExists(section) != AStored)
            return false;
        SetSection(*ini, AData);
        return true;
    });
}

bool TSpecifiedDataFileToIni::Apply(const std::vector<TRecordChange>& AChanges) {
    for (const TRecordChange& change : AChanges)
        if (change.After)
            CheckID(change.After->ID());
    return FIniFile->Change([&](TIni& AIni) {
        for (const TRecordChange& change : AChanges) {
            const std::string& id = change.After ? change.After->ID() : change.Before->ID();
            if (SectionRecord(AIni, id.c_str()) != change.Before)
                return false;
        }
        for (const TRecordChange& change : AChanges) {
            if (change.After)
                SetSection(AIni, *change.After);
            else
                AIni.Delete(change.Before->ID().c_str(), nullptr);
        }
        return !AChanges.empty();
    });
}

bool TSpecifiedDataFileToIni::Delete(const TSpecifiedData& AData) {
    return FIniFile->Change([&](TIni& AIni) { return AIni.Delete(AData.ID().c_str(), nullptr); });
}

std::string
TSpecifiedDataFileToIni::BadKeysMessage(const std::string& AID,
                                        const std::vector<std::string>& ABadKeys) const {
    std::string keys;
    for (const auto& key : ABadKeys)
        keys += (keys.empty() ? "" : ", ") + key;
    return fmt::format("{0}: 기념일 {1}의 값을 읽을 수 없어 무시했습니다: {2}", FullPath(), AID,
                       keys);
}

void TSpecifiedDataFileToIni::Load(TSpecifiedDataList& ADataList) {
    FLoadMessages.clear();
    std::vector<std::size_t> strayLines;
    const auto ini = FIniFile->Read(FIniFile->ReadMessage(), &strayLines);
    if (!strayLines.empty())
        FLoadMessages.push_back(fmt::format(
            "{0}: {1}번째 줄은 기념일로 읽을 수 없어 무시했습니다. 파일에는 그대로 둡니다.",
            FullPath(), fmt::join(strayLines, ", ")));
    TIni::TNamesDepend sections;
    ini->GetAllSections(sections);
    sections.sort(TIni::Entry::LoadOrder());
    for (const auto& entry : sections) {
        const char* section = entry.pItem;
        // Lines before the first section belong to no anniversary.
        if (*section == '\0')
            continue;
        auto data = std::make_unique<TSpecifiedData>();
        data->SetID(section);
        data->SetMonth(ReadWord(*ini, section, MonthKey));
        data->SetDay(ReadWord(*ini, section, DayKey));
        data->SetLeapMonth(ReadLeap(*ini, section));
        data->SetSummary(UnquoteValue(ini->GetValue(section, SummaryKey, "")));
        std::vector<std::string> badKeys;
        ReadPerson(*ini, section, *data, badKeys);
        if (!badKeys.empty())
            FLoadMessages.push_back(BadKeysMessage(data->ID(), badKeys));
        // A record the list does not take (its key is already there) is freed here.
        ADataList.AppendData(std::move(data));
    }
}

void TSpecifiedDataFileToIni::Restore(TSpecifiedData& AData) {
    const auto ini = FIniFile->Read(FIniFile->ReadMessage());
    const char* section = AData.ID().c_str();
    if (!ini->SectionExists(section))
        return;
    AData.SetMonth(ReadWord(*ini, section, MonthKey));
    AData.SetDay(ReadWord(*ini, section, DayKey));
    AData.SetLeapMonth(ReadLeap(*ini, section));
    AData.SetSummary(UnquoteValue(ini->GetValue(section, SummaryKey, "")));
    std::vector<std::string> badKeys;
    ReadPerson(*ini, section, AData, badKeys);
}

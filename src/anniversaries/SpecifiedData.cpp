/*
 * Keeps the anniversary records in one owning list, sorted by a key of month, day and identifier,
 * and checks and formats their month, day and burial texts. A record enters through AppendData,
 * which gives it an identifier if it has none and puts it at its sorted place. It leaves through
 * DeleteData, which frees it, or through TakeData, which hands it to the caller. Sorting and
 * identifier lookup share CompareKeys, so both ignore ASCII letter case.
 */
#include "anniversaries/SpecifiedData.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <random>
#include <string_view>

namespace {

constexpr std::string_view IDAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
// A generator that keeps answering with used identifiers is broken; stop rather than spin.
constexpr int MaxIDDraws = 1000;

// Folds ASCII only, whatever the locale, so the bytes of a UTF-8 character are never altered.
char FoldCase(char AChar) {
    return (AChar >= 'A' && AChar <= 'Z') ? static_cast<char>(AChar - 'A' + 'a') : AChar;
}

// Keys compare without regard to letter case; other bytes (UTF-8 text) by value.
int CompareKeys(std::string_view ALeft, std::string_view ARight) {
    const std::size_t n = std::min(ALeft.size(), ARight.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Plain char may be signed, which would sort UTF-8 bytes from 0x80 up before the ASCII
        // ones; unsigned char keeps byte order.
        const auto l = static_cast<unsigned char>(FoldCase(ALeft[i]));
        const auto r = static_cast<unsigned char>(FoldCase(ARight[i]));
        if (l != r)
            return l < r ? -1 : 1;
    }
    if (ALeft.size() == ARight.size())
        return 0;
    // Where one key is the start of the other, the shorter comes first.
    return ALeft.size() < ARight.size() ? -1 : 1;
}

[[noreturn]] void RaiseIndexError(int AIndex) {
    throw EListError(fmt::format("List index out of bounds ({0})", AIndex));
}

} // namespace

TSpecifiedData::TSpecifiedData(std::string AID, std::uint16_t AMonth, std::uint16_t ADay,
                               std::string ASummary, bool AIsLeapMonth)
    : FID(std::move(AID)), FMonth(AMonth), FDay(ADay), FSummary(std::move(ASummary)),
      FIsLeapMonth(AIsLeapMonth) {}

// Month and day are padded to two digits so that comparing text gives calendar order: month 8, day
// 30 and identifier "a1" make "08-30-a1", which sorts before "10-01-a1". The last day, 99, comes
// after day 30 of its month.
std::string TSpecifiedData::Key() const {
    return fmt::format("{0:02}-{1:02}-{2}", FMonth, FDay, FID);
}

std::string TSpecifiedData::DayStr() const {
    if (FDay == LastDayOfMonth)
        return std::string(LastDayText);
    return fmt::format("{0:02}", FDay);
}

// Only a negative index raises; one past the end gives null, so a caller may step through until
// null.
TSpecifiedData* TSpecifiedDatas::Get(int AIndex) const {
    if (AIndex < 0)
        RaiseIndexError(AIndex);
    if (AIndex >= Count())
        return nullptr;
    return FList[static_cast<std::size_t>(AIndex)];
}

std::string GenerateID(int ALength) {
    // A fresh seed on every call, so that two programs started together still differ.
    std::random_device seed;
    std::mt19937 generator(seed());
    std::uniform_int_distribution<std::size_t> draw(0, IDAlphabet.size() - 1);
    std::string result;
    // The size is clamped because a negative length cast to size_t would ask for a huge buffer;
    // the loop then leaves the result empty.
    result.reserve(static_cast<std::size_t>(std::max(ALength, 0)));
    while (static_cast<int>(result.size()) < ALength)
        result += IDAlphabet[draw(generator)];
    return result;
}

TSpecifiedDataList::TSpecifiedDataList(TIDGenerator AGenerateID)
    : FGenerateID(std::move(AGenerateID)) {}

TSpecifiedDataList::~TSpecifiedDataList() {
    // Free from the last record to the first, as the records were taken over.
    while (!FList.empty())
        FList.pop_back();
}

std::string TSpecifiedDataList::NewID() const {
    // Two records with one identifier would share one section of the file: draw again.
    for (int draw = 0; draw < MaxIDDraws; ++draw) {
        std::string id = FGenerateID(SpecifiedIDLength);
        if (!HasID(id))
            return id;
    }
    throw Exception("The identifier generator keeps drawing identifiers already in use");
}

// Two identifiers fold to the same text exactly when HasID takes them for the same one.
std::string FoldedID(std::string_view AID) {
    std::string folded(AID);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldCase);
    return folded;
}

bool TSpecifiedDataList::HasID(const std::string& AID) const {
    return std::any_of(FList.begin(), FList.end(), [&](const TEntry& AEntry) {
        return CompareKeys(AEntry.Data->ID(), AID) == 0;
    });
}

TSpecifiedData* TSpecifiedDataList::AppendData(std::uint16_t AMonth, std::uint16_t ADay,
                                               std::string ASummary) {
    auto data = std::make_unique<TSpecifiedData>(NewID(), AMonth, ADay, std::move(ASummary));
    // The other overload takes the pointer by rvalue reference and empties it only when it stores
    // the record, so a pointer still set afterwards means the record was refused.
    TSpecifiedData* stored = AppendData(std::move(data));
    // A fresh identifier makes a fresh key, so the list always takes it; never hand out a
    // record that is freed on return.
    return data ? nullptr : stored;
}

// Returns the record whether or not it was stored. On a duplicate identifier or key, AData is left
// untouched and the caller still owns the record; only a stored record empties AData.
TSpecifiedData* TSpecifiedDataList::AppendData(std::unique_ptr<TSpecifiedData>&& AData) {
    // Taken before the move below, so the address can still be returned once the list owns the
    // record.
    TSpecifiedData* data = AData.get();
    if (data == nullptr)
        return nullptr;
    if (data->ID().empty())
        data->SetID(NewID());
    else if (HasID(data->ID()))
        return data;
    std::string key = data->Key();
    // Finds the first entry not below the key: the place of an equal key if there is one,
    // otherwise where inserting keeps the list sorted.
    const auto at = std::lower_bound(FList.begin(), FList.end(), key,
                                     [](const TEntry& AEntry, const std::string& AKey) {
                                         return CompareKeys(AEntry.Key, AKey) < 0;
                                     });
    if (at != FList.end() && CompareKeys(at->Key, key) == 0)
        return data;
    FList.insert(at, TEntry{std::move(key), std::move(AData)});
    return data;
}

// Looks for the very same object, not an equal one; -1 for a record the list does not hold, null
// included.
int TSpecifiedDataList::IndexOf(const TSpecifiedData* AData) const {
    const auto at = std::find_if(FList.begin(), FList.end(),
                                 [&](const TEntry& AEntry) { return AEntry.Data.get() == AData; });
    return at == FList.end() ? -1 : static_cast<int>(at - FList.begin());
}

void TSpecifiedDataList::DeleteData(const TSpecifiedData* AData) {
    const int index = IndexOf(AData);
    if (index >= 0)
        DeleteData(index);
}

// Gives up ownership without freeing: the record stays at its address, so pointers to it hold as
// long as the caller keeps the result. Null when the record is not in the list.
std::unique_ptr<TSpecifiedData> TSpecifiedDataList::TakeData(const TSpecifiedData* AData) {
    const int index = IndexOf(AData);
    if (index < 0)
        return nullptr;
    auto data = std::move(FList[static_cast<std::size_t>(index)].Data);
    // The emptied entry must go at once, since the other methods use each entry's Data without
    // testing it for null.
    FList.erase(FList.begin() + index);
    return data;
}

// A negative index, such as the -1 of IndexOf, does nothing, while one past the end raises.
void TSpecifiedDataList::DeleteData(int AIndex) {
    if (AIndex < 0)
        return;
    if (AIndex >= Count())
        RaiseIndexError(AIndex);
    FList.erase(FList.begin() + AIndex);
}

// The result is the list's own FDatas, so it holds only until the next call refills it, and its
// pointers belong to the list. The match is on stored values: asking for day 29 does not find
// records stored on day 30 or 99.
const TSpecifiedDatas& TSpecifiedDataList::GetDatas(std::uint16_t AMonth, std::uint16_t ADay,
                                                    bool AIsLeapMonth) {
    FDatas.Clear();
    for (const TEntry& entry : FList)
        if (entry.Data->Month() == AMonth && entry.Data->Day() == ADay &&
            entry.Data->IsLeapMonth() == AIsLeapMonth)
            FDatas.Add(entry.Data.get());
    return FDatas;
}

// Unlike TSpecifiedDatas::Get, gives null for a negative index too.
TSpecifiedData* TSpecifiedDataList::Get(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return FList[static_cast<std::size_t>(AIndex)].Data.get();
}

// Takes a wide integer so that a number can be checked before it is narrowed: 65537 cast to 16
// bits would pass as month 1.
bool IsAnniversaryMonth(std::int64_t AMonth) {
    return AMonth >= 1 && AMonth <= 12;
}

// Days 31 to 98 are refused; 99 stands apart as the mark for the month's last day.
bool IsAnniversaryDay(std::int64_t ADay) {
    return (ADay >= 1 && ADay <= 30) || ADay == LastDayOfMonth;
}

bool IsLastDayWord(std::string_view AText) {
    return AText == LastDayText || AText == "말일";
}

std::string InvalidMonthMessage(std::string_view AText) {
    return fmt::format("음력 월은 1에서 12 사이여야 합니다: '{0}'", AText);
}

std::string InvalidDayMessage(std::string_view AText) {
    return fmt::format("음력 일은 1에서 30 사이, 또는 말일(99, 말, 말일)이어야 합니다: '{0}'",
                       AText);
}

// Accepts exactly YYYY-MM-DD with a day that exists in its month, and gives none for anything
// else: "2023-02-29" is refused, as that February has 28 days.
std::optional<TSolarDateRec> ParseBurial(std::string_view AText) {
    if (AText.size() != 10 || AText[4] != '-' || AText[7] != '-')
        return std::nullopt;
    const auto part = [&](std::size_t AStart, std::size_t ALength) -> std::optional<int> {
        int value = 0;
        const char* first = AText.data() + AStart;
        const char* last = first + ALength;
        // The digits are checked first because from_chars alone would take a minus sign, or stop
        // early at a stray character and still report success.
        if (!std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; }) ||
            std::from_chars(first, last, value).ec != std::errc())
            return std::nullopt;
        return value;
    };
    const auto year = part(0, 4);
    const auto month = part(5, 2);
    const auto day = part(8, 2);
    // The order matters: the parts are dereferenced only once known to be present, and
    // SolarMonthLength is asked only about a month from 1 to 12.
    if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12 || *day < 1 ||
        *day >
            SolarMonthLength(static_cast<std::uint16_t>(*year), static_cast<std::uint16_t>(*month)))
        return std::nullopt;
    return MakeSolarDate(static_cast<std::uint16_t>(*year), static_cast<std::uint16_t>(*month),
                         static_cast<std::uint16_t>(*day));
}

// Writes the form ParseBurial reads, padding the year to four digits so that the length stays at
// ten for years up to 9999.
std::string BurialText(const TSolarDateRec& ADate) {
    return fmt::format("{0:04}-{1:02}-{2:02}", ADate.Year, ADate.Month, ADate.Day);
}

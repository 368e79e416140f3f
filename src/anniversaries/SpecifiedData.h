#pragma once

#include "common/Exception.h"
#include "conversion/CalendarCommons.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An index that a caller must never pass: "List index out of bounds (%d)".
class EListError : public Exception {
public:
    using Exception::Exception;
};

// What an anniversary keeps: a birthday (생신), a memorial day (기일) or a wedding (결혼); None
// for a day that is only a date with a text.
enum class TAnniversaryKind : std::uint8_t { None, Birthday, Memorial, Wedding };

// The lunar years a birth, death or wedding may be given in.
inline constexpr std::uint16_t MinOriginYear = 1000;
inline constexpr std::uint16_t MaxOriginYear = 2100;

// One lunar anniversary: a month and a day with the user's text. A day of 99 stands for the
// last day of the month, whether that month has 29 or 30 days. A leap-month anniversary falls
// in the leap month of its number in the years that have one, in the ordinary month otherwise.
// It may know its kind and the lunar year of the birth, death or wedding (0 for none; a year is
// only kept with a kind), whether a 기일 is held on its eve (입제), and whether a 생신 names its
// milestones by 만 나이; every year's title then carries that year's count. A 기일 with its year
// may also ask for the rites that follow the death (삼우제, the 재 up to 49재, 백일), and know the
// solar day of the burial that 삼우제 is counted from.
class TSpecifiedData {
public:
    // An empty record (month 0, day 0); the file loader fills it.
    TSpecifiedData() = default;
    TSpecifiedData(std::string AID, std::uint16_t AMonth, std::uint16_t ADay, std::string ASummary,
                   bool AIsLeapMonth = false);

    const std::string& ID() const { return FID; }
    void SetID(std::string AID) { FID = std::move(AID); }
    std::uint16_t Month() const { return FMonth; }
    void SetMonth(std::uint16_t AMonth) { FMonth = AMonth; }
    std::uint16_t Day() const { return FDay; }
    void SetDay(std::uint16_t ADay) { FDay = ADay; }
    const std::string& Summary() const { return FSummary; }
    void SetSummary(std::string ASummary) { FSummary = std::move(ASummary); }
    bool IsLeapMonth() const { return FIsLeapMonth; }
    void SetLeapMonth(bool AIsLeapMonth) { FIsLeapMonth = AIsLeapMonth; }
    TAnniversaryKind Kind() const { return FKind; }
    void SetKind(TAnniversaryKind AKind) { FKind = AKind; }
    std::uint16_t Year() const { return FYear; }
    void SetYear(std::uint16_t AYear) { FYear = AYear; }
    bool IsEve() const { return FIsEve; }
    void SetEve(bool AIsEve) { FIsEve = AIsEve; }
    bool IsManAge() const { return FIsManAge; }
    void SetManAge(bool AIsManAge) { FIsManAge = AIsManAge; }
    bool IsRites() const { return FIsRites; }
    void SetRites(bool AIsRites) { FIsRites = AIsRites; }
    const std::optional<TSolarDateRec>& Burial() const { return FBurial; }
    void SetBurial(std::optional<TSolarDateRec> ABurial) { FBurial = ABurial; }

    // "MM-DD-ID": sorts by month, then day (99 after every real day), then identifier.
    std::string Key() const;
    // "말" for the last day of the month, otherwise the day with two digits.
    std::string DayStr() const;

    // The same identifier and the same values.
    bool operator==(const TSpecifiedData&) const = default;

private:
    std::string FID;
    std::uint16_t FMonth = 0;
    std::uint16_t FDay = 0;
    std::string FSummary;
    bool FIsLeapMonth = false;
    TAnniversaryKind FKind = TAnniversaryKind::None;
    std::uint16_t FYear = 0;
    bool FIsEve = false;
    bool FIsManAge = false;
    bool FIsRites = false;
    std::optional<TSolarDateRec> FBurial;
};

// The word the user types for the last day of a month (LastDayOfMonth).
inline constexpr std::string_view LastDayText = "말";
// Whether a day as typed names the last day of a month: LastDayText, or "말일" as people say.
bool IsLastDayWord(std::string_view AText);

// The dates an anniversary can fall on every year: months 1 to 12, days 1 to 30 and the last
// day. The messages name the text the user gave.
bool IsAnniversaryMonth(std::int64_t AMonth);
bool IsAnniversaryDay(std::int64_t ADay);
std::string InvalidMonthMessage(std::string_view AText);
std::string InvalidDayMessage(std::string_view AText);

// A list of references to records that someone else owns; clearing it frees nothing.
class TSpecifiedDatas {
public:
    void Add(TSpecifiedData* AData) { FList.push_back(AData); }
    void Clear() { FList.clear(); }
    // The record at AIndex, or nullptr from Count on. A negative index raises EListError.
    TSpecifiedData* Get(int AIndex) const;
    TSpecifiedData* Items(int AIndex) const { return Get(AIndex); }
    int Count() const { return static_cast<int>(FList.size()); }

private:
    std::vector<TSpecifiedData*> FList;
};

// Makes an identifier of ALength characters drawn uniformly from the digits and the lowercase
// letters, from a generator seeded afresh on every call.
std::string GenerateID(int ALength);

// An identifier as the file and the list tell one from another: without regard to letter case
// (A-Z as a-z), so that two IDs that differ only in case are the same anniversary's.
std::string FoldedID(std::string_view AID);

// The length of the identifiers the program makes.
constexpr int SpecifiedIDLength = 20;

// Where the list gets new identifiers from; GenerateID unless a test puts in its own.
using TIDGenerator = std::function<std::string(int ALength)>;

// Every anniversary, owned, in the order of the keys they were added under (compared without
// regard to letter case). No two records have equal keys, and none shares another's ID.
class TSpecifiedDataList {
public:
    explicit TSpecifiedDataList(TIDGenerator AGenerateID = GenerateID);
    ~TSpecifiedDataList();
    TSpecifiedDataList(const TSpecifiedDataList&) = delete;
    TSpecifiedDataList& operator=(const TSpecifiedDataList&) = delete;

    // Makes a record with a new identifier and stores it; returns the stored record.
    TSpecifiedData* AppendData(std::uint16_t AMonth, std::uint16_t ADay, std::string ASummary);
    // Stores AData, giving it a new identifier first when it has none, and returns it. The
    // list takes AData over only when it stores it (AData is then empty); a record whose key
    // or ID is already in the list is left with the caller, and AData still owns it.
    TSpecifiedData* AppendData(std::unique_ptr<TSpecifiedData>&& AData);
    // Removes and frees this very record, whatever its month and day are now; a record not in
    // the list changes nothing.
    void DeleteData(const TSpecifiedData* AData);
    // Takes this very record out of the list and hands it over; nullptr for a record not in
    // the list.
    std::unique_ptr<TSpecifiedData> TakeData(const TSpecifiedData* AData);
    // Frees the record at AIndex; a negative index does nothing, one from Count on raises
    // EListError.
    void DeleteData(int AIndex);
    // The records of exactly this month, day and month kind (leap or ordinary), in list order.
    // The same result object every time: valid until the next call.
    const TSpecifiedDatas& GetDatas(std::uint16_t AMonth, std::uint16_t ADay,
                                    bool AIsLeapMonth = false);
    // The record at AIndex in list order, nullptr outside 0 to Count - 1.
    TSpecifiedData* Get(int AIndex) const;
    TSpecifiedData* Items(int AIndex) const { return Get(AIndex); }
    int Count() const { return static_cast<int>(FList.size()); }
    // The index of this very record, or -1 when the list does not hold it.
    int IndexOf(const TSpecifiedData* AData) const;
    // True when a stored record has this identifier (letter case aside).
    bool HasID(const std::string& AID) const;

private:
    struct TEntry {
        std::string Key; // the key the record was added under
        std::unique_ptr<TSpecifiedData> Data;
    };

    std::string NewID() const;

    TIDGenerator FGenerateID;
    TSpecifiedDatas FDatas;
    std::vector<TEntry> FList;
};

// A burial day as the anniversary file and the server's events write it: YYYY-MM-DD with a real
// date; none for anything else.
std::optional<TSolarDateRec> ParseBurial(std::string_view AText);
std::string BurialText(const TSolarDateRec& ADate);

#pragma once

#include "anniversaries/SpecifiedData.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TSpecifiedDateController;

// The anniversary list in and out of other programs: a spreadsheet's CSV file (RFC 4180, UTF-8
// with or without its byte-order mark, or CP949 as Korean Excel saves it; comma or tab between
// the fields) and a phone's contacts (vCard 3.0 and 4.0), whose lunar birthdays become 생신
// records. Every field read passes the same rules as a typed record: the incoming-text rule
// and the checks of the month, the day and the person.

// The largest file that is read: a family's list is a few kilobytes, and anything much larger
// is a wrong file, not one to load whole into memory.
// A contacts file may be large for its photos, so the bytes leave room for them; the records
// are fewer than a family could keep, and more are refused too, since every record added is
// written and read again with the whole file.
inline constexpr std::size_t MaxImportFileSize = 16 * 1024 * 1024;
inline constexpr std::size_t MaxImportRows = 10000;

// A record read from the file, with the line it starts on.
struct TImportedRecord {
    int Line = 0;
    TSpecifiedData Record; // no ID yet
};

// A row or card that could not be read: its line and why, in Korean.
struct TUnreadableRow {
    int Line = 0;
    std::string Reason;
};

// What a file held.
struct TImportedList {
    bool IsContacts = false; // a vCard file
    std::vector<TImportedRecord> Records;
    std::vector<TUnreadableRow> Unreadable;
    // The columns of a CSV file that are not read, as its header names them.
    std::vector<std::string> IgnoredColumns;
    // Cards without a lunar birthday (a vCard file only).
    int WithoutLunarBirthday = 0;
};

// Reads the bytes of a CSV or vCard file. Raises Exception with a Korean message for a file that
// is as a whole not one of them: neither text nor a card, empty, or a CSV header without the
// columns a record needs (naming those missing); and for one of more than MaxImportRows rows or
// cards. Each row that cannot be read is only counted in
// Unreadable.
TImportedList ReadAnniversaries(std::string_view ABytes);
// The same for a file, refused unread above MaxImportFileSize.
TImportedList ReadAnniversaryFile(const std::string& APath);

// What an import did, or would do.
struct TImportResult {
    std::vector<TSpecifiedData> Added; // with their new IDs
    int Skipped = 0;                   // already in the file, or twice in the import
};

// Adds the records that the list does not hold yet (none with the same lunar date, month kind
// and text), each only once, all in one change of the file as it is now, under its lock; with
// ADryRun only works out what would be added. Raises the file's error, the file unchanged.
TImportResult ImportAnniversaries(TSpecifiedDateController& AController,
                                  const std::vector<TImportedRecord>& ARecords, bool ADryRun);

// The list as CSV for a spreadsheet: UTF-8 with its byte-order mark, so that Excel shows the
// Korean text, the Korean header and one record a row in the list's order, CR LF after each.
// ReadAnniversaries reads it back to the same records.
std::string AnniversariesCsv(const TSpecifiedDataList& AList);

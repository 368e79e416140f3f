#pragma once

#include "anniversaries/SpecifiedDataFile.h"
#include "common/Exception.h"
#include "generation/ReminderDays.h"
#include "sync/CalendarCollection.h"
#include "sync/CalendarSync.h"
#include "sync/SyncState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TCalendarMaker;
class TSpecifiedDateController;

// The anniversaries kept in step both ways, record by record, between this computer's file and
// a calendar on a server, which is the family's shared store of them. Every anniversary event
// on the server carries the whole record it was made from; the sync state keeps the records as
// both sides held them after the last sync. For each record:
//   new on one side              -> goes to the other (a new one from the server with its ID);
//   changed on one side only     -> that side's version goes to the other;
//   changed on both              -> this computer's version wins and goes to the server (a
//                                   conflict);
//   deleted on one side, unchanged on the other -> deleted on the other;
//   deleted on one side, changed on the other   -> the change wins, the record comes back.
// Without records from an earlier sync (a new computer, a new file) every record of either side
// is kept: those of the server come here, those of this computer go there. IDs are told apart
// as the file tells them, without regard to letter case; two records whose IDs differ only in
// case are named and left as they are on both sides. A record with no event in the synced
// years cannot be on the server: it stays here as it is, named, and reaches no other computer.
// A write refused because another computer changed the event meanwhile decides that record
// again by the same rules.

// How one sync of the anniversaries runs.
struct TAnniversarySyncOptions {
    std::uint16_t From = 0;
    std::uint16_t To = 0;
    bool WithDates = true;
    TReminderDays Reminders;
    // Goes ahead when this computer's emptied list would delete every event on the server.
    bool ForceDelete = false;
    bool DryRun = false;
    // The file did not exist before this sync: a new computer, whatever the state remembers.
    bool NewFile = false;
};

// The list was emptied here since the last sync, and the sync would delete every one of the
// program's anniversary events on the server; nothing was written on either side.
class EEmptiedListRefused : public Exception {
public:
    explicit EEmptiedListRefused(int AEvents);
    int Events() const { return FEvents; }

private:
    int FEvents;
};

// The anniversary file changed under the sync twice over; nothing was written to the server.
class EFileChangedDuringSync : public Exception {
public:
    EFileChangedDuringSync();
};

// What the records of the two sides and the last sync's make: the records both sides are to
// hold, the changes to this computer's file, its counts and the lines that name conflicts and
// records deleted here. AServer holds the server's record of each ID it has; an ID in
// AServerUnknown has events whose record could not be read, and counts as unchanged there.
// AHasEvents tells whether a record has events in the synced years; one that has none, missing
// on the server, is kept here rather than taken for deleted there. IDs that differ only in
// letter case are one ID.
struct TRecordMerge {
    std::vector<TSpecifiedData> Records;
    std::vector<TRecordChange> LocalChanges;
    TLocalCounts Counts;
    std::vector<std::string> Lines;
    std::set<std::string> Conflicts; // the folded IDs counted as conflicts
};
TRecordMerge MergeRecords(const std::vector<TSpecifiedData>& ALocal,
                          const std::optional<std::vector<TSpecifiedData>>& ABase,
                          const std::map<std::string, TSpecifiedData>& AServer,
                          const std::set<std::string>& AServerUnknown,
                          const std::function<bool(const TSpecifiedData&)>& AHasEvents = {});

// A record as the lines about it name it: "03-12 기념일 어머니 생신", " (윤)" after the day of a
// leap month.
std::string RecordLineName(const TSpecifiedData& ARecord);

// One sync of the anniversaries of ALocal's file with the collection, keeping the state in
// AState. Raises ESyncError, EEmptiedListRefused, EFileChangedDuringSync, or the file's error
// before anything is sent.
TSyncResult SyncAnniversaries(TCalendarCollection& ACollection, const TSyncStateFile* AState,
                              TSpecifiedDateController& ALocal,
                              TCalendarMaker& AMaker,
                              const TAnniversarySyncOptions& AOptions,
                              TSyncObserver* AObserver = nullptr);

#pragma once

#include "sync/SyncEvents.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TCalDAVClient;

// Which of the program's calendars a sync keeps in step. Its own events on a server are those
// whose UID starts with the kind's prefix and ends in the program's UID domain; no other
// resource of the collection is ever touched.
enum TSyncKind { sykAnniversaries, sykLunar };
std::string_view OwnUIDPrefix(TSyncKind AKind);
bool IsOwnUID(std::string_view AUID, TSyncKind AKind);

struct TSyncCounts {
    int Created = 0;
    int Updated = 0;
    int Deleted = 0;
    int Unchanged = 0;
};
// "created N, updated N, deleted N, unchanged N"
std::string CountsLine(const TSyncCounts& ACounts);

// What both front ends say of a sync the user stopped, and of the resources that someone else
// changed again while the sync wrote (named by their hrefs).
inline constexpr std::string_view SyncCancelledMessage = "동기화를 취소했습니다.";
std::string ConflictsMessage(const std::vector<std::string>& AHrefs);

// One write the sync means to send.
struct TSyncAction {
    enum TKind { sakCreate, sakUpdate, sakDelete } Kind;
    std::string Href;
    std::string ETag;                 // the one read, for If-Match (not for a create)
    std::optional<std::size_t> Event; // the event to write (not for a delete)
};

// What a sync found and will do: the writes in order, and the counts they will give.
struct TSyncPlan {
    std::vector<TSyncAction> Actions;
    TSyncCounts Counts;
};

// What a sync did. A resource that someone else changed again after it was read a second
// time is left as it is and named in Conflicts; a cancelled sync stops between two requests.
struct TSyncResult {
    TSyncCounts Counts;
    std::vector<std::string> Conflicts;
    bool Cancelled = false;
};

// Hears how a sync goes, and may stop it.
class TSyncObserver {
public:
    virtual ~TSyncObserver() = default;
    // The collection is read and the writes are decided; nothing is written yet.
    virtual void Planned(const TSyncPlan&) {}
    // ADone of ATotal steps (reads, then writes) are done.
    virtual void Progress(std::size_t /*ADone*/, std::size_t /*ATotal*/) {}
    // Asked before every request; true stops the sync there.
    virtual bool Cancelled() { return false; }
};

// Keeps the program's events of one kind in a calendar collection exactly in step with a list
// of events: creates what is missing (If-None-Match: *), replaces what differs and deletes
// what no longer belongs (If-Match with the tag it read). A write refused because the resource
// changed meanwhile is decided again once, from a fresh read. A sync stopped half-way (lost
// connection, cancel) leaves a collection that the next sync completes.
class TCalendarSync {
public:
    TCalendarSync(TCalDAVClient& AClient, TSyncKind AKind, TSyncObserver* AObserver = nullptr);

    // Reads the collection (PROPFIND, then calendar-multiget in batches) and decides. Raises
    // ESyncError; a cancel raises it with skCancelled.
    TSyncPlan Plan(const std::vector<TSyncEvent>& AEvents);
    // Sends the writes of a plan made from the same events.
    TSyncResult Apply(const TSyncPlan& APlan, const std::vector<TSyncEvent>& AEvents);
    // Plan, then Apply unless ADryRun; a dry run gives the counts it would have.
    TSyncResult Run(const std::vector<TSyncEvent>& AEvents, bool ADryRun = false);

    // Members read per calendar-multiget.
    static constexpr std::size_t BatchSize = 200;

private:
    void CheckCancelled();
    // Decides again for one resource after a refused write; false when refused again.
    bool Retry(const TSyncAction& AAction, const std::vector<TSyncEvent>& AEvents,
               TSyncResult& AResult);

    TCalDAVClient& FClient;
    TSyncKind FKind;
    TSyncObserver* FObserver;
};

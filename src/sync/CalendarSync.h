#pragma once

#include "ical/ICalendar.h"
#include "sync/CalendarCollection.h"
#include "sync/SyncEvents.h"
#include "sync/SyncState.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Which of the program's calendars a sync keeps in step. Its own events on a server are those
// whose UID starts with the kind's prefix and ends in the program's UID domain, wherever they
// stand in the collection; no other resource is ever touched.
enum TSyncKind { sykAnniversaries, sykLunar };
std::string_view OwnUIDPrefix(TSyncKind AKind);
bool IsOwnUID(std::string_view AUID, TSyncKind AKind);
// "anniversaries" or "lunar", as the sync state names the kind.
std::string_view SyncKindName(TSyncKind AKind);

struct TSyncCounts {
    int Created = 0;
    int Updated = 0;
    int Deleted = 0;
    int Unchanged = 0;
    int Failed = 0;
};

// One event that the sync could not write, and what the server answered.
struct TSyncFailure {
    std::string Day; // YYYY-MM-DD, empty when unknown
    std::string Summary;
    std::string Answer;
};

// What a two-way sync did to this computer's anniversary file.
struct TLocalCounts {
    int Added = 0;
    int Changed = 0;
    int Deleted = 0;
    int Conflicts = 0; // records changed on both sides: this computer's version went to the server
};

// What a sync did. A write that the server refused is a failure of that event alone; a
// cancelled sync stops between two requests.
struct TSyncResult {
    TSyncCounts Counts;
    std::vector<TSyncFailure> Failures;
    int PutBack = 0;    // events edited elsewhere and put back (counted as updated too)
    int Duplicates = 0; // extra copies of one event that were removed (counted as deleted too)
    bool Cancelled = false;
    // For the anniversaries, which go both ways: what changed in this computer's file, and the
    // lines that name each conflict, each record deleted here and what could not be read.
    std::optional<TLocalCounts> Local;
    std::vector<std::string> RecordLines;
};

// The texts both front ends show after a sync, made in this one place:
// "created N, updated N, deleted N, unchanged N", with ", failed N" when any failed;
std::string CountsLine(const TSyncCounts& ACounts);
// the same in Korean for the window ("추가 N개, 변경 N개, 삭제 N개, 그대로 N개, 실패 N개");
// the line of this computer's file before it: "local: added N, changed N, deleted N", with
// ", conflicts N" when there were any, and in Korean ("이 컴퓨터: 추가 N개, ...");
std::string LocalCountsLine(const TLocalCounts& ACounts);
std::string KoreanLocalCountsLine(const TLocalCounts& ACounts);
std::string KoreanCountsLine(const TSyncCounts& ACounts);
// and the lines that come before the counts: each failed event ("YYYY-MM-DD SUMMARY: " and the
// server's answer), then how many events edited elsewhere were put back and how many extra
// copies were removed.
std::vector<std::string> SyncReportLines(const TSyncResult& AResult);

// What both front ends say of a sync the user stopped.
inline constexpr std::string_view SyncCancelledMessage = "동기화를 취소했습니다.";

// One write the sync means to send.
struct TSyncAction {
    enum TKind { sakCreate, sakUpdate, sakDelete } Kind;
    std::string Href;
    std::string ETag;                 // the one known, for If-Match (not for a create)
    std::optional<std::size_t> Event; // the event to write (not for a delete)
    std::string UID;                  // the UID the resource holds or is to hold
    TSyncFailure Name;                // the day and summary that name it to the user
    bool PutBack = false;             // an update that undoes an edit made elsewhere
    bool Duplicate = false;           // a delete of an extra copy
};

// What a sync found and will do: the writes in order, the counts they will give, and the
// events that cannot be written at all (counted as failed).
struct TSyncPlan {
    std::vector<TSyncAction> Actions;
    TSyncCounts Counts;
    std::vector<TSyncFailure> Failures;
};

// One of the program's events that a survey of the collection found: where it stands, what it
// holds, and the anniversary record it carries.
struct TOwnEvent {
    std::string Href;
    std::string ETag;
    std::string UID;
    std::string Digest;
    TSyncFailure Name;                     // its day and summary, when its text was read
    const TSyncStateEntry* Kept = nullptr; // what the last sync kept of this href
    bool Read = false;                     // its text was read in this sync
    // The record it carries: from its text when read, else as the last sync kept it.
    TEventRecord::TKind RecordKind = TEventRecord::rkNone;
    std::optional<TSpecifiedData> Record;
    std::string RecordProblem; // for rkBad: the value that could not be read
    std::string LastModified;  // when read
    bool RecordTextReplaced = false; // its record's text had control characters, now spaces
};

// What a sync found in the collection before deciding anything: every member with its tag,
// and the program's events of the kind among them.
struct TSyncSurvey {
    std::map<std::string, std::string> Members; // tag by href
    std::vector<TOwnEvent> Own;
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

// What a write refused because the resource changed meanwhile does once the resource is read
// again: write over it (or delete it) after all, or leave what another computer put there for
// the next sync to take in. ACurrent is the text there now, none when it is gone.
enum class TRetryChoice { Write, Leave };
using TRetryDecider =
    std::function<TRetryChoice(const TSyncAction& AAction, const std::string* ACurrent)>;

// Keeps the program's events of one kind in a calendar collection exactly in step with a list
// of events. Its own events are found by their UID, not by the resource's name: one that
// stands under another name (an earlier import, a phone's copy) is updated where it stands.
// It creates what is missing (create-only), replaces what differs and deletes what no longer
// belongs (if-match with the tag it knows). A write refused because the resource changed
// meanwhile is decided again once, from a fresh read (by the decider, when one is set, for a
// resource that is still ours); a write the server refuses otherwise is a failure of that
// event, and the others go on. With a state file, only resources whose tags changed since the
// last sync are read, and only changes when the collection offers a sync-token; the token kept
// is one that covers this sync's own writes. A sync stopped half-way (lost connection, cancel)
// leaves a collection that the next sync completes.
class TCalendarSync {
public:
    TCalendarSync(TCalendarCollection& ACollection, TSyncKind AKind,
                  TSyncObserver* AObserver = nullptr, const TSyncStateFile* AState = nullptr);

    // Reads the collection and decides. Raises ESyncError; a cancel raises it with skCancelled.
    TSyncPlan Plan(const std::vector<TSyncEvent>& AEvents);
    // The same in two steps, for a caller that decides the events from what the collection
    // holds: Survey lists the collection and reads only what changed since the state kept;
    // Decide then plans the writes that make its events those wanted. An own event whose UID
    // is in AKeep and is not wanted is left where it stands.
    TSyncSurvey Survey();
    TSyncPlan Decide(const TSyncSurvey& ASurvey, const std::vector<TSyncEvent>& AEvents,
                     const std::set<std::string>& AKeep = {});
    // The state the survey found (nullopt: none, or none usable).
    const std::optional<TSyncState>& KeptState() const { return FKept; }
    // The anniversary records that Apply keeps in the state: AOnSuccess when every write was
    // done, else AOtherwise (what the records were before, which the next sync then settles).
    void KeepRecords(std::optional<std::vector<TSpecifiedData>> AOnSuccess,
                     std::optional<std::vector<TSpecifiedData>> AOtherwise, bool ADropped);
    // Asked after a refused write of one of our resources that is still ours or gone; without
    // one, what the sync wants is written again.
    void SetRetryDecider(TRetryDecider ADecider) { FDecider = std::move(ADecider); }
    // Sends the writes of a plan made from the same events, then keeps the state.
    TSyncResult Apply(const TSyncPlan& APlan, const std::vector<TSyncEvent>& AEvents);
    // Plan, then Apply unless ADryRun; a dry run gives the counts it would have and keeps no
    // state.
    TSyncResult Run(const std::vector<TSyncEvent>& AEvents, bool ADryRun = false);

    // Members read per request.
    static constexpr std::size_t BatchSize = 200;

private:
    void CheckCancelled();
    void Report(std::size_t ADone, std::size_t ATotal);
    const std::string& WantedDigest(std::size_t AEvent, const std::vector<TSyncEvent>& AEvents);
    void Write(const TSyncAction& AAction, const std::vector<TSyncEvent>& AEvents,
               TSyncResult& AResult);
    // Decides again for one resource after a refused write; the failure's answer when that is
    // refused too, nullopt when it is settled.
    std::optional<std::string> Retry(const TSyncAction& AAction,
                                     const std::vector<TSyncEvent>& AEvents, TSyncResult& AResult);
    // Keeps what a write left at AHref; without a tag, or when the tag may not be the stored
    // text's, the tag is read back after the writes.
    void Written(const TSyncAction& AAction, const std::string& AETag, const std::string& ADigest,
                 bool ATrustTag, const std::optional<TSpecifiedData>& ARecord);
    void ReadBackAndKeepState();
    // After the writes: the changes since the token read before them, so that the token kept
    // covers them.
    void SettleToken();

    TCalendarCollection& FCollection;
    TSyncKind FKind;
    TSyncObserver* FObserver;
    const TSyncStateFile* FStateFile;
    // The state as the writes leave it, the hrefs whose tags are to be read after the writes,
    // and whether every member of the listing is in it (else no token is kept).
    std::optional<TSyncState> FKept;
    TSyncState FNext;
    struct {
        std::optional<std::vector<TSpecifiedData>> OnSuccess, Otherwise;
        bool Dropped = false;
    } FRecords;
    std::vector<std::string> FReadBack;
    std::set<std::string> FWritten; // hrefs this sync wrote, with the tags FNext keeps
    bool FSentWrites = false;
    bool FComplete = true;
    TRetryDecider FDecider;
    std::vector<std::string> FWantedDigests; // by event, made when first needed
};

/*
 * Brings a calendar collection in step with a list of wanted events in three stages. Survey lists
 * the members and reads those whose tags are not the kept ones, Decide compares digests of the
 * surveyed events with the wanted ones and orders the writes, and Apply sends them. All three work
 * on FNext, the next state: Survey and Decide enter what stands on the server, each write corrects
 * its entry, and Apply ends by saving it. Survey resets that shared state, so the stages run in
 * this order, on one object and with one event list, because actions name events by index.
 */
#include "sync/CalendarSync.h"

#include "common/Exception.h"
#include "ical/CalendarEvents.h"
#include "ical/ICalendar.h"
#include "sync/SyncError.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <set>

namespace {

// These formats are plain pointers, not compile-time constants, so they go through fmt::runtime
// and their placeholders are checked only when the line is made. A placeholder without an argument
// throws then, so change a text and its call together.
const char* const OccupiedAnswer =
    "서버에 같은 이름({0})의 다른 일정이 있어서 이 일정을 만들지 않았습니다.";
const char* const ConflictAnswer =
    "다른 곳에서 동시에 바뀌어서 그대로 두었습니다. 다시 동기화해 주세요.";
const char* const FailureLine = "{0} {1}: {2}";
const char* const PutBackLine =
    "다른 곳에서 고친 일정 {0}개를 이 프로그램의 내용으로 되돌렸습니다.";
const char* const DuplicatesLine = "서버에 겹쳐 있던 같은 일정 {0}개를 지웠습니다.";
const char* const KoreanCounts = "추가 {0}개, 변경 {1}개, 삭제 {2}개, 그대로 {3}개";
const char* const KoreanFailed = ", 실패 {0}개";
const char* const KoreanLocalCounts = "이 컴퓨터: 추가 {0}개, 변경 {1}개, 삭제 {2}개";
const char* const KoreanConflicts = ", 충돌 {0}개";

// Leaves Answer empty; whoever records a failure copies this name and fills in the reason.
TSyncFailure NameOf(const TSyncEvent& AEvent) {
    return {AEvent.Day, AEvent.Summary, {}};
}

} // namespace

// Events already on a server are recognised by this prefix. With another prefix they would count
// as foreign: left where they stand, with new ones created beside them.
std::string_view OwnUIDPrefix(TSyncKind AKind) {
    return AKind == sykLunar ? "lunar-" : "anniversary-";
}

bool IsOwnUID(std::string_view AUID, TSyncKind AKind) {
    const std::string_view prefix = OwnUIDPrefix(AKind);
    const std::string suffix = "@" + std::string(StandardUIDDomain);
    // The size must be greater, not equal, so at least one character stands between prefix and
    // suffix and the two cannot overlap. For the lunar kind "lunar-1@" plus the domain passes,
    // while "lunar-@" plus the domain does not.
    return AUID.size() > prefix.size() + suffix.size() && AUID.substr(0, prefix.size()) == prefix &&
           AUID.substr(AUID.size() - suffix.size()) == suffix;
}

std::string_view SyncKindName(TSyncKind AKind) {
    return AKind == sykLunar ? "lunar" : "anniversaries";
}

std::string CountsLine(const TSyncCounts& ACounts) {
    std::string line =
        fmt::format("created {0}, updated {1}, deleted {2}, unchanged {3}", ACounts.Created,
                    ACounts.Updated, ACounts.Deleted, ACounts.Unchanged);
    if (ACounts.Failed > 0)
        line += fmt::format(", failed {0}", ACounts.Failed);
    return line;
}

std::string LocalCountsLine(const TLocalCounts& ACounts) {
    std::string line = fmt::format("local: added {0}, changed {1}, deleted {2}", ACounts.Added,
                                   ACounts.Changed, ACounts.Deleted);
    if (ACounts.Conflicts > 0)
        line += fmt::format(", conflicts {0}", ACounts.Conflicts);
    return line;
}

std::string KoreanLocalCountsLine(const TLocalCounts& ACounts) {
    std::string line = fmt::format(fmt::runtime(KoreanLocalCounts), ACounts.Added,
                                   ACounts.Changed, ACounts.Deleted);
    if (ACounts.Conflicts > 0)
        line += fmt::format(fmt::runtime(KoreanConflicts), ACounts.Conflicts);
    return line;
}

std::string KoreanCountsLine(const TSyncCounts& ACounts) {
    std::string line = fmt::format(fmt::runtime(KoreanCounts), ACounts.Created, ACounts.Updated,
                                   ACounts.Deleted, ACounts.Unchanged);
    if (ACounts.Failed > 0)
        line += fmt::format(fmt::runtime(KoreanFailed), ACounts.Failed);
    return line;
}

// A result with no failures, nothing put back and no duplicates gives an empty list, so a caller
// can print the lines without a test.
std::vector<std::string> SyncReportLines(const TSyncResult& AResult) {
    std::vector<std::string> lines;
    for (const TSyncFailure& failure : AResult.Failures) {
        std::string line =
            fmt::format(fmt::runtime(FailureLine), failure.Day, failure.Summary, failure.Answer);
        // With an empty day the format yields " Summary: answer", its first character being the
        // space that follows the day; erasing one character leaves "Summary: answer".
        if (failure.Day.empty())
            line.erase(0, 1); // no day to name it by
        lines.push_back(std::move(line));
    }
    if (AResult.PutBack > 0)
        lines.push_back(fmt::format(fmt::runtime(PutBackLine), AResult.PutBack));
    if (AResult.Duplicates > 0)
        lines.push_back(fmt::format(fmt::runtime(DuplicatesLine), AResult.Duplicates));
    return lines;
}

// Keeps a reference and two pointers and owns none of them, so collection, observer and state file
// must outlive this object. Observer and state file may be null.
TCalendarSync::TCalendarSync(TCalendarCollection& ACollection, TSyncKind AKind,
                             TSyncObserver* AObserver, const TSyncStateFile* AState)
    : FCollection(ACollection), FKind(AKind), FObserver(AObserver), FStateFile(AState) {}

// Used while reading and deciding, where stopping by exception loses nothing because no write has
// been sent. Apply asks the observer itself instead, since it still has a state to save.
void TCalendarSync::CheckCancelled() {
    if (FObserver != nullptr && FObserver->Cancelled())
        throw ESyncError(ESyncError::skCancelled, std::string(SyncCancelledMessage));
}

void TCalendarSync::Report(std::size_t ADone, std::size_t ATotal) {
    if (FObserver != nullptr)
        FObserver->Progress(ADone, ATotal);
}

// An empty string marks a digest not made yet. The cache goes by index alone, so AEvents must stay
// the same list until the next Survey clears it. The reference returned stays good as long as the
// list keeps its size.
const std::string& TCalendarSync::WantedDigest(std::size_t AEvent,
                                               const std::vector<TSyncEvent>& AEvents) {
    FWantedDigests.resize(AEvents.size());
    if (FWantedDigests[AEvent].empty())
        FWantedDigests[AEvent] = MeaningDigest(AEvents[AEvent].Body);
    return FWantedDigests[AEvent];
}

TSyncPlan TCalendarSync::Plan(const std::vector<TSyncEvent>& AEvents) {
    const TSyncSurvey survey = Survey();
    return Decide(survey, AEvents);
}

TSyncSurvey TCalendarSync::Survey() {
    // Everything a former run left is dropped, so one object can sync again. This also replaces
    // FKept, and the Kept pointers of an earlier survey point into it: that survey must not be
    // used once a new one starts.
    FNext = {};
    FReadBack.clear();
    FWritten.clear();
    FSentWrites = false;
    FComplete = true;
    FWantedDigests.clear();
    FKept.reset();
    if (FStateFile != nullptr)
        FKept = FStateFile->Load();
    const std::optional<TSyncState>& kept = FKept;
    TSyncSurvey survey;

    // The members and their tags: what changed since the kept token on top of the kept
    // resources where the collection can tell, else the whole listing.
    CheckCancelled();
    std::map<std::string, std::string>& members = survey.Members;
    std::optional<TCollectionChanges> changes;
    // Without a kept token, or when ChangesSince gives no answer, changes stays empty and the full
    // listing is taken.
    if (kept && !kept->SyncToken.empty())
        changes = FCollection.ChangesSince(kept->SyncToken);
    if (changes) {
        // The order matters: kept tags first, then changed tags over them, then removals. With
        // a.ics at tag 1 and b.ics at tag 2 kept, a change of a.ics to 3 and a removal of b.ics
        // leave only a.ics at 3.
        for (const auto& [href, entry] : kept->Resources)
            members[href] = entry.ETag;
        for (TCollectionMember& member : changes->Changed)
            members[member.Href] = std::move(member.ETag);
        for (const std::string& href : changes->Removed)
            members.erase(href);
        FNext.SyncToken = std::move(changes->SyncToken);
    } else {
        TCollectionListing listing = FCollection.List();
        for (TCollectionMember& member : listing.Members)
            members[member.Href] = std::move(member.ETag);
        FNext.SyncToken = std::move(listing.SyncToken);
    }

    // A member whose tag is the one kept is known without a read.
    std::vector<std::string> toRead;
    std::map<std::string, const TSyncStateEntry*> keptOf; // of the members to read
    for (const auto& [href, etag] : members) {
        const TSyncStateEntry* entry = nullptr;
        if (kept)
            if (const auto it = kept->Resources.find(href); it != kept->Resources.end())
                entry = &it->second;
        // An empty tag never counts as known. The write stage relies on this: clearing a tag in
        // the state is how it makes the next sync read that member again.
        const bool known = entry != nullptr && !etag.empty() && entry->ETag == etag;
        // An empty UID in the state marks a resource that is not ours. It is carried over with its
        // tag, so foreign events cost no read until their tag changes.
        if (known && entry->UID.empty()) {
            FNext.Resources[href] = {etag, {}, {}, {}};
        } else if (known && IsOwnUID(entry->UID, FKind)) {
            // The digest comes from the state, as the text was not read, and the name stays empty.
            // Decide reads the text later if this event is to be deleted and needs a name.
            TOwnEvent own{href, etag, entry->UID, entry->Digest, {}, entry, false,
                          TEventRecord::rkNone, std::nullopt, {}, {}};
            if (entry->Record) {
                own.RecordKind = TEventRecord::rkGood;
                own.Record = entry->Record;
            }
            survey.Own.push_back(std::move(own));
        } else {
            toRead.push_back(href);
            if (entry != nullptr)
                keptOf[href] = entry;
        }
    }

    // One step for the listing and one for each batch, rounded up: 401 members to read give 1 +
    // (401 + 199) / 200 = 4 steps.
    const std::size_t reads = 1 + (toRead.size() + BatchSize - 1) / BatchSize;
    std::size_t done = 1;
    Report(done, reads);
    for (std::size_t first = 0; first < toRead.size(); first += BatchSize) {
        CheckCancelled();
        const std::vector<std::string> batch(
            toRead.begin() + static_cast<std::ptrdiff_t>(first),
            toRead.begin() +
                static_cast<std::ptrdiff_t>(std::min(toRead.size(), first + BatchSize)));
        // Counts each requested href once, including those answered as not found. Comparing its
        // size with the batch shows whether the server left one out.
        std::set<std::string> answered;
        for (TCollectionObject& object : FCollection.Read(batch)) {
            const auto listed = members.find(object.Href);
            if (listed == members.end() || !answered.insert(object.Href).second)
                continue; // nothing we asked for
            if (!object.Found)
                continue; // gone since it was listed
            // The tag that came with the text is preferred, as the member may have changed since
            // the listing; the listed tag serves only when the answer has none.
            const std::string etag = object.ETag.empty() ? listed->second : object.ETag;
            const auto facts = ReadFirstEvent(object.Data);
            // A text without a readable first event is treated like a foreign one: remembered by
            // its tag with no UID, and kept out of the survey's own events.
            if (!facts || !IsOwnUID(facts->UID, FKind)) {
                FNext.Resources[object.Href] = {etag, {}, {}, {}};
                continue;
            }
            const auto keptEntry = keptOf.find(object.Href);
            TOwnEvent own{object.Href,
                          etag,
                          facts->UID,
                          MeaningDigest(object.Data),
                          {facts->Day, facts->Summary, {}},
                          keptEntry == keptOf.end() ? nullptr : keptEntry->second,
                          true,
                          TEventRecord::rkNone,
                          std::nullopt,
                          {},
                          {}};
            // Only anniversaries carry a record to take back into the local file. The record
            // itself is passed on only when it was read as good; otherwise just the kind and the
            // problem go along.
            if (FKind == sykAnniversaries) {
                TEventRecord record = ReadRecordProperties(object.Data);
                own.RecordKind = record.Kind;
                if (record.Kind == TEventRecord::rkGood)
                    own.Record = std::move(record.Record);
                own.RecordProblem = std::move(record.Problem);
                own.LastModified = std::move(record.LastModified);
                own.RecordTextReplaced = record.TextReplaced;
            }
            survey.Own.push_back(std::move(own));
        }
        // A member the server did not answer for stays unknown: read again next time.
        if (answered.size() != batch.size())
            FComplete = false;
        Report(++done, reads);
    }
    return survey;
}

TSyncPlan TCalendarSync::Decide(const TSyncSurvey& ASurvey, const std::vector<TSyncEvent>& AEvents,
                                const std::set<std::string>& AKeep) {
    std::map<std::string, std::size_t> wanted;
    for (std::size_t i = 0; i < AEvents.size(); ++i)
        wanted.emplace(AEvents[i].UID, i);
    // A copy, because names are filled in below while the caller's survey stays as it was.
    std::vector<TOwnEvent> own = ASurvey.Own;

    // One of ours that is to go and was not read: its text names it, should the delete fail.
    std::vector<std::string> toName;
    for (const TOwnEvent& event : own)
        if (!event.Read && wanted.count(event.UID) == 0 && AKeep.count(event.UID) == 0)
            toName.push_back(event.Href);
    for (std::size_t first = 0; first < toName.size(); first += BatchSize) {
        CheckCancelled();
        const std::vector<std::string> batch(
            toName.begin() + static_cast<std::ptrdiff_t>(first),
            toName.begin() +
                static_cast<std::ptrdiff_t>(std::min(toName.size(), first + BatchSize)));
        for (const TCollectionObject& object : FCollection.Read(batch)) {
            if (!object.Found)
                continue;
            // Only the name is taken from this read. The delete still goes out with the tag of the
            // survey, so that it stands for the text the decision was made on.
            const auto facts = ReadFirstEvent(object.Data);
            for (TOwnEvent& event : own)
                if (event.Href == object.Href && facts)
                    event.Name = {facts->Day, facts->Summary, {}};
        }
    }

    // Our events by UID, wherever they stand. Of two copies of one event, the one under its
    // own name is kept, else one that already says what it should, else the first.
    std::map<std::string, std::vector<const TOwnEvent*>> byUID;
    // Holds pointers into own, so that vector must not grow or be reordered from here on.
    for (const TOwnEvent& resource : own)
        byUID[resource.UID].push_back(&resource);

    TSyncPlan plan;
    std::vector<TSyncAction> updates, deletes;
    std::set<std::string> present;
    // Enters the event as it stands now, even one about to be updated or deleted. If the write
    // fails or the sync is cancelled, the state is then still true; a write that succeeds changes
    // or erases the entry.
    const auto keepEntry = [&](const TOwnEvent& AEvent) {
        FNext.Resources[AEvent.Href] = {AEvent.ETag, AEvent.UID, AEvent.Digest,
                                        AEvent.RecordKind == TEventRecord::rkGood
                                            ? AEvent.Record
                                            : std::nullopt};
    };
    for (const auto& [uid, copies] : byUID) {
        const auto it = wanted.find(uid);
        if (it == wanted.end()) {
            for (const TOwnEvent* copy : copies) {
                keepEntry(*copy);
                // Kept on the caller's word: the event goes into the state but gets no action and
                // is in none of the counts.
                if (AKeep.count(uid) != 0)
                    continue;
                deletes.push_back({TSyncAction::sakDelete, copy->Href, copy->ETag, std::nullopt,
                                   uid, copy->Name, false, false});
                ++plan.Counts.Deleted;
            }
            continue;
        }
        const std::string& digest = WantedDigest(it->second, AEvents);
        const TOwnEvent* keep = copies.front();
        const std::string ownHref = FCollection.HrefOf(uid + ".ics");
        // Take three copies in this order: A with another digest, B with the wanted digest, C
        // under its own name. Keep moves from A to B to C. A later copy with the wanted digest
        // cannot take over, since the second test applies only while keep is not under its own
        // name.
        for (const TOwnEvent* copy : copies)
            if (copy->Href == ownHref ||
                (keep->Href != ownHref && copy->Digest == digest && keep->Digest != digest))
                keep = copy;
        for (const TOwnEvent* copy : copies) {
            keepEntry(*copy);
            if (copy == keep)
                continue;
            deletes.push_back({TSyncAction::sakDelete, copy->Href, copy->ETag, std::nullopt, uid,
                               NameOf(AEvents[it->second]), false, true});
            ++plan.Counts.Deleted;
        }
        present.insert(uid);
        if (keep->Digest == digest) {
            ++plan.Counts.Unchanged;
            continue;
        }
        // Ours as we last wrote it, changed since by someone else: put back.
        const bool putBack = keep->Kept != nullptr && keep->Kept->UID == uid &&
                             keep->Kept->Digest == digest && keep->Kept->ETag != keep->ETag;
        updates.push_back({TSyncAction::sakUpdate, keep->Href, keep->ETag, it->second, uid,
                           NameOf(AEvents[it->second]), putBack, false});
        ++plan.Counts.Updated;
    }

    for (std::size_t i = 0; i < AEvents.size(); ++i) {
        if (present.count(AEvents[i].UID) != 0)
            continue;
        const std::string href = FCollection.HrefOf(AEvents[i].UID + ".ics");
        // Both tests are needed. A member that was listed but gone when read has no entry in
        // FNext, so its name is free and the create goes ahead. An entry there means that a
        // foreign resource or another of our events holds the name, even one planned for deletion.
        if (ASurvey.Members.count(href) != 0 && FNext.Resources.count(href) != 0) {
            // Its name holds something else, which is not ours to touch.
            TSyncFailure failure = NameOf(AEvents[i]);
            failure.Answer = fmt::format(fmt::runtime(OccupiedAnswer), href);
            plan.Failures.push_back(std::move(failure));
            ++plan.Counts.Failed;
            continue;
        }
        plan.Actions.push_back({TSyncAction::sakCreate,
                                href,
                                {},
                                i,
                                AEvents[i].UID,
                                NameOf(AEvents[i]),
                                false,
                                false});
        ++plan.Counts.Created;
    }
    // New and changed events first, so that a sync stopped half-way has taken nothing away
    // that it has not put back.
    plan.Actions.insert(plan.Actions.end(), updates.begin(), updates.end());
    plan.Actions.insert(plan.Actions.end(), deletes.begin(), deletes.end());
    return plan;
}

// To be called before Apply, which copies one of the two lists into the state. Survey does not
// reset them.
void TCalendarSync::KeepRecords(std::optional<std::vector<TSpecifiedData>> AOnSuccess,
                                std::optional<std::vector<TSpecifiedData>> AOtherwise,
                                bool ADropped) {
    FRecords.OnSuccess = std::move(AOnSuccess);
    FRecords.Otherwise = std::move(AOtherwise);
    FRecords.Dropped = ADropped;
}

// The counts are built from what the writes really did; only Unchanged and the failures known
// beforehand come from the plan. An exception out of a write leaves before the state is saved, so
// the former state file stays in place.
TSyncResult TCalendarSync::Apply(const TSyncPlan& APlan, const std::vector<TSyncEvent>& AEvents) {
    TSyncResult result;
    result.Counts.Unchanged = APlan.Counts.Unchanged;
    result.Failures = APlan.Failures;
    if (FObserver != nullptr)
        FObserver->Planned(APlan);
    std::size_t done = 0;
    for (const TSyncAction& action : APlan.Actions) {
        // Ends the loop without throwing, so that the writes already done still get into the saved
        // state.
        if (FObserver != nullptr && FObserver->Cancelled()) {
            result.Cancelled = true;
            break;
        }
        FSentWrites = true;
        Write(action, AEvents, result);
        Report(++done, APlan.Actions.size());
    }
    result.Counts.Failed = static_cast<int>(result.Failures.size());
    // Failures include those of the plan, so a single occupied name is enough to keep the
    // Otherwise records.
    FNext.Records = result.Failures.empty() && !result.Cancelled ? FRecords.OnSuccess
                                                                  : FRecords.Otherwise;
    FNext.RecordsDropped = FRecords.Dropped;
    ReadBackAndKeepState();
    return result;
}

// Sends one action and books its outcome in both the result and FNext. Create and update
// dereference Event, so an action of those kinds must have one. No tag on a Put means create only;
// with a tag the write holds only for that version.
void TCalendarSync::Write(const TSyncAction& AAction, const std::vector<TSyncEvent>& AEvents,
                          TSyncResult& AResult) {
    TWriteResult written;
    switch (AAction.Kind) {
    case TSyncAction::sakCreate:
        written = FCollection.Put(AAction.Href, AEvents[*AAction.Event].Body, std::nullopt);
        break;
    case TSyncAction::sakUpdate:
        written = FCollection.Put(AAction.Href, AEvents[*AAction.Event].Body, AAction.ETag);
        break;
    case TSyncAction::sakDelete:
        written = FCollection.Delete(AAction.Href, AAction.ETag);
        break;
    }
    std::optional<std::string> failure;
    // A resource already gone is what a delete wanted, so it is no failure; it is just not counted
    // as deleted.
    if (written.Outcome == TWriteResult::wcDone ||
        (AAction.Kind == TSyncAction::sakDelete && written.Outcome == TWriteResult::wcNotFound)) {
        if (AAction.Kind == TSyncAction::sakDelete) {
            FNext.Resources.erase(AAction.Href);
            if (written.Outcome == TWriteResult::wcDone)
                ++AResult.Counts.Deleted;
            AResult.Duplicates += AAction.Duplicate ? 1 : 0;
            return;
        }
        ++(AAction.Kind == TSyncAction::sakCreate ? AResult.Counts.Created
                                                  : AResult.Counts.Updated);
        AResult.PutBack += AAction.PutBack ? 1 : 0;
        // A tag that answers an update putting back what another program changed may be that
        // program's server's way of storing it again: read it back.
        Written(AAction, written.ETag, WantedDigest(*AAction.Event, AEvents), !AAction.PutBack,
                AEvents[*AAction.Event].Record);
        return;
    }
    // A plain failure is reported with the server's answer. Any other outcome left here means that
    // the resource is not as planned, which Retry looks into.
    if (written.Outcome == TWriteResult::wcFailed)
        failure = written.Answer;
    else
        failure = Retry(AAction, AEvents, AResult);
    if (failure) {
        TSyncFailure named = AAction.Name;
        named.Answer = *failure;
        AResult.Failures.push_back(std::move(named));
    }
}

// Reads the resource afresh and decides by what stands there: gone, held by another UID, or still
// ours. It tries one more write at most, so two computers writing the same event cannot keep each
// other busy here.
std::optional<std::string> TCalendarSync::Retry(const TSyncAction& AAction,
                                                const std::vector<TSyncEvent>& AEvents,
                                                TSyncResult& AResult) {
    // Whatever stands there now is not what planning saw: known only after this read.
    if (const auto it = FNext.Resources.find(AAction.Href); it != FNext.Resources.end())
        it->second.ETag.clear();
    std::optional<TCollectionObject> current;
    for (TCollectionObject& object : FCollection.Read({AAction.Href}))
        if (object.Found && object.Href == AAction.Href)
            current = std::move(object);

    TWriteResult written;
    // A resource that is gone counts as ours too, since nobody else's text is at stake. The
    // decider is not asked about a delete whose target is gone, as nothing is left to choose.
    const bool ours = !current || EventUID(current->Data) == AAction.UID;
    if (FDecider && ours && (current || AAction.Event) &&
        FDecider(AAction, current ? &current->Data : nullptr) == TRetryChoice::Leave) {
        // Another computer's newer version stays; the tag cleared above has it read next time.
        if (current)
            ++AResult.Counts.Unchanged;
        else
            FNext.Resources.erase(AAction.Href);
        return std::nullopt;
    }
    if (!current) {
        FNext.Resources.erase(AAction.Href);
        if (!AAction.Event)
            return std::nullopt; // to be deleted, and gone
        // Create only again, so a text that appears after the read above is not overwritten.
        // Success counts as created even if the action was an update, because the event had to be
        // made anew.
        written = FCollection.Put(AAction.Href, AEvents[*AAction.Event].Body, std::nullopt);
        if (written.Outcome == TWriteResult::wcDone) {
            ++AResult.Counts.Created;
            Written(AAction, written.ETag, WantedDigest(*AAction.Event, AEvents), true,
                    AEvents[*AAction.Event].Record);
            return std::nullopt;
        }
    } else if (EventUID(current->Data) != AAction.UID) {
        // Someone else's now, or never ours: not ours to change.
        if (AAction.Kind == TSyncAction::sakCreate)
            return fmt::format(fmt::runtime(OccupiedAnswer), AAction.Href);
        return std::string(ConflictAnswer);
    } else if (!AAction.Event) {
        // Uses the tag just read, not the planned one that was refused. The version seen in this
        // read is the one deleted; a still newer one refuses again.
        written = FCollection.Delete(AAction.Href, current->ETag);
        if (written.Outcome == TWriteResult::wcDone ||
            written.Outcome == TWriteResult::wcNotFound) {
            FNext.Resources.erase(AAction.Href);
            if (written.Outcome == TWriteResult::wcDone)
                ++AResult.Counts.Deleted;
            return std::nullopt;
        }
    } else {
        const std::string& digest = WantedDigest(*AAction.Event, AEvents);
        // The same meaning is already there, perhaps written by another computer. The current tag
        // is kept without a write, and the event counts as unchanged although it was planned as a
        // create or update.
        if (MeaningDigest(current->Data) == digest) {
            ++AResult.Counts.Unchanged;
            FNext.Resources[AAction.Href] = {current->ETag, AAction.UID, digest,
                                             AEvents[*AAction.Event].Record};
            return std::nullopt;
        }
        written = FCollection.Put(AAction.Href, AEvents[*AAction.Event].Body, current->ETag);
        if (written.Outcome == TWriteResult::wcDone) {
            ++AResult.Counts.Updated;
            Written(AAction, written.ETag, digest, true, AEvents[*AAction.Event].Record);
            return std::nullopt;
        }
    }
    // Reached only when the second write did not succeed. A plain failure carries the server's own
    // answer; another change in the meantime gives the conflict text.
    if (written.Outcome == TWriteResult::wcFailed)
        return written.Answer;
    return std::string(ConflictAnswer);
}

// The entry is made even without a usable tag, so that the digest and record are kept. If the
// later read of the tag does not happen, the tag stays empty and the next sync reads the event.
void TCalendarSync::Written(const TSyncAction& AAction, const std::string& AETag,
                            const std::string& ADigest, bool ATrustTag,
                            const std::optional<TSpecifiedData>& ARecord) {
    FNext.Resources[AAction.Href] = {ATrustTag ? AETag : std::string(), AAction.UID, ADigest,
                                     ARecord};
    FWritten.insert(AAction.Href);
    if (!ATrustTag || AETag.empty())
        FReadBack.push_back(AAction.Href);
}

// The order is fixed: the tags are read back first, because SettleToken compares them with the
// server's and would clear those still empty; the state is saved last, with the token that belongs
// to it.
void TCalendarSync::ReadBackAndKeepState() {
    if (FStateFile == nullptr)
        return;
    // The tags of what was written without one: the text there is ours as the server keeps
    // it, so the next sync finds it known. A lost connection here costs only that reading.
    try {
        for (std::size_t first = 0; first < FReadBack.size(); first += BatchSize) {
            const std::vector<std::string> batch(
                FReadBack.begin() + static_cast<std::ptrdiff_t>(first),
                FReadBack.begin() +
                    static_cast<std::ptrdiff_t>(std::min(FReadBack.size(), first + BatchSize)));
            for (const TCollectionObject& object : FCollection.Read(batch)) {
                // Answers are matched by href, and one that is not in the state is passed over. An
                // href the server does not answer for keeps its empty tag.
                const auto it = FNext.Resources.find(object.Href);
                if (it == FNext.Resources.end())
                    continue;
                if (!object.Found)
                    FNext.Resources.erase(it);
                else
                    it->second.ETag = object.ETag;
            }
        }
    } catch (const ESyncError&) {
    }
    // A member the server left unanswered is in no entry, and changes after the new token need not
    // name it, so the token is dropped and the next sync lists everything. If no write was sent,
    // the token from the survey stands as it is.
    if (!FComplete)
        FNext.SyncToken.clear();
    else if (FSentWrites && !FNext.SyncToken.empty())
        SettleToken();
    // The state only spares reads: one that cannot be kept costs a full read next time.
    try {
        FStateFile->Save(FNext);
    } catch (const Exception&) {
    }
}

// The token read before the writes does not cover them. A server that reports the changes
// between two states of the collection (as Xandikos does) would never name, since that token,
// an event these writes made that someone deleted before the next sync: it was in neither
// state, and this computer would keep it as known for good. So the changes since that token are
// asked once more: the members listed with the tags this sync wrote or kept stay known, and
// every other change of the answer is left for the next sync to read (a member removed is
// gone from the state, any other is read again), under the new token.
void TCalendarSync::SettleToken() {
    std::optional<TCollectionChanges> changes;
    try {
        changes = FCollection.ChangesSince(FNext.SyncToken);
    } catch (const ESyncError&) {
    }
    if (!changes) {
        FNext.SyncToken.clear(); // the whole listing next time
        return;
    }
    std::set<std::string> listed;
    // Say this sync wrote x.ics and kept tag 5. If the answer lists tag 5, it stays known; if it
    // lists 6, someone wrote after us and the tag is cleared. An href not in the state gets a
    // blank entry, because the new token will not report it again.
    for (const TCollectionMember& member : changes->Changed) {
        listed.insert(member.Href);
        const auto it = FNext.Resources.find(member.Href);
        if (it == FNext.Resources.end())
            FNext.Resources[member.Href] = {};
        else if (member.ETag.empty() || it->second.ETag != member.ETag)
            it->second.ETag.clear();
    }
    // Done after the changed members, so an href named in both lists ends up removed.
    for (const std::string& href : changes->Removed)
        FNext.Resources.erase(href);
    // Written here, yet not among the changes: what stands there is not known.
    for (const std::string& href : FWritten)
        if (listed.count(href) == 0)
            if (const auto it = FNext.Resources.find(href); it != FNext.Resources.end())
                it->second.ETag.clear();
    // Taken over only after the entries are settled: from here on the server reports only later
    // changes, so everything older must already show in the state, if only as an empty tag.
    FNext.SyncToken = std::move(changes->SyncToken);
}

// A dry run still lists and reads the collection, since the counts come from a real plan; FNext is
// filled in memory but not saved.
TSyncResult TCalendarSync::Run(const std::vector<TSyncEvent>& AEvents, bool ADryRun) {
    const TSyncPlan plan = Plan(AEvents);
    if (!ADryRun)
        return Apply(plan, AEvents);
    TSyncResult result;
    result.Counts = plan.Counts;
    result.Failures = plan.Failures;
    return result;
}

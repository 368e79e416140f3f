#include "sync/CalendarSync.h"

#include "output/CalendarDataSaverToStandardICS.h"
#include "sync/CalDAVClient.h"
#include "sync/CalendarObject.h"
#include "sync/SyncError.h"

#include <fmt/format.h>
#include <map>
#include <set>

namespace {

const char* const ConflictMessage =
    "다른 곳에서 동시에 바뀐 일정 {0}개는 그대로 두었습니다. 다시 동기화하십시오: {1}";
const char* const BadETagMessage = "서버가 보낸 ETag가 올바르지 않습니다: {0}";
const char* const OccupiedMessage =
    "서버의 {0} 자원은 이 프로그램의 일정이 아닌데 그 이름을 쓰고 있습니다. 건드리지 않았습니다.";

constexpr std::string_view ResourceSuffix = ".ics";

// The UID a member's name stands for: "<UID>.ics".
std::optional<std::string> UIDOfName(const std::string& AName) {
    if (AName.size() <= ResourceSuffix.size() ||
        AName.compare(AName.size() - ResourceSuffix.size(), ResourceSuffix.size(),
                      ResourceSuffix) != 0)
        return std::nullopt;
    return AName.substr(0, AName.size() - ResourceSuffix.size());
}

} // namespace

std::string_view OwnUIDPrefix(TSyncKind AKind) {
    return AKind == sykLunar ? "lunar-" : "anniversary-";
}

bool IsOwnUID(std::string_view AUID, TSyncKind AKind) {
    const std::string_view prefix = OwnUIDPrefix(AKind);
    const std::string suffix = "@" + std::string(StandardUIDDomain);
    return AUID.size() > prefix.size() + suffix.size() && AUID.substr(0, prefix.size()) == prefix &&
           AUID.substr(AUID.size() - suffix.size()) == suffix;
}

std::string CountsLine(const TSyncCounts& ACounts) {
    return fmt::format("created {0}, updated {1}, deleted {2}, unchanged {3}", ACounts.Created,
                       ACounts.Updated, ACounts.Deleted, ACounts.Unchanged);
}

std::string ConflictsMessage(const std::vector<std::string>& AHrefs) {
    std::string names;
    for (const std::string& href : AHrefs)
        names += (names.empty() ? "" : ", ") + href;
    return fmt::format(fmt::runtime(ConflictMessage), AHrefs.size(), names);
}

TCalendarSync::TCalendarSync(TCalDAVClient& AClient, TSyncKind AKind, TSyncObserver* AObserver)
    : FClient(AClient), FKind(AKind), FObserver(AObserver) {}

void TCalendarSync::CheckCancelled() {
    if (FObserver != nullptr && FObserver->Cancelled())
        throw ESyncError(ESyncError::skCancelled, std::string(SyncCancelledMessage));
}

TSyncPlan TCalendarSync::Plan(const std::vector<TSyncEvent>& AEvents) {
    std::map<std::string, std::size_t> wanted;
    for (std::size_t i = 0; i < AEvents.size(); ++i)
        wanted.emplace(AEvents[i].UID, i);

    CheckCancelled();
    // The members whose names are those of our own events; only their bodies are read.
    std::map<std::string, std::string> listedTags;
    std::vector<std::string> own;
    for (const TDavResource& member : FClient.ListCalendar()) {
        const auto name = FClient.MemberName(member.Href);
        const auto uid = name ? UIDOfName(*name) : std::nullopt;
        if (uid && IsOwnUID(*uid, FKind)) {
            own.push_back(member.Href);
            listedTags[member.Href] = member.ETag;
        }
    }
    const std::size_t reads = 1 + (own.size() + BatchSize - 1) / BatchSize;
    std::size_t done = 1;
    if (FObserver != nullptr)
        FObserver->Progress(done, reads);

    TSyncPlan plan;
    std::vector<TSyncAction> updates, deletes;
    std::set<std::string> present;
    for (std::size_t first = 0; first < own.size(); first += BatchSize) {
        CheckCancelled();
        const std::vector<std::string> batch(
            own.begin() + static_cast<std::ptrdiff_t>(first),
            own.begin() + static_cast<std::ptrdiff_t>(std::min(own.size(), first + BatchSize)));
        for (TDavObject& object : FClient.MultiGet(batch)) {
            if (!object.Found)
                continue; // gone since it was listed
            const std::string uid = UIDOfName(*FClient.MemberName(object.Href)).value_or("");
            const auto it = wanted.find(uid);
            if (EventUID(object.Data) != uid) {
                // Named like ours but holding something else: not ours, so left alone, and
                // our event cannot go there.
                if (it != wanted.end())
                    throw ESyncError(ESyncError::skAnswer,
                                     fmt::format(fmt::runtime(OccupiedMessage), object.Href));
                continue;
            }
            const std::string etag = object.ETag.empty() ? listedTags[object.Href] : object.ETag;
            if (!IsValidETag(etag))
                throw ESyncError(ESyncError::skAnswer,
                                 fmt::format(fmt::runtime(BadETagMessage), object.Href));
            if (!present.insert(uid).second)
                continue;
            if (it == wanted.end()) {
                deletes.push_back({TSyncAction::sakDelete, object.Href, etag, std::nullopt});
                ++plan.Counts.Deleted;
            } else if (SameCalendarObject(object.Data, AEvents[it->second].Body)) {
                ++plan.Counts.Unchanged;
            } else {
                updates.push_back({TSyncAction::sakUpdate, object.Href, etag, it->second});
                ++plan.Counts.Updated;
            }
        }
        if (FObserver != nullptr)
            FObserver->Progress(++done, reads);
    }

    for (std::size_t i = 0; i < AEvents.size(); ++i) {
        if (present.count(AEvents[i].UID) != 0)
            continue;
        plan.Actions.push_back(
            {TSyncAction::sakCreate, FClient.HrefOf(AEvents[i].UID + ".ics"), {}, i});
        ++plan.Counts.Created;
    }
    // New and changed events first, so that a sync stopped half-way has taken nothing away
    // that it has not put back.
    plan.Actions.insert(plan.Actions.end(), updates.begin(), updates.end());
    plan.Actions.insert(plan.Actions.end(), deletes.begin(), deletes.end());
    return plan;
}

TSyncResult TCalendarSync::Apply(const TSyncPlan& APlan, const std::vector<TSyncEvent>& AEvents) {
    TSyncResult result;
    result.Counts.Unchanged = APlan.Counts.Unchanged;
    if (FObserver != nullptr)
        FObserver->Planned(APlan);
    std::size_t done = 0;
    for (const TSyncAction& action : APlan.Actions) {
        if (FObserver != nullptr && FObserver->Cancelled()) {
            result.Cancelled = true;
            return result;
        }
        TDavWriteOutcome outcome = dwoDone;
        switch (action.Kind) {
        case TSyncAction::sakCreate:
            outcome = FClient.Put(action.Href, AEvents[*action.Event].Body, std::nullopt);
            if (outcome == dwoDone)
                ++result.Counts.Created;
            break;
        case TSyncAction::sakUpdate:
            outcome = FClient.Put(action.Href, AEvents[*action.Event].Body, action.ETag);
            if (outcome == dwoDone)
                ++result.Counts.Updated;
            break;
        case TSyncAction::sakDelete:
            outcome = FClient.Delete(action.Href, action.ETag);
            if (outcome == dwoDone)
                ++result.Counts.Deleted;
            else if (outcome == dwoNotFound)
                outcome = dwoDone; // someone else took it away already
            break;
        }
        // Someone changed the resource between our read and our write: look again, once.
        if (outcome != dwoDone && !Retry(action, AEvents, result))
            result.Conflicts.push_back(action.Href);
        if (FObserver != nullptr)
            FObserver->Progress(++done, APlan.Actions.size());
    }
    return result;
}

bool TCalendarSync::Retry(const TSyncAction& AAction, const std::vector<TSyncEvent>& AEvents,
                          TSyncResult& AResult) {
    std::optional<TDavObject> current;
    for (TDavObject& object : FClient.MultiGet({AAction.Href}))
        if (object.Found)
            current = std::move(object);

    if (!current) {
        if (!AAction.Event)
            return true; // to be deleted, and gone
        if (FClient.Put(AAction.Href, AEvents[*AAction.Event].Body, std::nullopt) != dwoDone)
            return false;
        ++AResult.Counts.Created;
        return true;
    }
    const std::string uid = UIDOfName(FClient.MemberName(current->Href).value_or("")).value_or("");
    if (EventUID(current->Data) != uid || !IsValidETag(current->ETag))
        return false; // no longer ours to change
    if (!AAction.Event) {
        const TDavWriteOutcome outcome = FClient.Delete(AAction.Href, current->ETag);
        if (outcome == dwoDone)
            ++AResult.Counts.Deleted;
        return outcome != dwoPreconditionFailed;
    }
    const TSyncEvent& event = AEvents[*AAction.Event];
    if (SameCalendarObject(current->Data, event.Body)) {
        ++AResult.Counts.Unchanged;
        return true;
    }
    if (FClient.Put(AAction.Href, event.Body, current->ETag) != dwoDone)
        return false;
    ++AResult.Counts.Updated;
    return true;
}

TSyncResult TCalendarSync::Run(const std::vector<TSyncEvent>& AEvents, bool ADryRun) {
    const TSyncPlan plan = Plan(AEvents);
    if (!ADryRun)
        return Apply(plan, AEvents);
    TSyncResult result;
    result.Counts = plan.Counts;
    return result;
}

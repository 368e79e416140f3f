#include "sync/AnniversarySync.h"

#include "anniversaries/SpecifiedDataController.h"
#include "generation/CalendarMaker.h"
#include "ical/CalendarEvents.h"
#include "ical/ICalendar.h"
#include "sync/SyncError.h"
#include "sync/SyncEvents.h"

#include <algorithm>
#include <fmt/format.h>

namespace {

const char* const EmptiedListMessage =
    "지난 동기화 뒤에 이 컴퓨터의 기념일 목록이 비워져서, 서버에 있는 이 프로그램의 기념일 일정 "
    "{0}개를 모두 지우게 됩니다. 아무것도 바꾸지 않았습니다. 정말 모두 지우려면 --force-delete를 "
    "붙여 다시 동기화해 주세요.";
const char* const FileChangedMessage =
    "동기화하는 동안 다른 프로그램이 기념일 파일을 바꾸었습니다. 다시 동기화해 주세요.";
const char* const ConflictText =
    "이 컴퓨터와 서버에서 모두 바뀌어서 이 컴퓨터의 내용을 서버에 썼습니다.";
const char* const DeletedHereText = "서버에서 지워져서 이 컴퓨터에서도 지웠습니다.";
const char* const BadRecordLine = "{0}: 서버 일정의 기념일 정보를 읽을 수 없어 건너뛰었습니다 ({1}).";
const char* const DisagreeLine =
    "{0}: 서버의 일정마다 기념일 내용이 달라서 가장 최근에 고친 일정의 내용을 따랐습니다.";
const char* const ReplacedLine =
    "{0}: 서버에서 받은 기념일 내용에 줄바꿈, 탭 같은 제어 문자가 있어 빈칸으로 바꿨습니다.";
const char* const DroppedLine =
    "이 서버는 일정에 붙인 기념일 정보를 지웁니다. 기념일을 서버에서 가져올 수 없어 이 컴퓨터의 "
    "기념일을 서버로 보내기만 합니다.";
const char* const OldEventsLine =
    "이전 버전이 쓴 기념일 일정 {0}개는 기념일 정보가 없어 그대로 두었습니다.";
const char* const NoEventsLine =
    "{0}: {1}에는 일정이 없어서 서버에 올리지 않고 이 컴퓨터에만 두었습니다. 다른 컴퓨터에는 "
    "전해지지 않습니다.";
const char* const CasePairLine =
    "기념일 ID가 대소문자만 다른 두 기념일은 동기화하지 않고 그대로 두었습니다: {0}, {1}. 한쪽의 "
    "ID를 바꾸어 주세요.";
const char* const ChangedMeanwhileLine =
    "{0}: 동기화하는 동안 다른 곳에서 바뀌어서 서버의 내용을 덮어쓰지 않았습니다. 다음 동기화 때 "
    "이 컴퓨터에도 반영합니다.";

const TSpecifiedData* Find(const std::vector<TSpecifiedData>& ARecords, const std::string& AID) {
    const std::string id = FoldedID(AID);
    const auto it =
        std::find_if(ARecords.begin(), ARecords.end(),
                     [&](const TSpecifiedData& ARecord) { return FoldedID(ARecord.ID()) == id; });
    return it == ARecords.end() ? nullptr : &*it;
}

// "2025년" or "2024~2025년": the synced years, as a line names them.
std::string YearsText(std::uint16_t AFrom, std::uint16_t ATo) {
    return AFrom == ATo ? fmt::format("{0}년", AFrom) : fmt::format("{0}~{1}년", AFrom, ATo);
}

std::vector<TSpecifiedData> LocalRecords(const TSpecifiedDateController& ALocal) {
    std::vector<TSpecifiedData> records;
    for (int i = 0; i < ALocal.Count(); ++i)
        records.push_back(*ALocal.Get(i));
    return records;
}

// The server's records from its events: each ID's from the events that carry a readable one;
// where they disagree, the one read in this sync that was changed last (an event read now has
// changed since the last sync, one known from the state has not).
struct TServerRecords {
    std::map<std::string, TSpecifiedData> Records;
    std::set<std::string> Unknown;       // IDs whose events carry no readable record
    std::map<std::string, int> Unreadable; // of IDs without any readable record: events
    std::vector<std::string> Lines;
};

TServerRecords ServerRecords(const TSyncSurvey& ASurvey) {
    TServerRecords server;
    std::map<std::string, std::vector<const TOwnEvent*>> byID;
    std::set<std::string> badNamed;
    for (const TOwnEvent& event : ASurvey.Own) {
        const auto uidID = AnniversaryIDOfUID(event.UID);
        if (event.RecordKind == TEventRecord::rkGood && uidID && event.Record->ID() == *uidID) {
            byID[*uidID].push_back(&event);
            continue;
        }
        if (!uidID)
            continue;
        server.Unknown.insert(*uidID);
        if (event.RecordKind == TEventRecord::rkNone) {
            ++server.Unreadable[*uidID];
        } else if (badNamed.insert(*uidID).second) {
            const std::string problem =
                event.RecordKind == TEventRecord::rkBad ? event.RecordProblem : "X-RORUV-RECORD-ID";
            const std::string name =
                event.Name.Day.empty() ? event.Href : event.Name.Day + " " + event.Name.Summary;
            server.Lines.push_back(fmt::format(fmt::runtime(BadRecordLine), name, problem));
        }
    }
    for (auto& [id, events] : byID) {
        server.Unknown.erase(id);
        server.Unreadable.erase(id);
        const TOwnEvent* newest = events.front();
        bool disagree = false;
        for (const TOwnEvent* event : events) {
            disagree = disagree || *event->Record != *newest->Record;
            if ((event->Read && !newest->Read) ||
                (event->Read == newest->Read && event->LastModified > newest->LastModified))
                newest = event;
        }
        if (disagree)
            server.Lines.push_back(
                fmt::format(fmt::runtime(DisagreeLine), RecordLineName(*newest->Record)));
        if (newest->RecordTextReplaced)
            server.Lines.push_back(
                fmt::format(fmt::runtime(ReplacedLine), RecordLineName(*newest->Record)));
        server.Records.emplace(id, *newest->Record);
    }
    return server;
}

} // namespace

EEmptiedListRefused::EEmptiedListRefused(int AEvents)
    : Exception(fmt::format(fmt::runtime(EmptiedListMessage), AEvents)), FEvents(AEvents) {}

EFileChangedDuringSync::EFileChangedDuringSync() : Exception(FileChangedMessage) {}

std::string RecordLineName(const TSpecifiedData& ARecord) {
    return fmt::format("{0:02}-{1:02}{2} 기념일 {3}", ARecord.Month(), ARecord.Day(),
                       ARecord.IsLeapMonth() ? " (윤)" : "", ARecord.Summary());
}

TRecordMerge MergeRecords(const std::vector<TSpecifiedData>& ALocal,
                          const std::optional<std::vector<TSpecifiedData>>& ABase,
                          const std::map<std::string, TSpecifiedData>& AServer,
                          const std::set<std::string>& AServerUnknown,
                          const std::function<bool(const TSpecifiedData&)>& AHasEvents) {
    TRecordMerge merge;
    // Every ID of either side or of the last sync, this computer's first, in its order.
    std::vector<std::string> ids;
    std::set<std::string> seen;
    const auto note = [&](const std::string& AID) {
        if (seen.insert(FoldedID(AID)).second)
            ids.push_back(AID);
    };
    std::map<std::string, const TSpecifiedData*> server;
    for (const auto& [id, record] : AServer)
        server.emplace(FoldedID(id), &record);
    std::set<std::string> unknown;
    for (const std::string& id : AServerUnknown)
        unknown.insert(FoldedID(id));
    for (const TSpecifiedData& record : ALocal)
        note(record.ID());
    for (const auto& [id, record] : AServer)
        note(id);
    if (ABase)
        for (const TSpecifiedData& record : *ABase)
            note(record.ID());

    using TValue = std::optional<TSpecifiedData>;
    for (const std::string& id : ids) {
        const TValue local = Find(ALocal, id) ? TValue(*Find(ALocal, id)) : std::nullopt;
        const TValue base = ABase && Find(*ABase, id) ? TValue(*Find(*ABase, id)) : std::nullopt;
        TValue there;
        if (const auto it = server.find(FoldedID(id)); it != server.end())
            there = *it->second;
        else if (unknown.count(FoldedID(id)) != 0)
            there = base; // its events say nothing readable: taken as unchanged there
        else if (local && AHasEvents && !AHasEvents(*local))
            there = local; // it cannot be on the server: nothing to tell from its absence

        TValue result;
        if (local == there) {
            result = local;
        } else if (ABase && base && local == base) {
            result = there; // changed or deleted on the server only
        } else if (ABase && base && there == base) {
            result = local; // changed or deleted here only
        } else if (local && there) {
            result = local; // changed on both: this computer's version wins
            ++merge.Counts.Conflicts;
            merge.Conflicts.insert(FoldedID(id));
            merge.Lines.push_back(RecordLineName(*local) + ": " + ConflictText);
        } else {
            // New on one side, or deleted on one and changed on the other: what is there stays.
            result = local ? local : there;
        }

        if (result != local) {
            merge.LocalChanges.push_back({local, result});
            if (!local)
                ++merge.Counts.Added;
            else if (!result) {
                ++merge.Counts.Deleted;
                merge.Lines.push_back(RecordLineName(*local) + ": " + DeletedHereText);
            } else
                ++merge.Counts.Changed;
        }
        if (result)
            merge.Records.push_back(*result);
    }
    return merge;
}

namespace {

// A write of one of a record's events was refused because another computer changed that event
// meanwhile; ACurrent is what it holds now (none: gone). The record is decided again by the
// rules of the merge, with the server's record as it is now: a change made here wins over
// another change (a conflict, counted and named once) and over a deletion; anything else that
// the other computer did stays on the server, named once, and comes here at the next sync,
// which finds it changed there.
TRetryChoice DecideAgain(const TSyncAction& AAction, const std::string* ACurrent,
                         const std::vector<TSpecifiedData>& ALocal,
                         const std::optional<std::vector<TSpecifiedData>>& ABase,
                         const std::map<std::string, TSpecifiedData>& AServer, TRecordMerge& AMerge,
                         std::set<std::string>& ANamed) {
    const auto id = AnniversaryIDOfUID(AAction.UID);
    if (!id)
        return TRetryChoice::Write;
    std::optional<TSpecifiedData> now;
    if (ACurrent != nullptr) {
        TEventRecord read = ReadRecordProperties(*ACurrent);
        if (read.Kind != TEventRecord::rkGood)
            return TRetryChoice::Write; // no record there to weigh against this one
        now = std::move(read.Record);
    }
    const std::string key = FoldedID(*id);
    std::optional<TSpecifiedData> surveyed;
    for (const auto& [serverID, record] : AServer)
        if (FoldedID(serverID) == key)
            surveyed = record;
    const TSpecifiedData* wanted = Find(AMerge.Records, *id);
    if (now == surveyed || (now && wanted && *now == *wanted))
        return TRetryChoice::Write; // the record there is the one this sync decided on

    const TSpecifiedData* mine = Find(ALocal, *id);
    const TSpecifiedData* before = ABase ? Find(*ABase, *id) : nullptr;
    const bool changedHere =
        !ABase ? mine != nullptr
               : (mine ? before == nullptr || *mine != *before : before != nullptr);
    if (changedHere && mine != nullptr) {
        if (now && AMerge.Conflicts.insert(key).second) {
            ++AMerge.Counts.Conflicts;
            AMerge.Lines.push_back(RecordLineName(*mine) + ": " + ConflictText);
        }
        return TRetryChoice::Write;
    }
    if (ANamed.insert(key).second)
        AMerge.Lines.push_back(fmt::format(fmt::runtime(ChangedMeanwhileLine),
                                           RecordLineName(now ? *now : *surveyed)));
    return TRetryChoice::Leave;
}

// One attempt: false when the file changed between reading it and writing it.
std::optional<TSyncResult> TrySync(TCalendarCollection& ACollection, const TSyncStateFile* AState,
                                   TSpecifiedDateController& ALocal,
                                   TCalendarMaker& AMaker,
                                   const TAnniversarySyncOptions& AOptions,
                                   TSyncObserver* AObserver) {
    const std::vector<TSpecifiedData> local = LocalRecords(ALocal);
    TCalendarSync sync(ACollection, sykAnniversaries, AObserver, AState);
    const TSyncSurvey survey = sync.Survey();
    const std::optional<TSyncState>& kept = sync.KeptState();
    const bool dropped = kept && kept->RecordsDropped;
    std::optional<std::vector<TSpecifiedData>> base;
    if (kept && !AOptions.NewFile)
        base = kept->Records;

    TServerRecords server = ServerRecords(survey);
    TRecordMerge merge;
    std::set<std::string> keep;
    const auto keepEventsOf = [&](const std::set<std::string>& AFoldedIDs) {
        for (const TOwnEvent& event : survey.Own)
            if (const auto id = AnniversaryIDOfUID(event.UID);
                id && AFoldedIDs.count(FoldedID(*id)))
                keep.insert(event.UID);
    };
    if (dropped) {
        // The server cannot hold the records: this computer's list goes there as it is.
        merge.Records = local;
        merge.Lines.push_back(DroppedLine);
    } else {
        // Two IDs of the two sides that differ only in letter case would be one record in the
        // file and two here, and one would take the other's place: such a pair is named and
        // left alone on both sides.
        std::map<std::string, std::string> firstOf; // folded ID -> the ID first seen
        std::set<std::string> pairs;
        const auto seeID = [&](const std::string& AID) {
            const auto [it, fresh] = firstOf.emplace(FoldedID(AID), AID);
            if (fresh || it->second == AID || !pairs.insert(it->first).second)
                return;
            merge.Lines.push_back(fmt::format(fmt::runtime(CasePairLine), it->second, AID));
        };
        for (const TSpecifiedData& record : local)
            seeID(record.ID());
        for (const auto& [id, record] : server.Records)
            seeID(id);
        for (const std::string& id : server.Unknown)
            seeID(id);
        const auto paired = [&](const std::string& AID) { return pairs.count(FoldedID(AID)) != 0; };
        std::vector<TSpecifiedData> mine = local;
        std::erase_if(mine, [&](const TSpecifiedData& ARecord) { return paired(ARecord.ID()); });
        if (base)
            std::erase_if(*base,
                          [&](const TSpecifiedData& ARecord) { return paired(ARecord.ID()); });
        std::erase_if(server.Records, [&](const auto& AEntry) { return paired(AEntry.first); });
        std::erase_if(server.Unknown, paired);
        keepEventsOf(pairs);

        const auto hasEvents = [&](const TSpecifiedData& ARecord) {
            TSpecifiedDataList one([](int) { return std::string(); });
            one.AppendData(std::make_unique<TSpecifiedData>(ARecord));
            return !AnniversarySyncEvents(AMaker, AOptions.From, AOptions.To, AOptions.WithDates,
                                          one, AOptions.Reminders)
                        .empty();
        };
        const std::vector<std::string> caseLines = std::move(merge.Lines);
        merge = MergeRecords(mine, base, server.Records, server.Unknown, hasEvents);
        merge.Lines.insert(merge.Lines.begin(), caseLines.begin(), caseLines.end());
        merge.Lines.insert(merge.Lines.begin(), server.Lines.begin(), server.Lines.end());
        // Events whose record cannot be read (none, written by an earlier version, or one
        // that is not readable), of a record this computer has never known: they stay until a
        // computer that knows the record writes them again.
        std::set<std::string> unknown;
        for (const std::string& id : server.Unknown)
            if (!Find(merge.Records, id) && !(base && Find(*base, id)))
                unknown.insert(FoldedID(id));
        keepEventsOf(unknown);
        int old = 0;
        for (const auto& [id, events] : server.Unreadable)
            old += unknown.count(FoldedID(id)) != 0 ? events : 0;
        if (old > 0)
            merge.Lines.push_back(fmt::format(fmt::runtime(OldEventsLine), old));
    }

    TSpecifiedDataList list([](int) { return std::string(); });
    for (const TSpecifiedData& record : merge.Records)
        list.AppendData(std::make_unique<TSpecifiedData>(record));
    const std::vector<TSyncEvent> events = AnniversarySyncEvents(
        AMaker, AOptions.From, AOptions.To, AOptions.WithDates, list, AOptions.Reminders);
    std::set<std::string> withEvents;
    for (const TSyncEvent& event : events)
        if (event.Record)
            withEvents.insert(FoldedID(event.Record->ID()));
    for (const TSpecifiedData& record : merge.Records)
        if (withEvents.count(FoldedID(record.ID())) == 0)
            merge.Lines.push_back(fmt::format(fmt::runtime(NoEventsLine), RecordLineName(record),
                                              YearsText(AOptions.From, AOptions.To)));
    const TSyncPlan plan = sync.Decide(survey, events, keep);

    // A list emptied here since the last sync would take every event off the server.
    if (!AOptions.ForceDelete && local.empty() && base && !base->empty() &&
        merge.Records.empty() && plan.Counts.Deleted > 0)
        throw EEmptiedListRefused(plan.Counts.Deleted);

    TSyncResult result;
    if (AOptions.DryRun) {
        result.Counts = plan.Counts;
        result.Failures = plan.Failures;
    } else {
        // This computer's file first, as one change under its lock, on the file as it was
        // read: a change made meanwhile by another program is never written over.
        if (!merge.LocalChanges.empty() && !ALocal.ApplyChanges(merge.LocalChanges))
            return std::nullopt;
        sync.KeepRecords(dropped ? std::nullopt : std::optional(merge.Records),
                         dropped ? std::nullopt : base, dropped);
        if (!dropped)
            sync.SetRetryDecider([&, named = std::set<std::string>()](
                                     const TSyncAction& AAction,
                                     const std::string* ACurrent) mutable {
                return DecideAgain(AAction, ACurrent, local, base, server.Records, merge, named);
            });
        result = sync.Apply(plan, events);
        // A server that drops the properties it does not know keeps no record: read one
        // event back after writing to learn that, once.
        if (!dropped && !result.Cancelled && AState != nullptr)
            for (const TSyncAction& action : plan.Actions) {
                if (action.Kind == TSyncAction::sakDelete)
                    continue;
                bool lost = false;
                try {
                    for (const TCollectionObject& object : ACollection.Read({action.Href}))
                        lost = lost || (object.Found && ReadRecordProperties(object.Data).Kind ==
                                                            TEventRecord::rkNone);
                } catch (const ESyncError&) {
                }
                if (lost) {
                    if (auto state = AState->Load()) {
                        state->RecordsDropped = true;
                        state->Records.reset();
                        try {
                            AState->Save(*state);
                        } catch (const Exception&) {
                        }
                    }
                    merge.Lines.push_back(DroppedLine);
                }
                break;
            }
    }
    result.Local = merge.Counts;
    result.RecordLines = std::move(merge.Lines);
    return result;
}

} // namespace

TSyncResult SyncAnniversaries(TCalendarCollection& ACollection, const TSyncStateFile* AState,
                              TSpecifiedDateController& ALocal, TCalendarMaker& AMaker,
                              const TAnniversarySyncOptions& AOptions, TSyncObserver* AObserver) {
    if (!ALocal.LoadError().empty())
        throw Exception(ALocal.LoadError()); // an unreadable file is no empty list
    // Once more from the start when another program changed the file meanwhile.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ALocal.Reload();
        if (auto result = TrySync(ACollection, AState, ALocal, AMaker, AOptions, AObserver))
            return std::move(*result);
    }
    throw EFileChangedDuringSync();
}

#include "sync/CalDAVCollection.h"

#include "sync/SyncState.h"

// Servers encode a name differently from answer to answer ("@" or "%40"): every href the
// sync sees is spelt the one way that HrefOf spells it, so that the same member is one href.
std::string TCalDAVCollection::Canonical(const std::string& AHref) const {
    const auto name = FClient.MemberName(AHref);
    return name ? FClient.HrefOf(*name) : AHref;
}

TCollectionListing TCalDAVCollection::List() {
    TCollectionListing listing;
    listing.Members = FClient.ListCalendar(&listing.SyncToken);
    for (TCollectionMember& member : listing.Members)
        member.Href = Canonical(member.Href);
    return listing;
}

std::optional<TCollectionChanges> TCalDAVCollection::ChangesSince(const std::string& AToken) {
    auto changes = FClient.ChangesSince(AToken);
    if (changes) {
        for (TCollectionMember& member : changes->Changed)
            member.Href = Canonical(member.Href);
        for (std::string& href : changes->Removed)
            href = Canonical(href);
    }
    return changes;
}

std::vector<TCollectionObject> TCalDAVCollection::Read(const std::vector<std::string>& AHrefs) {
    std::vector<TCollectionObject> objects = FClient.MultiGet(AHrefs);
    for (TCollectionObject& object : objects)
        object.Href = Canonical(object.Href);
    return objects;
}

TWriteResult TCalDAVCollection::Put(const std::string& AHref, const std::string& ABody,
                                    const std::optional<std::string>& AIfMatch) {
    return FClient.Put(AHref, ABody, AIfMatch);
}

TWriteResult TCalDAVCollection::Delete(const std::string& AHref, const std::string& AIfMatch) {
    return FClient.Delete(AHref, AIfMatch);
}

std::string TCalDAVCollection::HrefOf(std::string_view AName) const {
    return FClient.HrefOf(AName);
}

std::string TCalDAVCollection::Address() const {
    return FClient.Url();
}

TSyncResult SyncCalDAVCalendar(TCalDAVClient& AClient, const std::string& AUser, TSyncKind AKind,
                               const std::vector<TSyncEvent>& AEvents, TSyncObserver* AObserver,
                               bool ADryRun) {
    TCalDAVCollection collection(AClient);
    // The address as given; a redirect on the first listing may change the client's, which
    // then names the same calendar from the next sync on.
    const TSyncStateKey key{AUser, AClient.Url(), std::string(SyncKindName(AKind))};
    const TSyncStateFile state(SyncStatePath(SyncStateFolder(), key), key);
    return TCalendarSync(collection, AKind, AObserver, &state).Run(AEvents, ADryRun);
}

TSyncResult SyncCalDAVAnniversaries(TCalDAVClient& AClient, const std::string& AUser,
                                    TSpecifiedDateController& ALocal,
                                    TCalendarMaker& AMaker,
                                    const TAnniversarySyncOptions& AOptions,
                                    TSyncObserver* AObserver) {
    TCalDAVCollection collection(AClient);
    const TSyncStateKey key{AUser, AClient.Url(), std::string(SyncKindName(sykAnniversaries))};
    const TSyncStateFile state(SyncStatePath(SyncStateFolder(), key), key);
    return SyncAnniversaries(collection, &state, ALocal, AMaker, AOptions, AObserver);
}

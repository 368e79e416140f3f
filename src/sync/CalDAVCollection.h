#pragma once

#include "sync/CalDAVClient.h"
#include "sync/CalendarCollection.h"
#include "sync/AnniversarySync.h"
#include "sync/CalendarSync.h"

// A calendar collection on a CalDAV server, through the client: PROPFIND to list, the
// sync-collection report for changes, calendar-multiget to read, conditional PUT and DELETE.
class TCalDAVCollection : public TCalendarCollection {
public:
    explicit TCalDAVCollection(TCalDAVClient& AClient) : FClient(AClient) {}

    TCollectionListing List() override;
    std::optional<TCollectionChanges> ChangesSince(const std::string& AToken) override;
    std::vector<TCollectionObject> Read(const std::vector<std::string>& AHrefs) override;
    TWriteResult Put(const std::string& AHref, const std::string& ABody,
                     const std::optional<std::string>& AIfMatch) override;
    TWriteResult Delete(const std::string& AHref, const std::string& AIfMatch) override;
    std::string HrefOf(std::string_view AName) const override;
    std::string Address() const override;

private:
    std::string Canonical(const std::string& AHref) const;

    TCalDAVClient& FClient;
};

// One sync of the program's events of a kind with the calendar the client reaches, keeping
// the sync state of the login AUser, that calendar and that kind in the user's state folder.
// Both front ends sync through this. Raises ESyncError.
TSyncResult SyncCalDAVCalendar(TCalDAVClient& AClient, const std::string& AUser, TSyncKind AKind,
                               const std::vector<TSyncEvent>& AEvents,
                               TSyncObserver* AObserver = nullptr, bool ADryRun = false);

// One two-way sync of the anniversaries of ALocal's file with the calendar the client reaches,
// keeping its state as SyncCalDAVCalendar does. Raises what SyncAnniversaries raises.
TSyncResult SyncCalDAVAnniversaries(TCalDAVClient& AClient, const std::string& AUser,
                                    TSpecifiedDateController& ALocal,
                                    TCalendarMaker& AMaker,
                                    const TAnniversarySyncOptions& AOptions,
                                    TSyncObserver* AObserver = nullptr);

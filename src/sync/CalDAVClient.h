#pragma once

#include "sync/CalendarCollection.h"
#include "sync/DavAddress.h"
#include "sync/DavXml.h"
#include "sync/LoginPlace.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where and how to reach one calendar collection on a CalDAV server.
struct TCalDAVOptions {
    std::string Url;        // the calendar collection, http:// or https://
    std::string User;       // empty: no login
    std::string Password;   // never shown, logged or written anywhere
    std::string CACertFile; // empty: the system's certificate authorities
    bool AllowHttp = false; // the password may go over plain http:// to a host not this machine
    long ConnectTimeoutSeconds = 20;
    long RequestTimeoutSeconds = 300;
    long StalledSeconds = 30;               // an answer that stops coming is given up after this
    std::size_t MaxAnswerBytes = 64u << 20; // a larger answer is refused, not read to the end
};

// A member of the collection (its path on the server and its entity tag), and one read with
// its calendar data.
using TDavResource = TCollectionMember;
using TDavObject = TCollectionObject;

// A small CalDAV client over libcurl: the HTTP requests of a sync (its addresses are read in
// DavAddress, where its login may go is decided in LoginPlace). One connection, kept alive from
// request to request, TLS verified. Redirects are followed by the client itself (at most 5, no loop), the login set
// apart from the address: to the host the user named, or over https to another host of the
// same registrable domain (iCloud's calendars live on pNN-caldav.icloud.com), nowhere else.
// A password goes over plain http:// only to this machine unless AllowHttp. A busy server
// (429, 503 with Retry-After) is waited for: 60 s at most for one answer, 5 minutes a run.
// Every failure raises ESyncError with a Korean message that names the cause.
class TCalDAVClient {
public:
    // Raises ESyncError (skUsage) for an address that is not http(s) or carries a login, and
    // for plain http:// with a password that the rule above does not allow. A bare host name
    // ("caldav.fastmail.com") means https:// on that host.
    explicit TCalDAVClient(TCalDAVOptions AOptions);
    ~TCalDAVClient();
    TCalDAVClient(const TCalDAVClient&) = delete;
    TCalDAVClient& operator=(const TCalDAVClient&) = delete;

    // PROPFIND, depth 1: the members of the collection that are not collections themselves,
    // after making sure that the collection is a calendar. A redirect to another place on the
    // same server is taken once for the collection itself; one to another server is refused.
    // ASyncToken, when given, gets the collection's sync-token (empty when it offers none).
    std::vector<TDavResource> ListCalendar(std::string* ASyncToken = nullptr);
    // sync-collection REPORT: the members changed and removed since a token; nullopt when the
    // server offers no such report or no longer knows the token.
    std::optional<TCollectionChanges> ChangesSince(const std::string& AToken);
    // calendar-multiget REPORT: the calendar data of the members named, in any order.
    std::vector<TDavObject> MultiGet(const std::vector<std::string>& AHrefs);
    // PUT. With AIfMatch the member is replaced only when its entity tag is still that one;
    // without it, it is only created (If-None-Match: *). Gives the new tag when the server
    // names it. A refusal of this one write (403, 409, 415, a 207 holding an error, any other
    // status) is wcFailed with the server's answer; only a refused login raises.
    TWriteResult Put(const std::string& AHref, const std::string& ABody,
                     const std::optional<std::string>& AIfMatch);
    // DELETE, only while the member's entity tag is still AIfMatch; answered as Put is.
    TWriteResult Delete(const std::string& AHref, const std::string& AIfMatch);

    // The path of the member called AName (as it stands, not yet percent-encoded).
    std::string HrefOf(std::string_view AName) const;
    // The name of a member from its path, decoded; nullopt for a path that is not directly
    // inside the collection.
    std::optional<std::string> MemberName(const std::string& AHref) const;
    // The collection's address (after a redirect, the new one).
    const std::string& Url() const { return FOptions.Url; }

    // What discovery reads: a PROPFIND of AUrl (absolute) at ADepth, redirects followed; the
    // address answered at, the status, and the responses of a 207. A refused login and a busy
    // server raise ESyncError; any other status is the caller's to judge.
    struct TPropfindResult {
        std::string Url;
        long Status = 0;
        std::string ContentType;
        std::vector<TDavResponse> Responses;
    };
    TPropfindResult Propfind(const std::string& AUrl, int ADepth, const std::string& ABody);
    // MKCALENDAR at AUrl; the status the server answered.
    long MakeCalendar(const std::string& AUrl, const std::string& ABody);
    // Works on the calendar at AUrl from now on (one that discovery found).
    void SetCalendarUrl(const std::string& AUrl);
    // Hears each wait for a busy server before it starts, in seconds.
    void SetWaitListener(std::function<void(long)> AListener) {
        FWaitListener = std::move(AListener);
    }

    // Requests sent so far, by method.
    const std::map<std::string, int>& RequestCounts() const { return FRequestCounts; }

private:
    struct TAnswer {
        long Status = 0;
        std::string Body;
        std::string ETag;
        std::string RedirectUrl; // absolute, without a login
        std::string RetryAfter;
        std::string ContentType;
        std::string Url; // where the answer came from, after Follow
    };
    // A request to a path on the collection's server.
    TAnswer Send(const std::string& AMethod, const std::string& APath,
                 const std::vector<std::string>& AHeaders, const std::string* ABody);
    // A request to an address, waiting out a busy server.
    TAnswer SendTo(const std::string& AMethod, const std::string& AUrl,
                   const std::vector<std::string>& AHeaders, const std::string* ABody);
    // SendTo, following redirects where the login may go.
    TAnswer Follow(const std::string& AMethod, std::string AUrl,
                   const std::vector<std::string>& AHeaders, const std::string* ABody);
    // The options that stay the same from request to request.
    void SetFixedOptions();
    TAnswer Perform(const std::string& AMethod, const std::string& AUrl,
                    const std::vector<std::string>& AHeaders, const std::string* ABody);
    // Raises ESyncError unless the login may go to AUrl (see the class's comment).
    void CheckLoginMayGo(const std::string& AUrl) const;
    [[noreturn]] void FailStatus(const std::string& AMethod, const TAnswer& AAnswer) const;
    TWriteResult WriteResult(const std::string& AMethod, const TAnswer& AAnswer) const;
    void SetCollection(const std::string& AUrl);
    // The percent-encoded path of an href that leads to the collection's own server and holds
    // only what a path may hold; nullopt otherwise.
    std::optional<std::string> ResolvedPath(const std::string& AHref) const;

    TCalDAVOptions FOptions;
    std::string FOrigin;         // scheme://host[:port] of the collection
    std::string FCollectionPath; // its path, percent-encoded, ending in /
    void* FCurl = nullptr;       // the one libcurl easy handle
    std::map<std::string, int> FRequestCounts;
    std::string FNamedHost;  // the host of the address the user gave
    long FWaitedSeconds = 0; // waited for a busy server so far
    std::function<void(long)> FWaitListener;
};

// True for an entity tag of the form HTTP allows ("..." or W/"..." of visible characters):
// only such a tag goes back to the server in a header.
bool IsValidETag(std::string_view ATag);

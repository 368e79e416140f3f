#pragma once

#include "common/SpecifiedFilePlace.h"
#include "sync/CalDAVClient.h"
#include "sync/CalendarSync.h"
#include "sync/Discovery.h"
#include "sync/SyncEvents.h"
#include "sync/SyncRequest.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TCalendarMaker;
class TSpecifiedDataList;

// One sync, the same for roruv's sync commands and the window's dialog: the request, the
// events of the calendar it asks for, the checks made on this computer, the client, the
// calendar found on the server, the sync and its result. A front end only reads what is asked
// (the options, the dialog's fields), supplies the password (the environment, ~/.netrc or the
// terminal; the keyring) and shows what came of it.

// One sync made ready on this computer before anything is sent: the request (all of it but the
// server, which the front end may add later) and its calendar's events as the standard form
// writes them.
struct TSyncJob {
    TSyncRequest Request;
    // The calendar's name, as the standard form names it ("음력 기념일 2025-2030").
    std::string Title;
    std::vector<TSyncEvent> Events;
    // Anniversaries: this computer's file, which the sync keeps in step both ways (read by the
    // run itself, on its own thread; the events are then made by the sync from the records
    // both sides hold). None: the events go to the server as they were made.
    std::optional<TSpecifiedFilePlace> DataFile;
    // Anniversaries: go ahead when a list emptied here would delete every event on the server.
    bool ForceDelete = false;
};

// The job of a request: its years checked (the range message) and the events made, as
// lunar-ics and anniversary-ics make them in the standard form: the lunar calendar's as the
// request says, or the anniversaries of AList (none without a list). Raises what making the
// calendar file raises.
TSyncJob SyncJobOf(TCalendarMaker& AMaker, const TSyncRequest& ARequest,
                   const TSpecifiedDataList* AList = nullptr);

// How a run reaches its front end; each may be left out.
struct TSyncHooks {
    // Called once everything on this computer is checked and before the client is made: puts
    // the login into the server's options (roruv reads the password then).
    std::function<void(TCalDAVOptions&)> Login;
    // Hears the progress and may cancel between requests.
    TSyncObserver* Observer = nullptr;
    // Hears each wait for a busy server before it starts, in seconds.
    std::function<void(long)> Waiting;
};

// Runs a job as ARequest says (the job's request with the server and the calendar chosen):
// - on this computer first, for the anniversaries with a file: a file whose folder is not to be
//   made must be in a folder that exists (else it is a mistyped name, not a new computer), a
//   file not there yet is a new computer's that starts from the server, and the file is read;
// - then the login, the client (which refuses plain http:// for a password to another machine
//   unless the request allows it), the calendar the request names, found or made;
// - then the sync: the anniversaries with a file both ways under the file's lock (an emptied
//   list refused unless ForceDelete), else the job's events one way.
// Raises ESyncError with its Korean message, and what SyncAnniversaries raises.
TSyncResult RunSyncJob(const TSyncJob& AJob, const TSyncRequest& ARequest,
                       const TSyncHooks& AHooks = {});

// The calendars on a server, found from any address on it (the server's name will do): the
// address itself when it is a calendar, else the account's calendars that take events. Raises
// ESyncError with its Korean message.
std::vector<TDavCalendar> AccountCalendars(const TCalDAVOptions& AServer);

#pragma once

#include "reminders/NoticeSchedule.h"

#include <string>
#include <vector>

// notices-given in the program's folder under the user's state home: what the notices
// announced already (TGivenNotices), shared by every program of the user that gives them.
std::string GivenNoticesPath();

// The lock that the one tray program of a user holds while it runs: in $XDG_RUNTIME_DIR, this
// computer's session of the user, when that is an absolute path; else in the state folder,
// which a home shared between computers shares too.
std::string TrayLockPath();

// The notices due at AMoment (DueNotices) over the notices given kept at APath, which are
// written back, whole and atomically, before the notices are handed over: a program that ends
// right after never gives them again, and one that runs at the same time waits for the file's
// lock and then sees them given. The folder is made (mode 0700) when there is none. Raises the
// lock's and the atomic file's errors, and an Exception with a Korean message for a file that
// cannot be read; no notice is then given, so that none is given twice.
std::vector<TNotice> GiveDueNotices(const std::string& APath,
                                    const std::vector<TNoticeEvent>& AEvents,
                                    const TNoticeSettings& ASettings, const TNoticeMoment& AMoment);

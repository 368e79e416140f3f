#pragma once

#include <string>

// Where a login may go. A sync logs in at the host the user named, and follows a server to
// another host only over https within the same registrable domain (iCloud keeps calendars on
// pNN-caldav.icloud.com), nowhere else. A password goes over plain http:// only to this machine
// unless the user allowed it.

// Whether the password would go in the clear to another machine: plain http:// to a host that
// IsThisMachine does not take. Both front ends ask this before sending (the window asks the
// user once per server; roruv needs --allow-http).
bool NeedsHttpConsent(const std::string& AUrl);

// Raises ESyncError unless a login given for the host ANamedHost may go to AUrl: skUsage for an
// address that is not http(s), or for plain http:// to another machine when a password goes
// (APassword) and AAllowHttp is false; skHttp for a host the rule above does not take.
void CheckLoginMayGo(const std::string& AUrl, const std::string& ANamedHost, bool APassword,
                     bool AAllowHttp);

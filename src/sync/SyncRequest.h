#pragma once

#include "conversion/CalendarCommons.h"
#include "generation/ReminderDays.h"
#include "sync/CalDAVClient.h"
#include "sync/CalendarSync.h"

#include <cstdint>
#include <string>

// One sync as a person asks for it, built alike by roruv's command line and by the window:
// where (a calendar's address, or a server's with the calendar chosen by name), with which
// login, and which of the program's calendars for which years.
struct TSyncRequest {
    // The address as given: a calendar, a server ("caldav.fastmail.com" means https://) or any
    // address on it; the login, the CA file and whether plain http:// may carry the password.
    TCalDAVOptions Server;
    // When Server.Url is not a calendar: the one of this display name (--calendar) ...
    std::string Calendar;
    // ... or the one of this name, made when there is none (--create). Both empty: the address
    // itself must be the calendar.
    std::string Create;

    TSyncKind Kind = sykAnniversaries;
    std::uint16_t From = 0;
    std::uint16_t To = 0;
    TReminderDays Reminders;              // alarms before each event, in days
    bool WithDates = true;                // anniversaries: titles with the lunar date
    TLunarDaysDisplayType Mode = lddtKor; // lunar: the days shown
    bool WithTerms = false;               // lunar: the 24 solar terms of each year too
    bool DryRun = false;                  // count, write nothing
};

#pragma once

#include "sync/SyncRequest.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TCalDAVClient;

// Finding a calendar from what a person knows: the server's name, or any address on it.
// /.well-known/caldav, then the user's principal (current-user-principal), then the home of
// the calendars (calendar-home-set), whose members are the calendars.

struct TDavCalendar {
    std::string Url;         // absolute
    std::string Name;        // its display name, else the last part of its path
    bool TakesEvents = true; // its supported-calendar-component-set has VEVENT, or is not said
};

struct TDiscovery {
    std::optional<TDavCalendar> Itself; // the address is a calendar: nothing else is read
    std::string Home;                   // the home of the user's calendars
    std::vector<TDavCalendar> Calendars;
};

// A home listing more calendars than this is refused.
inline constexpr std::size_t MaxCalendars = 1000;

// What both front ends say when an account or an address has no calendar that takes events.
inline constexpr std::string_view NoEventCalendarsMessage =
    "이 계정에서 일정을 넣을 수 있는 캘린더를 찾지 못했습니다.";

// Raises ESyncError with a Korean message when the address leads to no calendar home.
TDiscovery Discover(TCalDAVClient& AClient, const std::string& AUrl);

// The calendars that take events, for `roruv calendars` and the window's list.
std::vector<TDavCalendar> EventCalendars(const TDiscovery& ADiscovery);

// The calendar a request names, and the client set to work on it: the address itself when it
// is a calendar (Calendar and Create must then be empty), else the home's calendar of the name
// Calendar, else that of the name Create, made (MKCALENDAR) when there is none and the request
// is no dry run. A calendar that does not take events is refused before anything is written.
std::string ResolveCalendar(TCalDAVClient& AClient, const TSyncRequest& ARequest);

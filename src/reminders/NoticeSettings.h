#pragma once

#include "generation/ReminderDays.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// When the family's days are announced: on which days before each (0 for the day itself), at
// which minute of the day, and whether the public holidays are announced too. Kept apart from
// the anniversary file, in the user's settings folder, as three lines:
//   Days=0,3
//   Time=09:00
//   Holidays=0
struct TNoticeSettings {
    TReminderDays Days{0, 3}; // sorted, each once; empty: no notices
    int Minute = 9 * 60;      // minutes after local midnight
    bool Holidays = false;

    friend bool operator==(const TNoticeSettings&, const TNoticeSettings&) = default;
};

// The settings read, and what in them could not be read, one message a value, each naming the
// default that takes its place, for the front end to say once.
struct TLoadedNoticeSettings {
    TNoticeSettings Settings;
    std::vector<std::string> Messages;
};

// notices.ini in the program's folder under the user's config home.
std::string NoticeSettingsPath();

// Reads the settings file. A missing file or key gives the default silently; a value that
// cannot be read gives the default and a message; a file that exists but cannot be read gives
// all defaults and a message. Keys it does not know are left alone.
TLoadedNoticeSettings LoadNoticeSettings(const std::string& APath);

// Writes the settings file whole (atomically), making its folder when there is none; every other
// line the file held (comments, keys it does not know, sections) is kept after the three keys.
// Raises the atomic file's errors.
void SaveNoticeSettings(const std::string& APath, const TNoticeSettings& ASettings);

// "09:00" for 540, and back: hours 0 to 23 with one or two digits, minutes with two; none for
// anything else.
std::string MinuteText(int AMinute);
std::optional<int> ParseMinute(std::string_view AText);

#pragma once

#include <string>
#include <string_view>

// Calendar texts as a server keeps them: it may reorder properties, fold lines elsewhere and
// end lines in LF alone, and each sync stamps fresh times. Two texts are the same calendar
// object when they hold the same components with the same properties, in any order, apart
// from DTSTAMP, CREATED and LAST-MODIFIED.
bool SameCalendarObject(std::string_view AFirst, std::string_view ASecond);

// The UID of the first event of a calendar text, unfolded; empty when it has none.
std::string EventUID(std::string_view AText);

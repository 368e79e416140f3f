#pragma once

#include <string>
#include <string_view>

// Calendar texts as a server keeps them: it may reorder properties, fold lines elsewhere and
// end lines in LF alone, write a span another way ("-P0DT15H" as "-PT15H"), and each sync
// stamps fresh times. Two texts are the same calendar object when they hold the same
// components with the same properties, in any order, apart from DTSTAMP, CREATED and
// LAST-MODIFIED, and with TRIGGER and DURATION spans compared by their length.
bool SameCalendarObject(std::string_view AFirst, std::string_view ASecond);

// The UID of the first event of a calendar text, unfolded; empty when it has none.
std::string EventUID(std::string_view AText);

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading what the user typed into the windows' edits.

// The text as a decimal integer (an optional sign, then digits, nothing else); nullopt for any
// other text, the empty one included, and for a number beyond 32 bits.
std::optional<std::int32_t> ReadInteger(std::string_view AText);

// The text as a decimal integer, or ADefault when it is not one.
std::int32_t ReadIntegerOr(std::string_view AText, std::int32_t ADefault);

// Message texts keep the system's "\r\n"; a message box shows each pair as one line break.
std::string WithLineBreaks(std::string AText);

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading what the user typed into the windows' edits, and the key filter of the numeric ones.

// The text as a decimal integer (an optional sign, then digits, nothing else); nullopt for any
// other text, the empty one included, and for a number beyond 32 bits.
std::optional<std::int32_t> ReadInteger(std::string_view AText);

// The text as a decimal integer, or ADefault when it is not one.
std::int32_t ReadIntegerOr(std::string_view AText, std::int32_t ADefault);

// The numeric edits let through backspace (8), carriage return (13), 25 and the digits; every
// other character is discarded.
constexpr bool IsNumericKey(char16_t AKey) {
    return AKey == 8 || AKey == 13 || AKey == 25 || (AKey >= u'0' && AKey <= u'9');
}

// Message texts keep the system's "\r\n"; a message box shows each pair as one line break.
std::string WithLineBreaks(std::string AText);

#pragma once

#include <string>
#include <string_view>

// Turns the bytes of a text file into UTF-8: UTF-8 with or without its byte-order mark,
// UTF-16 with its byte-order mark (little- or big-endian), and anything that is not valid
// UTF-8 read as CP949, the code page Korean Windows programs save text in. Bytes that fit
// none of these become U+FFFD rather than stopping the reading.
std::string DecodeTextToUtf8(std::string_view ABytes);

// True when ABytes is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsValidUtf8(std::string_view ABytes);

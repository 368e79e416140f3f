#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The one reader of decimal numbers that people type or files hold: an optional '+' or '-',
// then decimal digits and nothing else. nullopt for any other text, the empty one included,
// and for a number beyond 32 bits. Each caller applies its own range to the result.
std::optional<std::int32_t> ParseDecimal(std::string_view AText);

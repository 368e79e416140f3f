#include "common/Decimal.h"

#include <charconv>

std::optional<std::int32_t> ParseDecimal(std::string_view AText) {
    // from_chars takes a '-' but no '+'.
    if (!AText.empty() && AText.front() == '+')
        AText.remove_prefix(1);
    if (AText.empty() || AText.front() == '+')
        return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(AText.data(), AText.data() + AText.size(), value);
    if (error != std::errc() || end != AText.data() + AText.size())
        return std::nullopt;
    return value;
}

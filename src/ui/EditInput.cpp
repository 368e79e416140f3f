#include "ui/EditInput.h"

#include <charconv>

std::optional<std::int32_t> ReadInteger(std::string_view AText) {
    if (!AText.empty() && AText.front() == '+')
        AText.remove_prefix(1);
    if (AText.empty() || AText.front() == '+')
        return std::nullopt;
    std::int32_t Value = 0;
    const auto [End, Error] = std::from_chars(AText.data(), AText.data() + AText.size(), Value);
    if (Error != std::errc() || End != AText.data() + AText.size())
        return std::nullopt;
    return Value;
}

std::int32_t ReadIntegerOr(std::string_view AText, std::int32_t ADefault) {
    return ReadInteger(AText).value_or(ADefault);
}

std::string WithLineBreaks(std::string AText) {
    std::string Result;
    Result.reserve(AText.size());
    for (std::size_t I = 0; I < AText.size(); ++I) {
        if (AText[I] == '\r' && I + 1 < AText.size() && AText[I + 1] == '\n')
            continue;
        Result += AText[I];
    }
    return Result;
}

#include "conversion/CalendarCommons.h"

#include <algorithm>
#include <fmt/format.h>

std::string EscapeLineBreaks(std::string_view AText) {
    std::string result;
    result.reserve(AText.size());
    for (std::size_t i = 0; i < AText.size();) {
        if (const std::size_t length = LineBreakAt(AText, i)) {
            result.append(EscapedLineBreak);
            i += length;
        } else {
            result.push_back(AText[i++]);
        }
    }
    return result;
}

bool IsBlankText(std::string_view AText) {
    return std::all_of(AText.begin(), AText.end(),
                       [](char AChar) { return static_cast<unsigned char>(AChar) <= ' '; });
}

std::string BlankTextMessage(std::string_view AFieldName) {
    return fmt::format("'{0}'을 입력하세요.", AFieldName);
}

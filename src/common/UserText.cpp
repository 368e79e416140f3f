#include "common/UserText.h"

#include "common/TextCodec.h"

#include <algorithm>
#include <fmt/format.h>

bool IsBlankText(std::string_view AText) {
    return std::all_of(AText.begin(), AText.end(),
                       [](char AChar) { return static_cast<unsigned char>(AChar) <= ' '; });
}

std::string BlankTextMessage(std::string_view AFieldName) {
    return fmt::format("'{0}'을(를) 입력해 주세요.", AFieldName);
}

std::size_t ControlCharAt(std::string_view AText, std::size_t APosition) {
    if (APosition >= AText.size())
        return 0;
    const auto byte = static_cast<unsigned char>(AText[APosition]);
    if (byte < 0x20 || byte == 0x7F)
        return 1;
    // U+0080 to U+009F, the C1 controls: C2 80 to C2 9F in UTF-8.
    if (byte == 0xC2 && APosition + 1 < AText.size()) {
        const auto next = static_cast<unsigned char>(AText[APosition + 1]);
        if (next >= 0x80 && next <= 0x9F)
            return 2;
    }
    return 0;
}

TIncomingText ReadIncomingText(std::string_view ABytes, std::string_view AEncoding,
                               TTextSource ASource, std::string_view AFieldName) {
    std::optional<std::string> utf8 = ConvertToUtf8(ABytes, AEncoding);
    if (!utf8)
        throw ETextRefused(fmt::format("'{0}'에 {1} 글자로 읽을 수 없는 바이트가 있어 받지 "
                                       "않았습니다. 문자 인코딩을 확인해 주세요.",
                                       AFieldName, AEncoding));
    TIncomingText result;
    const std::string& text = *utf8;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = LineBreakAt(text, i);
        if (length == 0)
            length = ControlCharAt(text, i);
        if (length == 0) {
            result.Text += text[i++];
            continue;
        }
        if (ASource == TTextSource::Typed)
            throw ETextRefused(
                fmt::format("'{0}'에는 탭, 줄바꿈 같은 제어 문자를 넣을 수 없습니다.", AFieldName));
        result.Text += ' ';
        result.Replaced = true;
        i += length;
    }
    return result;
}

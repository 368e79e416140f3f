#include "output/CalendarDataSaver.h"

#include "common/AtomicFile.h"

#include <filesystem>

namespace {

// The path the messages name: absolute, as the user's file manager shows it.
std::string ExpandFileName(const std::string& APath) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(APath, error);
    return error ? APath : absolute.lexically_normal().string();
}

void AppendUnit(std::string& AOut, char32_t AUnit) {
    AOut.push_back(static_cast<char>(AUnit & 0xFF));
    AOut.push_back(static_cast<char>(AUnit >> 8));
}

void AppendCodePoint(std::string& AOut, char32_t ACode) {
    if (ACode < 0x10000) {
        AppendUnit(AOut, ACode);
        return;
    }
    ACode -= 0x10000;
    AppendUnit(AOut, 0xD800 + (ACode >> 10));
    AppendUnit(AOut, 0xDC00 + (ACode & 0x3FF));
}

constexpr char32_t Replacement = 0xFFFD;

} // namespace

void AppendUtf16LE(std::string& AOut, std::string_view AUtf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(AUtf8.data());
    const auto* end = p + AUtf8.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) { // most of a calendar file is ASCII
            AOut.push_back(static_cast<char>(lead));
            AOut.push_back('\0');
            ++p;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        }
        if (length == 0 || end - p < length) {
            AppendUnit(AOut, Replacement);
            ++p;
            continue;
        }
        int i = 1;
        for (; i < length && (p[i] & 0xC0) == 0x80; ++i)
            code = (code << 6) | (p[i] & 0x3F);
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (i < length || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            AppendUnit(AOut, Replacement);
            ++p;
            continue;
        }
        AppendCodePoint(AOut, code);
        p += length;
    }
}

TCalendarDataSaver::TCalendarDataSaver(std::string APath)
    : FFilePath(std::move(APath)),
      FFileStream(std::make_unique<TAtomicFile>(ExpandFileName(FFilePath))) {}

TCalendarDataSaver::~TCalendarDataSaver() = default;

void TCalendarDataSaver::Commit() {
    FFileStream->Commit();
}

void TCalendarDataSaver::WriteLine(std::string_view AText) {
    FEncoded.clear();
    AppendUtf16LE(FEncoded, AText);
    FEncoded.append("\r\0\n\0", 4);
    FFileStream->Write(FEncoded);
}

void TCalendarDataSaver::WriteBytes(const void* AData, std::size_t ACount) {
    FFileStream->Write(AData, ACount);
}

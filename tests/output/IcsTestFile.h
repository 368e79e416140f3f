#pragma once

// Helpers for tests that read calendar files back: the raw bytes, the text decoded from
// UTF-16LE independently of the writer's own encoder, and its lines.

#include "FixedTimeZone.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace ics_test {

inline std::string ReadBytes(const std::filesystem::path& APath) {
    std::ifstream in(APath, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + APath.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& APath, const std::string& ABytes) {
    std::ofstream(APath, std::ios::binary) << ABytes;
}

// UTF-16LE (with or without the byte-order mark) to UTF-8.
inline std::string DecodeUtf16LE(const std::string& ABytes) {
    std::size_t i = ABytes.size() >= 2 && ABytes.compare(0, 2, "\xFF\xFE") == 0 ? 2 : 0;
    if ((ABytes.size() - i) % 2 != 0)
        throw std::runtime_error("odd number of bytes");
    auto unit = [&](std::size_t at) {
        return static_cast<char32_t>(static_cast<unsigned char>(ABytes[at]) |
                                     (static_cast<unsigned char>(ABytes[at + 1]) << 8));
    };
    std::string out;
    for (; i < ABytes.size(); i += 2) {
        char32_t code = unit(i);
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < ABytes.size()) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

// The lines of a decoded file; every line must end in CR LF.
inline std::vector<std::string> SplitLines(const std::string& AText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < AText.size()) {
        const auto end = AText.find("\r\n", start);
        if (end == std::string::npos)
            throw std::runtime_error("a line without CR LF at the end");
        lines.push_back(AText.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

inline std::vector<std::string> ReadLines(const std::filesystem::path& APath) {
    return SplitLines(DecodeUtf16LE(ReadBytes(APath)));
}

// The lines of a file that start with APrefix, the prefix cut off.
inline std::vector<std::string> ValuesOf(const std::vector<std::string>& ALines,
                                         const std::string& APrefix) {
    std::vector<std::string> values;
    for (const auto& line : ALines)
        if (line.compare(0, APrefix.size(), APrefix) == 0)
            values.push_back(line.substr(APrefix.size()));
    return values;
}

// The names in a folder, sorted: shows that no temporary file was left behind.
inline std::vector<std::string> FolderListing(const std::filesystem::path& AFolder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(AFolder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace ics_test

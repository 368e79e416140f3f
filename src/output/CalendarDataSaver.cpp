#include "output/CalendarDataSaver.h"

#include "common/AtomicFile.h"
#include "common/Exception.h"
#include "generation/CalendarData.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace {

// The file to replace, as an absolute path, which the messages name. A link stays a link: the
// file it points to, existing or not yet, is the one replaced.
std::string ExpandFileName(const std::string& APath) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::absolute(APath, error);
    if (error)
        return APath;
    for (int hops = 0; hops < 40 && fs::is_symlink(path, error); ++hops) {
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.lexically_normal().string();
}

// Writes one UTF-16 code unit, low byte first, and returns the position after it.
char* PutUnit(char* AOut, char32_t AUnit) {
    AOut[0] = static_cast<char>(AUnit & 0xFF);
    AOut[1] = static_cast<char>(AUnit >> 8);
    return AOut + 2;
}

char* PutCodePoint(char* AOut, char32_t ACode) {
    if (ACode < 0x10000)
        return PutUnit(AOut, ACode);
    ACode -= 0x10000;
    AOut = PutUnit(AOut, 0xD800 + (ACode >> 10));
    return PutUnit(AOut, 0xDC00 + (ACode & 0x3FF));
}

constexpr char32_t Replacement = 0xFFFD;

// Four ASCII bytes as four UTF-16LE code units: each byte moves to the low half of its own
// 16-bit lane (on a little-endian machine, which the memcpy into the output assumes).
constexpr std::uint64_t WidenFour(std::uint32_t AFour) {
    std::uint64_t x = AFour;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFu;
    return (x | (x << 8)) & 0x00FF00FF00FF00FFu;
}
static_assert(WidenFour(0x44434241u) == 0x0044004300420041u);
static_assert(std::endian::native == std::endian::little);

} // namespace

void AppendUtf16LE(std::string& AOut, std::string_view AUtf8) {
    // No character takes more than two bytes of UTF-16 per byte of UTF-8: make room once.
    const std::size_t start = AOut.size();
    AOut.resize(start + 2 * AUtf8.size());
    char* out = AOut.data() + start;
    const auto* p = reinterpret_cast<const unsigned char*>(AUtf8.data());
    const auto* end = p + AUtf8.size();
    while (p < end) {
        // Most of a calendar file is ASCII: take it eight bytes at a time while it lasts.
        while (end - p >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, p, 8);
            if ((eight & 0x8080808080808080u) != 0)
                break;
            const std::uint64_t low = WidenFour(static_cast<std::uint32_t>(eight));
            const std::uint64_t high = WidenFour(static_cast<std::uint32_t>(eight >> 32));
            std::memcpy(out, &low, 8);
            std::memcpy(out + 8, &high, 8);
            out += 16;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char lead = *p;
        if (lead < 0x80) {
            out[0] = static_cast<char>(lead);
            out[1] = '\0';
            out += 2;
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
        int i = 1;
        if (length != 0 && end - p >= length)
            for (; i < length && (p[i] & 0xC0) == 0x80; ++i)
                code = (code << 6) | (p[i] & 0x3F);
        // A byte that starts no complete character, overlong forms, surrogates and values past
        // U+10FFFF are not characters: one replacement for the byte, and on to the next.
        if (length == 0 || i < length || code < least || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            out = PutUnit(out, Replacement);
            ++p;
            continue;
        }
        out = PutCodePoint(out, code);
        p += length;
    }
    AOut.resize(static_cast<std::size_t>(out - AOut.data()));
}

TCalendarDataSaver::TCalendarDataSaver(std::string APath)
    : FFilePath(std::move(APath)),
      FFileStream(std::make_unique<TAtomicFile>(ExpandFileName(FFilePath))) {}

TCalendarDataSaver::TCalendarDataSaver() = default;

TCalendarDataSaver::~TCalendarDataSaver() = default;

void TCalendarDataSaver::Commit() {
    if (FFileStream)
        FFileStream->Commit();
}

std::string TCalendarDataSaver::TakeMemory() {
    std::string bytes = std::move(FMemory);
    FMemory.clear();
    return bytes;
}

void TCalendarDataSaver::WriteLine(std::string_view AText) {
    FEncoded.clear();
    AppendUtf16LE(FEncoded, AText);
    FEncoded.append("\r\0\n\0", 4);
    WriteBytes(FEncoded.data(), FEncoded.size());
}

void TCalendarDataSaver::WriteLines(std::string_view ALines) {
    FEncoded.clear();
    AppendUtf16LE(FEncoded, ALines);
    WriteBytes(FEncoded.data(), FEncoded.size());
}

void TCalendarDataSaver::WriteBytes(const void* AData, std::size_t ACount) {
    if (FFileStream)
        FFileStream->Write(AData, ACount);
    else
        FMemory.append(static_cast<const char*>(AData), ACount);
}

void TCalendarDataSaver::AppendDigits(std::string& AOut, unsigned AValue, int AWidth) {
    char digits[8];
    for (int i = AWidth - 1; i >= 0; --i, AValue /= 10)
        digits[i] = static_cast<char>('0' + AValue % 10);
    AOut.append(digits, AWidth);
}

TCalendarDataSaver::TEventDays TCalendarDataSaver::EventDaysOf(const TCalendarData& AData) {
    using namespace std::chrono;
    const TSolarDateRec& solar = AData.Solar();
    const year_month_day date{year{solar.Year}, month{solar.Month}, day{solar.Day}};
    if (!date.ok())
        throw Exception("Invalid argument to date encode");
    return {date, year_month_day{sys_days{date} + days{1}}};
}

void TCalendarDataSaver::AppendDate(std::string& AOut, const std::chrono::year_month_day& ADate) {
    AppendDigits(AOut, static_cast<unsigned>(static_cast<int>(ADate.year())), 4);
    AppendDigits(AOut, static_cast<unsigned>(ADate.month()), 2);
    AppendDigits(AOut, static_cast<unsigned>(ADate.day()), 2);
}

const std::string& TCalendarDataSaver::FormatTimeStamp(std::chrono::system_clock::time_point ATime,
                                                       bool AUtc) {
    const std::time_t second = std::chrono::system_clock::to_time_t(ATime);
    if (second == FStampSecond && AUtc == FStampUtc && !FStampText.empty())
        return FStampText;
    std::tm parts{};
    if ((AUtc ? ::gmtime_r(&second, &parts) : ::localtime_r(&second, &parts)) == nullptr ||
        parts.tm_year + 1900 < 0 || parts.tm_year + 1900 > 9999)
        throw Exception("Invalid argument to date encode");
    FStampText.clear();
    AppendDigits(FStampText, static_cast<unsigned>(parts.tm_year + 1900), 4);
    AppendDigits(FStampText, static_cast<unsigned>(parts.tm_mon + 1), 2);
    AppendDigits(FStampText, static_cast<unsigned>(parts.tm_mday), 2);
    FStampText.push_back('T');
    AppendDigits(FStampText, static_cast<unsigned>(parts.tm_hour), 2);
    AppendDigits(FStampText, static_cast<unsigned>(parts.tm_min), 2);
    AppendDigits(FStampText, static_cast<unsigned>(parts.tm_sec), 2);
    if (AUtc)
        FStampText.push_back('Z');
    FStampSecond = second;
    FStampUtc = AUtc;
    return FStampText;
}

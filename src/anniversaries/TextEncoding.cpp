/*
 * Turns text bytes of unknown encoding into UTF-8. DecodeTextToUtf8 looks for a byte-order mark
 * first, which settles UTF-16 at once; other bytes pass through unchanged if IsValidUtf8 accepts
 * them, and go through iconv as CP949 if not. Input that cannot be decoded raises no error: U+FFFD
 * takes its place and decoding goes on. No state is kept between calls, as each CP949 decoding
 * opens and closes its own descriptor.
 */
#include "anniversaries/TextEncoding.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <vector>

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";
constexpr std::string_view ReplacementChar = "\xEF\xBF\xBD";

// Picks the length by the size of the code: 0xAC00 falls in the three-byte branch and gives EA B0
// 80. Surrogates and codes above 0x10FFFF are not checked here, so the caller must keep them out.
void AppendUtf8(std::string& AOut, char32_t ACode) {
    if (ACode < 0x80) {
        AOut += static_cast<char>(ACode);
    } else if (ACode < 0x800) {
        AOut += static_cast<char>(0xC0 | (ACode >> 6));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    } else if (ACode < 0x10000) {
        AOut += static_cast<char>(0xE0 | (ACode >> 12));
        AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    } else {
        AOut += static_cast<char>(0xF0 | (ACode >> 18));
        AOut += static_cast<char>(0x80 | ((ACode >> 12) & 0x3F));
        AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    }
}

std::string DecodeUtf16(std::string_view ABytes, bool ALittleEndian) {
    auto unitAt = [&](std::size_t AIndex) -> char16_t {
        const auto first = static_cast<unsigned char>(ABytes[AIndex]);
        const auto second = static_cast<unsigned char>(ABytes[AIndex + 1]);
        return static_cast<char16_t>(ALittleEndian ? first | (second << 8) : (first << 8) | second);
    };
    std::string result;
    result.reserve(ABytes.size());
    std::size_t i = 0;
    // Written as i + 1 < size, so that unitAt always has two bytes to read and an empty input
    // cannot wrap below zero.
    while (i + 1 < ABytes.size()) {
        const char16_t unit = unitAt(i);
        i += 2;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < ABytes.size()) {
            const char16_t low = unitAt(i);
            // The second unit is consumed only if it completes the pair. Otherwise it stays for
            // the next round, so a character after a stray high half is not lost.
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                AppendUtf8(result,
                           0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
            result += ReplacementChar; // a half of a pair on its own
        else
            AppendUtf8(result, unit);
    }
    if (i < ABytes.size())
        result += ReplacementChar; // an odd byte at the end
    return result;
}

// Closes the conversion descriptor however the decoding ends.
class TIconv {
public:
    TIconv(const char* ATo, const char* AFrom) : FHandle(::iconv_open(ATo, AFrom)) {}
    ~TIconv() {
        if (Valid())
            ::iconv_close(FHandle);
    }
    // A copy would close the same descriptor a second time.
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
    // iconv_open reports failure as -1, not as a null pointer.
    bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return FHandle; }

private:
    iconv_t FHandle;
};

std::string DecodeCp949(std::string_view ABytes) {
    TIconv converter("UTF-8", "CP949");
    if (!converter.Valid()) {
        // No CP949 tables on this system: keep what is ASCII, mark the rest.
        std::string result;
        for (char c : ABytes)
            if (static_cast<unsigned char>(c) < 0x80)
                result += c;
            else
                result += ReplacementChar;
        return result;
    }
    // iconv takes a pointer to non-const input, hence the copy.
    std::vector<char> input(ABytes.begin(), ABytes.end());
    std::string result;
    std::vector<char> buffer(4096);
    char* in = input.data();
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t done = ::iconv(converter.Handle(), &in, &inLeft, &out, &outLeft);
        // Saved at once, since the append below may change errno.
        const int error = errno;
        result.append(buffer.data(), buffer.size() - outLeft);
        if (done != static_cast<std::size_t>(-1))
            break;
        // Only the output buffer was full. iconv has already moved in and inLeft past what it
        // converted, so the next round goes on from there.
        if (error == E2BIG)
            continue;
        // A byte that starts no CP949 character, or a character cut off at the end.
        result += ReplacementChar;
        // Skips a single byte, so decoding can pick up again at the very next one; inLeft shrinks
        // each time, which ends the loop.
        ++in;
        --inLeft;
        ::iconv(converter.Handle(), nullptr, nullptr, nullptr, nullptr);
    }
    return result;
}

} // namespace

bool IsValidUtf8(std::string_view ABytes) {
    std::size_t i = 0;
    while (i < ABytes.size()) {
        const auto lead = static_cast<unsigned char>(ABytes[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            // ASCII needs no further checks.
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            // Continuation bytes cannot lead, C0 and C1 could only start overlong forms, and F5
            // upwards would pass 0x10FFFF.
            return false;
        }
        if (i + length > ABytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(ABytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Two-byte forms need no test here, as a lead of C2 or more already means at least 0x80.
        // E0 80 80 has the right shape but yields 0, so it is refused.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string DecodeTextToUtf8(std::string_view ABytes) {
    if (ABytes.substr(0, Utf8Bom.size()) == Utf8Bom)
        ABytes.remove_prefix(Utf8Bom.size());
    else if (ABytes.substr(0, Utf16LeBom.size()) == Utf16LeBom)
        return DecodeUtf16(ABytes.substr(Utf16LeBom.size()), true);
    else if (ABytes.substr(0, Utf16BeBom.size()) == Utf16BeBom)
        return DecodeUtf16(ABytes.substr(Utf16BeBom.size()), false);
    // UTF-8 is tried before CP949 because its strict byte pattern can be checked, while CP949 is
    // only the fallback. A UTF-8 mark does not skip this check.
    if (IsValidUtf8(ABytes))
        return std::string(ABytes);
    return DecodeCp949(ABytes);
}

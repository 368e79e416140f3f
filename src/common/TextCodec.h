#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

// The program's one text codec: texts are UTF-8 inside the program; files are read from and
// written in the encodings below.

// The byte-order marks that may open a text file.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view Utf16LEBom = "\xFF\xFE";
inline constexpr std::string_view Utf16BEBom = "\xFE\xFF";

// U+FFFD, which stands for whatever is not a character, and its UTF-8 bytes.
inline constexpr char32_t ReplacementCharacter = 0xFFFD;
inline constexpr std::string_view ReplacementUtf8 = "\xEF\xBF\xBD";

// The encodings the program writes text in.
enum class TTextEncoding {
    Utf8,   // as the text is
    Utf16LE // two bytes a code unit, low byte first
};

// The length of the well-formed UTF-8 character at the start of AText, or 0 when its first
// byte starts none (a stray continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF, a sequence cut short).
std::size_t Utf8CharLength(std::string_view AText);

// True when ABytes is well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view ABytes);

// Appends UTF-8 text to AOut in AEncoding. In UTF-16LE a byte that starts no well-formed
// character becomes U+FFFD, one for each such byte; UTF-8 is appended as it is.
void AppendEncoded(std::string& AOut, std::string_view AUtf8, TTextEncoding AEncoding);

// Appends the UTF-16LE code units of UTF-8 text to AOut, as AppendEncoded does.
void AppendUtf16LE(std::string& AOut, std::string_view AUtf8);

// Four ASCII bytes as four UTF-16LE code units: each byte moves to the low half of its own
// 16-bit lane, which a little-endian machine stores as the bytes of UTF-16LE.
constexpr std::uint64_t WidenFour(std::uint32_t AFour) {
    std::uint64_t x = AFour;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFu;
    return (x | (x << 8)) & 0x00FF00FF00FF00FFu;
}
static_assert(WidenFour(0x44434241u) == 0x0044004300420041u);

// Appends ASCII text (no byte above 0x7F: digits, the program's own fixed texts) as UTF-16LE;
// the same as AppendUtf16LE for such text, with none of its checks, for the short pieces of a
// file's lines.
inline void AppendAsciiUtf16LE(std::string& AOut, std::string_view AAscii) {
    const std::size_t start = AOut.size();
    AOut.resize(start + 2 * AAscii.size()); // the high bytes are the zeros resize writes
    char* out = AOut.data() + start;
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little)
        for (; i + 4 <= AAscii.size(); i += 4) {
            std::uint32_t four;
            std::memcpy(&four, AAscii.data() + i, 4);
            const std::uint64_t wide = WidenFour(four);
            std::memcpy(out + 2 * i, &wide, 8);
        }
    for (char* rest = out + 2 * i; const char c : AAscii.substr(i)) {
        *rest = c;
        rest += 2;
    }
}

// The encoding the user's locale (LC_ALL, LC_CTYPE, LANG) types text in, as iconv names it.
// "UTF-8" for the C and POSIX locales, whose encoding is ASCII, so that scripts and cron jobs
// that pass UTF-8 keep working, and for a locale that this system does not have.
std::string LocaleTextEncoding();

// The text ABytes in AEncoding (an iconv name) as UTF-8; none when a byte is not valid in it
// or the encoding is unknown. EUC-KR is read as CP949, the code page that extends it, which
// Korean terminals and Windows programs write.
std::optional<std::string> ConvertToUtf8(std::string_view ABytes, std::string_view AEncoding);

// Turns the bytes of a text file into UTF-8: UTF-8 with or without its byte-order mark,
// UTF-16 with its byte-order mark (little- or big-endian), and anything that is not valid
// UTF-8 read as CP949 through iconv, the code page Korean Windows programs save text in. Bytes
// that fit none of these become U+FFFD rather than stopping the reading.
std::string DecodeTextToUtf8(std::string_view ABytes);

#pragma once

#include <cstddef>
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

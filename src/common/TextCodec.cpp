#include "common/TextCodec.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <vector>

namespace {

// The code point of a well-formed UTF-8 character of ALength bytes.
char32_t DecodeUtf8Char(const unsigned char* AChar, std::size_t ALength) {
    static constexpr unsigned char LeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = AChar[0] & LeadBits[ALength];
    for (std::size_t i = 1; i < ALength; ++i)
        code = (code << 6) | (AChar[i] & 0x3F);
    return code;
}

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

std::string DecodeUtf16(std::string_view ABytes, bool ALittleEndian) {
    auto unitAt = [&](std::size_t AIndex) -> char16_t {
        const auto first = static_cast<unsigned char>(ABytes[AIndex]);
        const auto second = static_cast<unsigned char>(ABytes[AIndex + 1]);
        return static_cast<char16_t>(ALittleEndian ? first | (second << 8) : (first << 8) | second);
    };
    std::string result;
    result.reserve(ABytes.size());
    std::size_t i = 0;
    while (i + 1 < ABytes.size()) {
        const char16_t unit = unitAt(i);
        i += 2;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < ABytes.size()) {
            const char16_t low = unitAt(i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                AppendUtf8(result,
                           0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
            result += ReplacementUtf8; // a half of a pair on its own
        else
            AppendUtf8(result, unit);
    }
    if (i < ABytes.size())
        result += ReplacementUtf8; // an odd byte at the end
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
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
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
                result += ReplacementUtf8;
        return result;
    }
    std::vector<char> input(ABytes.begin(), ABytes.end());
    std::string result;
    std::vector<char> buffer(4096);
    char* in = input.data();
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t done = ::iconv(converter.Handle(), &in, &inLeft, &out, &outLeft);
        const int error = errno;
        result.append(buffer.data(), buffer.size() - outLeft);
        if (done != static_cast<std::size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        // A byte that starts no CP949 character, or a character cut off at the end.
        result += ReplacementUtf8;
        ++in;
        --inLeft;
        ::iconv(converter.Handle(), nullptr, nullptr, nullptr, nullptr);
    }
    return result;
}

bool IsUtf8Name(std::string_view AEncoding) {
    std::string name;
    for (char c : AEncoding)
        if (c != '-' && c != '_')
            name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name == "UTF8";
}

} // namespace

std::size_t Utf8CharLength(std::string_view AText) {
    if (AText.empty())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(AText[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || AText.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool IsValidUtf8(std::string_view ABytes) {
    for (std::size_t i = 0; i < ABytes.size();) {
        const std::size_t length = Utf8CharLength(ABytes.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

void AppendUtf16LE(std::string& AOut, std::string_view AUtf8) {
    // No character takes more than two bytes of UTF-16 per byte of UTF-8: make room once.
    const std::size_t start = AOut.size();
    AOut.resize(start + 2 * AUtf8.size());
    char* out = AOut.data() + start;
    const auto* p = reinterpret_cast<const unsigned char*>(AUtf8.data());
    const auto* end = p + AUtf8.size();
    while (p < end) {
        // Most of a calendar file is ASCII: take it eight bytes at a time while it lasts (what
        // that saves is in bench/README.md).
        while (end - p >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, p, 8);
            if ((eight & 0x8080808080808080u) != 0)
                break;
            if constexpr (std::endian::native == std::endian::little) {
                const std::uint64_t low = WidenFour(static_cast<std::uint32_t>(eight));
                const std::uint64_t high = WidenFour(static_cast<std::uint32_t>(eight >> 32));
                std::memcpy(out, &low, 8);
                std::memcpy(out + 8, &high, 8);
                out += 16;
            } else {
                // Elsewhere the lanes would come out in the machine's order: byte by byte.
                for (int i = 0; i < 8; ++i)
                    out = PutUnit(out, p[i]);
            }
            p += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) { // the ASCII of a short text or a run's tail
            out = PutUnit(out, *p++);
            continue;
        }
        const std::size_t length = Utf8CharLength(
            std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)));
        if (length == 0) {
            // A byte that starts no well-formed character: one replacement, and on to the next.
            out = PutUnit(out, ReplacementCharacter);
            ++p;
            continue;
        }
        out = PutCodePoint(out, DecodeUtf8Char(p, length));
        p += length;
    }
    AOut.resize(static_cast<std::size_t>(out - AOut.data()));
}

void AppendEncoded(std::string& AOut, std::string_view AUtf8, TTextEncoding AEncoding) {
    if (AEncoding == TTextEncoding::Utf16LE)
        AppendUtf16LE(AOut, AUtf8);
    else
        AOut.append(AUtf8);
}

std::string DecodeTextToUtf8(std::string_view ABytes) {
    if (ABytes.substr(0, Utf8Bom.size()) == Utf8Bom)
        ABytes.remove_prefix(Utf8Bom.size());
    else if (ABytes.substr(0, Utf16LEBom.size()) == Utf16LEBom)
        return DecodeUtf16(ABytes.substr(Utf16LEBom.size()), true);
    else if (ABytes.substr(0, Utf16BEBom.size()) == Utf16BEBom)
        return DecodeUtf16(ABytes.substr(Utf16BEBom.size()), false);
    if (IsValidUtf8(ABytes))
        return std::string(ABytes);
    return DecodeCp949(ABytes);
}

std::string LocaleTextEncoding() {
    // A locale object of its own: the program's global locale stays "C" for everything else.
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return "UTF-8";
    std::string encoding = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    if (encoding.empty() || encoding == "ANSI_X3.4-1968" || encoding == "ASCII")
        return "UTF-8";
    return encoding;
}

std::optional<std::string> ConvertToUtf8(std::string_view ABytes, std::string_view AEncoding) {
    if (IsUtf8Name(AEncoding)) {
        if (!IsValidUtf8(ABytes))
            return std::nullopt;
        return std::string(ABytes);
    }
    std::string from(AEncoding);
    if (from == "EUC-KR" || from == "EUCKR")
        from = "CP949";
    TIconv converter("UTF-8", from.c_str());
    if (!converter.Valid())
        return std::nullopt;
    std::vector<char> input(ABytes.begin(), ABytes.end());
    std::string result;
    std::vector<char> buffer(4096);
    char* in = input.data();
    std::size_t inLeft = input.size();
    while (true) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        // The last call, with no input, ends a character that a stateful encoding left open.
        const std::size_t done =
            inLeft > 0 ? ::iconv(converter.Handle(), &in, &inLeft, &out, &outLeft)
                       : ::iconv(converter.Handle(), nullptr, nullptr, &out, &outLeft);
        const int error = errno;
        result.append(buffer.data(), buffer.size() - outLeft);
        if (done != static_cast<std::size_t>(-1)) {
            if (inLeft == 0)
                break;
            continue;
        }
        if (error != E2BIG)
            return std::nullopt; // a byte that is not valid there, or a character cut off
    }
    // iconv passes some bytes through that are no characters; what comes out must be UTF-8.
    if (!IsValidUtf8(result))
        return std::nullopt;
    return result;
}

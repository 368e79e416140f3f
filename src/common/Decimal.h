#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

// The one reader of decimal numbers that people type or files hold: an optional '+' or '-',
// then decimal digits and nothing else. nullopt for any other text, the empty one included,
// and for a number beyond 32 bits. Each caller applies its own range to the result.
std::optional<std::int32_t> ParseDecimal(std::string_view AText);

// The one writer of the fixed-width numbers of dates written in bulk (a calendar file's
// YYYYMMDD, a batch conversion's YYYY-MM-DD): AValue in exactly AWidth digits, 2 or 4, with
// leading zeros, two digits at a time; digits above AWidth are dropped. PutFixedDigits returns
// the position after them. fmt::format_to with padded fields ("{:04}{:02}{:02}", compiled)
// costs several times the instructions a field, which shows in every calendar file and batch
// (bench/README.md).
namespace DecimalDigits {
inline constexpr std::array<char, 200> Pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();
} // namespace DecimalDigits

inline char* PutFixedDigits(char* AOut, unsigned AValue, int AWidth) {
    if (AWidth == 4) {
        std::memcpy(AOut, &DecimalDigits::Pairs[2 * (AValue / 100 % 100)], 2);
        AOut += 2;
    }
    std::memcpy(AOut, &DecimalDigits::Pairs[2 * (AValue % 100)], 2);
    return AOut + 2;
}

// The four digits of AYear (below 10,000) as they stand in memory, "YYYY", read as one word.
constexpr std::uint32_t YearDigitsOf(unsigned AYear) {
    static_assert(std::endian::native == std::endian::little);
    const auto pair = [](unsigned AValue) {
        return std::uint32_t{static_cast<unsigned char>(DecimalDigits::Pairs[2 * AValue])} |
               std::uint32_t{static_cast<unsigned char>(DecimalDigits::Pairs[2 * AValue + 1])} << 8;
    };
    return pair(AYear / 100) | pair(AYear % 100) << 16;
}

// A date as YYYY-MM-DD at AOut (a batch conversion's answer), from its year's digits
// (YearDigitsOf), the ten characters stored as one 8-byte word "YYYY-MM-" and one 2-byte word
// "DD" built from the digit pairs; gives the position after them. Month and day must have at
// most two digits.
inline char* PutDashedDate(char* AOut, std::uint32_t AYearDigits, unsigned AMonth, unsigned ADay) {
    const auto pair = [](unsigned AValue) {
        std::uint16_t digits = 0;
        std::memcpy(&digits, &DecimalDigits::Pairs[2 * AValue], sizeof digits);
        return std::uint64_t{digits};
    };
    const std::uint64_t head = std::uint64_t{AYearDigits} | std::uint64_t{'-'} << 32 |
                               pair(AMonth) << 40 | std::uint64_t{'-'} << 56;
    const auto tail = static_cast<std::uint16_t>(pair(ADay));
    std::memcpy(AOut, &head, sizeof head);
    std::memcpy(AOut + 8, &tail, sizeof tail);
    return AOut + 10;
}

inline void AppendFixedDigits(std::string& AOut, unsigned AValue, int AWidth) {
    char digits[4];
    AOut.append(digits, static_cast<std::size_t>(PutFixedDigits(digits, AValue, AWidth) - digits));
}

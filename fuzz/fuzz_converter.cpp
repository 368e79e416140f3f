// Fuzzes the converter with arbitrary year, month, day and leap flag, in both directions. Every
// date either raises ERangeError with the converter's message for exactly that date, or converts
// to a date that converts back to it.
#include "conversion/qzLunarDateConverter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace {

const TqzLunarDateConverter Converter;

[[noreturn]] void Fail(const std::string& AWhat) {
    fmt::print(stderr, "fuzz_converter: {0}\n", AWhat);
    std::abort();
}

std::string Show(const TLunarDateRec& ADate) {
    return fmt::format("lunar {0}-{1}-{2}{3}", ADate.Year, ADate.Month, ADate.Day,
                       ADate.IsLeapMonth ? " leap" : "");
}

std::string Show(const TSolarDateRec& ADate) {
    return fmt::format("solar {0}-{1}-{2}", ADate.Year, ADate.Month, ADate.Day);
}

// The messages that may answer a rejected solar date.
std::vector<std::string> SolarMessages(const TSolarDateRec& ADate) {
    return {
        fmt::format("유효범위를 벗어 났습니다.(양력지원 일자: {0}~{1})", "1881-1-30", "2101-1-28"),
        fmt::format("'{0}'월은 유효하지 않은 월입니다.", ADate.Month),
        fmt::format("'{0}'일은 유효하지 않은 일자입니다.", ADate.Day)};
}

// The messages that may answer a rejected lunar date.
std::vector<std::string> LunarMessages(const TLunarDateRec& ADate) {
    std::vector<std::string> result = {
        fmt::format("유효범위를 벗어 났습니다.(음력지원 일자: {0}-01-01~{1}-12-31)", 1881, 2100),
        fmt::format("'{0}'월은 유효하지 않은 월입니다.", ADate.Month),
        fmt::format("'{0}'일은 유효하지 않은 일자입니다.", ADate.Day),
        fmt::format("음력 '{0}년 {1}월'은 윤달이 아닙니다.", ADate.Year, ADate.Month)};
    for (const int length : {29, 30})
        result.push_back(fmt::format(
            "음력 '{0}년 {1}월{4}'은 '{3}일' 까지 있습니다.('{2}일'은 유효하지 않습니다.)",
            ADate.Year, ADate.Month, ADate.Day, length, ADate.IsLeapMonth ? "(윤달)" : ""));
    return result;
}

void ExpectKnownMessage(const ERangeError& AError, const std::vector<std::string>& AKnown,
                        const std::string& AInput) {
    if (std::find(AKnown.begin(), AKnown.end(), AError.what()) == AKnown.end())
        Fail(fmt::format("{0}: unexpected message '{1}'", AInput, AError.what()));
}

void CheckLunar(const TLunarDateRec& ADate) {
    TSolarDateRec solar;
    try {
        solar = Converter.LunarToSolar(ADate);
    } catch (const ERangeError& e) {
        ExpectKnownMessage(e, LunarMessages(ADate), Show(ADate));
        return;
    }
    TLunarDateRec back;
    try {
        back = Converter.SolarToLunar(solar);
    } catch (const ERangeError& e) {
        Fail(fmt::format("{0} gives {1}, which is refused: {2}", Show(ADate), Show(solar),
                         e.what()));
    }
    if (!(back == ADate))
        Fail(fmt::format("{0} gives {1}, which gives {2}", Show(ADate), Show(solar), Show(back)));
}

void CheckSolar(const TSolarDateRec& ADate) {
    TLunarDateRec lunar;
    try {
        lunar = Converter.SolarToLunar(ADate);
    } catch (const ERangeError& e) {
        ExpectKnownMessage(e, SolarMessages(ADate), Show(ADate));
        return;
    }
    const auto length = Converter.GetLunarDaysOfMonth(lunar.Year, lunar.Month, lunar.IsLeapMonth);
    if (lunar.Day < 1 || lunar.Day > length)
        Fail(fmt::format("{0} gives {1}, beyond its month of {2} days", Show(ADate), Show(lunar),
                         length));
    TSolarDateRec back;
    try {
        back = Converter.LunarToSolar(lunar);
    } catch (const ERangeError& e) {
        Fail(fmt::format("{0} gives {1}, which is refused: {2}", Show(ADate), Show(lunar),
                         e.what()));
    }
    if (!(back == ADate))
        Fail(fmt::format("{0} gives {1}, which gives {2}", Show(ADate), Show(lunar), Show(back)));
}

std::uint16_t Word(const std::uint8_t* AData) {
    std::uint16_t value;
    std::memcpy(&value, AData, sizeof value);
    return value;
}

} // namespace

// Input: year, month and day as three 16-bit words, then one byte whose bit 0 is the leap flag
// and bit 1 chooses the direction (set: solar to lunar).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    if (ASize < 7)
        return 0;
    const std::uint16_t year = Word(AData), month = Word(AData + 2), day = Word(AData + 4);
    const std::uint8_t flags = AData[6];
    if (flags & 2)
        CheckSolar(MakeSolarDate(year, month, day));
    else
        CheckLunar(MakeLunarDate(year, month, day, (flags & 1) != 0));
    return 0;
}

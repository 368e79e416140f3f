#include "cli/Roruv.h"

#include "conversion/qzLunarDateConverter.h"

#include <fmt/format.h>
#include <istream>
#include <ostream>
#include <string_view>

// to-solar and to-lunar: one date from the command line, or one a line from standard input.

namespace {

const std::string_view LeapMark = " (윤)";

struct TParsedDate {
    std::uint16_t Year, Month, Day;
    bool Leap;
};

// YYYY-MM-DD with leading zeros optional; a lunar date may end in " (윤)". The numbers are not
// checked here beyond fitting 16 bits: the converter answers for them.
std::optional<TParsedDate> ParseDate(std::string_view AText, bool AAllowLeapMark) {
    bool leap = false;
    if (AAllowLeapMark && AText.size() > LeapMark.size() &&
        AText.substr(AText.size() - LeapMark.size()) == LeapMark) {
        leap = true;
        AText.remove_suffix(LeapMark.size());
    }
    std::uint16_t parts[3];
    for (int i = 0; i < 3; ++i) {
        const auto dash = i < 2 ? AText.find('-') : std::string_view::npos;
        if (i < 2 && dash == std::string_view::npos)
            return std::nullopt;
        const auto value = ParseWord(AText.substr(0, dash));
        if (!value)
            return std::nullopt;
        parts[i] = *value;
        AText = dash == std::string_view::npos ? std::string_view{} : AText.substr(dash + 1);
    }
    return TParsedDate{parts[0], parts[1], parts[2], leap};
}

std::string FormatSolar(const TSolarDateRec& ADate) {
    return fmt::format("{:04}-{:02}-{:02}", ADate.Year, ADate.Month, ADate.Day);
}

std::string FormatLunar(const TLunarDateRec& ADate) {
    return fmt::format("{:04}-{:02}-{:02}{}", ADate.Year, ADate.Month, ADate.Day,
                       ADate.IsLeapMonth ? LeapMark : std::string_view{});
}

std::string BadDateMessage(std::string_view AText) {
    return fmt::format("날짜 형식이 올바르지 않습니다: '{}' (YYYY-MM-DD)", AText);
}

// Converts one date text; raises the converter's error or a message for a malformed date.
using TConvert = std::string (*)(const TqzLunarDateConverter&, const TParsedDate&);

std::string ToSolar(const TqzLunarDateConverter& AConverter, const TParsedDate& ADate) {
    return FormatSolar(
        AConverter.LunarToSolar(MakeLunarDate(ADate.Year, ADate.Month, ADate.Day, ADate.Leap)));
}

std::string ToLunar(const TqzLunarDateConverter& AConverter, const TParsedDate& ADate) {
    return FormatLunar(AConverter.SolarToLunar(MakeSolarDate(ADate.Year, ADate.Month, ADate.Day)));
}

int Run(TRoruvContext& AContext, bool ALunarInput, TConvert AConvert) {
    const bool leapOption = AContext.Has("--leap");
    const std::string& word = AContext.Args.at(0);
    const TqzLunarDateConverter converter;

    if (word != "-") {
        auto date = ParseDate(word, false);
        if (!date)
            throw TUsageError(BadDateMessage(word));
        date->Leap = leapOption;
        AContext.Out << AConvert(converter, *date) << "\n";
        return ExitOk;
    }

    // Batch: every line gets one answer line; a failing line answers "error: ..." and the
    // batch goes on.
    int status = ExitOk;
    std::string line;
    while (std::getline(AContext.In, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        try {
            auto date = ParseDate(line, ALunarInput);
            if (!date)
                throw Exception(BadDateMessage(line));
            date->Leap = date->Leap || leapOption;
            AContext.Out << AConvert(converter, *date) << "\n";
        } catch (const Exception& e) {
            AContext.Out << "error: " << e.what() << "\n";
            status = ExitFailure;
        }
    }
    return status;
}

} // namespace

int RunToSolar(TRoruvContext& AContext) {
    return Run(AContext, true, ToSolar);
}

int RunToLunar(TRoruvContext& AContext) {
    return Run(AContext, false, ToLunar);
}

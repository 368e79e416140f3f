#include "cli/Roruv.h"

#include "conversion/qzLunarDateConverter.h"

#include <fmt/compile.h>
#include <fmt/format.h>
#include <istream>
#include <iterator>
#include <ostream>
#include <string_view>

// to-solar and to-lunar: one date from the command line, or one a line from standard input.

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

std::string BadDateMessage(std::string_view AText) {
    return fmt::format("날짜 형식이 올바르지 않습니다: '{}' (YYYY-MM-DD)", AText);
}

namespace {

// The answers go into one buffer: YYYY-MM-DD, a lunar one with the leap mark after it.
void AppendSolar(std::string& AOut, const TSolarDateRec& ADate) {
    fmt::format_to(std::back_inserter(AOut), FMT_COMPILE("{:04}-{:02}-{:02}"), ADate.Year,
                   ADate.Month, ADate.Day);
}

void AppendLunar(std::string& AOut, const TLunarDateRec& ADate) {
    fmt::format_to(std::back_inserter(AOut), FMT_COMPILE("{:04}-{:02}-{:02}"), ADate.Year,
                   ADate.Month, ADate.Day);
    if (ADate.IsLeapMonth)
        AOut.append(LeapMark);
}

// Converts one date and appends the answer; raises the converter's error.
using TConvert = void (*)(const TqzLunarDateConverter&, const TParsedDate&, std::string&);

void ToSolar(const TqzLunarDateConverter& AConverter, const TParsedDate& ADate, std::string& AOut) {
    AppendSolar(AOut, AConverter.LunarToSolar(
                          MakeLunarDate(ADate.Year, ADate.Month, ADate.Day, ADate.Leap)));
}

void ToLunar(const TqzLunarDateConverter& AConverter, const TParsedDate& ADate, std::string& AOut) {
    AppendLunar(AOut, AConverter.SolarToLunar(MakeSolarDate(ADate.Year, ADate.Month, ADate.Day)));
}

// Batch: every line gets one answer line, in order; a failing line answers "error: ..." and
// the batch goes on. Standard input is read and the answers written in large blocks, and no
// line becomes a string of its own unless a block boundary cuts it.
int RunBatch(TRoruvContext& AContext, bool ALunarInput, bool ALeapOption, TConvert AConvert) {
    constexpr std::size_t BlockSize = 64 * 1024;
    const TqzLunarDateConverter converter;
    int status = ExitOk;
    std::string answers;
    answers.reserve(BlockSize + 1024);
    const auto answer = [&](std::string_view ALine) {
        if (!ALine.empty() && ALine.back() == '\r')
            ALine.remove_suffix(1);
        try {
            auto date = ParseDate(ALine, ALunarInput);
            if (!date)
                throw Exception(BadDateMessage(ALine));
            date->Leap = date->Leap || ALeapOption;
            AConvert(converter, *date, answers);
        } catch (const Exception& e) {
            answers.append("error: ").append(e.what());
            status = ExitFailure;
        }
        answers.push_back('\n');
        if (answers.size() >= BlockSize) {
            AContext.Out.write(answers.data(), static_cast<std::streamsize>(answers.size()));
            answers.clear();
        }
    };

    std::streambuf& input = *AContext.In.rdbuf();
    std::string block(BlockSize, '\0');
    std::string cut; // the start of a line that the last block ended in
    for (;;) {
        const std::streamsize got =
            input.sgetn(block.data(), static_cast<std::streamsize>(BlockSize));
        if (got <= 0)
            break;
        std::string_view rest(block.data(), static_cast<std::size_t>(got));
        for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
            if (cut.empty()) {
                answer(rest.substr(0, end));
            } else {
                cut.append(rest.substr(0, end));
                answer(cut);
                cut.clear();
            }
            rest.remove_prefix(end + 1);
        }
        cut.append(rest);
    }
    if (!cut.empty()) // a last line without its line break
        answer(cut);
    AContext.Out.write(answers.data(), static_cast<std::streamsize>(answers.size()));
    return status;
}

int Run(TRoruvContext& AContext, bool ALunarInput, TConvert AConvert) {
    const bool leapOption = AContext.Has("--leap");
    const std::string& word = AContext.Args.at(0);
    if (word == "-")
        return RunBatch(AContext, ALunarInput, leapOption, AConvert);

    auto date = ParseDate(word, false);
    if (!date)
        throw TUsageError(BadDateMessage(word));
    date->Leap = leapOption;
    std::string answer;
    AConvert(TqzLunarDateConverter(), *date, answer);
    AContext.Out << answer << "\n";
    return ExitOk;
}

} // namespace

int RunToSolar(TRoruvContext& AContext) {
    return Run(AContext, true, ToSolar);
}

int RunToLunar(TRoruvContext& AContext) {
    return Run(AContext, false, ToLunar);
}

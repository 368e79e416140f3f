#include "cli/Roruv.h"

#include "common/Decimal.h"
#include "conversion/qzLunarDateConverter.h"

#include <array>
#include <charconv>
#include <cstring>
#include <fmt/format.h>
#include <istream>
#include <iterator>
#include <ostream>
#include <string_view>

// to-solar and to-lunar: one date from the command line, or one a line from standard input.

namespace {

// One number of a date as ParseWord reads a word, digits only and at most 65535, read where
// it stands in the line: the number ends at the first character that is not a digit, which
// the caller checks. Null for no number.
const char* ParseDateNumber(const char* AFrom, const char* AEnd, std::uint16_t& AValue) {
    std::uint32_t value = 0; // unsigned: from_chars takes no sign at all
    const auto [stop, error] = std::from_chars(AFrom, AEnd, value);
    if (error != std::errc() || value > 65535)
        return nullptr;
    AValue = static_cast<std::uint16_t>(value);
    return stop;
}

// The date number by number, in any widths; out of line, so that ReadDate stays small enough to
// be compiled into the batch's loop.
[[gnu::noinline]] std::optional<TParsedDate> ReadDateNumbers(std::string_view AText, bool ALeap) {
    std::uint16_t parts[3];
    const char* at = AText.data();
    const char* const end = at + AText.size();
    for (int i = 0; i < 3; ++i) {
        at = ParseDateNumber(at, end, parts[i]);
        if (at == nullptr || (i < 2 ? at == end || *at++ != '-' : at != end))
            return std::nullopt;
    }
    return TParsedDate{parts[0], parts[1], parts[2], ALeap};
}

// What ParseDate does, here so that the batch's loop has it compiled in. The form of every answer
// and of almost every line in a batch, YYYY-MM-DD in exactly these widths, is read in one pass;
// any other text number by number, which reads this form to the same date. Both the one pass and
// the inlining pay in BatchBench (bench/README.md): through a call the date comes back through
// memory and the processor waits for it.
[[gnu::always_inline]] inline std::optional<TParsedDate> ReadDate(std::string_view AText,
                                                                  bool AAllowLeapMark) {
    bool leap = false;
    if (AAllowLeapMark && AText.size() > LeapMark.size() &&
        AText.substr(AText.size() - LeapMark.size()) == LeapMark) {
        leap = true;
        AText.remove_suffix(LeapMark.size());
    }
    if (AText.size() == 10 && AText[4] == '-' && AText[7] == '-') {
        unsigned year = 0, month = 0, day = 0;
        const char* const text = AText.data();
        const bool yearRead = ReadFixedDigits<4>(text, year);
        const bool monthRead = ReadFixedDigits<2>(text + 5, month);
        const bool dayRead = ReadFixedDigits<2>(text + 8, day);
        if (yearRead && monthRead && dayRead)
            return TParsedDate{static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                               static_cast<std::uint16_t>(day), leap};
    }
    return ReadDateNumbers(AText, leap);
}

} // namespace

std::optional<TParsedDate> ParseDate(std::string_view AText, bool AAllowLeapMark) {
    return ReadDate(AText, AAllowLeapMark);
}

std::string BadDateMessage(std::string_view AText) {
    return fmt::format("날짜 형식이 올바르지 않습니다: '{}' (YYYY-MM-DD)", AText);
}

namespace {

// The answers: YYYY-MM-DD, a lunar one with the leap mark after it, written straight into the
// buffer (every year of the converter's range has four digits).
void AppendDate(fmt::memory_buffer& AOut, unsigned AYear, unsigned AMonth, unsigned ADay) {
    const std::size_t at = AOut.size();
    AOut.try_resize(at + 10);
    char* out = PutFixedDigits(AOut.data() + at, AYear, 4);
    *out++ = '-';
    out = PutFixedDigits(out, AMonth, 2);
    *out++ = '-';
    PutFixedDigits(out, ADay, 2);
}

void AppendSolar(fmt::memory_buffer& AOut, const TSolarDateRec& ADate) {
    AppendDate(AOut, ADate.Year, ADate.Month, ADate.Day);
}

void AppendLunar(fmt::memory_buffer& AOut, const TLunarDateRec& ADate) {
    AppendDate(AOut, ADate.Year, ADate.Month, ADate.Day);
    if (ADate.IsLeapMonth)
        AOut.append(LeapMark);
}

void AppendText(fmt::memory_buffer& AOut, std::string_view AText) {
    AOut.append(AText.data(), AText.data() + AText.size());
}

// Converts one date and appends the answer; raises the converter's error.
using TConvert = void (*)(const TqzLunarDateConverter&, const TParsedDate&, fmt::memory_buffer&);

void ToSolar(const TqzLunarDateConverter& AConverter, const TParsedDate& ADate,
             fmt::memory_buffer& AOut) {
    AppendSolar(AOut, AConverter.LunarToSolar(
                          MakeLunarDate(ADate.Year, ADate.Month, ADate.Day, ADate.Leap)));
}

void ToLunar(const TqzLunarDateConverter& AConverter, const TParsedDate& ADate,
             fmt::memory_buffer& AOut) {
    AppendLunar(AOut, AConverter.SolarToLunar(MakeSolarDate(ADate.Year, ADate.Month, ADate.Day)));
}

// Batch: every line gets one answer line, in order; a failing line answers "error: ..." and
// the batch goes on. The word "error: " is the batch's mark that scripts look for, kept as it
// always was; the reason after it is the converter's Korean message. Standard input is read and the
// answers written in large blocks, and no line becomes a string of its own unless a block boundary
// cuts it. The conversion is a template argument, not a pointer, so that it is compiled into the
// loop.
template <TConvert AConvert>
int RunBatch(TRoruvContext& AContext, bool ALunarInput, bool ALeapOption) {
    constexpr std::size_t BlockSize = 64 * 1024;
    const TqzLunarDateConverter converter;
    int status = ExitOk;
    fmt::memory_buffer answers;
    answers.reserve(BlockSize + 1024);
    const auto answer = [&](std::string_view ALine) {
        if (!ALine.empty() && ALine.back() == '\r')
            ALine.remove_suffix(1);
        try {
            auto date = ReadDate(ALine, ALunarInput);
            if (!date)
                throw Exception(BadDateMessage(ALine));
            date->Leap = date->Leap || ALeapOption;
            AConvert(converter, *date, answers);
        } catch (const Exception& e) {
            AppendText(answers, "error: ");
            AppendText(answers, e.what());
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

template <TConvert AConvert> int Run(TRoruvContext& AContext, bool ALunarInput) {
    const bool leapOption = AContext.Has("--leap");
    const std::string& word = AContext.Args.at(0);
    if (word == "-")
        return RunBatch<AConvert>(AContext, ALunarInput, leapOption);

    auto date = ParseDate(word, false);
    if (!date)
        throw TUsageError(BadDateMessage(word));
    date->Leap = leapOption;
    fmt::memory_buffer answer;
    AConvert(TqzLunarDateConverter(), *date, answer);
    AContext.Out << fmt::to_string(answer) << "\n";
    return ExitOk;
}

} // namespace

int RunToSolar(TRoruvContext& AContext) {
    return Run<ToSolar>(AContext, true);
}

int RunToLunar(TRoruvContext& AContext) {
    return Run<ToLunar>(AContext, false);
}

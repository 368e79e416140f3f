#include "cli/Roruv.h"

#include "common/Decimal.h"
#include "conversion/LunarMonthTable.h"
#include "conversion/qzLunarDateConverter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <fmt/format.h>
#include <istream>
#include <iterator>
#include <memory>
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

// YYYY-MM-DD in exactly these widths, the form of every answer and of almost every line in a
// batch, read from the ten characters at AText; nullopt unless all eight digits and both
// separators are there. The text is read as one 8-byte word, "YYYY-MM-", and one 2-byte word,
// "DD", and each byte less the character it should be ('0' at a digit, '-' at a separator):
// a digit leaves 0 to 9 and a separator 0; a byte below its character borrows, leaving 0x80 or
// more (and the byte after it is refused with it), one above it leaves 10 or more, which adding
// 0x76 lifts to 0x80. Ten times the digits plus the digits one place on gives each pair's value
// in its first byte (no byte exceeds 99, so none carries into the next).
static_assert(std::endian::native == std::endian::little);

[[gnu::always_inline]] inline std::optional<TParsedDate> ReadFixedDate(const char* AText) {
    std::uint64_t head = 0; // "YYYY-MM-"
    std::uint16_t tail = 0; // "DD"
    std::memcpy(&head, AText, sizeof head);
    std::memcpy(&tail, AText + 8, sizeof tail);
    const std::uint64_t digits = head - 0x2D30'302D'3030'3030; // "0000-00-" read as a word
    const std::uint32_t dayDigits = std::uint32_t{tail} - 0x3030;
    const bool read = ((digits | (digits + 0x7676'7676'7676'7676)) & 0x8080'8080'8080'8080) == 0 &&
                      (digits & 0xFF00'00FF'0000'0000) == 0 && // both separators
                      ((dayDigits | (dayDigits + 0x7676)) & 0xFFFF'8080) == 0;
    if (!read)
        return std::nullopt;
    const std::uint64_t pairs = digits * 10 + (digits >> 8);
    return TParsedDate{static_cast<std::uint16_t>((pairs & 0xFF) * 100 + (pairs >> 16 & 0xFF)),
                       static_cast<std::uint16_t>(pairs >> 40 & 0xFF),
                       static_cast<std::uint16_t>((dayDigits & 0xFF) * 10 + (dayDigits >> 8)),
                       false};
}

// What ParseDate does, here so that the batch's loop has it compiled in. The fixed form is read
// in one pass; any other text number by number, which reads the fixed form to the same date.
// Both the one pass and the inlining pay in BatchBench (bench/README.md): through a call the date
// comes back through memory and the processor waits for it.
[[gnu::always_inline]] inline std::optional<TParsedDate> ReadDate(std::string_view AText,
                                                                  bool AAllowLeapMark) {
    bool leap = false;
    if (AAllowLeapMark && AText.size() > LeapMark.size() &&
        AText.substr(AText.size() - LeapMark.size()) == LeapMark) {
        leap = true;
        AText.remove_suffix(LeapMark.size());
    }
    if (AText.size() == 10) {
        if (auto date = ReadFixedDate(AText.data())) {
            date->Leap = leap;
            return date;
        }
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

// The longest answer line of a date: YYYY-MM-DD, the leap mark and the line break.
constexpr std::size_t AnswerRoom = 10 + LeapMark.size() + 1;

// The digits of every year that an answer has, lunar 1881-2100 and solar 1881-2101 (the
// converter's range, the years of its solar months), read as one word rather than made from two
// pairs and a division by 100.
constexpr std::array<std::uint32_t, LunarTable::SolarYearCount> AnswerYears = [] {
    std::array<std::uint32_t, LunarTable::SolarYearCount> years{};
    for (std::size_t i = 0; i < years.size(); ++i)
        years[i] = YearDigitsOf(static_cast<unsigned>(LunarTable::FirstYear + i));
    return years;
}();

// An answer's YYYY-MM-DD, written straight to AOut; gives the position after it.
char* PutAnswerDate(char* AOut, unsigned AYear, unsigned AMonth, unsigned ADay) {
    return PutDashedDate(AOut, AnswerYears[AYear - LunarTable::FirstYear], AMonth, ADay);
}

// A lunar answer: YYYY-MM-DD with the leap mark after it, written straight to AOut, which has
// AnswerRoom bytes; gives the position after it. The leap mark is always copied and only kept for a
// leap month: no branch on the 3 percent of days that fall in one.
char* PutLunar(char* AOut, unsigned AYear, unsigned AMonth, unsigned ADay, bool AIsLeapMonth) {
    char* out = PutAnswerDate(AOut, AYear, AMonth, ADay);
    std::memcpy(out, LeapMark.data(), LeapMark.size());
    return out + (AIsLeapMonth ? LeapMark.size() : 0);
}

// The two directions. Convert puts the answer of one date at AOut (AnswerRoom bytes) and gives
// the position after it, raising the converter's message for a date it refuses. Put is the
// batch's fast lane: the converter's packed direction compiled in, and null for a refused date,
// whose line then goes Convert's way for its message.
struct TToSolar {
    static constexpr bool LunarInput = true;

    static char* Convert(const TParsedDate& ADate, char* AOut) {
        const TSolarDateRec date = TqzLunarDateConverter().LunarToSolar(
            MakeLunarDate(ADate.Year, ADate.Month, ADate.Day, ADate.Leap));
        return PutAnswerDate(AOut, date.Year, date.Month, date.Day);
    }

    static char* Put(const TParsedDate& ADate, char* AOut) {
        const std::uint64_t date =
            LunarTable::PackedSolarOf(ADate.Year, ADate.Month, ADate.Day, ADate.Leap);
        if (date == 0) [[unlikely]]
            return nullptr;
        return PutAnswerDate(AOut, date & 0xFFFF, date >> 16 & 0xFFFF, date >> 32 & 0xFFFF);
    }
};

struct TToLunar {
    static constexpr bool LunarInput = false;

    static char* Convert(const TParsedDate& ADate, char* AOut) {
        const TLunarDateRec date =
            TqzLunarDateConverter().SolarToLunar(MakeSolarDate(ADate.Year, ADate.Month, ADate.Day));
        return PutLunar(AOut, date.Year, date.Month, date.Day, date.IsLeapMonth);
    }

    static char* Put(const TParsedDate& ADate, char* AOut) {
        const std::uint64_t date = LunarTable::PackedLunarOf(ADate.Year, ADate.Month, ADate.Day);
        if (date == 0) [[unlikely]]
            return nullptr;
        return PutLunar(AOut, date & 0xFFFF, date >> 16 & 0xFFFF, date >> 32 & 0xFFFF,
                        (date >> 48 & 1) != 0);
    }
};

// A batch's answers, gathered in one block that is written to the output when it fills.
class TAnswers {
public:
    static constexpr std::size_t BlockSize = 64 * 1024;

    explicit TAnswers(std::ostream& AOut)
        : FOut(AOut), FBlock(std::make_unique_for_overwrite<char[]>(BlockSize)) {}

    // Where the next answers go, with ARoom bytes free (at most BlockSize); Done takes the
    // position after them.
    char* Room(std::size_t ARoom) {
        if (ARoom > BlockSize - FAt) [[unlikely]]
            Flush();
        return FBlock.get() + FAt;
    }
    void Done(const char* AEnd) { FAt = static_cast<std::size_t>(AEnd - FBlock.get()); }

    // An answer of any length, an error's among them.
    [[gnu::noinline]] void Append(std::string_view AText) {
        if (AText.size() > BlockSize - FAt) {
            Flush();
            if (AText.size() > BlockSize) {
                FOut.write(AText.data(), static_cast<std::streamsize>(AText.size()));
                return;
            }
        }
        std::memcpy(FBlock.get() + FAt, AText.data(), AText.size());
        FAt += AText.size();
    }

    void Flush() {
        FOut.write(FBlock.get(), static_cast<std::streamsize>(FAt));
        FAt = 0;
    }

private:
    std::ostream& FOut;
    std::unique_ptr<char[]> FBlock;
    std::size_t FAt = 0;
};

// Batch: every line gets one answer line, in order; a failing line answers "error: ..." and
// the batch goes on ("error: " is the mark scripts look for; the reason after it is the
// converter's Korean message). Standard input is read and the answers written in large blocks.
// Lines of the fixed form with a date the converter takes go the fast lane: read where they
// stand in the block and answered straight into the answers' block, the conversion compiled in,
// with no call and no look at the answers' room for each line. Any other line is found with
// memchr and read as ParseDate reads it, and only a line that a block boundary cuts becomes a
// string of its own.
template <typename TDirection> int RunBatch(TRoruvContext& AContext, bool ALeapOption) {
    constexpr std::size_t BlockSize = 64 * 1024;
    // A line of the fixed form, "YYYY-MM-DD\n", and the most lines between two looks at the
    // answers' room.
    constexpr std::size_t FixedLine = 11;
    constexpr std::size_t LaneLines = 1024;
    static_assert(LaneLines * AnswerRoom <= TAnswers::BlockSize);
    int status = ExitOk;
    TAnswers answers(AContext.Out);
    // The error's answer, out of line: it is rare, and its text has any length.
    const auto answerError = [&](const Exception& AError) [[gnu::noinline, gnu::cold]] {
        answers.Append("error: ");
        answers.Append(AError.what());
        answers.Append("\n");
        status = ExitFailure;
    };
    const auto answer = [&](std::string_view ALine) [[gnu::noinline]] {
        if (!ALine.empty() && ALine.back() == '\r')
            ALine.remove_suffix(1);
        auto date = ReadDate(ALine, TDirection::LunarInput);
        if (!date) {
            answerError(Exception(BadDateMessage(ALine)));
            return;
        }
        date->Leap = date->Leap || ALeapOption;
        try {
            char* const out = TDirection::Convert(*date, answers.Room(AnswerRoom));
            *out = '\n';
            answers.Done(out + 1);
        } catch (const Exception& e) {
            answerError(e);
        }
    };

    std::streambuf& input = *AContext.In.rdbuf();
    const auto block = std::make_unique_for_overwrite<char[]>(BlockSize);
    std::string cut; // the start of a line that the last block ended in
    for (;;) {
        const std::streamsize got =
            input.sgetn(block.get(), static_cast<std::streamsize>(BlockSize));
        if (got <= 0)
            break;
        const char* at = block.get();
        const char* const end = at + got;
        if (!cut.empty()) {
            const auto* lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
            if (lineEnd == nullptr) {
                cut.append(at, end);
                continue;
            }
            cut.append(at, lineEnd);
            answer(cut);
            cut.clear();
            at = lineEnd + 1;
        }
        while (at != end) {
            char* out = answers.Room(LaneLines * AnswerRoom);
            std::size_t left = LaneLines;
            for (; left > 0 && end - at >= static_cast<std::ptrdiff_t>(FixedLine); --left) {
                std::size_t length = FixedLine;
                bool leap = ALeapOption;
                if (at[10] != '\n') {
                    // A lunar date of a leap month: "YYYY-MM-DD (윤)\n".
                    if (!TDirection::LunarInput ||
                        end - at < static_cast<std::ptrdiff_t>(FixedLine + LeapMark.size()) ||
                        std::memcmp(at + 10, LeapMark.data(), LeapMark.size()) != 0 ||
                        at[10 + LeapMark.size()] != '\n')
                        break;
                    length += LeapMark.size();
                    leap = true;
                }
                auto date = ReadFixedDate(at);
                if (!date)
                    break;
                date->Leap = leap;
                char* const next = TDirection::Put(*date, out);
                if (next == nullptr)
                    break;
                *next = '\n';
                out = next + 1;
                at += length;
            }
            answers.Done(out);
            if (left == 0)
                continue; // only the stretch ended
            if (at == end)
                break;
            const auto* lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
            if (lineEnd == nullptr) {
                cut.assign(at, end);
                break;
            }
            answer(std::string_view(at, static_cast<std::size_t>(lineEnd - at)));
            at = lineEnd + 1;
        }
    }
    if (!cut.empty()) // a last line without its line break
        answer(cut);
    answers.Flush();
    return status;
}

template <typename TDirection> int Run(TRoruvContext& AContext) {
    const bool leapOption = AContext.Has("--leap");
    const std::string& word = AContext.Args.at(0);
    if (word == "-")
        return RunBatch<TDirection>(AContext, leapOption);

    auto date = ParseDate(word, false);
    if (!date)
        throw TUsageError(BadDateMessage(word));
    date->Leap = leapOption;
    char answer[AnswerRoom];
    const char* const end = TDirection::Convert(*date, answer);
    AContext.Out << std::string_view(answer, static_cast<std::size_t>(end - answer)) << "\n";
    return ExitOk;
}

} // namespace

int RunToSolar(TRoruvContext& AContext) {
    return Run<TToSolar>(AContext);
}

int RunToLunar(TRoruvContext& AContext) {
    return Run<TToLunar>(AContext);
}

// Fuzzes roruv's date parsing, one date on the command line and a batch on standard input, for
// both to-solar and to-lunar, in-process through RunRoruv. Whatever the text, the tool answers
// with a date, the system's message or where the usage is, with the status that belongs to it; and
// every date it prints converts back through the other command to the same answer.
#include "cli/Roruv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string LeapMark = " (윤)";

struct TRun {
    int Status;
    std::string Out, Err;
};

TRun Run(std::vector<std::string> AArgs, const std::string& AInput = {}) {
    std::istringstream in(AInput);
    std::ostringstream out, err;
    const int status = RunRoruv(AArgs, in, out, err);
    return {status, out.str(), err.str()};
}

[[noreturn]] void Fail(const std::string& AWhat, const TRun& ARun) {
    fmt::print(stderr, "fuzz_roruv_dates: {0}\nstatus {1}\nout: {2}\nerr: {3}\n", AWhat,
               ARun.Status, ARun.Out, ARun.Err);
    std::abort();
}

bool IsDigits(std::string_view AText) {
    return !AText.empty() && AText.find_first_not_of("0123456789") == std::string_view::npos;
}

// YYYY-MM-DD as the tool prints it, a lunar one perhaps with the leap mark.
bool IsDateAnswer(std::string_view ALine, bool ALunar) {
    if (ALunar && ALine.ends_with(LeapMark))
        ALine.remove_suffix(LeapMark.size());
    return ALine.size() == 10 && IsDigits(ALine.substr(0, 4)) && ALine[4] == '-' &&
           IsDigits(ALine.substr(5, 2)) && ALine[7] == '-' && IsDigits(ALine.substr(8, 2));
}

std::vector<std::string> Lines(const std::string& AText) {
    std::vector<std::string> result;
    std::istringstream in(AText);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

const char* Other(const std::string& ACommand) {
    return ACommand == "to-solar" ? "to-lunar" : "to-solar";
}

// The words of a single conversion of ADate, a date as the tool prints it.
std::vector<std::string> SingleArgs(const std::string& ACommand, std::string ADate) {
    std::vector<std::string> args = {ACommand};
    const bool leap = ADate.ends_with(LeapMark);
    if (leap)
        ADate.resize(ADate.size() - LeapMark.size());
    args.push_back(ADate);
    if (leap)
        args.push_back("--leap");
    return args;
}

void CheckSingle(const std::string& ACommand, bool ALeap, const std::string& AText) {
    if (AText == "-")
        return; // a batch, which CheckBatch covers
    std::vector<std::string> args = {ACommand, AText};
    if (ALeap)
        args.push_back("--leap");
    const TRun run = Run(args);
    const bool lunarAnswer = ACommand == "to-lunar";
    switch (run.Status) {
    case ExitOk: {
        // A DATE word such as -h or --help asks for the command's help instead.
        if (run.Err.empty() && run.Out.starts_with("사용법: roruv " + ACommand))
            break;
        if (!run.Err.empty() || !run.Out.ends_with('\n') ||
            !IsDateAnswer(std::string_view(run.Out).substr(0, run.Out.size() - 1), lunarAnswer))
            Fail("a success that is not one date", run);
        // Back through the other command and forth again: the same answer.
        const TRun there = Run(SingleArgs(Other(ACommand), run.Out.substr(0, run.Out.size() - 1)));
        if (there.Status != ExitOk)
            Fail("the answer does not convert back", there);
        const TRun again = Run(SingleArgs(ACommand, there.Out.substr(0, there.Out.size() - 1)));
        if (again.Out != run.Out)
            Fail("converting back and forth changes the answer", again);
        break;
    }
    case ExitFailure:
        if (!run.Out.empty() || run.Err.size() < 2 || !run.Err.ends_with('\n') ||
            run.Err.find('\n') != run.Err.size() - 1)
            Fail("a failure without exactly one message line", run);
        break;
    case ExitUsage:
        // One line that says what is wrong, and one that says where the whole usage is.
        if (!run.Out.empty() || !run.Err.starts_with("roruv: ") ||
            run.Err.find("\n자세한 사용법은 'roruv ") == std::string::npos ||
            !run.Err.ends_with(" --help'를 보세요.\n"))
            Fail("a usage error without the place of the usage", run);
        break;
    default:
        Fail("an unknown exit status", run);
    }
}

void CheckBatch(const std::string& ACommand, bool ALeap, const std::string& AText) {
    std::vector<std::string> args = {ACommand, "-"};
    if (ALeap)
        args.push_back("--leap");
    const TRun run = Run(args, AText);
    const std::vector<std::string> inputs = Lines(AText), answers = Lines(run.Out);
    const bool wholeLines = answers.empty() ? run.Out.empty() : run.Out.ends_with('\n');
    if (!run.Err.empty() || answers.size() != inputs.size() || !wholeLines)
        Fail("a batch must answer every line on standard output, one line each", run);
    bool failed = false;
    std::string dates;
    for (const auto& answer : answers) {
        if (answer.starts_with("error: ") && answer.size() > 7)
            failed = true;
        else if (IsDateAnswer(answer, ACommand == "to-lunar"))
            dates += answer + "\n";
        else
            Fail("a batch answer that is neither a date nor an error: " + answer, run);
    }
    if (run.Status != (failed ? ExitFailure : ExitOk))
        Fail("the batch status does not match its answers", run);
    // The dates back through the other command and forth again: the same dates.
    const TRun there = Run({Other(ACommand), "-"}, dates);
    const TRun again = Run({ACommand, "-"}, there.Out);
    if (there.Status != ExitOk || again.Out != dates)
        Fail("converting the batch's dates back and forth changes them", again);
}

} // namespace

// Input: one byte of choices (bit 0: to-solar, bit 1: batch, bit 2: --leap), then the text: the
// DATE word, or standard input of a batch.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    if (ASize < 1)
        return 0;
    const std::string command = (AData[0] & 1) ? "to-solar" : "to-lunar";
    const bool batch = (AData[0] & 2) != 0;
    const bool leap = command == "to-solar" && (AData[0] & 4) != 0;
    const std::string text(reinterpret_cast<const char*>(AData + 1), ASize - 1);
    if (batch)
        CheckBatch(command, leap, text);
    else
        CheckSingle(command, leap, text);
    return 0;
}

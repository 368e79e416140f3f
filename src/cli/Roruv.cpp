#include "cli/Roruv.h"

#include "RoruvVersion.h"
#include "common/Exception.h"

#include <charconv>
#include <iostream>

namespace {

const char* const Usage = R"USAGE(usage:
  roruv to-solar DATE [--leap]      lunar DATE to solar: prints YYYY-MM-DD
  roruv to-lunar DATE               solar DATE to lunar: prints YYYY-MM-DD, and " (윤)" for a leap month
  roruv to-solar -  /  to-lunar -   one date a line from standard input, one answer a line
  roruv lunar-ics FROM TO [--mode kor|5|10|15] [-o FILE] [--force] [--standard]
  roruv anniversary-ics FROM TO [--no-date] [-o FILE] [--force] [--standard]
  roruv anniversary list
  roruv anniversary add MONTH DAY TEXT      DAY may be 말 or 99 for the last day
  roruv anniversary edit ID MONTH DAY TEXT
  roruv anniversary delete ID
  roruv --version | --help
  --data FILE (any command): the anniversary file; default SpecifiedData.dat beside roruv
  --standard: the UTF-8 form that calendar programs and web calendars read (default: the phone form)
DATE is YYYY-MM-DD.
)USAGE";

} // namespace

std::optional<std::uint16_t> ParseWord(const std::string& AText) {
    if (AText.empty())
        return std::nullopt;
    unsigned long long value = 0; // from_chars refuses what overflows it
    const auto [end, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), value);
    if (ec != std::errc() || end != AText.data() + AText.size() || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

int RunRoruv(const std::vector<std::string>& AArgs, std::istream& AIn, std::ostream& AOut,
             std::ostream& AErr) {
    TRoruvContext context{{}, std::nullopt, AIn, AOut, AErr};
    std::string command;
    try {
        for (std::size_t i = 0; i < AArgs.size(); ++i) {
            const std::string& arg = AArgs[i];
            if (arg == "--data") {
                if (i + 1 >= AArgs.size())
                    throw TUsageError("--data needs a file");
                context.DataFile = AArgs[++i];
            } else if (command.empty() && arg != "-" && arg.rfind("-", 0) == 0 &&
                       (arg == "--help" || arg == "-h" || arg == "--version")) {
                command = arg;
            } else if (command.empty()) {
                command = arg;
            } else {
                context.Args.push_back(arg);
            }
        }
        if (command == "--help" || command == "-h") {
            AOut << Usage;
            return ExitOk;
        }
        if (command == "--version") {
            AOut << "roruv " << RORUV_VERSION_TEXT << "\n";
            return ExitOk;
        }
        if (command == "to-solar")
            return RunToSolar(context);
        if (command == "to-lunar")
            return RunToLunar(context);
        if (command == "anniversary")
            return RunAnniversary(context);
        if (command == "lunar-ics")
            return RunLunarIcs(context);
        if (command == "anniversary-ics")
            return RunAnniversaryIcs(context);
        throw TUsageError(command.empty() ? "no command" : "unknown command: " + command);
    } catch (const TUsageError& e) {
        AErr << "roruv: " << e.what() << "\n" << Usage;
        return ExitUsage;
    } catch (const std::exception& e) {
        AErr << e.what() << "\n";
        return ExitFailure;
    }
}

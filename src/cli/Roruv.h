#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The command-line front end. Every command gets its words after the command name, the
// options common to all commands, and the three streams; it returns the exit status.

struct TRoruvContext {
    std::vector<std::string> Args;     // the words after the command name
    std::optional<std::string> DataFile; // --data FILE: the anniversary file to use
    std::istream& In;
    std::ostream& Out;
    std::ostream& Err;
};

// A command line that does not follow the grammar: the usage is printed and the status is 2.
class TUsageError : public std::runtime_error {
public:
    explicit TUsageError(const std::string& AWhat) : std::runtime_error(AWhat) {}
};

// Exit statuses.
constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

int RunRoruv(const std::vector<std::string>& AArgs, std::istream& AIn, std::ostream& AOut,
             std::ostream& AErr);

// The commands, one unit each.
int RunToSolar(TRoruvContext& AContext);
int RunToLunar(TRoruvContext& AContext);
int RunAnniversary(TRoruvContext& AContext);
int RunLunarIcs(TRoruvContext& AContext);
int RunAnniversaryIcs(TRoruvContext& AContext);

// Reads a number of at most 65535 written in decimal digits only; nullopt for anything else.
std::optional<std::uint16_t> ParseWord(const std::string& AText);

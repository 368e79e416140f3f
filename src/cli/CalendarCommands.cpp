#include "cli/Roruv.h"

#include "anniversaries/SpecifiedDataController.h"
#include "common/Exception.h"
#include "generation/MakeCalendarController.h"

#include <filesystem>
#include <fmt/format.h>
#include <optional>
#include <ostream>

// lunar-ics and anniversary-ics: a calendar file made by the same controller as the window's.

namespace {

const char* const FileExistsMessage = "{0} 파일이 이미 존재합니다.";
const char* const DoneMessage = "달력파일 생성을 완료하였습니다.";
const char* const LunarFileName = "lunarcalendar_{0}-{1}.ics";
const char* const SpecifiedFileName = "specfiedcalendar_{0}-{1}.ics";

// What both commands share: the range, the file and whether it may be replaced.
struct TCalendarOptions {
    std::uint16_t StartOfRange = 0;
    std::uint16_t EndOfRange = 0;
    std::optional<std::string> Path;
    bool Force = false;
    TLunarDaysDisplayType DisplayType = lddtKor;
    bool DisplayDate = true;
    TCalendarFileForm Form = cffPhone;
};

std::uint16_t ParseYear(const std::string& AText) {
    const auto year = ParseWord(AText);
    if (!year)
        throw TUsageError(fmt::format("a year must be a number: '{0}'", AText));
    return *year;
}

TLunarDaysDisplayType ParseMode(const std::string& AText) {
    if (AText == "kor")
        return lddtKor;
    if (AText == "5")
        return lddt5;
    if (AText == "10")
        return lddt10;
    if (AText == "15")
        return lddt15;
    throw TUsageError(fmt::format("--mode must be kor, 5, 10 or 15: '{0}'", AText));
}

// AExtra takes the options that only one command has; it returns false for a word it does
// not know.
template <typename TExtra>
TCalendarOptions ParseOptions(const TRoruvContext& AContext, const char* ACommand, TExtra AExtra) {
    TCalendarOptions options;
    std::vector<std::string> years;
    const auto& args = AContext.Args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw TUsageError(fmt::format("{0} {1} needs a value", ACommand, arg));
            return args[++i];
        };
        if (arg == "-o")
            options.Path = value();
        else if (arg == "--force")
            options.Force = true;
        else if (arg == "--standard")
            options.Form = cffStandard;
        else if (AExtra(options, arg, value))
            continue;
        else if (!arg.empty() && arg[0] == '-')
            throw TUsageError(fmt::format("{0}: unknown option {1}", ACommand, arg));
        else
            years.push_back(arg);
    }
    if (years.size() != 2)
        throw TUsageError(fmt::format("{0} needs FROM and TO", ACommand));
    options.StartOfRange = ParseYear(years[0]);
    options.EndOfRange = ParseYear(years[1]);
    return options;
}

// Both years must lie in the table, as the window requires before it asks for a file.
void CheckYears(const TMakeCalendarController& AController, const TCalendarOptions& AOptions) {
    std::string message;
    if (!AController.SupportRangeYear(AOptions.StartOfRange, message) ||
        !AController.SupportRangeYear(AOptions.EndOfRange, message))
        throw Exception(message);
}

// The file to write: -o, or the name the window offers, in the current folder. An existing
// file (a link counts as the file it points to) is replaced only with --force.
std::string TargetPath(const TCalendarOptions& AOptions, const char* ADefaultName) {
    const std::string path =
        AOptions.Path
            ? *AOptions.Path
            : fmt::format(fmt::runtime(ADefaultName), AOptions.StartOfRange, AOptions.EndOfRange);
    std::error_code error;
    if (!AOptions.Force && std::filesystem::exists(path, error))
        throw Exception(fmt::format(fmt::runtime(FileExistsMessage), path));
    return path;
}

std::unique_ptr<TSpecifiedDateController> OpenAnniversaries(const TRoruvContext& AContext) {
    if (!AContext.DataFile)
        return std::make_unique<TSpecifiedDateController>();
    // --data names a file from the current folder, as every path on a command line does.
    return std::make_unique<TSpecifiedDateController>(
        std::filesystem::absolute(*AContext.DataFile).string());
}

} // namespace

int RunLunarIcs(TRoruvContext& AContext) {
    const TCalendarOptions options =
        ParseOptions(AContext, "lunar-ics",
                     [](TCalendarOptions& AOptions, const std::string& AArg, const auto& AValue) {
                         if (AArg != "--mode")
                             return false;
                         AOptions.DisplayType = ParseMode(AValue());
                         return true;
                     });
    TMakeCalendarController controller;
    CheckYears(controller, options);
    const std::string path = TargetPath(options, LunarFileName);
    controller.MakeLunarCalendar(options.StartOfRange, options.EndOfRange, options.DisplayType,
                                 path, options.Form);
    AContext.Out << DoneMessage << "\n";
    return ExitOk;
}

int RunAnniversaryIcs(TRoruvContext& AContext) {
    const TCalendarOptions options =
        ParseOptions(AContext, "anniversary-ics",
                     [](TCalendarOptions& AOptions, const std::string& AArg, const auto&) {
                         if (AArg != "--no-date")
                             return false;
                         AOptions.DisplayDate = false;
                         return true;
                     });
    TMakeCalendarController controller;
    CheckYears(controller, options);
    const auto anniversaries = OpenAnniversaries(AContext);
    const std::string path = TargetPath(options, SpecifiedFileName);
    controller.MakeSpecifiedCalendar(options.StartOfRange, options.EndOfRange, options.DisplayDate,
                                     anniversaries->DataList(), path, options.Form);
    AContext.Out << DoneMessage << "\n";
    return ExitOk;
}

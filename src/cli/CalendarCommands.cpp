#include "cli/Roruv.h"

#include "anniversaries/SpecifiedDataController.h"
#include "common/Exception.h"
#include "making/MakeCalendarController.h"

#include <fmt/format.h>
#include <optional>
#include <ostream>

// lunar-ics and anniversary-ics: a calendar file made by the same controller as the window's.

namespace {

// What both commands share: the range, the file and whether it may be replaced.
struct TCalendarOptions {
    std::uint16_t StartOfRange = 0;
    std::uint16_t EndOfRange = 0;
    std::optional<std::string> Path;
    bool Force = false;
    TCalendarFileForm Form = cffPhone;
    TReminderDays Reminders;
};

TCalendarOptions ReadOptions(const TRoruvContext& AContext) {
    TCalendarOptions options;
    options.StartOfRange = ParseYear(AContext.Args.at(0));
    options.EndOfRange = ParseYear(AContext.Args.at(1));
    options.Path = AContext.Value("-o");
    options.Force = AContext.Has("--force");
    options.Form = AContext.Has("--standard") ? cffStandard : cffPhone;
    options.Reminders = ReminderOption(AContext, options.Form == cffStandard);
    return options;
}

// The file to write: -o, or the name the window offers, in the current folder. An existing
// file (a link counts as the file it points to) is replaced only with --force: without it the
// command stops at once when the file is there, and the file is put in place only if the name
// is still free when it is complete.
std::string TargetPath(const TCalendarOptions& AOptions,
                       std::string (*ADefaultName)(std::uint16_t, std::uint16_t),
                       TMakeCalendarController& AController) {
    const std::string path =
        AOptions.Path ? *AOptions.Path : ADefaultName(AOptions.StartOfRange, AOptions.EndOfRange);
    if (AOptions.Force)
        return path;
    if (TMakeCalendarController::FileExists(path))
        throw Exception(TMakeCalendarController::FileExistsMessage(path));
    AController.KeepExistingFiles();
    return path;
}

// Runs AMake, saying that the file exists when another program made it meanwhile.
template <typename TMake> void MakeFile(const std::string& APath, TMake AMake) {
    try {
        AMake();
    } catch (const EFileExists&) {
        throw Exception(TMakeCalendarController::FileExistsMessage(APath));
    }
}

} // namespace

std::uint16_t ParseYear(const std::string& AText) {
    const auto year = ParseWord(AText);
    if (!year)
        throw TUsageError(fmt::format("연도는 숫자여야 합니다: '{0}'", AText));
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
    throw TUsageError(fmt::format("--mode는 kor, 5, 10, 15 중 하나여야 합니다: '{0}'", AText));
}

TReminderDays ReminderOption(const TRoruvContext& AContext, bool AStandardForm) {
    const auto text = AContext.Value("--remind");
    if (!text)
        return {};
    if (!AStandardForm)
        throw TUsageError("--remind에는 --standard가 필요합니다: 휴대폰 형식에는 알림이 없습니다");
    try {
        return ParseReminderDays(*text);
    } catch (const EReminderDaysError& e) {
        throw TUsageError(e.what());
    }
}

int RunLunarIcs(TRoruvContext& AContext) {
    const TCalendarOptions options = ReadOptions(AContext);
    const TLunarDaysDisplayType displayType = ParseMode(AContext.Value("--mode").value_or("kor"));
    // Both years must lie in the table, as the window requires before it asks for a file.
    TMakeCalendarController controller;
    controller.CheckRange(options.StartOfRange, options.EndOfRange);
    const std::string path =
        TargetPath(options, TMakeCalendarController::LunarCalendarFileName, controller);
    MakeFile(path, [&] {
        controller.MakeLunarCalendar(options.StartOfRange, options.EndOfRange, displayType, path,
                                     options.Form, options.Reminders, AContext.Has("--terms"));
    });
    AContext.Out << TMakeCalendarController::DoneMessage << "\n";
    return ExitOk;
}

int RunAnniversaryIcs(TRoruvContext& AContext) {
    const TCalendarOptions options = ReadOptions(AContext);
    TMakeCalendarController controller;
    controller.CheckRange(options.StartOfRange, options.EndOfRange);
    const std::string path =
        TargetPath(options, TMakeCalendarController::SpecifiedCalendarFileName, controller);
    const auto anniversaries = OpenAnniversaries(AContext);
    MakeFile(path, [&] {
        controller.MakeSpecifiedCalendar(options.StartOfRange, options.EndOfRange,
                                         !AContext.Has("--no-date"), anniversaries->DataList(),
                                         path, options.Form, options.Reminders);
    });
    AContext.Out << TMakeCalendarController::DoneMessage << "\n";
    return ExitOk;
}

#include "cli/Roruv.h"

#include "anniversaries/AnniversaryCount.h"
#include "anniversaries/AnniversaryOccurrences.h"
#include "anniversaries/Environment.h"
#include "anniversaries/SpecifiedDataController.h"
#include "common/UserText.h"
#include "making/MakeCalendarController.h"

#include <ctime>
#include <fmt/format.h>
#include <ostream>
#include <string_view>

// anniversary list | add | edit | delete | path | upcoming: the anniversary file through the
// same controllers that the window uses.

namespace {

// A word of the command line as a message shows it: a long one is cut short, at a character
// boundary, so that a mistaken paste does not flood the terminal.
std::string Shown(const std::string& AText) {
    constexpr std::size_t MaxShown = 40;
    if (AText.size() <= MaxShown)
        return AText;
    std::size_t end = MaxShown;
    while (end > 0 && (static_cast<unsigned char>(AText[end]) & 0xC0) == 0x80)
        --end;
    return AText.substr(0, end) + "...";
}

std::uint16_t ParseMonth(const std::string& AText) {
    const auto month = ParseWord(AText);
    if (!month)
        throw TUsageError(fmt::format("MONTH must be a number: '{0}'", Shown(AText)));
    if (!IsAnniversaryMonth(*month))
        throw Exception(InvalidMonthMessage(Shown(AText)));
    return *month;
}

std::uint16_t ParseDay(const std::string& AText) {
    if (AText == LastDayText)
        return LastDayOfMonth;
    const auto day = ParseWord(AText);
    if (!day)
        throw TUsageError(
            fmt::format("DAY must be a number, 99 or {0}: '{1}'", LastDayText, Shown(AText)));
    if (!IsAnniversaryDay(*day))
        throw Exception(InvalidDayMessage(Shown(AText)));
    return *day;
}

std::string ParseSummary(const std::string& AText) {
    if (IsBlankText(AText))
        throw Exception(BlankTextMessage("기념일내용"));
    return AText;
}

// --kind, --year, --eve and --man-age, checked by the one rule the dialog uses too; what it
// refuses is a usage error, before the file is opened.
TAnniversaryPerson ParsePersonOptions(const TRoruvContext& AContext) {
    // A word too long for a kind or a year is refused all the same, shown cut short.
    const auto shown = [&](std::string_view AOption) -> std::optional<std::string> {
        const auto value = AContext.Value(AOption);
        return value ? std::optional(Shown(*value)) : std::nullopt;
    };
    const std::optional<std::string> kind = shown("--kind");
    const std::optional<std::string> year = shown("--year");
    try {
        return ParsePerson(kind ? std::optional<std::string_view>(*kind) : std::nullopt,
                           year ? std::optional<std::string_view>(*year) : std::nullopt,
                           AContext.Has("--eve"), AContext.Has("--man-age"));
    } catch (const Exception& e) {
        throw TUsageError(e.what());
    }
}

TSpecifiedData* FindByID(TSpecifiedDateController& AController, const std::string& AID) {
    for (int i = 0; i < AController.Count(); ++i)
        if (AController.Get(i)->ID() == AID)
            return AController.Get(i);
    throw Exception(fmt::format("기념일을 찾을 수 없습니다: {0}", Shown(AID)));
}

} // namespace

int RunAnniversaryList(TRoruvContext& AContext) {
    const auto controller = OpenAnniversaries(AContext);
    for (int i = 0; i < controller->Count(); ++i) {
        const TSpecifiedData& data = *controller->Get(i);
        // The leap mark follows the lunar date, as everywhere roruv prints one.
        std::string line = fmt::format("{0}\t{1}\t{2}{3}\t{4}", data.ID(), data.Month(), data.Day(),
                                       data.IsLeapMonth() ? LeapMark : "", data.Summary());
        // What the record knows of its person, each column only where set.
        if (data.Kind() != TAnniversaryKind::None)
            line += fmt::format("\t{0}", KindName(data.Kind()));
        if (data.Year() != 0)
            line += fmt::format("\t{0}", data.Year());
        if (data.IsEve())
            line += "\t입제";
        if (data.IsManAge())
            line += "\t만 나이";
        AContext.Out << line << "\n";
    }
    return ExitOk;
}

int RunAnniversaryAdd(TRoruvContext& AContext) {
    const std::uint16_t month = ParseMonth(AContext.Args[0]);
    const std::uint16_t day = ParseDay(AContext.Args[1]);
    std::string summary = ParseSummary(AContext.Args[2]);
    const TAnniversaryPerson person = ParsePersonOptions(AContext);
    const auto controller = OpenAnniversaries(AContext);
    auto data = std::make_unique<TSpecifiedData>(std::string(), month, day, std::move(summary),
                                                 AContext.Has("--leap"));
    SetPerson(*data, person);
    const TSpecifiedData* stored = data.get();
    if (!controller->AppendData(std::move(data)))
        throw Exception("같은 날짜와 ID의 기념일이 이미 있어 추가하지 않았습니다.");
    AContext.Out << stored->ID() << "\n";
    return ExitOk;
}

int RunAnniversaryEdit(TRoruvContext& AContext) {
    const std::uint16_t month = ParseMonth(AContext.Args[1]);
    const std::uint16_t day = ParseDay(AContext.Args[2]);
    std::string summary = ParseSummary(AContext.Args[3]);
    const TAnniversaryPerson person = ParsePersonOptions(AContext);
    const auto controller = OpenAnniversaries(AContext);
    TSpecifiedData* data = FindByID(*controller, AContext.Args[0]);
    data->SetMonth(month);
    data->SetDay(day);
    // An edit gives the whole record anew, as the dialog does: without --leap an ordinary month,
    // without --kind no kind, year or flags.
    data->SetLeapMonth(AContext.Has("--leap"));
    data->SetSummary(std::move(summary));
    SetPerson(*data, person);
    controller->UpdateData(data);
    return ExitOk;
}

int RunAnniversaryDelete(TRoruvContext& AContext) {
    const auto controller = OpenAnniversaries(AContext);
    controller->DeleteData(FindByID(*controller, AContext.Args[0]));
    return ExitOk;
}

int RunAnniversaryPath(TRoruvContext& AContext) {
    // The same choice the controller makes when it opens the file; nothing is made here.
    AContext.Out << SpecifiedFilePlace(AContext.DataFile).Path << "\n";
    return ExitOk;
}

namespace {

const char* const UpcomingDaysMessage = "--days는 1에서 {0} 사이의 일수여야 합니다: '{1}'";

int ParseUpcomingDays(const std::optional<std::string>& AText) {
    if (!AText)
        return DefaultUpcomingDays;
    const auto days = ParseWord(*AText);
    if (!days || *days < 1 || *days > MaxUpcomingDays)
        throw TUsageError(
            fmt::format(fmt::runtime(UpcomingDaysMessage), MaxUpcomingDays, Shown(*AText)));
    return *days;
}

// --from: a solar date of the table's range; today when not given. A usage error otherwise,
// with the converter's message for a date of the right shape that it refuses.
TSolarDateRec ParseFrom(const std::optional<std::string>& AText,
                        const TMakeCalendarController& AController) {
    if (!AText)
        return Today();
    const auto date = ParseDate(*AText, false);
    if (!date)
        throw TUsageError(BadDateMessage(Shown(*AText)));
    const TSolarDateRec from = MakeSolarDate(date->Year, date->Month, date->Day);
    try {
        AController.SolarToLunar(from);
    } catch (const Exception& e) {
        throw TUsageError(e.what());
    }
    return from;
}

} // namespace

TSolarDateRec Today() {
    if (const auto fixed = FixedToday())
        return *fixed;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return MakeSolarDate(static_cast<std::uint16_t>(local.tm_year + 1900),
                         static_cast<std::uint16_t>(local.tm_mon + 1),
                         static_cast<std::uint16_t>(local.tm_mday));
}

int RunAnniversaryUpcoming(TRoruvContext& AContext) {
    const int days = ParseUpcomingDays(AContext.Value("--days"));
    const TMakeCalendarController calendar;
    const TSolarDateRec from = ParseFrom(AContext.Value("--from"), calendar);
    const auto anniversaries = OpenAnniversaries(AContext);
    std::string lines;
    for (const TAnniversaryOccurrence& occurrence :
         calendar.Occurrences(anniversaries->DataList(), from, AddDays(from, days))) {
        fmt::format_to(std::back_inserter(lines),
                       "{0:04}-{1:02}-{2:02}\t{3:02}-{4:02}{5}\t{6}\t{7}\n", occurrence.Solar.Year,
                       occurrence.Solar.Month, occurrence.Solar.Day, occurrence.Lunar.Month,
                       occurrence.Lunar.Day, occurrence.Lunar.IsLeapMonth ? LeapMark : "",
                       occurrence.Data->ID(), occurrence.Title);
    }
    AContext.Out << lines;
    return ExitOk;
}

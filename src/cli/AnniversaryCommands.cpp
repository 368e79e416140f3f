#include "cli/Roruv.h"

#include "anniversaries/AnniversaryCount.h"
#include "anniversaries/AnniversaryOccurrences.h"
#include "anniversaries/Environment.h"
#include "anniversaries/SpecifiedDataController.h"
#include "common/TextCodec.h"
#include "common/UserText.h"
#include "conversion/qzLunarDateConverter.h"
#include "making/MakeCalendarController.h"

#include <ctime>
#include <fmt/format.h>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

// anniversary list | add | edit | set | delete | path | upcoming: the anniversary file through the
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

// A flag and its --no- form given together: a usage error. True when AOff was given.
bool Exclusive(const TRoruvContext& AContext, std::string_view AOn, std::string_view AOff) {
    if (AContext.Has(AOn) && AContext.Has(AOff))
        throw TUsageError(fmt::format("{0}, {1} 가운데 하나만 주세요.", AOn, AOff));
    return AContext.Has(AOff);
}

// A word of the command line as UTF-8, read in the encoding of the user's terminal: what is
// not valid there, or holds a control character, is a usage error.
std::string Typed(const std::string& ABytes, std::string_view AFieldName) {
    try {
        return ReadIncomingText(ABytes, LocaleTextEncoding(), TTextSource::Typed, AFieldName).Text;
    } catch (const ETextRefused& e) {
        throw TUsageError(e.what());
    }
}

std::uint16_t ParseMonth(const std::string& AText) {
    const auto month = ParseWord(AText);
    if (!month)
        throw TUsageError(fmt::format("MONTH는 숫자여야 합니다: '{0}'", Shown(AText)));
    if (!IsAnniversaryMonth(*month))
        throw Exception(InvalidMonthMessage(Shown(AText)));
    return *month;
}

std::uint16_t ParseDay(const std::string& AText) {
    if (IsLastDayWord(AText))
        return LastDayOfMonth;
    const auto day = ParseWord(AText);
    if (!day)
        throw TUsageError(
            fmt::format("DAY는 숫자, 99 또는 {0}이어야 합니다: '{1}'", LastDayText, Shown(AText)));
    if (!IsAnniversaryDay(*day))
        throw Exception(InvalidDayMessage(Shown(AText)));
    return *day;
}

std::string ParseSummary(const std::string& ABytes) {
    if (IsBlankText(ABytes))
        throw Exception(BlankTextMessage("기념일내용"));
    return Typed(ABytes, "기념일내용");
}

// --kind, --year, --eve and --man-age, checked by the one rule the dialog uses too; what it
// refuses is a usage error, before the file is opened.
TAnniversaryPerson ParsePersonOptions(const TRoruvContext& AContext) {
    // A word too long for a kind or a year is refused all the same, shown cut short.
    const auto shown = [&](std::string_view AOption,
                           std::string_view AFieldName) -> std::optional<std::string> {
        const auto value = AContext.Value(AOption);
        return value ? std::optional(Shown(Typed(*value, AFieldName))) : std::nullopt;
    };
    const std::optional<std::string> kind = shown("--kind", "기념일 종류");
    const std::optional<std::string> year = shown("--year", "연도");
    try {
        return ParsePerson(kind ? std::optional<std::string_view>(*kind) : std::nullopt,
                           year ? std::optional<std::string_view>(*year) : std::nullopt,
                           AContext.Has("--eve"), AContext.Has("--man-age"));
    } catch (const Exception& e) {
        throw TUsageError(e.what());
    }
}

// --burial: a real solar date, YYYY-MM-DD; a usage error otherwise.
TSolarDateRec ParseBurial(const std::string& AText) {
    const auto date = ParseDate(AText, false);
    if (!date || date->Month < 1 || date->Month > 12 || date->Day < 1 ||
        date->Day > SolarMonthLength(date->Year, date->Month))
        throw TUsageError(BadDateMessage(Shown(AText)));
    return MakeSolarDate(date->Year, date->Month, date->Day);
}

// Gives the record the rites and the burial day asked for, checked by the one rule the file
// and the dialog keep too: only a 기일 with its year takes them, and the burial falls from the
// day of death to a month after it. What it refuses is a usage error, the record left as it
// was.
void SetRites(TSpecifiedData& AData, bool AIsRites, const std::optional<TSolarDateRec>& ABurial) {
    try {
        CheckRites(PersonOf(AData), AIsRites, ABurial.has_value());
        if (ABurial)
            CheckBurial(DeathDay(AData, TqzLunarDateConverter()), *ABurial);
    } catch (const Exception& e) {
        throw TUsageError(e.what());
    }
    AData.SetRites(AIsRites);
    AData.SetBurial(ABurial);
}

std::optional<TSolarDateRec> BurialOption(const TRoruvContext& AContext) {
    const auto text = AContext.Value("--burial");
    return text ? std::optional(ParseBurial(*text)) : std::nullopt;
}

// The names of the fields in the messages about what was typed into them.
constexpr std::string_view IDField = "기념일 ID";
constexpr std::string_view MonthField = "음력 월";
constexpr std::string_view DayField = "음력 일";
constexpr std::string_view KindField = "기념일 종류";
constexpr std::string_view YearField = "연도";

// A pair of flags that sets (AOn) or clears (AOff) one value; none when neither is given.
std::optional<bool> Switch(const TRoruvContext& AContext, std::string_view AOn,
                           std::string_view AOff) {
    Exclusive(AContext, AOn, AOff);
    if (AContext.Has(AOn))
        return true;
    if (AContext.Has(AOff))
        return false;
    return std::nullopt;
}

// What an edit took away that the record had: "윤달, 종류 생신, 연도 1957"; empty for nothing.
std::string ClearedFields(const TSpecifiedData& ABefore, const TSpecifiedData& AAfter) {
    std::vector<std::string> cleared;
    if (ABefore.IsLeapMonth() && !AAfter.IsLeapMonth())
        cleared.emplace_back("윤달");
    if (ABefore.Kind() != TAnniversaryKind::None && AAfter.Kind() == TAnniversaryKind::None)
        cleared.push_back(fmt::format("종류 {0}", KindName(ABefore.Kind())));
    if (ABefore.Year() != 0 && AAfter.Year() == 0)
        cleared.push_back(fmt::format("연도 {0}", ABefore.Year()));
    if (ABefore.IsEve() && !AAfter.IsEve())
        cleared.emplace_back("입제");
    if (ABefore.IsManAge() && !AAfter.IsManAge())
        cleared.emplace_back("만 나이");
    if (ABefore.IsRites() && !AAfter.IsRites())
        cleared.emplace_back("49재·백일 일정");
    if (ABefore.Burial() && !AAfter.Burial())
        cleared.emplace_back("장례일");
    std::string text;
    for (const std::string& field : cleared)
        text += (text.empty() ? "" : ", ") + field;
    return text;
}

TSpecifiedData* FindByID(TSpecifiedDateController& AController, const std::string& AID) {
    for (int i = 0; i < AController.Count(); ++i)
        if (AController.Get(i)->ID() == AID)
            return AController.Get(i);
    throw Exception(fmt::format("기념일을 찾을 수 없습니다: {0}", Shown(AID)));
}

} // namespace

std::string RecordColumns(const TSpecifiedData& AData) {
    // The leap mark follows the lunar date, as everywhere roruv prints one.
    std::string line = fmt::format("{0}\t{1}{2}\t{3}", AData.Month(), AData.Day(),
                                   AData.IsLeapMonth() ? LeapMark : "", AData.Summary());
    // What the record knows of its person, each column only where set.
    if (AData.Kind() != TAnniversaryKind::None)
        line += fmt::format("\t{0}", KindName(AData.Kind()));
    if (AData.Year() != 0)
        line += fmt::format("\t{0}", AData.Year());
    if (AData.IsEve())
        line += "\t입제";
    if (AData.IsManAge())
        line += "\t만 나이";
    if (AData.IsRites())
        line += "\t49재·백일 일정";
    if (const auto& burial = AData.Burial())
        line +=
            fmt::format("\t장례 {0:04}-{1:02}-{2:02}", burial->Year, burial->Month, burial->Day);
    return line;
}

int RunAnniversaryList(TRoruvContext& AContext) {
    const auto controller = OpenAnniversaries(AContext);
    for (int i = 0; i < controller->Count(); ++i) {
        const TSpecifiedData& data = *controller->Get(i);
        AContext.Out << data.ID() << "\t" << RecordColumns(data) << "\n";
    }
    return ExitOk;
}

int RunAnniversaryAdd(TRoruvContext& AContext) {
    const std::uint16_t month = ParseMonth(Typed(AContext.Args[0], MonthField));
    const std::uint16_t day = ParseDay(Typed(AContext.Args[1], DayField));
    std::string summary = ParseSummary(AContext.Args[2]);
    const TAnniversaryPerson person = ParsePersonOptions(AContext);
    const auto burial = BurialOption(AContext);
    auto data = std::make_unique<TSpecifiedData>(std::string(), month, day, std::move(summary),
                                                 AContext.Has("--leap"));
    SetPerson(*data, person);
    SetRites(*data, AContext.Has("--rites"), burial);
    const auto controller = OpenAnniversaries(AContext);
    const TSpecifiedData* stored = data.get();
    if (!controller->AppendData(std::move(data)))
        throw Exception("같은 날짜와 ID의 기념일이 이미 있어 추가하지 않았습니다.");
    AContext.Out << stored->ID() << "\n";
    return ExitOk;
}

int RunAnniversaryEdit(TRoruvContext& AContext) {
    const std::string id = Typed(AContext.Args[0], IDField);
    const std::uint16_t month = ParseMonth(Typed(AContext.Args[1], MonthField));
    const std::uint16_t day = ParseDay(Typed(AContext.Args[2], DayField));
    std::string summary = ParseSummary(AContext.Args[3]);
    const TAnniversaryPerson person = ParsePersonOptions(AContext);
    const auto burial = BurialOption(AContext);
    // The record's new values are checked whole before the file is opened.
    TSpecifiedData edited(id, month, day, std::move(summary), AContext.Has("--leap"));
    SetPerson(edited, person);
    SetRites(edited, AContext.Has("--rites"), burial);
    const auto controller = OpenAnniversaries(AContext);
    TSpecifiedData* data = FindByID(*controller, id);
    const TSpecifiedData before = *data;
    // An edit gives the whole record anew, as the dialog does: without --leap an ordinary month,
    // without --kind no kind, year or flags.
    edited.SetID(data->ID());
    *data = std::move(edited);
    const std::string cleared = ClearedFields(before, *data);
    controller->UpdateData(data);
    // What was not given again is gone: say so, since a user fixing a typo may not mean it.
    if (!cleared.empty())
        AContext.Err << fmt::format("다시 주지 않은 항목을 지웠습니다: {0}. 주는 항목만 바꾸려면 "
                                    "'roruv anniversary set'을 쓰세요.\n",
                                    cleared);
    return ExitOk;
}

int RunAnniversarySet(TRoruvContext& AContext) {
    const std::string id = Typed(AContext.Args[0], IDField);
    const auto month = AContext.Value("--month");
    const auto day = AContext.Value("--day");
    const auto text = AContext.Value("--text");
    // Each change is read and checked before the file is opened.
    const std::uint16_t newMonth = month ? ParseMonth(Typed(*month, MonthField)) : 0;
    const std::uint16_t newDay = day ? ParseDay(Typed(*day, DayField)) : 0;
    std::optional<std::string> newText = text ? std::optional(ParseSummary(*text)) : std::nullopt;
    const std::optional<bool> leap = Switch(AContext, "--leap", "--no-leap");
    const std::optional<bool> eve = Switch(AContext, "--eve", "--no-eve");
    const std::optional<bool> manAge = Switch(AContext, "--man-age", "--no-man-age");
    const std::optional<bool> rites = Switch(AContext, "--rites", "--no-rites");
    const bool noBurial = Exclusive(AContext, "--burial", "--no-burial");
    const auto burial = BurialOption(AContext);
    const bool noKind = Exclusive(AContext, "--kind", "--no-kind");
    const bool noYear = Exclusive(AContext, "--year", "--no-year");
    const auto kind = AContext.Value("--kind");
    const auto year = AContext.Value("--year");
    if (!month && !day && !newText && !leap && !eve && !manAge && !noKind && !noYear && !kind &&
        !year && !rites && !noBurial && !burial)
        throw TUsageError("바꿀 항목을 하나 이상 주세요: --month, --day, --text, --leap, --kind, "
                          "--year, --eve, --man-age, --rites, --burial 또는 그 --no- 형태");
    const std::optional<std::string> typedKind =
        kind ? std::optional(Typed(*kind, KindField)) : std::nullopt;
    const std::optional<std::string> typedYear =
        year ? std::optional(Typed(*year, YearField)) : std::nullopt;

    const auto controller = OpenAnniversaries(AContext);
    TSpecifiedData* data = FindByID(*controller, id);
    // The person as the record has it with only the named parts changed, checked by the one
    // rule add and the dialog use: a year is kept only with a kind, the eve only on a 기일.
    const TAnniversaryPerson current = PersonOf(*data);
    std::optional<std::string> kindName;
    if (typedKind)
        kindName = Shown(*typedKind);
    else if (!noKind && current.Kind != TAnniversaryKind::None)
        kindName = std::string(KindName(current.Kind));
    std::optional<std::string> yearText;
    if (typedYear)
        yearText = Shown(*typedYear);
    else if (!noYear && current.Year != 0)
        yearText = std::to_string(current.Year);
    TAnniversaryPerson person;
    try {
        person = ParsePerson(kindName ? std::optional<std::string_view>(*kindName) : std::nullopt,
                             yearText ? std::optional<std::string_view>(*yearText) : std::nullopt,
                             eve.value_or(current.IsEve), manAge.value_or(current.IsManAge));
    } catch (const Exception& e) {
        throw TUsageError(e.what());
    }
    TSpecifiedData changed = *data;
    if (month)
        changed.SetMonth(newMonth);
    if (day)
        changed.SetDay(newDay);
    if (newText)
        changed.SetSummary(std::move(*newText));
    if (leap)
        changed.SetLeapMonth(*leap);
    // The rites and the burial stay as the record has them unless named; a record that stops
    // being a 기일 with its year is refused while it keeps them, as a kind taken away is while
    // the record keeps its eve.
    const bool newRites = rites.value_or(data->IsRites());
    const std::optional<TSolarDateRec> newBurial =
        burial ? burial : (noBurial ? std::nullopt : data->Burial());
    SetPerson(changed, person);
    SetRites(changed, newRites, newBurial);
    *data = std::move(changed);
    controller->UpdateData(data);
    return ExitOk;
}

int RunAnniversaryDelete(TRoruvContext& AContext) {
    const std::string id = Typed(AContext.Args[0], IDField);
    const auto controller = OpenAnniversaries(AContext);
    controller->DeleteData(FindByID(*controller, id));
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
    // The rites after a death are listed with the anniversaries, each with its own lunar date.
    for (const TAnniversaryOccurrence& occurrence : AnniversaryAndRiteOccurrences(
             anniversaries->DataList(), from, AddDays(from, days), TqzLunarDateConverter())) {
        fmt::format_to(std::back_inserter(lines),
                       "{0:04}-{1:02}-{2:02}\t{3:02}-{4:02}{5}\t{6}\t{7}\n", occurrence.Solar.Year,
                       occurrence.Solar.Month, occurrence.Solar.Day, occurrence.Lunar.Month,
                       occurrence.Lunar.Day, occurrence.Lunar.IsLeapMonth ? LeapMark : "",
                       occurrence.Data->ID(), occurrence.Title);
    }
    AContext.Out << lines;
    return ExitOk;
}

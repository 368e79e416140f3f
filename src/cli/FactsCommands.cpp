/*
 * Answers command-line questions about the Korean calendar as plain text: one day in detail, the
 * solar terms or public holidays of a year, a month as a grid, and the 손없는날 of a month. Each Run
 * function turns its argument into a checked date or year first, so a bad one throws before
 * LoadFacts or OpenAnniversaries is called. The two commands for a month take their days from
 * DaysOfMonth; cal passes them to MonthGrid and then AppendEvents, while moving-days filters them.
 * Results are gathered in a string and written to AContext.Out in one go at the end, so an
 * exception on the way leaves no partial result there, while notices about the data go to
 * AContext.Err.
 */
#include "cli/Roruv.h"

#include "anniversaries/AnniversaryOccurrences.h"
#include "anniversaries/Environment.h"
#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "conversion/qzLunarDateConverter.h"
#include "facts/CalendarFacts.h"
#include "making/MakeCalendarController.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fmt/format.h>
#include <iostream>
#include <iterator>
#include <unistd.h>

// day, terms, holidays, cal and moving-days: what a Korean calendar prints for a day, a year and a
// month.

namespace {

std::string DateText(const TSolarDateRec& ADate) {
    return fmt::format("{0:04}-{1:02}-{2:02}", ADate.Year, ADate.Month, ADate.Day);
}

std::string TermText(const TSolarTerm& ATerm) {
    return fmt::format("{0} {1:02}:{2:02}", ATerm.Name, ATerm.Hour, ATerm.Minute);
}

// The separator depends on what text already holds, so a single name comes back bare and an empty
// list gives an empty string.
std::string Joined(const std::vector<std::string>& ANames) {
    std::string text;
    for (const std::string& name : ANames)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The lines of the facts that only some days have: the term, the holidays, the anniversaries.
void AppendEvents(std::string& ALines, const TDayFacts& ADay, std::string_view APrefix) {
    if (ADay.Term)
        fmt::format_to(std::back_inserter(ALines), "{0}절기\t{1}\n", APrefix, TermText(*ADay.Term));
    if (ADay.IsHoliday())
        fmt::format_to(std::back_inserter(ALines), "{0}공휴일\t{1}\n", APrefix,
                       Joined(ADay.Holidays));
    // Holidays share one line, but each anniversary gets its own, with APrefix repeated so that
    // every line can be read alone.
    for (const TAnniversaryOccurrence& anniversary : ADay.Anniversaries)
        fmt::format_to(std::back_inserter(ALines), "{0}기념일\t{1}\n", APrefix, anniversary.Title);
}

// --- cal ---

constexpr int CellWidth = 6;

// The columns a label takes in a terminal: Hangul syllables are two wide.
int DisplayWidth(std::string_view AText) {
    // Counts by the lead bytes of UTF-8: ASCII adds one column, a two-byte lead (0xC0 to 0xDF)
    // one, a longer lead two, and continuation bytes (0x80 to 0xBF) nothing. "윤6.1" is six bytes
    // but 2 + 3 = 5 columns.
    int width = 0;
    for (std::size_t i = 0; i < AText.size(); ++i) {
        const auto byte = static_cast<unsigned char>(AText[i]);
        if (byte < 0x80)
            ++width;
        else if (byte >= 0xC0)
            width += byte >= 0xE0 ? 2 : 1;
    }
    return width;
}

// Pads by columns rather than bytes, or Hangul labels would be shifted left. Text wider than
// AWidth is returned whole: without the max, the negative difference would become a huge size_t.
std::string RightAligned(std::string_view AText, int AWidth) {
    return std::string(static_cast<std::size_t>(std::max(0, AWidth - DisplayWidth(AText))), ' ') +
           std::string(AText);
}

std::string TrimmedRight(std::string AText) {
    // For text of spaces alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // text is erased.
    AText.erase(AText.find_last_not_of(' ') + 1);
    return AText;
}

// The lunar day under a solar day: the month too on its first day ("1.1", "윤6.1").
std::string LunarLabel(const TLunarDateRec& ALunar) {
    if (ALunar.Day != 1)
        return std::to_string(ALunar.Day);
    return fmt::format("{0}{1}.1", ALunar.IsLeapMonth ? "윤" : "", ALunar.Month);
}

// Red for Sundays and holidays, blue for Saturdays.
std::string_view ColourOf(const TDayFacts& ADay) {
    // This test comes before the Saturday one, so a holiday that falls on a Saturday is red.
    if (ADay.Weekday == 0 || ADay.IsHoliday())
        return "\033[31m";
    return ADay.Weekday == 6 ? "\033[34m" : "";
}

// Text must be aligned before it comes here: DisplayWidth would count the bytes of the escape
// codes as columns, and the cell would come out too narrow.
std::string Painted(std::string AText, std::string_view AColour, bool AColoured) {
    if (!AColoured || AColour.empty())
        return AText;
    return std::string(AColour) + AText + "\033[0m";
}

// The mark after the lunar day of a 손없는날 when they are asked for. A 손없는날 never falls on
// a month's first day, so the label stays within its cell ("30*").
constexpr std::string_view MovingDayMark = "*";

// AMovingDays: the 손없는날 marked.
std::string MonthGrid(const TSolarDateRec& AFirst, const std::vector<TDayFacts>& ADays,
                      int AWeekdayOfFirst, bool AColoured, bool AMovingDays) {
    std::string text;
    const std::string title = fmt::format("{0}년 {1}월", AFirst.Year, AFirst.Month);
    const int width = CellWidth * 7;
    // Centres the title over the seven cells, 42 columns in all. "2024년 5월" takes 10 columns, so
    // (42 - 10) / 2 = 16 spaces go before it.
    text += std::string(static_cast<std::size_t>((width - DisplayWidth(title)) / 2), ' ') + title +
            "\n";
    for (int weekday = 0; weekday < 7; ++weekday) {
        const std::string name = RightAligned(WeekdayName(weekday), CellWidth);
        text += Painted(name,
                        weekday == 0   ? "\033[31m"
                        : weekday == 6 ? "\033[34m"
                                       : "",
                        AColoured);
    }
    text += "\n";
    std::string solarLine, lunarLine;
    int column = AWeekdayOfFirst;
    // Blank cells stand for the weekdays before the first of the month. A month that begins on a
    // Wednesday (3) starts with 18 spaces on both lines.
    solarLine.append(static_cast<std::size_t>(CellWidth * column), ' ');
    lunarLine = solarLine;
    for (const TDayFacts& day : ADays) {
        const std::string_view colour = ColourOf(day);
        solarLine +=
            Painted(RightAligned(std::to_string(day.Solar.Day), CellWidth), colour, AColoured);
        std::string label = LunarLabel(day.Lunar);
        // The mark joins the label before alignment, so it takes the cell's last column and the
        // lunar number moves one to the left.
        if (AMovingDays && IsSonFreeDay(day.Lunar))
            label += MovingDayMark;
        // A lunar day of 0 means that the day has no lunar date. LunarLabel would give "0" for it,
        // so the cell is left blank, still at full width to keep the later cells in their columns.
        lunarLine += day.Lunar.Day == 0
                         ? std::string(CellWidth, ' ')
                         : Painted(RightAligned(label, CellWidth), colour, AColoured);
        // A week is written out when its Saturday is filled or the month ends, whichever comes
        // first. The last day is recognised by its address, so the loop must go over ADays by
        // reference; with a copy, a last week that stops before Saturday would be lost.
        if (++column == 7 || &day == &ADays.back()) {
            text += TrimmedRight(solarLine) + "\n" + TrimmedRight(lunarLine) + "\n";
            solarLine.clear();
            lunarLine.clear();
            column = 0;
        }
    }
    return text;
}

} // namespace

TCalendarFacts LoadFacts(const TRoruvContext& AContext) {
    TCalendarFacts facts = TCalendarFacts::Load(SpecifiedFileFolder(AContext.DataFile));
    for (const std::string& notice : facts.Notices())
        AContext.Err << notice << "\n";
    return facts;
}

std::uint16_t ReadYear(const std::string& AText) {
    const std::uint16_t year = ParseYear(AText);
    std::string message;
    // SupportRangeYear fills in the message when it refuses the year, and that text becomes the
    // exception's.
    if (!TMakeCalendarController().SupportRangeYear(year, message))
        throw Exception(message);
    return year;
}

TSolarDateRec ReadMonth(const std::string& AText) {
    // The numbers go to the checks unchanged, as a DATE's do.
    const auto date = ParseDate(AText + "-1", false);
    // The added "-1" brings a hyphen of its own, so the argument is searched for one too: "2024-5"
    // is parsed as "2024-5-1", but "2024" is refused whatever ParseDate makes of "2024-1".
    if (!date || AText.find('-') == std::string::npos)
        throw TUsageError(fmt::format("날짜 형식이 올바르지 않습니다: '{0}' (YYYY-MM)", AText));
    std::string message;
    if (!TMakeCalendarController().SupportRangeYear(date->Year, message))
        throw Exception(message);
    // The year is checked first, so an argument wrong in both is reported for its year.
    if (date->Month < 1 || date->Month > 12)
        throw ERangeError(fmt::format("'{0}'월은 유효하지 않은 월입니다.", date->Month));
    return MakeSolarDate(date->Year, date->Month, 1);
}

int RunDay(TRoruvContext& AContext) {
    TSolarDateRec date = Today();
    if (!AContext.Args.empty()) {
        const auto parsed = ParseDate(AContext.Args[0], false);
        if (!parsed)
            throw TUsageError(BadDateMessage(AContext.Args[0]));
        date = MakeSolarDate(parsed->Year, parsed->Month, parsed->Day);
    }
    // The converter's message for a day outside its table, before any file is read.
    TqzLunarDateConverter().SolarToLunar(date);
    const TCalendarFacts facts = LoadFacts(AContext);
    const auto anniversaries = OpenAnniversaries(AContext);
    const TDayFacts day = facts.Day(date, &anniversaries->DataList());
    std::string lines;
    fmt::format_to(std::back_inserter(lines), "양력\t{0} ({1})\n", DateText(day.Solar),
                   day.WeekdayName());
    fmt::format_to(std::back_inserter(lines), "음력\t{0:04}-{1:02}-{2:02}{3}\n", day.Lunar.Year,
                   day.Lunar.Month, day.Lunar.Day, day.Lunar.IsLeapMonth ? LeapMark : "");
    fmt::format_to(std::back_inserter(lines), "간지\t{0} ({1})\n", day.Ganji.Hangul(),
                   day.Ganji.Hanja());
    fmt::format_to(std::back_inserter(lines), "띠\t{0}\n", day.Zodiac);
    fmt::format_to(std::back_inserter(lines), "손\t{0}{1}\n",
                   SonDirectionName(SonDirection(day.Lunar.Day)),
                   IsSonFreeDay(day.Lunar) ? " (손없는날)" : "");
    AppendEvents(lines, day, "");
    AContext.Out << lines;
    return ExitOk;
}

int RunTerms(TRoruvContext& AContext) {
    const std::uint16_t year = ReadYear(AContext.Args[0]);
    std::string lines;
    // The terms come from the year alone, so this command needs neither LoadFacts nor the
    // anniversaries.
    for (const TSolarTerm& term : SolarTermsOfYear(year))
        fmt::format_to(std::back_inserter(lines), "{0} {1:02}:{2:02}\t{3}\n", DateText(term.Date),
                       term.Hour, term.Minute, term.Name);
    AContext.Out << lines;
    return ExitOk;
}

int RunHolidays(TRoruvContext& AContext) {
    const std::uint16_t year = ReadYear(AContext.Args[0]);
    const TCalendarFacts facts = LoadFacts(AContext);
    std::string lines;
    for (const THoliday& holiday : facts.HolidaysOf(year))
        fmt::format_to(std::back_inserter(lines), "{0}\t{1}\n", DateText(holiday.Date),
                       Joined(holiday.Names));
    AContext.Out << lines;
    return ExitOk;
}

namespace {

// The facts of every day of the month beginning on AFirst. The days before the table's first
// (1881-01-30) come without a lunar date, with their terms.
std::vector<TDayFacts> DaysOfMonth(const TCalendarFacts& AFacts, const TSolarDateRec& AFirst,
                                   const TSpecifiedDataList* AAnniversaries) {
    using namespace std::chrono;
    const year_month month{year{AFirst.Year}, std::chrono::month{AFirst.Month}};
    // The day of month / last is the month's length, with leap years taken into account: 29 for
    // 2024-02.
    const int length = static_cast<int>(static_cast<unsigned>((month / last).day()));
    // How many days at the start of the month lie before the table. For January 1881 it is 29,
    // leaving the 30th and 31st for Days. A later month gives a negative distance, clamped to 0,
    // and a month wholly before the table is clamped to its length, so Days is asked for none.
    const int outside =
        std::clamp(DaysBetween(AFirst, TqzLunarDateConverter().SupportSolarStart()), 0, length);
    // SolarDays is not given the anniversaries; only the days from the table's first on are
    // matched with them.
    std::vector<TDayFacts> days = AFacts.SolarDays(AFirst, outside);
    for (TDayFacts& day : AFacts.Days(AddDays(AFirst, outside), length - outside, AAnniversaries))
        days.push_back(std::move(day));
    return days;
}

} // namespace

int RunCal(TRoruvContext& AContext) {
    const TSolarDateRec today = Today();
    const TSolarDateRec first = AContext.Args.empty() ? MakeSolarDate(today.Year, today.Month, 1)
                                                      : ReadMonth(AContext.Args[0]);
    using namespace std::chrono;
    const year_month month{year{first.Year}, std::chrono::month{first.Month}};
    // c_encoding counts from 0 for Sunday to 6 for Saturday, the same numbering as MonthGrid's
    // columns and TDayFacts::Weekday.
    const int weekdayOfFirst = static_cast<int>(weekday{sys_days{month / 1}}.c_encoding());

    const TCalendarFacts facts = LoadFacts(AContext);
    const auto anniversaries = OpenAnniversaries(AContext);
    const std::vector<TDayFacts> days = DaysOfMonth(facts, first, &anniversaries->DataList());

    // Escape codes are for a terminal only. The address is compared first because isatty tells
    // about standard output, which says nothing of any other stream the caller passed as Out.
    const bool coloured = &AContext.Out == &std::cout && ::isatty(STDOUT_FILENO) == 1;
    std::string text =
        MonthGrid(first, days, weekdayOfFirst, coloured, AContext.Has("--moving-days"));
    std::string events;
    // Each event line begins with its date and a tab, since below the grid nothing else ties it to
    // a day.
    for (const TDayFacts& day : days)
        AppendEvents(events, day, DateText(day.Solar) + "\t");
    if (!events.empty())
        text += "\n" + events;
    AContext.Out << text;
    return ExitOk;
}

int RunMovingDays(TRoruvContext& AContext) {
    const TSolarDateRec first = ReadMonth(AContext.Args[0]);
    const bool weekendOnly = AContext.Has("--weekend");
    const TCalendarFacts facts = LoadFacts(AContext);
    std::string lines;
    // No anniversaries are passed because the lines below show none.
    for (const TDayFacts& day : DaysOfMonth(facts, first, nullptr)) {
        if (!IsSonFreeDay(day.Lunar))
            continue;
        // With --weekend a public holiday counts as a day off too, so a 손없는날 on a Wednesday is
        // kept if that Wednesday is a holiday.
        if (weekendOnly && day.Weekday != 0 && day.Weekday != 6 && !day.IsHoliday())
            continue;
        fmt::format_to(std::back_inserter(lines), "{0} ({1})\t음력 {2}월 {3}일{4}\n",
                       DateText(day.Solar), day.WeekdayName(), day.Lunar.Month, day.Lunar.Day,
                       day.Lunar.IsLeapMonth ? LeapMark : "");
    }
    AContext.Out << lines;
    return ExitOk;
}

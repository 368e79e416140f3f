/*
 * Turns one solar day into short Korean texts and puts them together for display. TodayParts does
 * the calendar work and the search through the family records, and fills a TTodayParts with
 * finished strings, an empty one meaning nothing to show. TodayLine and FormatToday read nothing
 * but that struct, the first in a fixed order, the second by a given format. Both therefore depend
 * on TodayParts having set TermIsToday in step with Term.
 */
#include "reminders/TodayLine.h"

#include "anniversaries/AnniversaryOccurrences.h"
#include "anniversaries/SpecifiedData.h"
#include "common/Exception.h"
#include "conversion/qzLunarDateConverter.h"
#include "facts/CalendarFacts.h"

#include <algorithm>
#include <fmt/format.h>
#include <iterator>
#include <utility>

namespace {

constexpr std::string_view Separator = " · ";

// Empty parts are skipped before the separator is added, so none is doubled or left at an end:
// "A", "", "B" with ", " give "A, B", and all-empty parts give "".
std::string Joined(const std::vector<std::string>& AParts, std::string_view ASeparator) {
    std::string text;
    for (const std::string& part : AParts) {
        if (part.empty())
            continue;
        if (!text.empty())
            text += ASeparator;
        text += part;
    }
    return text;
}

// ADays must not be negative: -2 would print as "D--2".
std::string DaysAway(std::string_view AName, int ADays) {
    return ADays == 0 ? fmt::format("{0} 오늘", AName) : fmt::format("{0} D-{1}", AName, ADays);
}

} // namespace

TTodayParts TodayParts(const TSolarDateRec& AToday, const TCalendarFacts& AFacts,
                       const TSpecifiedDataList& ADataList,
                       const TqzLunarDateConverter& AConverter) {
    const TDayFacts day = AFacts.Day(AToday);
    TTodayParts parts;
    parts.Lunar = fmt::format("음력 {0}{1}.{2}", day.Lunar.IsLeapMonth ? "윤" : "", day.Lunar.Month,
                              day.Lunar.Day);
    parts.Ganji = day.Ganji.Hangul();
    parts.Holiday = Joined(day.Holidays, ", ");
    if (day.Term) {
        parts.Term = std::string(day.Term->Name);
        parts.TermIsToday = true;
    } else {
        // The search starts tomorrow because today has no term here. Taking front() as the nearest
        // relies on the terms coming in date order.
        const auto terms = SolarTermsBetween(AddDays(AToday, 1), AddDays(AToday, TodayTermDays));
        if (!terms.empty())
            parts.Term = DaysAway(terms.front().Name, DaysBetween(AToday, terms.front().Date));
    }
    const auto last = DayCountOf(AddDays(AToday, TodayFamilyDays));
    std::optional<TAnniversaryOccurrence> nearest;
    for (int i = 0; i < ADataList.Count(); ++i) {
        auto next = NextOccurrence(*ADataList.Get(i), AToday, AConverter);
        // The limit day itself counts, so a family day 30 days off is shown and one 31 days off is
        // not. The strict comparison lets the earlier record keep its place when two fall on the
        // same day.
        if (next && DayCountOf(next->Solar) <= last &&
            (!nearest || DayCountOf(next->Solar) < DayCountOf(nearest->Solar)))
            nearest = std::move(next);
    }
    if (nearest)
        parts.Next = DaysAway(nearest->Data->Summary(), DaysBetween(AToday, nearest->Solar));
    return parts;
}

std::string TodayLine(const TTodayParts& AParts) {
    // The day's own holiday and term come first; the next term only on a day with neither.
    std::string middle = AParts.Holiday;
    if (middle.empty() || AParts.TermIsToday)
        middle = Joined({middle, AParts.Term}, Separator);
    return Joined({AParts.Lunar, middle, AParts.Next}, Separator);
}

std::string FormatToday(const TTodayParts& AParts, std::string_view AFormat) {
    const std::pair<std::string_view, const std::string*> names[] = {{"lunar", &AParts.Lunar},
                                                                     {"ganji", &AParts.Ganji},
                                                                     {"term", &AParts.Term},
                                                                     {"holiday", &AParts.Holiday},
                                                                     {"next", &AParts.Next}};
    const auto bad = [&] {
        return Exception(fmt::format("형식에는 {{lunar}}, {{ganji}}, {{term}}, {{holiday}}, "
                                     "{{next}}만 쓸 수 있고, 중괄호 자체는 {{{{와 }}}}로 적어야 "
                                     "합니다: '{0}'",
                                     AFormat));
    };
    std::string text;
    // One pass from left to right; an inserted part is not scanned again, so braces in a record's
    // text come out as they are.
    for (std::size_t i = 0; i < AFormat.size(); ++i) {
        const char c = AFormat[i];
        // Doubled braces are tested before names, or "{{" would open one: "{{term}}" prints
        // "{term}".
        if ((c == '{' || c == '}') && i + 1 < AFormat.size() && AFormat[i + 1] == c) {
            text += c;
            ++i;
            continue;
        }
        // A name's closing brace is passed over below, so a single one met here has no opening.
        if (c == '}')
            throw bad();
        if (c != '{') {
            text += c;
            continue;
        }
        const std::size_t close = AFormat.find('}', i);
        if (close == std::string_view::npos)
            throw bad();
        // For "{term}" at 0, close is 5 and the name is the 4 characters from 1; i then moves to 5
        // and the loop goes on at 6. "{}" gives an empty name, which matches nothing and raises.
        const std::string_view name = AFormat.substr(i + 1, close - i - 1);
        const auto found = std::find_if(std::begin(names), std::end(names),
                                        [&](const auto& AName) { return AName.first == name; });
        if (found == std::end(names))
            throw bad();
        text += *found->second;
        i = close;
    }
    return text;
}

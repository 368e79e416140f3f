#include "reminders/NoticeSchedule.h"

#include "anniversaries/AnniversaryOccurrences.h"
#include "anniversaries/SpecifiedData.h"
#include "common/Decimal.h"
#include "conversion/qzLunarDateConverter.h"
#include "facts/CalendarFacts.h"

#include <algorithm>
#include <fmt/format.h>
#include <set>

namespace {

// Events a year before today are not kept: a clock is not set back that far, and the file
// stays small.
constexpr int GivenKeptDays = 366;

std::string DateText(const TSolarDateRec& ADate) {
    return fmt::format("{0:04}-{1:02}-{2:02}", ADate.Year, ADate.Month, ADate.Day);
}

// "YYYY-MM-DD<TAB>WHAT": the date has always ten characters.
constexpr std::size_t DateLength = 10;

std::string GivenKey(const TSolarDateRec& ADay, std::string_view AWhat) {
    return DateText(ADay) + '\t' + std::string(AWhat);
}

// The date a given notice's line or key starts with; none for anything but YYYY-MM-DD.
std::optional<TSolarDateRec> DateOfKey(std::string_view AKey) {
    if (AKey.size() < DateLength || AKey[4] != '-' || AKey[7] != '-')
        return std::nullopt;
    const auto year = ParseDecimal(AKey.substr(0, 4));
    const auto month = ParseDecimal(AKey.substr(5, 2));
    const auto day = ParseDecimal(AKey.substr(8, 2));
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 ||
        *day >
            SolarMonthLength(static_cast<std::uint16_t>(*year), static_cast<std::uint16_t>(*month)))
        return std::nullopt;
    return MakeSolarDate(static_cast<std::uint16_t>(*year), static_cast<std::uint16_t>(*month),
                         static_cast<std::uint16_t>(*day));
}

// The holidays' events: each name on the first day of a row of days bearing it.
void AppendHolidays(std::vector<TNoticeEvent>& AEvents, const TCalendarFacts& AFacts,
                    const TSolarDateRec& AFrom, const TSolarDateRec& ATo) {
    const TSolarDateRec before = AddDays(AFrom, -1);
    std::map<std::chrono::sys_days, const std::vector<std::string>*> names;
    std::vector<std::vector<THoliday>> years;
    for (int year = before.Year; year <= ATo.Year; ++year)
        years.push_back(AFacts.HolidaysOf(static_cast<std::uint16_t>(year)));
    for (const auto& year : years)
        for (const THoliday& holiday : year)
            names[DayCountOf(holiday.Date)] = &holiday.Names;
    const auto namesOf = [&](const TSolarDateRec& ADay) -> const std::vector<std::string>* {
        const auto found = names.find(DayCountOf(ADay));
        return found == names.end() ? nullptr : found->second;
    };
    for (TSolarDateRec day = AFrom; DayCountOf(day) <= DayCountOf(ATo); day = AddDays(day, 1)) {
        const auto* today = namesOf(day);
        if (today == nullptr)
            continue;
        const auto* yesterday = namesOf(AddDays(day, -1));
        for (const std::string& name : *today)
            if (yesterday == nullptr ||
                std::find(yesterday->begin(), yesterday->end(), name) == yesterday->end())
                AEvents.push_back({day, name, name});
    }
}

} // namespace

std::string NoticeText(const TNoticeEvent& AEvent, int ADaysLeft) {
    if (ADaysLeft == 0)
        return fmt::format("오늘은 {0}입니다.", AEvent.Title);
    return fmt::format("{0}일 뒤 {1}월 {2}일 ({3})은 {4}입니다.", ADaysLeft, AEvent.Day.Month,
                       AEvent.Day.Day, WeekdayName(WeekdayOf(AEvent.Day)), AEvent.Title);
}

std::vector<TNoticeEvent> NoticeEvents(const TSpecifiedDataList& ADataList,
                                       const TCalendarFacts* AHolidays, const TSolarDateRec& AFrom,
                                       int ADays, const TqzLunarDateConverter& AConverter) {
    TSolarDateRec to = AddDays(AFrom, ADays);
    if (DayCountOf(AConverter.SupportSolarEnd()) < DayCountOf(to))
        to = AConverter.SupportSolarEnd();
    struct TFound {
        TAnniversaryOccurrence Occurrence;
        int Index;
    };
    std::vector<TFound> found;
    // A lunar anniversary falls once in a lunar year, so in the few days looked at (a month at
    // most) each record has at most one day: its next one.
    for (int i = 0; i < ADataList.Count(); ++i) {
        auto next = NextOccurrence(*ADataList.Get(i), AFrom, AConverter);
        if (next && DayCountOf(next->Solar) <= DayCountOf(to))
            found.push_back({std::move(*next), i});
    }
    std::stable_sort(found.begin(), found.end(), [](const TFound& A, const TFound& B) {
        return DayCountOf(A.Occurrence.Solar) < DayCountOf(B.Occurrence.Solar);
    });
    std::vector<TNoticeEvent> events;
    for (TFound& each : found)
        events.push_back(
            {each.Occurrence.Solar, std::move(each.Occurrence.Title), each.Occurrence.Data->ID()});
    if (AHolidays != nullptr) {
        AppendHolidays(events, *AHolidays, AFrom, to);
        std::stable_sort(events.begin(), events.end(),
                         [](const TNoticeEvent& A, const TNoticeEvent& B) {
                             return DayCountOf(A.Day) < DayCountOf(B.Day);
                         });
    }
    return events;
}

std::optional<int> TGivenNotices::DaysLeftGiven(const TNoticeEvent& AEvent) const {
    const auto found = FGiven.find(GivenKey(AEvent.Day, AEvent.What));
    if (found == FGiven.end())
        return std::nullopt;
    return found->second;
}

void TGivenNotices::Give(const TNoticeEvent& AEvent, int ADaysLeft) {
    const auto [place, added] = FGiven.emplace(GivenKey(AEvent.Day, AEvent.What), ADaysLeft);
    if (!added)
        place->second = std::min(place->second, ADaysLeft);
}

std::string TGivenNotices::Text(const TSolarDateRec& AToday) const {
    const auto oldest = DayCountOf(AddDays(AToday, -GivenKeptDays));
    std::string text;
    for (const auto& [key, daysLeft] : FGiven) {
        const auto date = DateOfKey(key);
        if (!date || DayCountOf(*date) < oldest)
            continue;
        fmt::format_to(std::back_inserter(text), "{0}\t{1}\t{2}\n", key.substr(0, DateLength),
                       daysLeft, key.substr(DateLength + 1));
    }
    return text;
}

TGivenNotices TGivenNotices::FromText(std::string_view AText) {
    TGivenNotices given;
    while (!AText.empty()) {
        const std::size_t end = AText.find('\n');
        std::string_view line = AText.substr(0, end);
        AText.remove_prefix(end == std::string_view::npos ? AText.size() : end + 1);
        // DATE<TAB>DAYS<TAB>WHAT, WHAT being the rest of the line.
        const auto date = DateOfKey(line);
        if (!date || line.size() <= DateLength || line[DateLength] != '\t')
            continue;
        line.remove_prefix(DateLength + 1);
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab + 1 == line.size())
            continue;
        const auto daysLeft = ParseDecimal(line.substr(0, tab));
        if (!daysLeft || *daysLeft > MaxReminderDays)
            continue;
        given.Give({*date, {}, std::string(line.substr(tab + 1))}, static_cast<int>(*daysLeft));
    }
    return given;
}

std::vector<TNotice> DueNotices(const std::vector<TNoticeEvent>& AEvents,
                                const TNoticeSettings& ASettings, const TNoticeMoment& AMoment,
                                TGivenNotices& AGiven) {
    std::vector<TNotice> notices;
    for (const TNoticeEvent& event : AEvents) {
        const int left = DaysBetween(AMoment.Date, event.Day);
        if (left < 0)
            continue; // its day has passed
        const auto given = AGiven.DaysLeftGiven(event);
        // A notice N days before has come when its day has passed, or is today and its time
        // has come; it is still owed unless one was given N days before or nearer.
        const bool due =
            std::any_of(ASettings.Days.begin(), ASettings.Days.end(), [&](std::uint16_t ADays) {
                const bool come =
                    ADays > left || (ADays == left && AMoment.Minute >= ASettings.Minute);
                return come && (!given || ADays < *given);
            });
        if (!due)
            continue;
        AGiven.Give(event, left);
        notices.push_back({event, left, NoticeText(event, left)});
    }
    return notices;
}

std::vector<TNotice> NoticesOfDay(const std::vector<TNoticeEvent>& AEvents,
                                  const TReminderDays& ADays, const TSolarDateRec& AToday) {
    std::vector<TNotice> notices;
    for (const TNoticeEvent& event : AEvents) {
        const int left = DaysBetween(AToday, event.Day);
        if (std::find(ADays.begin(), ADays.end(), left) != ADays.end())
            notices.push_back({event, left, NoticeText(event, left)});
    }
    return notices;
}

int NoticeLookahead(const TReminderDays& ADays) {
    return ADays.empty() ? 0 : *std::max_element(ADays.begin(), ADays.end());
}

int NextNoticeMinute(const TNoticeSettings& ASettings, const TNoticeMoment& AMoment) {
    if (!ASettings.Days.empty() && AMoment.Minute < ASettings.Minute)
        return ASettings.Minute;
    return MinutesPerDay;
}

/*
 * Builds the tray's texts from a day's lunar date, its TodayParts and the coming family events.
 * TrayTip gathers the title and lines in order of display, using UpcomingText for each family day,
 * and TTrayTip::Text flattens them into one string. A load error takes the place of the family
 * days but leaves the title and the day's own line standing.
 */
#include "reminders/TrayTexts.h"

#include "conversion/qzLunarDateConverter.h"
#include "facts/CalendarFacts.h"
#include "reminders/TodayLine.h"

#include <fmt/format.h>

std::string TrayIconText(const TLunarDateRec& ALunar) {
    if (ALunar.Day != 1)
        return std::to_string(ALunar.Day);
    return fmt::format("{0}{1}월", ALunar.IsLeapMonth ? "윤" : "", ALunar.Month);
}

std::string UpcomingText(const TNoticeEvent& AEvent, const TSolarDateRec& AToday) {
    // The event must not lie before AToday, or the count after "D-" would be negative.
    const int left = DaysBetween(AToday, AEvent.Day);
    const std::string when = left == 0 ? std::string("오늘") : fmt::format("D-{0}", left);
    return fmt::format("{0}월 {1}일 ({2}) {3} {4}", AEvent.Day.Month, AEvent.Day.Day,
                       WeekdayName(WeekdayOf(AEvent.Day)), AEvent.Title, when);
}

std::string TTrayTip::Text() const {
    std::string text = Title;
    // The break goes before each line, so a tip without lines is the bare title with no trailing
    // break.
    for (const std::string& line : Lines)
        text += "\n" + line;
    return text;
}

TTrayTip TrayTip(const TSolarDateRec& AToday, const TCalendarFacts& AFacts,
                 const TSpecifiedDataList& ADataList, const TqzLunarDateConverter& AConverter,
                 const std::string& ALoadError) {
    // Asked for separately because parts.Lunar is already printed in the short form, "11.10",
    // while the title spells out month and day.
    const TLunarDateRec lunar = AConverter.SolarToLunar(AToday);
    const TTodayParts parts = TodayParts(AToday, AFacts, ADataList, AConverter);
    TTrayTip tip;
    tip.Title = fmt::format("음력 {0}{1}월 {2}일 · {3}", lunar.IsLeapMonth ? "윤" : "", lunar.Month,
                            lunar.Day, parts.Ganji);
    // The day's own term only: the next one is the panel line's business, not the tooltip's.
    const std::string today = parts.TermIsToday && !parts.Holiday.empty()
                                  ? parts.Holiday + ", " + parts.Term
                              : parts.TermIsToday ? parts.Term
                                                  : parts.Holiday;
    if (!today.empty())
        tip.Lines.push_back(today);
    if (!ALoadError.empty()) {
        tip.Lines.push_back(ALoadError);
        return tip;
    }
    const std::vector<TNoticeEvent> events =
        NoticeEvents(ADataList, nullptr, AToday, TrayTipFamilyDays, AConverter);
    // The events are taken from the front as they come, so naming the nearest ones depends on
    // NoticeEvents returning them in date order.
    for (std::size_t i = 0; i < events.size() && i < TrayTipFamilyCount; ++i)
        tip.Lines.push_back(UpcomingText(events[i], AToday));
    return tip;
}

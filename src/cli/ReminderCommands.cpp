#include "cli/Roruv.h"

#include "anniversaries/SpecifiedDataController.h"
#include "conversion/qzLunarDateConverter.h"
#include "facts/CalendarFacts.h"
#include "reminders/NoticeSchedule.h"
#include "reminders/NoticeSettings.h"
#include "reminders/TodayLine.h"

#include <cstdlib>

// today and remind: the line for panels and prompts, and the notices due today for a job that
// a timer starts once a day.

std::optional<TSolarDateRec> FixedToday() {
    const char* fixed = std::getenv(FixedTodayVariable);
    if (fixed == nullptr || *fixed == '\0')
        return std::nullopt;
    const auto date = ParseDate(fixed, false);
    if (!date)
        throw TUsageError(BadDateMessage(fixed));
    return MakeSolarDate(date->Year, date->Month, date->Day);
}

int RunToday(TRoruvContext& AContext) {
    const auto format = AContext.Value("--format");
    // A format that cannot be filled is refused before any file is read.
    if (format) {
        try {
            FormatToday({}, *format);
        } catch (const Exception& e) {
            throw TUsageError(e.Message());
        }
    }
    const TSolarDateRec today = Today();
    const TqzLunarDateConverter converter;
    // The converter's message for a day outside its table, before any file is read.
    converter.SolarToLunar(today);
    const TCalendarFacts facts = LoadFacts(AContext);
    const auto anniversaries = OpenAnniversaries(AContext);
    const TTodayParts parts = TodayParts(today, facts, anniversaries->DataList(), converter);
    AContext.Out << (format ? FormatToday(parts, *format) : TodayLine(parts)) << "\n";
    return ExitOk;
}

int RunRemind(TRoruvContext& AContext) {
    // Whatever was given or not before: this job tells what today's notices are, each time it
    // is asked, and leaves the record of the notices the window's tray gave alone.
    std::optional<TReminderDays> days;
    if (const auto given = AContext.Value("--days")) {
        try {
            days = ParseReminderDays(*given);
        } catch (const EReminderDaysError& e) {
            throw TUsageError(e.Message());
        }
    }
    const TSolarDateRec today = Today();
    const TqzLunarDateConverter converter;
    converter.SolarToLunar(today);
    const TLoadedNoticeSettings loaded = LoadNoticeSettings(NoticeSettingsPath());
    for (const std::string& message : loaded.Messages)
        AContext.Err << message << "\n";
    if (!days)
        days = loaded.Settings.Days;
    std::optional<TCalendarFacts> holidays;
    if (loaded.Settings.Holidays)
        holidays = LoadFacts(AContext);
    const auto anniversaries = OpenAnniversaries(AContext);
    const std::vector<TNoticeEvent> events =
        NoticeEvents(anniversaries->DataList(), holidays ? &*holidays : nullptr, today,
                     NoticeLookahead(*days), converter);
    std::string lines;
    for (const TNotice& notice : NoticesOfDay(events, *days, today))
        lines += notice.Text + "\n";
    AContext.Out << lines;
    return ExitOk;
}

#pragma once

#include "conversion/CalendarCommons.h"
#include "reminders/NoticeSettings.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TCalendarFacts;
class TSpecifiedDataList;
class TqzLunarDateConverter;

// A moment on this computer's clock as the user reads it: the local date and the minutes after
// its midnight. The callers read the clock; the schedule is only ever told the moment.
struct TNoticeMoment {
    TSolarDateRec Date;
    int Minute = 0;
};

// What is announced: a family day (each occurrence of a record, a 입제 record on its eve) or,
// when chosen, a public holiday, on the solar day it falls on.
struct TNoticeEvent {
    TSolarDateRec Day;
    // "어머니 생신 (만 70세)", "설날".
    std::string Title;
    // What the event is, the same in every year and every run: the record's ID, or the
    // holiday's name; with Day it names the event in the notices given.
    std::string What;
};

// One notice: the event, how many days are left until it, and the text the user reads:
// "오늘은 어머니 생신 (만 70세)입니다.", "3일 뒤 12월 24일 (목)은 할아버지 제사 (입제 ·
// 11주기)입니다."
struct TNotice {
    TNoticeEvent Event;
    int DaysLeft = 0;
    std::string Text;
};

// The text of a notice ADaysLeft days before AEvent.
std::string NoticeText(const TNoticeEvent& AEvent, int ADaysLeft);

// The family days from AFrom through ADays days later, both included, in date order and on
// one day in list order, with the public holidays after them when AHolidays is given (each
// holiday once, on the first of the days in a row that bear its name: 설날 on the day before
// 설날). A record whose stored date the converter refuses (month 13, day 31) has none, so
// that one bad record does not silence the others.
std::vector<TNoticeEvent> NoticeEvents(const TSpecifiedDataList& ADataList,
                                       const TCalendarFacts* AHolidays, const TSolarDateRec& AFrom,
                                       int ADays, const TqzLunarDateConverter& AConverter);

// What was announced already: for each event, the fewest days before it at which a notice was
// given. A notice given N days before covers every chosen day N or more before the event, so
// that neither a restart, nor a second program, nor a clock moved back gives it again.
class TGivenNotices {
public:
    std::optional<int> DaysLeftGiven(const TNoticeEvent& AEvent) const;
    void Give(const TNoticeEvent& AEvent, int ADaysLeft);

    // The file's text, one event a line, "YYYY-MM-DD<TAB>DAYS<TAB>WHAT", and back. Events more
    // than a year before AToday are dropped: a clock is not moved back that far. A line that
    // cannot be read is skipped.
    std::string Text(const TSolarDateRec& AToday) const;
    static TGivenNotices FromText(std::string_view AText);

    bool operator==(const TGivenNotices&) const = default;

private:
    // "YYYY-MM-DD<TAB>WHAT" to the days left at the last notice.
    std::map<std::string, int> FGiven;
};

// The notices due at AMoment, in event order, each event once, and AGiven updated. A notice
// ADays before an event comes at the settings' time that day; when the computer was off or
// asleep then, at the first moment after, as long as the event's day has not passed, and then
// worded for the days actually left ("2일 뒤" for a notice 3 days before given a day late).
// Several notices of one event that were missed come as one.
std::vector<TNotice> DueNotices(const std::vector<TNoticeEvent>& AEvents,
                                const TNoticeSettings& ASettings, const TNoticeMoment& AMoment,
                                TGivenNotices& AGiven);

// The notices of the day AToday, whatever the time and whatever was given: each event that
// falls a chosen number of days after AToday. For a job that a timer starts once a day.
std::vector<TNotice> NoticesOfDay(const std::vector<TNoticeEvent>& AEvents,
                                  const TReminderDays& ADays, const TSolarDateRec& AToday);

// How far ahead the events of ADays must be looked for: the most days before of them.
int NoticeLookahead(const TReminderDays& ADays);

// The minutes in a day: the minute of the next midnight.
inline constexpr int MinutesPerDay = 24 * 60;

// The minute of AMoment's day at which a program that gives the notices must look again: the
// settings' time while it is still to come that day, else the next midnight (MinutesPerDay), when
// the day and with it every event's days left change. Nothing else makes a notice due.
int NextNoticeMinute(const TNoticeSettings& ASettings, const TNoticeMoment& AMoment);

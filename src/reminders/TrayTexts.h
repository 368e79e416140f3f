#pragma once

#include "conversion/CalendarCommons.h"
#include "reminders/NoticeSchedule.h"

#include <string>
#include <vector>

class TCalendarFacts;
class TSpecifiedDataList;
class TqzLunarDateConverter;

// What the tray shows of a day, as plain texts that the window program draws and shows: the
// number on its icon, its tooltip and the lines of its menu's 다가오는 기념일.

// The number on the icon: the lunar day, "10"; on the first day of a month the month, "11월",
// "윤6월" for a leap month.
std::string TrayIconText(const TLunarDateRec& ALunar);

// How many family days the tooltip names, how far ahead it looks for them, and how far the
// menu's 다가오는 기념일 looks.
inline constexpr int TrayTipFamilyCount = 3;
inline constexpr int TrayTipFamilyDays = 366;
inline constexpr int TrayUpcomingDays = 30;

// A family day as the tooltip and the menu name it, counted from AToday: "12월 24일 (목) 할아버지
// 제사 (입제 · 11주기) D-6", "12월 18일 (금) 어머니 생신 (만 70세) 오늘".
std::string UpcomingText(const TNoticeEvent& AEvent, const TSolarDateRec& AToday);

// The tooltip: its title, "음력 11월 10일 · 병오년 경자월 병인일", and its lines: the day's
// holidays and term, if any, then the next family days (UpcomingText), or instead of them
// ALoadError, the message of an anniversary file that could not be read.
struct TTrayTip {
    std::string Title;
    std::vector<std::string> Lines;

    // The title and the lines, one a line, as a tray that shows one text shows it.
    std::string Text() const;
};

TTrayTip TrayTip(const TSolarDateRec& AToday, const TCalendarFacts& AFacts,
                 const TSpecifiedDataList& ADataList, const TqzLunarDateConverter& AConverter,
                 const std::string& ALoadError = {});

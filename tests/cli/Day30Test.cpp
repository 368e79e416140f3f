// An anniversary on day 30 is kept on the 29th, the month's last day, in a year whose month has
// 29 days, and on the 30th where the month has 30: alike in calendar files (read back with
// libical), in the events a sync sends and in `upcoming`.
#include "../output/IcsTestFile.h"
#include "RoruvRun.h"

#include "anniversaries/SpecifiedData.h"
#include "making/MakeCalendarController.h"
#include "sync/SyncEvents.h"

#include <algorithm>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ics_test;

struct TDay30Case {
    const char* Summary;
    std::uint16_t Month;
    bool Leap; // the stored anniversary's leap mark
    std::uint16_t LunarYear;
    bool InLeapMonth;  // where it falls that year
    std::uint16_t Day; // the day it falls on that year
    TSolarDateRec Solar;
};

const char* const Father = "아버지 생신";
const char* const Grandfather = "할아버지 제사";
const char* const LeapMemorial = "윤유월 제사";

// Lunar years 2025 to 2030 by the lunar table: month 8 has 29 days in 2025, 2027, 2028 and
// 2030; month 12 in 2025, 2028 and 2030; month 6 in 2027 to 2030, and 2025's leap month 6 has
// 29 (the other years have no leap month 6, so the leap anniversary takes the ordinary month).
// The day before 설날 (2026-02-17, 2027-02-07, 2028-01-27, 2029-02-13, 2030-02-03, 2031-01-23)
// is the last day of month 12.
const TDay30Case Cases[] = {
    {Father, 8, false, 2025, false, 29, {2025, 10, 20}},
    {Father, 8, false, 2026, false, 30, {2026, 10, 10}},
    {Father, 8, false, 2027, false, 29, {2027, 9, 29}},
    {Father, 8, false, 2028, false, 29, {2028, 10, 17}},
    {Father, 8, false, 2029, false, 30, {2029, 10, 7}},
    {Father, 8, false, 2030, false, 29, {2030, 9, 26}},
    {Grandfather, 12, false, 2025, false, 29, {2026, 2, 16}},
    {Grandfather, 12, false, 2026, false, 30, {2027, 2, 6}},
    {Grandfather, 12, false, 2027, false, 30, {2028, 1, 26}},
    {Grandfather, 12, false, 2028, false, 29, {2029, 2, 12}},
    {Grandfather, 12, false, 2029, false, 30, {2030, 2, 2}},
    {Grandfather, 12, false, 2030, false, 29, {2031, 1, 22}},
    {LeapMemorial, 6, true, 2025, true, 29, {2025, 8, 22}},
    {LeapMemorial, 6, true, 2026, false, 30, {2026, 8, 12}},
    {LeapMemorial, 6, true, 2027, false, 29, {2027, 8, 1}},
    {LeapMemorial, 6, true, 2028, false, 29, {2028, 8, 19}},
    {LeapMemorial, 6, true, 2029, false, 29, {2029, 8, 9}},
    {LeapMemorial, 6, true, 2030, false, 29, {2030, 7, 29}},
};

// An event as the tests compare them: its solar day and its title.
using TEvent = std::pair<std::string, std::string>;

std::string DateText(const TSolarDateRec& ADate, const char* AFormat) {
    return fmt::format(fmt::runtime(AFormat), ADate.Year, ADate.Month, ADate.Day);
}

// The dated title the case's event carries: "(8/29)아버지 생신", "(윤6/29)윤유월 제사".
std::string DatedTitle(const TDay30Case& ACase) {
    return fmt::format("({0}{1}/{2}){3}", ACase.InLeapMonth ? "윤" : "", ACase.Month, ACase.Day,
                       ACase.Summary);
}

std::set<TEvent> ExpectedEvents() {
    std::set<TEvent> events;
    for (const TDay30Case& c : Cases)
        events.insert({DateText(c.Solar, "{0:04}{1:02}{2:02}"), DatedTitle(c)});
    return events;
}

// The events of one calendar text as libical reads them.
std::set<TEvent> EventsOf(const std::string& AText) {
    std::set<TEvent> events;
    icalcomponent* calendar = icalparser_parse_string(AText.c_str());
    if (calendar == nullptr)
        return events;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         event != nullptr;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(event);
        events.insert({fmt::format("{0:04}{1:02}{2:02}", start.year, start.month, start.day),
                       icalcomponent_get_summary(event)});
    }
    icalcomponent_free(calendar);
    return events;
}

class Day30 : public testing::Test {
protected:
    void SetUp() override {
        for (const char* summary : {Father, Grandfather, LeapMemorial}) {
            const TDay30Case& c =
                *std::find_if(std::begin(Cases), std::end(Cases),
                              [&](const auto& A) { return A.Summary == summary; });
            std::vector<std::string> words = {
                "--data", FData, "anniversary", "add", std::to_string(c.Month), "30", summary};
            if (c.Leap)
                words.push_back("--leap");
            const TRun run = Roruv(words);
            ASSERT_EQ(run.Status, ExitOk) << run.Err;
        }
    }

    TTempFolder FFolder;
    const std::string FData = FFolder / "anniversaries.dat";
};

TEST_F(Day30, CalendarFilesHoldEveryYearOnTheDayItFallsAndReportNothing) {
    for (const bool standard : {false, true}) {
        SCOPED_TRACE(standard ? "standard" : "phone");
        const std::string path = FFolder / (standard ? "standard.ics" : "phone.ics");
        std::vector<std::string> words = {
            "anniversary-ics", "2025", "2030", "--data", FData, "-o", path};
        if (standard)
            words.push_back("--standard");
        const TRun run = Roruv(words);
        EXPECT_EQ(run.Status, ExitOk);
        EXPECT_EQ(run.Err, "");
        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(EventsOf(standard ? bytes : DecodeUtf16LE(bytes)), ExpectedEvents());
    }
}

TEST_F(Day30, SyncEventsAreTheFilesEvents) {
    TSpecifiedDataList list;
    for (const TDay30Case& c : Cases)
        if (c.LunarYear == 2025)
            list.AppendData(std::make_unique<TSpecifiedData>("", c.Month, 30, c.Summary, c.Leap));
    TMakeCalendarController controller;
    std::set<TEvent> events;
    for (const TSyncEvent& event : AnniversarySyncEvents(controller, 2025, 2030, true, list)) {
        const std::set<TEvent> one = EventsOf(event.Body);
        ASSERT_EQ(one.size(), 1u) << event.Body;
        events.insert(*one.begin());
    }
    EXPECT_EQ(events, ExpectedEvents());
}

TEST_F(Day30, UpcomingShowsTheDayItFallsOn) {
    // `list` gives each anniversary's ID first on its line, its title last.
    std::map<std::string, std::string> idOf;
    std::istringstream list(Roruv({"--data", FData, "anniversary", "list"}).Out);
    for (std::string line; std::getline(list, line);)
        idOf[line.substr(line.rfind('\t') + 1)] = line.substr(0, line.find('\t'));
    for (const TDay30Case& c : Cases) {
        SCOPED_TRACE(DatedTitle(c));
        const std::string day = DateText(c.Solar, "{0:04}-{1:02}-{2:02}");
        const TRun run =
            Roruv({"--data", FData, "anniversary", "upcoming", "--from", day, "--days", "1"});
        EXPECT_EQ(run.Status, ExitOk) << run.Err;
        const std::string expected =
            fmt::format("{0}\t{1:02}-{2:02}{3}\t{4}\t{5}\n", day, c.Month, c.Day,
                        c.InLeapMonth ? " (윤)" : "", idOf[c.Summary], c.Summary);
        EXPECT_THAT(run.Out, testing::HasSubstr(expected));
    }
}

} // namespace

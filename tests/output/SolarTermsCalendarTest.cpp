#include "IcsTestFile.h"

#include "conversion/SolarTerms.h"
#include "making/MakeCalendarController.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libical/ical.h>

// The lunar calendar with the 24 solar terms of each year: both file forms, read back by
// libical, and the same bytes as before once the terms' events are taken out again.

namespace {

using namespace ics_test;
using namespace std::chrono;

const system_clock::time_point FixedTime = sys_days{2024y / 3 / 5} + 1h + 2min + 3s;

bool InDateOrder(const std::vector<TSolarDateRec>& ADays) {
    return std::is_sorted(ADays.begin(), ADays.end(), [](const auto& A, const auto& B) {
        return SolarDateKey(A) < SolarDateKey(B);
    });
}

// The text without the events that satisfy AIsTerm; each event is its lines from BEGIN:VEVENT
// through END:VEVENT.
template <typename TPredicate>
std::string WithoutEvents(const std::string& AText, TPredicate AIsTerm) {
    std::string kept;
    std::size_t at = 0;
    while (at < AText.size()) {
        const std::size_t begin = AText.find("BEGIN:VEVENT\r\n", at);
        if (begin == std::string::npos) {
            kept.append(AText, at);
            break;
        }
        const std::size_t end = AText.find("END:VEVENT\r\n", begin) + 12;
        kept.append(AText, at, begin - at);
        const std::string event = AText.substr(begin, end - begin);
        if (!AIsTerm(event))
            kept.append(event);
        at = end;
    }
    return kept;
}

struct TTermEvent {
    std::string Summary;
    std::string Description;
    TSolarDateRec Day;
    std::string UID;
};

// The events of a calendar text in file order, as libical reads them; ADays gets every
// event's day, terms or not.
std::vector<TTermEvent> TermEventsOf(const std::string& AText, std::vector<TSolarDateRec>& ADays) {
    std::vector<TTermEvent> terms;
    icalcomponent* calendar = icalparser_parse_string(AText.c_str());
    if (calendar == nullptr)
        return terms;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         e != nullptr; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(e);
        const TSolarDateRec day{static_cast<std::uint16_t>(start.year),
                                static_cast<std::uint16_t>(start.month),
                                static_cast<std::uint16_t>(start.day)};
        ADays.push_back(day);
        const char* description = icalcomponent_get_description(e);
        if (description == nullptr || *description == '\0')
            continue;
        const char* uid = icalcomponent_get_uid(e);
        terms.push_back({icalcomponent_get_summary(e), description, day, uid ? uid : ""});
    }
    icalcomponent_free(calendar);
    return terms;
}

class SolarTermsCalendar : public testing::TestWithParam<TCalendarFileForm> {
protected:
    // The file's text, decoded from UTF-16LE for the phone form.
    std::string Make(std::uint16_t AFrom, std::uint16_t ATo, bool AWithTerms) {
        const std::string path = FFolder / (AWithTerms ? "terms.ics" : "plain.ics");
        FController.MakeLunarCalendar(AFrom, ATo, lddtKor, path, GetParam(), {}, AWithTerms);
        const std::string bytes = ReadBytes(path);
        return GetParam() == cffPhone ? DecodeUtf16LE(bytes) : bytes;
    }

    TFixedTimeZone FZone{"KST-9"};
    TTempFolder FFolder;
    TMakeCalendarController FController{[] { return FixedTime; }};
};

TEST_P(SolarTermsCalendar, EachYearGainsItsTwentyFourTermsInDateOrderAndNothingElseChanges) {
    const std::string plain = Make(2024, 2025, false);
    const std::string withTerms = Make(2024, 2025, true);
    EXPECT_EQ(WithoutEvents(withTerms,
                            [](const std::string& AEvent) {
                                // Only a term writes a description.
                                return AEvent.find("DESCRIPTION:\r\n") == std::string::npos &&
                                       AEvent.find("DESCRIPTION:") != std::string::npos;
                            }),
              plain);

    std::vector<TSolarDateRec> days;
    const std::vector<TTermEvent> terms = TermEventsOf(withTerms, days);
    ASSERT_EQ(terms.size(), 48u);
    EXPECT_TRUE(InDateOrder(days));
    std::vector<TSolarTerm> expected = SolarTermsOfYear(2024);
    const std::vector<TSolarTerm> next = SolarTermsOfYear(2025);
    expected.insert(expected.end(), next.begin(), next.end());
    for (std::size_t i = 0; i < terms.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(terms[i].Summary, expected[i].Name);
        EXPECT_EQ(terms[i].Day, expected[i].Date);
        EXPECT_EQ(terms[i].Description,
                  fmt::format("{:02}:{:02}", expected[i].Hour, expected[i].Minute));
    }
    // 2024 입춘 fell at 17:26:56 KST, published as 17:27.
    EXPECT_EQ(terms[2].Summary, "입춘");
    EXPECT_EQ(terms[2].Day, (TSolarDateRec{2024, 2, 4}));
    EXPECT_EQ(terms[2].Description, "17:27");
    if (GetParam() == cffStandard) {
        EXPECT_EQ(terms[2].UID, "lunar-term-2024-03@roruv.tolvane");
        EXPECT_EQ(terms[47].UID, "lunar-term-2025-24@roruv.tolvane");
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, SolarTermsCalendar, testing::Values(cffPhone, cffStandard),
                         [](const auto& AInfo) {
                             return AInfo.param == cffPhone ? "Phone" : "Standard";
                         });

// The first year of the table: its 소한 and 대한 come before the lunar year begins, and the
// last lunar year ends in the next solar year, whose terms are not asked for.
TEST(SolarTermsCalendarRange, TheEndsOfTheTableKeepTheirTermsAndNoMore) {
    TFixedTimeZone zone{"KST-9"};
    TTempFolder folder;
    TMakeCalendarController controller([] { return FixedTime; });
    for (const std::uint16_t year : {1881, 2100}) {
        SCOPED_TRACE(year);
        const std::string path = folder / "edge.ics";
        controller.MakeLunarCalendar(year, year, lddt15, path, cffStandard, {}, true);
        std::vector<TSolarDateRec> days;
        const std::vector<TTermEvent> terms = TermEventsOf(ReadBytes(path), days);
        ASSERT_EQ(terms.size(), 24u);
        EXPECT_EQ(terms.front().Day.Year, year);
        EXPECT_EQ(terms.back().Day.Year, year);
        EXPECT_EQ(terms.front().Summary, "소한");
        EXPECT_TRUE(InDateOrder(days));
    }
}

} // namespace

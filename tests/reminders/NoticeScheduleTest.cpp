#include "reminders/NoticeSchedule.h"

#include "anniversaries/SpecifiedData.h"
#include "conversion/qzLunarDateConverter.h"
#include "facts/CalendarFacts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

constexpr TNoticeMoment At(std::uint16_t AYear, std::uint16_t AMonth, std::uint16_t ADay, int AHour,
                           int AMinute = 0) {
    return {MakeSolarDate(AYear, AMonth, ADay), AHour * 60 + AMinute};
}

const std::string MotherToday = "오늘은 어머니 생신 (만 70세)입니다.";
const std::string RiteIn3 = "3일 뒤 12월 24일 (목)은 할아버지 제사 (입제 · 11주기)입니다.";
const std::string RiteIn2 = "2일 뒤 12월 24일 (목)은 할아버지 제사 (입제 · 11주기)입니다.";
const std::string RiteIn1 = "1일 뒤 12월 24일 (목)은 할아버지 제사 (입제 · 11주기)입니다.";
const std::string RiteToday = "오늘은 할아버지 제사 (입제 · 11주기)입니다.";

// The family of the examples: on 2026-12-18 (lunar 11.10) the mother's 70th birthday, and the
// grandfather's 11th 기일 on lunar 11.17 (2026-12-25), held on its eve, the 24th.
class NoticeScheduleTest : public testing::Test {
protected:
    NoticeScheduleTest() {
        Add(11, 10, "어머니 생신", TAnniversaryKind::Birthday, 1956);
        Add(11, 17, "할아버지 제사", TAnniversaryKind::Memorial, 2015, true);
        // Lunar 1.30 in 2027, whose first month has 29 days: kept on 1.29, 2027-03-07.
        Add(1, 30, "할머니 기일");
        // A 6th leap month, which 2027 lacks: in the ordinary 6th month, 2027-07-04.
        Add(6, 1, "외삼촌 생신", TAnniversaryKind::None, 0, false, true);
    }

    void Add(std::uint16_t AMonth, std::uint16_t ADay, const char* ASummary,
             TAnniversaryKind AKind = TAnniversaryKind::None, std::uint16_t AYear = 0,
             bool AEve = false, bool ALeap = false) {
        auto data = std::make_unique<TSpecifiedData>("", AMonth, ADay, ASummary, ALeap);
        data->SetKind(AKind);
        data->SetYear(AYear);
        data->SetEve(AEve);
        FList.AppendData(std::move(data));
    }

    // One wake of the tray at AMoment: the texts of the notices it gives.
    Texts Wake(const TNoticeMoment& AMoment, TGivenNotices& AGiven,
               const TNoticeSettings& ASettings = {}, const TCalendarFacts* AHolidays = nullptr) {
        const auto events = NoticeEvents(FList, ASettings.Holidays ? AHolidays : nullptr,
                                         AMoment.Date, NoticeLookahead(ASettings.Days), FConverter);
        Texts texts;
        for (const TNotice& notice : DueNotices(events, ASettings, AMoment, AGiven))
            texts.push_back(notice.Text);
        return texts;
    }

    TqzLunarDateConverter FConverter;
    TSpecifiedDataList FList;
};

TEST_F(NoticeScheduleTest, AFreshStartGivesWhatIsDueAtThatMoment) {
    const struct {
        TNoticeMoment Moment;
        Texts Expected;
    } cases[] = {
        {At(2026, 12, 18, 9), {MotherToday}},
        // Before the time, but the 3-day notice was missed: it is caught up on the day.
        {At(2026, 12, 18, 8, 59), {MotherToday}},
        {At(2026, 12, 21, 9), {RiteIn3}},      // 3 days before the eve of a 입제 record
        {At(2026, 12, 21, 8, 59), {}},         // before the time
        {At(2026, 12, 21, 15, 30), {RiteIn3}}, // the time missed, caught up the same day
        {At(2026, 12, 22, 7), {RiteIn2}},      // the day missed: the days actually left
        {At(2026, 12, 24, 9), {RiteToday}},    // the eve is the day announced
        {At(2026, 12, 25, 9), {}},             // the 기일 itself: the eve has passed
        {At(2027, 3, 4, 9), {"3일 뒤 3월 7일 (일)은 할머니 기일입니다."}}, // day 30, short month
        {At(2027, 3, 7, 9), {"오늘은 할머니 기일입니다."}},
        {At(2027, 7, 1, 9), {"3일 뒤 7월 4일 (일)은 외삼촌 생신입니다."}}, // no leap 6th month
    };
    for (const auto& c : cases) {
        TGivenNotices given;
        EXPECT_EQ(Wake(c.Moment, given), c.Expected)
            << c.Moment.Date.Year << "-" << c.Moment.Date.Month << "-" << c.Moment.Date.Day << " "
            << c.Moment.Minute;
    }
}

TEST_F(NoticeScheduleTest, WakesOverDaysGiveEachNoticeOnceWhateverTheClockDoes) {
    const struct {
        TNoticeMoment Moment;
        Texts Expected;
    } wakes[] = {
        {At(2026, 12, 18, 9), {MotherToday}},
        {At(2026, 12, 18, 21), {}}, // a restart the same evening
        {At(2026, 12, 20, 23), {}},
        {At(2026, 12, 22, 8), {RiteIn2}}, // off through the 21st
        {At(2026, 12, 22, 9), {}},
        {At(2026, 12, 21, 9, 30), {}}, // the clock set back a day
        {At(2026, 12, 24, 8), {}},
        {At(2026, 12, 24, 9), {RiteToday}},
        {At(2026, 12, 23, 9), {}},  // set back again
        {At(2026, 12, 18, 10), {}}, // a week back: the birthday is not given again either
    };
    TGivenNotices given;
    for (const auto& wake : wakes) {
        EXPECT_EQ(Wake(wake.Moment, given), wake.Expected)
            << wake.Moment.Date.Month << "-" << wake.Moment.Date.Day << " " << wake.Moment.Minute;
        // Kept in the file between wakes, as a restarted program reads it.
        given = TGivenNotices::FromText(given.Text(wake.Moment.Date));
    }
}

TEST_F(NoticeScheduleTest, MissedNoticesOfOneDayComeAsOneAndAddedDaysDoNotRepeatThem) {
    TNoticeSettings settings;
    settings.Days = {0, 3, 7};
    TGivenNotices given;
    // Off from before the 7-day and the 3-day notice of the 제사.
    EXPECT_EQ(Wake(At(2026, 12, 23, 12), given, settings), Texts{RiteIn1});
    EXPECT_EQ(Wake(At(2026, 12, 23, 18), given, settings), Texts{});
    // A day before chosen afterwards has passed for this 제사 already.
    settings.Days = {0, 1, 14};
    EXPECT_EQ(Wake(At(2026, 12, 23, 19), given, settings), Texts{});
    EXPECT_EQ(Wake(At(2026, 12, 24, 9), given, settings), Texts{RiteToday});

    settings.Days = {};
    TGivenNotices none;
    EXPECT_EQ(Wake(At(2026, 12, 24, 9), none, settings), Texts{});
}

TEST_F(NoticeScheduleTest, PublicHolidaysOnlyWhenChosenEachOnItsFirstDay) {
    const TCalendarFacts facts = TCalendarFacts::LoadFiles(RORUV_HOLIDAY_FILE, std::nullopt);
    ASSERT_TRUE(facts.Notices().empty());
    TNoticeSettings settings;
    TGivenNotices given;
    EXPECT_EQ(Wake(At(2027, 2, 3, 9), given, settings, &facts), Texts{});
    settings.Holidays = true;
    // 설날 of 2027: the 6th to the 8th, then a substitute day for the Sunday.
    EXPECT_EQ(Wake(At(2027, 2, 3, 9), given, settings, &facts),
              Texts{"3일 뒤 2월 6일 (토)은 설날입니다."});
    EXPECT_EQ(Wake(At(2027, 2, 6, 9), given, settings, &facts),
              (Texts{"오늘은 설날입니다.", "3일 뒤 2월 9일 (화)은 대체공휴일(설날)입니다."}));
    EXPECT_EQ(Wake(At(2027, 2, 7, 9), given, settings, &facts), Texts{});
}

TEST_F(NoticeScheduleTest, ATimerJobGetsTheDaysNoticesWhateverWasGiven) {
    const auto texts = [&](const TSolarDateRec& AToday, const TReminderDays& ADays) {
        Texts out;
        for (const TNotice& notice :
             NoticesOfDay(NoticeEvents(FList, nullptr, AToday, NoticeLookahead(ADays), FConverter),
                          ADays, AToday))
            out.push_back(notice.Text);
        return out;
    };
    EXPECT_EQ(texts(MakeSolarDate(2026, 12, 18), {0, 3}), Texts{MotherToday});
    EXPECT_EQ(texts(MakeSolarDate(2026, 12, 18), {0, 6}),
              (Texts{MotherToday, "6일 뒤 12월 24일 (목)은 할아버지 제사 (입제 · 11주기)입니다."}));
    EXPECT_EQ(texts(MakeSolarDate(2026, 12, 22), {0, 3}), Texts{}); // no 2-day notice asked
}

TEST(GivenNoticesTest, TheFileKeepsAYearAndSkipsLinesItCannotRead) {
    const TGivenNotices given = TGivenNotices::FromText("2026-12-24\t0\tabc\n"
                                                        "2026-01-01\t3\told\n"
                                                        "2026-12-18\t0\t어머니 생신\n"
                                                        "2026-02-30\t0\tno such day\n"
                                                        "2026-12-24\tx\tbad days\n"
                                                        "2026-12-24\t3\n"
                                                        "garbage\n");
    EXPECT_EQ(given.DaysLeftGiven({MakeSolarDate(2026, 12, 24), "", "abc"}), 0);
    EXPECT_EQ(given.DaysLeftGiven({MakeSolarDate(2026, 12, 24), "", "bad days"}), std::nullopt);
    EXPECT_EQ(given.Text(MakeSolarDate(2026, 12, 20)), "2026-01-01\t3\told\n"
                                                       "2026-12-18\t0\t어머니 생신\n"
                                                       "2026-12-24\t0\tabc\n");
    EXPECT_EQ(given.Text(MakeSolarDate(2027, 1, 5)), "2026-12-18\t0\t어머니 생신\n"
                                                     "2026-12-24\t0\tabc\n");
}

} // namespace

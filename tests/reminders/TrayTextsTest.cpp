#include "reminders/TrayTexts.h"

#include "anniversaries/SpecifiedData.h"
#include "conversion/qzLunarDateConverter.h"
#include "facts/CalendarFacts.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

TEST(TrayTextsTest, TheIconShowsTheLunarDayAndOnAMonthsFirstDayTheMonth) {
    const struct {
        TLunarDateRec Lunar;
        const char* Expected;
    } cases[] = {
        {MakeLunarDate(2026, 11, 10, false), "10"},  {MakeLunarDate(2026, 11, 30, false), "30"},
        {MakeLunarDate(2026, 11, 1, false), "11월"}, {MakeLunarDate(2025, 6, 1, true), "윤6월"},
        {MakeLunarDate(2025, 6, 2, true), "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrayIconText(c.Lunar), c.Expected) << c.Expected;
}

// The family of the notices' examples: the mother's 70th birthday on 2026-12-18 (lunar
// 11.10), the grandfather's 11th 기일 held on its eve, 2026-12-24, a 기일 on lunar 1.30 of a
// year whose first month is short, and a birthday far off.
class TrayTipTest : public testing::Test {
protected:
    TrayTipTest() {
        Add(1, 30, "할머니 기일");
        Add(11, 17, "할아버지 제사", TAnniversaryKind::Memorial, 2015, true);
        Add(11, 10, "어머니 생신", TAnniversaryKind::Birthday, 1956);
        Add(3, 1, "동생 생일");
    }

    void Add(std::uint16_t AMonth, std::uint16_t ADay, const char* ASummary,
             TAnniversaryKind AKind = TAnniversaryKind::None, std::uint16_t AYear = 0,
             bool AEve = false) {
        auto data = std::make_unique<TSpecifiedData>("", AMonth, ADay, ASummary, false);
        data->SetKind(AKind);
        data->SetYear(AYear);
        data->SetEve(AEve);
        FList.AppendData(std::move(data));
    }

    TqzLunarDateConverter FConverter;
    TCalendarFacts FFacts = TCalendarFacts::LoadFiles(RORUV_HOLIDAY_FILE, std::nullopt);
    TSpecifiedDataList FList;
};

TEST_F(TrayTipTest, TheTipNamesTheLunarDateTheDaysTermOrHolidayAndTheNextThreeFamilyDays) {
    const struct {
        TSolarDateRec Today;
        const char* Title;
        Texts Lines;
    } cases[] = {
        {MakeSolarDate(2026, 12, 18),
         "음력 11월 10일 · 병오년 경자월 병인일",
         {"12월 18일 (금) 어머니 생신 (만 70세) 오늘",
          "12월 24일 (목) 할아버지 제사 (입제 · 11주기) D-6", "3월 7일 (일) 할머니 기일 D-79"}},
        // The term of the day; the eve of the 기일 comes before the birthday of next year.
        {MakeSolarDate(2026, 12, 22),
         "음력 11월 14일 · 병오년 경자월 경오일",
         {"동지", "12월 24일 (목) 할아버지 제사 (입제 · 11주기) D-2",
          "3월 7일 (일) 할머니 기일 D-75", "4월 7일 (수) 동생 생일 D-106"}},
        {MakeSolarDate(2027, 2, 7),
         "음력 1월 1일 · 정미년 임인월 정사일",
         {"설날", "3월 7일 (일) 할머니 기일 D-28", "4월 7일 (수) 동생 생일 D-59",
          "12월 7일 (화) 어머니 생신 (만 71세) D-303"}},
        // A leap month's first day; the days into the next solar year.
        {MakeSolarDate(2025, 7, 25),
         "음력 윤6월 1일 · 을사년 을미일",
         {"12월 29일 (월) 어머니 생신 (칠순 · 만 69세) D-157",
          "1월 4일 (일) 할아버지 제사 (입제 · 10주기) D-163", "3월 18일 (수) 할머니 기일 D-236"}},
    };
    for (const auto& c : cases) {
        const TTrayTip tip = TrayTip(c.Today, FFacts, FList, FConverter);
        EXPECT_EQ(tip.Title, c.Title);
        EXPECT_EQ(tip.Lines, c.Lines) << c.Title;
    }
}

TEST_F(TrayTipTest, AFileThatCannotBeReadIsNamedInsteadOfTheFamilyDays) {
    const std::string error = "기념일 파일을 읽을 수 없습니다.";
    const TTrayTip tip =
        TrayTip(MakeSolarDate(2026, 12, 22), FFacts, TSpecifiedDataList(), FConverter, error);
    EXPECT_EQ(tip.Lines, (Texts{"동지", error}));
    EXPECT_EQ(tip.Text(), "음력 11월 14일 · 병오년 경자월 경오일\n동지\n" + error);
}

TEST(NextNoticeMinuteTest, TheProgramLooksAgainAtTheNoticeTimeOrElseAtMidnight) {
    const TNoticeSettings settings; // 09:00
    TNoticeSettings none;
    none.Days = {};
    const struct {
        TNoticeSettings Settings;
        int Minute;
        int Expected;
    } cases[] = {
        {settings, 0, 9 * 60},
        {settings, 9 * 60 - 1, 9 * 60},
        {settings, 9 * 60, MinutesPerDay},
        {settings, MinutesPerDay - 1, MinutesPerDay},
        {none, 0, MinutesPerDay}, // no notices chosen: only the day changes
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextNoticeMinute(c.Settings, {MakeSolarDate(2026, 12, 18), c.Minute}), c.Expected)
            << c.Minute;
}

} // namespace

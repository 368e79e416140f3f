#include "generation/CalendarData.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

TEST(CalendarData, SetDataOverwritesEveryFieldAndStampsEachCall) {
    sys_seconds now = sys_days{2024y / 3 / 5} + 1h;
    TCalendarData data([&] { return now; });
    EXPECT_EQ(data.Summary(), "");
    EXPECT_EQ(data.Created(), system_clock::time_point{});

    TCalendarData& self =
        data.SetData(MakeSolarDate(2017, 1, 28), MakeLunarDate(2017, 1, 1, false), "a", "b");
    EXPECT_EQ(&self, &data);
    EXPECT_EQ(data.Created(), now);

    now += 5s;
    data.SetData(MakeSolarDate(2017, 6, 24), MakeLunarDate(2017, 5, 1, true), "c", "");
    EXPECT_EQ(data.Solar(), MakeSolarDate(2017, 6, 24));
    EXPECT_EQ(data.Lunar(), MakeLunarDate(2017, 5, 1, true));
    EXPECT_EQ(data.Summary(), "c");
    EXPECT_EQ(data.Description(), "");
    EXPECT_EQ(data.Created(), now);
}

TEST(CalendarData, OriginStaysAsSetUntilSetAgain) {
    TCalendarData data;
    EXPECT_EQ(data.Origin(), ceoNone);
    data.SetAnniversaryOrigin("abc");
    data.SetData(MakeSolarDate(2017, 1, 28), MakeLunarDate(2017, 1, 1, false), "a", "");
    EXPECT_EQ(data.Origin(), ceoAnniversary);
    EXPECT_EQ(data.AnniversaryID(), "abc");
    data.SetLunarDayOrigin(lddt15);
    EXPECT_EQ(data.Origin(), ceoLunarDay);
    EXPECT_EQ(data.DisplayType(), lddt15);
    EXPECT_EQ(data.AnniversaryID(), "");
}

} // namespace

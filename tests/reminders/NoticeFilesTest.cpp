#include "reminders/GivenNoticesFile.h"
#include "reminders/NoticeSettings.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(NoticeSettingsTest, BadValuesGiveTheDefaultsEachNamedOnce) {
    TTempFolder folder("roruv-notice-settings");
    const std::string path = folder / "notices.ini";
    const TNoticeSettings defaults;
    const struct {
        const char* Text;
        TNoticeSettings Expected;
        std::vector<std::string> Named; // the key and the value each message names
    } cases[] = {
        {"Days=0,1,7\nTime=18:30\nHolidays=1\n", {{0, 1, 7}, 18 * 60 + 30, true}, {}},
        {"Days = 7, 0 ,7\r\nTime=9:05\r\nOther=x\r\n", {{0, 7}, 9 * 60 + 5, false}, {}},
        {"Days=\n", {{}, defaults.Minute, false}, {}}, // no notices at all
        {"", defaults, {}},
        {"Days=0,31\nTime=25:00\nHolidays=yes\n",
         defaults,
         {"Days 값 '0,31'", "Time 값 '25:00'", "Holidays 값 'yes'"}},
        {"Days=-1\nTime=9\n", defaults, {"Days 값 '-1'", "Time 값 '9'"}},
        {"Time=09:60\nHolidays=1\n", {defaults.Days, defaults.Minute, true}, {"Time 값 '09:60'"}},
    };
    for (const auto& c : cases) {
        WriteBytes(path, c.Text);
        const TLoadedNoticeSettings loaded = LoadNoticeSettings(path);
        EXPECT_EQ(loaded.Settings, c.Expected) << c.Text;
        ASSERT_EQ(loaded.Messages.size(), c.Named.size()) << c.Text;
        for (std::size_t i = 0; i < c.Named.size(); ++i)
            EXPECT_THAT(loaded.Messages[i],
                        testing::AllOf(testing::HasSubstr(path), testing::HasSubstr(c.Named[i]),
                                       testing::HasSubstr("기본값")));
    }
    EXPECT_THAT(LoadNoticeSettings(path).Messages[0], testing::HasSubstr("기본값 09:00"));

    const TLoadedNoticeSettings missing = LoadNoticeSettings(folder / "none.ini");
    EXPECT_EQ(missing.Settings, defaults);
    EXPECT_TRUE(missing.Messages.empty());
}

TEST(NoticeSettingsTest, SavedSettingsReadBackInTheFilesOwnLines) {
    TTempFolder folder("roruv-notice-settings");
    const std::string path = folder / "config/qzRoruvIradadodUzidudiro/notices.ini";
    const TNoticeSettings settings{{0, 1, 7}, 7 * 60 + 5, true};
    SaveNoticeSettings(path, settings);
    EXPECT_EQ(ReadBytes(path), "Days=0,1,7\nTime=07:05\nHolidays=1\n");
    const TLoadedNoticeSettings loaded = LoadNoticeSettings(path);
    EXPECT_EQ(loaded.Settings, settings);
    EXPECT_TRUE(loaded.Messages.empty());

    // What the file held beside the settings stays in it; a settings key in other letters' case
    // is the same key to the reader, and goes, so that it cannot stand for the value saved.
    WriteBytes(path, "# 우리 집\nDays = 0\nSound=bell\r\nTime=08:00\ndays=3\n[Extra]\nDays=5\n");
    SaveNoticeSettings(path, settings);
    EXPECT_EQ(ReadBytes(path), "Days=0,1,7\nTime=07:05\nHolidays=1\n# 우리 집\nSound=bell\r\n"
                               "[Extra]\nDays=5\n");
    EXPECT_EQ(LoadNoticeSettings(path).Settings, settings);
}

TEST(GivenNoticesFileTest, ANoticeGivenIsKeptSoThatNoOtherRunGivesItAgain) {
    TTempFolder folder("roruv-given-notices");
    const std::string path = folder / "state/qzRoruvIradadodUzidudiro/notices-given";
    const std::vector<TNoticeEvent> events = {
        {MakeSolarDate(2026, 12, 18), "어머니 생신 (만 70세)", "mother"}};
    const TNoticeMoment nine{MakeSolarDate(2026, 12, 18), 9 * 60};
    const TNoticeMoment before{MakeSolarDate(2026, 12, 18), 8 * 60};
    TNoticeSettings onTheDay;
    onTheDay.Days = {0};

    EXPECT_TRUE(GiveDueNotices(path, events, onTheDay, before).empty());
    const auto first = GiveDueNotices(path, events, onTheDay, nine);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].Text, "오늘은 어머니 생신 (만 70세)입니다.");
    EXPECT_EQ(ReadBytes(path), "2026-12-18\t0\tmother\n");
    EXPECT_TRUE(GiveDueNotices(path, events, onTheDay, nine).empty());

    struct stat status {};
    ASSERT_EQ(::stat(std::filesystem::path(path).parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // Only the file itself: no temporary or lock file left beside it.
    EXPECT_EQ(std::distance(
                  std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                  std::filesystem::directory_iterator()),
              1);
}

} // namespace

/*
 * Drives the notice settings dialog's logic through a fake view, with real files in a temporary
 * folder. Settings become the fields the view shows, and days that have no box are carried beside
 * them and merged back on saving. FormCreate reads the settings and fills the view, FormShow
 * reports what could not be read, and btnOkClick writes the settings file, then the autostart
 * entry, and ends the dialog only when both succeed.
 */
#include "ui/NoticeSettingsLogic.h"
#include "reminders/Autostart.h"

#include "FileBytes.h"
#include "TempFolder.h"
#include "WindowFakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using testing::HasSubstr;

// Stands in for the dialog. Tests edit Shown directly, as a user would change the boxes, and the
// logic reads it back through Fields.
class TFakeNoticeSettingsView : public fakes::TFakeMessages<INoticeSettingsView> {
public:
    TNoticeSettingsFields Fields() const override { return Shown; }
    void SetFields(const TNoticeSettingsFields& AFields) override { Shown = AFields; }
    void SetOtherDaysNote(const std::string& ANote) override { Note = ANote; }
    void EndDialog(bool AAccepted) override { Ended = AAccepted; }

    TNoticeSettingsFields Shown;
    std::string Note;
    // Empty while the dialog is open, true after 확인, false after cancelling.
    // EXPECT_FALSE(View.Ended) therefore means "still open", while a cancel is checked with
    // EXPECT_EQ against false.
    std::optional<bool> Ended;
};

// Each case goes to fields and back. With days {0, 5}, 0 sets the first box, 5 has none and goes
// to the others and the note, and the two together must give {0, 5} again.
TEST(NoticeSettingsLogic, TheBoxesShowTheFilesDaysAndGiveThemBackWithTheDaysNoBoxOffers) {
    const struct {
        TNoticeSettings Settings;
        std::array<bool, 4> Boxes; // 당일, 1일 전, 3일 전, 7일 전
        std::string Note;
    } cases[] = {
        {{}, {true, false, true, false}, ""},
        {{{0, 1, 3, 7}, 0, true}, {true, true, true, true}, ""},
        {{{}, 23 * 60 + 59, false}, {false, false, false, false}, ""},
        {{{0, 5}, 9 * 60, false},
         {true, false, false, false},
         "설정 파일에 적힌 5일 전 알림도 그대로 유지합니다."},
        {{{2, 7, 30}, 9 * 60, false},
         {false, false, false, true},
         "설정 파일에 적힌 2일 전, 30일 전 알림도 그대로 유지합니다."},
    };
    for (const auto& c : cases) {
        const TNoticeSettingsFields fields = FieldsOfSettings(c.Settings, true);
        EXPECT_EQ(fields.Days, c.Boxes);
        // Minutes since midnight: 23 * 60 + 59 is 1439, the last minute of the day.
        EXPECT_EQ(fields.Minute, c.Settings.Minute);
        EXPECT_EQ(fields.Holidays, c.Settings.Holidays);
        EXPECT_TRUE(fields.StartAtLogin);
        const TReminderDays others = DaysWithoutBox(c.Settings.Days);
        EXPECT_EQ(OtherDaysNote(others), c.Note);
        EXPECT_EQ(SettingsOfFields(fields, others), c.Settings);
    }
    // A box chosen beside a kept day: both, in order.
    TNoticeSettingsFields fields = FieldsOfSettings({{0, 5}, 9 * 60, false}, false);
    fields.Days = {false, true, false, true};
    EXPECT_EQ(SettingsOfFields(fields, {5}).Days, (TReminderDays{1, 5, 7}));
}

class NoticeSettingsDialog : public testing::Test {
protected:
    // Only paths are set here. A test that needs a folder or a file beforehand makes it itself.
    NoticeSettingsDialog()
        : Places{Temp / "config/qzRoruvIradadodUzidudiro/notices.ini",
                 Temp / "config/autostart/qzRoruvIradadodUzidudiro-tray.desktop",
                 Temp / "bin/qzRoruvIradadodUzidudiro"} {}

    // Declared before Places, whose initialiser uses it: members are initialised in the order they
    // are declared.
    TTempFolder Temp{"roruv-notice-dialog"};
    TNoticeSettingsPlaces Places;
    TFakeNoticeSettingsView View;
};

TEST_F(NoticeSettingsDialog, ABadSettingsFileShowsTheDefaultsAndSaysSoOnce) {
    std::filesystem::create_directories(std::filesystem::path(Places.SettingsPath).parent_path());
    // Days and Time are both unreadable while Holidays is fine, so the one notice has to name two
    // values.
    WriteBytes(Places.SettingsPath, "Days=0,31\nTime=25:00\nHolidays=1\n");
    TNoticeSettingsLogic Logic(View, Places);
    Logic.FormCreate();
    EXPECT_TRUE(View.Notices.empty()); // nothing said before the dialog shows
    EXPECT_EQ(View.Shown, FieldsOfSettings({{0, 3}, 9 * 60, true}, false));
    Logic.FormShow();
    Logic.FormShow();
    ASSERT_EQ(View.Notices.size(), 1u);
    EXPECT_THAT(View.Notices[0], testing::AllOf(HasSubstr("Days 값 '0,31'"),
                                                HasSubstr("Time 값 '25:00'"), HasSubstr("\r\n")));

    // 확인 untouched keeps what the dialog showed.
    Logic.btnOkClick();
    EXPECT_EQ(View.Ended, true);
    // All three keys are written out, with the defaults in place of the bad values: 9 * 60 minutes
    // becomes 09:00.
    EXPECT_EQ(ReadBytes(Places.SettingsPath), "Days=0,3\nTime=09:00\nHolidays=1\n");
    EXPECT_FALSE(HasAutostartEntry(Places.AutostartPath));
}

TEST_F(NoticeSettingsDialog, OkWritesTheFileAndTheAutostartEntryAndCancelChangesNothing) {
    std::filesystem::create_directories(std::filesystem::path(Places.SettingsPath).parent_path());
    WriteBytes(Places.SettingsPath, "Days=0,5\n");
    {
        // The block ends this logic's life before the next one is made, so the second can learn of
        // the changes only from the files.
        TNoticeSettingsLogic Logic(View, Places);
        Logic.FormCreate();
        EXPECT_EQ(View.Note, "설정 파일에 적힌 5일 전 알림도 그대로 유지합니다.");
        // The fields have no place for day 5. The logic keeps it from FormCreate on, so choosing
        // just the 7-day box saves Days=5,7.
        View.Shown = {{false, false, false, true}, 18 * 60 + 30, false, true};
        Logic.btnOkClick();
        EXPECT_EQ(View.Ended, true);
        EXPECT_TRUE(View.Notices.empty());
    }
    EXPECT_EQ(ReadBytes(Places.SettingsPath), "Days=5,7\nTime=18:30\nHolidays=0\n");
    ASSERT_TRUE(HasAutostartEntry(Places.AutostartPath));
    EXPECT_THAT(ReadBytes(Places.AutostartPath), HasSubstr(Places.Program + " --tray\n"));

    // Cancelled: the box cleared and a day chosen leave both files as they are.
    const std::string entry = ReadBytes(Places.AutostartPath);
    TNoticeSettingsLogic Logic(View, Places);
    Logic.FormCreate();
    // Nothing in the settings file holds this box; it is ticked because the autostart entry
    // exists.
    EXPECT_TRUE(View.Shown.StartAtLogin);
    View.Shown.StartAtLogin = false;
    View.Shown.Days[0] = true;
    Logic.btnCancelClick();
    EXPECT_EQ(View.Ended, false);
    EXPECT_EQ(ReadBytes(Places.SettingsPath), "Days=5,7\nTime=18:30\nHolidays=0\n");
    EXPECT_EQ(ReadBytes(Places.AutostartPath), entry);

    // The box cleared and 확인: the entry goes.
    Logic.btnOkClick();
    // The view still holds the edits made before the cancel, so this saves the cleared box and day
    // 0 along with 5 and 7.
    EXPECT_FALSE(HasAutostartEntry(Places.AutostartPath));
    EXPECT_EQ(ReadBytes(Places.SettingsPath), "Days=0,5,7\nTime=18:30\nHolidays=0\n");
}

// The settings file is saved before the autostart entry, so each obstacle stops a different step
// and brings its own message.
TEST_F(NoticeSettingsDialog, AFailureToSaveSaysWhyAndKeepsTheDialogOpen) {
    // A file where a folder should be stands in the way of each of the two.
    WriteBytes(Temp / "config", "");
    TNoticeSettingsLogic Logic(View, Places);
    Logic.FormCreate();
    View.Shown.StartAtLogin = true;
    Logic.btnOkClick();
    EXPECT_FALSE(View.Ended);
    // One notice, not two: once the settings cannot be saved, the entry is not attempted.
    ASSERT_EQ(View.Notices.size(), 1u);
    EXPECT_THAT(View.Notices[0], HasSubstr("알림 설정 저장 중 오류가 발생했습니다.\r\n"));
    EXPECT_THAT(View.Notices[0], HasSubstr(Places.SettingsPath));

    std::filesystem::remove(Temp / "config");
    std::filesystem::create_directories(Temp / "config");
    // Now the settings can be written, but the entry's folder cannot be made because a file has
    // its name.
    WriteBytes(Temp / "config/autostart", "");
    Logic.btnOkClick();
    EXPECT_FALSE(View.Ended);
    ASSERT_EQ(View.Notices.size(), 2u);
    EXPECT_THAT(
        View.Notices[1],
        HasSubstr("알림 설정은 저장했지만 로그인할 때 시작을 바꾸는 중 오류가 발생했습니다."));
    // The saved settings are not rolled back when the entry fails.
    EXPECT_TRUE(std::filesystem::exists(Places.SettingsPath));

    // Once the way is free, 확인 again makes the entry.
    std::filesystem::remove(Temp / "config/autostart");
    Logic.btnOkClick();
    EXPECT_EQ(View.Ended, true);
    EXPECT_TRUE(HasAutostartEntry(Places.AutostartPath));
}

} // namespace

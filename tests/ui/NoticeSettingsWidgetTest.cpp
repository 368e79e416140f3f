/*
 * Drives the notice settings dialog through its real widgets and checks what reaches notices.ini
 * and the desktop's autostart entry. The fixture points XDG_CONFIG_HOME into the temporary folder
 * before a test body runs, so the dialog works on files the test wrote there. The first test opens
 * the dialog twice from the main window, saving and then cancelling, and its second half builds on
 * the files the first half left. The second test shows the dialog on its own over a settings file
 * with an impossible time.
 */
#include "reminders/Autostart.h"
#include "ui/NoticeSettingsForm.h"

#include "EnvironmentVariable.h"
#include "FileBytes.h"
#include "WidgetSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include <filesystem>

namespace {

class NoticeSettingsWidget : public TWindowTest {
protected:
    NoticeSettingsWidget() : TWindowTest("roruv-notice-widget") {
        std::filesystem::create_directories(Temp / "config/qzRoruvIradadodUzidudiro");
    }

    std::string SettingsPath() const {
        return Temp / "config/qzRoruvIradadodUzidudiro/notices.ini";
    }
    std::string EntryPath() const {
        return Temp / "config/autostart/qzRoruvIradadodUzidudiro-tray.desktop";
    }

    // Set once the base class has made Temp and before the constructor body runs, and held as long
    // as the test object.
    TEnvironmentVariable Config{"XDG_CONFIG_HOME", Temp / "config"};
};

// The dialog as the anniversary page's button opens it: the boxes, the time and the two
// choices changed by hand and kept by 확인; changed again and dropped by 취소.
TEST_F(NoticeSettingsWidget, OkKeepsWhatWasChosenAndCancelDropsIt) {
    // Day 5 has no box of its own: it shows up through lblOtherDays and has to survive a save that
    // changes the boxes.
    WriteBytes(SettingsPath(), "Days=0,5\nTime=09:00\nHolidays=0\n");
    TfrmMain& Window = OpenWindow();
    QPushButton* Open = Find<QPushButton>(Window, "btnNoticeSettings");
    ASSERT_TRUE(Open);

    WithModals([&] { Open->click(); }, {[&](QWidget& AModal) {
                   auto* Dialog = qobject_cast<TfrmNoticeSettings*>(&AModal);
                   ASSERT_TRUE(Dialog);
                   EXPECT_EQ(Dialog->windowTitle(), QString::fromUtf8("알림 설정"));
                   EXPECT_TRUE(Find<QCheckBox>(*Dialog, "chkNotice0")->isChecked());
                   EXPECT_FALSE(Find<QCheckBox>(*Dialog, "chkNotice3")->isChecked());
                   EXPECT_FALSE(Find<QCheckBox>(*Dialog, "chkStartAtLogin")->isChecked());
                   EXPECT_TRUE(Find<QLabel>(*Dialog, "lblOtherDays")->isVisible());
                   Find<QCheckBox>(*Dialog, "chkNotice0")->click();
                   Find<QCheckBox>(*Dialog, "chkNotice7")->click();
                   auto* Time = Find<QTimeEdit>(*Dialog, "edtTime");
                   Time->setFocus();
                   // Digits typed into a selected section replace just that section, so 09:00
                   // becomes 18:00 and then 18:30.
                   Time->setSelectedSection(QDateTimeEdit::HourSection);
                   QTest::keyClicks(Time, "18");
                   Time->setSelectedSection(QDateTimeEdit::MinuteSection);
                   QTest::keyClicks(Time, "30");
                   Find<QCheckBox>(*Dialog, "chkHolidays")->click();
                   Find<QCheckBox>(*Dialog, "chkStartAtLogin")->click();
                   Find<QPushButton>(*Dialog, "btnOk")->click();
                   EXPECT_FALSE(Dialog->isVisible());
               }});
    // 0 was unticked and 7 ticked while 5 came through untouched, so 0,5 turns into 5,7.
    EXPECT_EQ(ReadBytes(SettingsPath()), "Days=5,7\nTime=18:30\nHolidays=1\n");
    ASSERT_TRUE(std::filesystem::exists(EntryPath()));
    const std::string Entry = ReadBytes(EntryPath());
    EXPECT_NE(Entry.find(" --tray\n"), std::string::npos) << Entry;

    WithModals([&] { Open->click(); }, {[&](QWidget& AModal) {
                   EXPECT_TRUE(Find<QCheckBox>(AModal, "chkNotice7")->isChecked());
                   EXPECT_TRUE(Find<QCheckBox>(AModal, "chkStartAtLogin")->isChecked());
                   EXPECT_EQ(Find<QTimeEdit>(AModal, "edtTime")->time(), QTime(18, 30));
                   // The login box belongs to the autostart entry and chkNotice1 to the settings
                   // file, so the comparisons after 취소 cover both.
                   Find<QCheckBox>(AModal, "chkStartAtLogin")->click();
                   Find<QCheckBox>(AModal, "chkNotice1")->click();
                   Find<QPushButton>(AModal, "btnCancel")->click();
               }});
    EXPECT_EQ(ReadBytes(SettingsPath()), "Days=5,7\nTime=18:30\nHolidays=1\n");
    EXPECT_EQ(ReadBytes(EntryPath()), Entry);
}

TEST_F(NoticeSettingsWidget, ABadSettingsFileIsNamedWhenTheDialogOpens) {
    WriteBytes(SettingsPath(), "Time=25:00\n");
    TfrmNoticeSettings Dialog;
    QString Text;
    // The notice comes up from within show(), so its handler has to be in place around that call.
    WithModals([&] { Dialog.show(); }, {Press(QMessageBox::Ok, &Text)});
    EXPECT_TRUE(Text.contains(QString::fromUtf8("Time 값 '25:00'"))) << Text.toStdString();
    // Hour 25 is refused, and the dialog falls back to 09:00 with no other days.
    EXPECT_EQ(Find<QTimeEdit>(Dialog, "edtTime")->time(), QTime(9, 0));
    EXPECT_FALSE(Find<QLabel>(Dialog, "lblOtherDays")->isVisible());
}

} // namespace

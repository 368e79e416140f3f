#pragma once

#include "generation/ReminderDays.h"
#include "reminders/NoticeSettings.h"
#include "ui/NoticeSettingsView.h"

#include <string>
#include <vector>

// What the "알림 설정" dialog works on: the settings file, the autostart entry and the program
// that entry starts. The real ones unless a test gives its own.
struct TNoticeSettingsPlaces {
    std::string SettingsPath;  // NoticeSettingsPath()
    std::string AutostartPath; // AutostartPath()
    std::string Program;       // the running program, which the entry starts in the tray
};
TNoticeSettingsPlaces UserNoticeSettingsPlaces();

// The boxes and the time for the settings, with the autostart entry there or not; and the
// settings the fields make, keeping AOtherDays (the file's days that no box offers).
TNoticeSettingsFields FieldsOfSettings(const TNoticeSettings& ASettings, bool AStartAtLogin);
TNoticeSettings SettingsOfFields(const TNoticeSettingsFields& AFields,
                                 const TReminderDays& AOtherDays);
// The days of ADays that no box offers (a hand edit of the file may put any of 0 to 30).
TReminderDays DaysWithoutBox(const TReminderDays& ADays);
// The line that says those days are kept: "설정 파일에 적힌 5일 전 알림도 그대로 유지합니다.";
// empty for none.
std::string OtherDaysNote(const TReminderDays& AOtherDays);

// The behaviour behind the dialog: it shows the settings as the file has them (with what in
// the file could not be read, said once), and 확인 writes the file and makes the autostart
// entry follow the box. 취소 changes nothing.
class TNoticeSettingsLogic {
public:
    TNoticeSettingsLogic(INoticeSettingsView& AView, TNoticeSettingsPlaces APlaces);

    // Reads the file and the entry into the fields.
    void FormCreate();
    // Says once what in the file could not be read.
    void FormShow();
    // Saves and ends the dialog; on a failure says why and stays open, so that nothing chosen
    // is lost.
    void btnOkClick();
    void btnCancelClick();

private:
    INoticeSettingsView& FView;
    TNoticeSettingsPlaces FPlaces;
    TReminderDays FOtherDays;
    std::vector<std::string> FLoadMessages;
    bool FStartsAtLogin = false; // whether the entry is there, as last seen or made
};

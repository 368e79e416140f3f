/*
 * Translates between the stored notice settings and the dialog's boxes, and saves them along with
 * the autostart entry. FormCreate has to run before the other handlers: it fills the fields and
 * remembers the days without a box and whether the entry exists, and btnOkClick relies on both.
 * FormShow reports what loading complained about, and btnOkClick ends the dialog only when both
 * writes went through.
 */
#include "ui/NoticeSettingsLogic.h"

#include "reminders/Autostart.h"

#include <algorithm>
#include <exception>
#include <fmt/format.h>
#include <fmt/ranges.h>

namespace {

bool HasBox(std::uint16_t ADay) {
    return std::find(NoticeDayChoices.begin(), NoticeDayChoices.end(), ADay) !=
           NoticeDayChoices.end();
}

} // namespace

TNoticeSettingsPlaces UserNoticeSettingsPlaces() {
    return {NoticeSettingsPath(), AutostartPath(), RunningProgram()};
}

// Days that have no box are lost in the fields, which is why FormCreate keeps them apart in
// FOtherDays.
TNoticeSettingsFields FieldsOfSettings(const TNoticeSettings& ASettings, bool AStartAtLogin) {
    TNoticeSettingsFields fields;
    for (std::size_t i = 0; i < NoticeDayChoices.size(); ++i)
        fields.Days[i] = std::find(ASettings.Days.begin(), ASettings.Days.end(),
                                   NoticeDayChoices[i]) != ASettings.Days.end();
    fields.Minute = ASettings.Minute;
    fields.Holidays = ASettings.Holidays;
    fields.StartAtLogin = AStartAtLogin;
    return fields;
}

TNoticeSettings SettingsOfFields(const TNoticeSettingsFields& AFields,
                                 const TReminderDays& AOtherDays) {
    TNoticeSettings settings;
    // Filtering again keeps a day that has a box from coming in through AOtherDays, where it would
    // double a ticked box or override a cleared one.
    settings.Days = DaysWithoutBox(AOtherDays);
    for (std::size_t i = 0; i < NoticeDayChoices.size(); ++i)
        if (AFields.Days[i])
            settings.Days.push_back(NoticeDayChoices[i]);
    // The ticked days were appended after the others: 5 from the file with 0 and 7 ticked gives 5,
    // 0, 7, sorted here to 0, 5, 7.
    std::sort(settings.Days.begin(), settings.Days.end());
    settings.Minute = AFields.Minute;
    settings.Holidays = AFields.Holidays;
    return settings;
}

TReminderDays DaysWithoutBox(const TReminderDays& ADays) {
    TReminderDays others;
    std::copy_if(ADays.begin(), ADays.end(), std::back_inserter(others),
                 [](std::uint16_t ADay) { return !HasBox(ADay); });
    return others;
}

std::string OtherDaysNote(const TReminderDays& AOtherDays) {
    if (AOtherDays.empty())
        return {};
    std::vector<std::string> days;
    for (const std::uint16_t day : AOtherDays)
        days.push_back(fmt::format("{0}일 전", day));
    return fmt::format("설정 파일에 적힌 {0} 알림도 그대로 유지합니다.", fmt::join(days, ", "));
}

TNoticeSettingsLogic::TNoticeSettingsLogic(INoticeSettingsView& AView,
                                           TNoticeSettingsPlaces APlaces)
    : FView(AView), FPlaces(std::move(APlaces)) {}

void TNoticeSettingsLogic::FormCreate() {
    TLoadedNoticeSettings loaded = LoadNoticeSettings(FPlaces.SettingsPath);
    FStartsAtLogin = HasAutostartEntry(FPlaces.AutostartPath);
    FOtherDays = DaysWithoutBox(loaded.Settings.Days);
    FView.SetFields(FieldsOfSettings(loaded.Settings, FStartsAtLogin));
    FView.SetOtherDaysNote(OtherDaysNote(FOtherDays));
    FLoadMessages = std::move(loaded.Messages);
}

void TNoticeSettingsLogic::FormShow() {
    if (!FLoadMessages.empty())
        FView.ShowNotice(fmt::format("{0}", fmt::join(FLoadMessages, "\r\n")));
    // Emptied so that a second FormShow says nothing.
    FLoadMessages.clear();
}

void TNoticeSettingsLogic::btnOkClick() {
    const TNoticeSettingsFields fields = FView.Fields();
    try {
        // The file comes first; if it cannot be written, the autostart entry has not been touched
        // yet.
        SaveNoticeSettings(FPlaces.SettingsPath, SettingsOfFields(fields, FOtherDays));
    } catch (const std::exception& E) {
        FView.ShowNotice(std::string("알림 설정 저장 중 오류가 발생했습니다.\r\n") + E.what());
        return;
    }
    // The entry is written or removed only when the box changed, so that an entry the user
    // adjusted by hand (or turned off in the desktop's own list) stays as it is.
    if (fields.StartAtLogin != FStartsAtLogin) {
        try {
            if (fields.StartAtLogin)
                WriteAutostartEntry(FPlaces.AutostartPath, FPlaces.Program);
            else
                RemoveAutostartEntry(FPlaces.AutostartPath);
            // Updated only once the write or removal has returned without throwing, so that after
            // a failure the next 확인 still sees a difference and tries again.
            FStartsAtLogin = fields.StartAtLogin;
        } catch (const std::exception& E) {
            FView.ShowNotice(
                std::string("알림 설정은 저장했지만 로그인할 때 시작을 바꾸는 중 오류가 "
                            "발생했습니다.\r\n") +
                E.what());
            return;
        }
    }
    FView.EndDialog(true);
}

void TNoticeSettingsLogic::btnCancelClick() {
    FView.EndDialog(false);
}

#pragma once

#include "ui/FormView.h"

#include <array>
#include <cstdint>
#include <string>

// The days before an anniversary that the dialog offers, in the order of its boxes: 당일,
// 1일 전, 3일 전, 7일 전.
inline constexpr std::array<std::uint16_t, 4> NoticeDayChoices{0, 1, 3, 7};

// The dialog's controls: a box for each of NoticeDayChoices, the time of day in minutes after
// midnight, "공휴일(설날, 추석)도 알림" and "로그인할 때 시작".
struct TNoticeSettingsFields {
    std::array<bool, NoticeDayChoices.size()> Days{};
    int Minute = 0;
    bool Holidays = false;
    bool StartAtLogin = false;

    friend bool operator==(const TNoticeSettingsFields&, const TNoticeSettingsFields&) = default;
};

// The "알림 설정" dialog as its logic sees it.
class INoticeSettingsView : public IMessageView {
public:
    virtual TNoticeSettingsFields Fields() const = 0;
    virtual void SetFields(const TNoticeSettingsFields& AFields) = 0;
    // The line under the boxes about days that the file holds and the boxes do not offer;
    // empty for none.
    virtual void SetOtherDaysNote(const std::string& ANote) = 0;
    // Ends the modal dialog, accepted (확인) or not.
    virtual void EndDialog(bool AAccepted) = 0;
};

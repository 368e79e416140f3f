#include "ui/SpecifiedFormLogic.h"

#include "anniversaries/SpecifiedData.h"
#include "ui/EditInput.h"
#include "ui/MainFormView.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// The day value that stands for the last day of a month, and how the day field shows it.

bool IsBlankOrControl(char AChar) {
    return static_cast<unsigned char>(AChar) <= ' ';
}

} // namespace

TSpecifiedFormLogic::TSpecifiedFormLogic(ISpecifiedFormView& AView, TSpecifiedData* AData)
    : FView(AView), FData(AData) {}

TSpecifiedFormLogic::~TSpecifiedFormLogic() = default;

std::unique_ptr<TSpecifiedData> TSpecifiedFormLogic::TakeNewData() {
    return std::move(FNewData);
}

void TSpecifiedFormLogic::FormShow() {
    if (!FData) {
        FView.SetEnabled(TSpecifiedControl::btnDelete, false);
        return;
    }
    FView.SetText(TSpecifiedControl::edtLunarMonth, fmt::format("{0:02}", FData->Month()));
    FView.SetText(TSpecifiedControl::edtLunarDay, FData->DayStr());
    if (FData->Day() == LastDayOfMonth) {
        FView.SetChecked(TSpecifiedControl::chkLunarLastDay, true);
        chkLunarLastDayClick();
    } else {
        FView.SetChecked(TSpecifiedControl::chkLunarLastDay, false);
    }
    FView.SetText(TSpecifiedControl::edtSummary, FData->Summary());
}

bool TSpecifiedFormLogic::RequireText(TSpecifiedControl AEdit, const std::string& AName) {
    const std::string Text = FView.Text(AEdit);
    if (std::all_of(Text.begin(), Text.end(), IsBlankOrControl)) {
        FView.ShowNotice(fmt::format("'{0}'을 입력하세요.", AName));
        FView.SetFocusTo(AEdit);
        return false;
    }
    return true;
}

void TSpecifiedFormLogic::btnSaveClick() {
    if (!RequireText(TSpecifiedControl::edtLunarMonth, "음력일자(월)") ||
        !RequireText(TSpecifiedControl::edtLunarDay, "음력일자(일)") ||
        !RequireText(TSpecifiedControl::edtSummary, "기념일내용"))
        return;

    // An anniversary must be a date that the calendar can hold: a month or day that the
    // converter would refuse later is refused here, where the user can still correct it.
    const std::string MonthText = FView.Text(TSpecifiedControl::edtLunarMonth);
    const std::optional<std::int32_t> MonthValue = ReadInteger(MonthText);
    if (!MonthValue || !IsAnniversaryMonth(*MonthValue)) {
        FView.ShowNotice(InvalidMonthMessage(MonthText));
        FView.SetFocusTo(TSpecifiedControl::edtLunarMonth);
        return;
    }
    const std::string DayText = FView.Text(TSpecifiedControl::edtLunarDay);
    const std::optional<std::int32_t> DayValue =
        DayText == LastDayText ? std::optional<std::int32_t>(LastDayOfMonth) : ReadInteger(DayText);
    if (!DayValue || !IsAnniversaryDay(*DayValue)) {
        FView.ShowNotice(InvalidDayMessage(DayText));
        FView.SetFocusTo(TSpecifiedControl::edtLunarDay);
        return;
    }
    const auto Month = static_cast<std::uint16_t>(*MonthValue);
    const auto Day = static_cast<std::uint16_t>(*DayValue);
    std::string Summary = FView.Text(TSpecifiedControl::edtSummary);

    if (FData) {
        FData->SetMonth(Month);
        FData->SetDay(Day);
        FData->SetSummary(std::move(Summary));
        FView.EndDialog(mrSpecifiedUpdate);
    } else {
        FNewData = std::make_unique<TSpecifiedData>(std::string(), Month, Day, std::move(Summary));
        FData = FNewData.get();
        FView.EndDialog(mrSpecifiedAppend);
    }
}

void TSpecifiedFormLogic::btnCancelClick() {
    if (!FData) {
        FView.EndDialog(mrSpecifiedCancel);
        return;
    }
    const bool Unchanged =
        ReadIntegerOr(FView.Text(TSpecifiedControl::edtLunarMonth), 0) == FData->Month() &&
        ReadIntegerOr(FView.Text(TSpecifiedControl::edtLunarDay), LastDayOfMonth) == FData->Day() &&
        FView.Text(TSpecifiedControl::edtSummary) == FData->Summary();
    if (!Unchanged &&
        FView.AskQuestion("변경된 내용이 있습니다.\r\n그래도 취소하시겠습니까?") == TAnswer::No)
        return;
    FView.EndDialog(mrSpecifiedCancel);
}

void TSpecifiedFormLogic::btnDeleteClick() {
    if (!FData)
        return;
    if (FView.AskQuestion(fmt::format("기념일 '{0}({1}월 {2}일)'을\r\n삭제하시겠습니까?",
                                      FData->Summary(), FData->Month(), FData->DayStr())) ==
        TAnswer::No)
        return;
    FView.EndDialog(mrSpecifiedDelete);
}

void TSpecifiedFormLogic::chkLunarLastDayClick() {
    const bool LastDayChecked = FView.Checked(TSpecifiedControl::chkLunarLastDay);
    FView.SetEnabled(TSpecifiedControl::edtLunarDay, !LastDayChecked);
    FView.SetText(TSpecifiedControl::edtLunarDay,
                  LastDayChecked ? std::string(LastDayText) : std::string());
}

void TSpecifiedFormLogic::edtLunarDayExit() {
    if (FView.Text(TSpecifiedControl::edtLunarDay) != "30")
        return;
    if (FView.AskQuestion(
            "30일이 없는 달은 표시되지 않을 수 있습니다.\r\n매달 말일로 처리하겠습니까??") ==
        TAnswer::Yes) {
        FView.SetChecked(TSpecifiedControl::chkLunarLastDay, true);
        chkLunarLastDayClick();
    }
}

void TSpecifiedFormLogic::edtSummaryKeyPress(char16_t& AKey) {
    if (AKey != 13)
        return;
    AKey = 0;
    btnSaveClick();
}

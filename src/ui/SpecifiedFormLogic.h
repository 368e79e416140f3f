#pragma once

#include "conversion/CalendarCommons.h"
#include "ui/SpecifiedFormView.h"

#include <memory>
#include <string>

class TSpecifiedData;

// The line under the day field while 30 is typed: day 30 is kept on the 29th in a short month.
inline constexpr const char* Day30Hint = "30일이 없는 해에는 그믐(29일)에 표시됩니다.";
// The line beside the year field: which lunar year the kind means ("태어난 해 (음력)"); empty
// for 기타, which takes no year.
std::string YearHint(TAnniversaryKind AKind);
// The anniversary's month as the questions name it: "4", or "윤4" for a leap month.
std::string SpecifiedMonthText(const TSpecifiedData& AData);

// The behaviour behind the anniversary dialog's handlers. The dialog edits the record it is
// given in place, or makes a new one when given none; it never owns a stored record.
class TSpecifiedFormLogic {
public:
    TSpecifiedFormLogic(ISpecifiedFormView& AView, TSpecifiedData* AData);
    ~TSpecifiedFormLogic();
    TSpecifiedFormLogic(const TSpecifiedFormLogic&) = delete;
    TSpecifiedFormLogic& operator=(const TSpecifiedFormLogic&) = delete;

    // The record being edited; after a save of a new anniversary, the new record.
    TSpecifiedData* Data() const { return FData; }
    // Hands over the new record made by a save, once; nullptr when there is none.
    std::unique_ptr<TSpecifiedData> TakeNewData();

    void FormShow();
    void btnSaveClick();
    void btnCancelClick();
    void btnDeleteClick();
    void chkLunarLastDayClick();
    // Shows or clears the line under the day field as the day's text changes.
    void edtLunarDayChange();
    // Enables the year and the boxes that apply to the kind chosen, and names its year.
    void cmbKindChange();
    // Enables the rites' box while the year typed is one a 기일 takes.
    void edtYearChange();
    // Enter (13) is consumed (AKey becomes 0) and saves as the save button does.
    void edtSummaryKeyPress(char16_t& AKey);

    // False, with a notice naming AName and the focus in AField, when AField holds nothing but
    // blanks and control characters.
    bool RequireText(TSpecifiedField AField, const std::string& AName);

private:
    ISpecifiedFormView& FView;
    TSpecifiedData* FData;
    std::unique_ptr<TSpecifiedData> FNewData;
};

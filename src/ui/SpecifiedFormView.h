#pragma once

#include "anniversaries/SpecifiedData.h"
#include "ui/FormView.h"

#include <memory>
#include <string>

class TSpecifiedData;

// The modal results of the anniversary dialog that mean something to the main window.
enum TSpecifiedModalResult : int {
    mrSpecifiedAppend = 20, // Data refers to a new record to be stored
    mrSpecifiedUpdate = 21, // Data has been changed in place and is to be stored
    mrSpecifiedDelete = 22, // Data is to be deleted
    mrSpecifiedCancel = 23, // the cancel button: nothing to do
};

// How the anniversary dialog ended. A new record made by the dialog comes back in NewData,
// owned by whoever holds this result until it is handed to the store.
struct TSpecifiedFormResult {
    int ModalResult = 0;
    TSpecifiedData* Data = nullptr;
    std::unique_ptr<TSpecifiedData> NewData;
};

// The three texts of the dialog, as typed, and the leap-month box beside the month; then what
// the dialog says of the person: the kind chosen (None for 기타), the year as typed and the
// boxes "전날 저녁에 지냄 (입제)", "칠순부터 만 나이로 셈" and "49재·백일 일정".
struct TSpecifiedFields {
    std::string Month;
    std::string Day;
    std::string Summary;
    bool IsLeapMonth = false;
    TAnniversaryKind Kind = TAnniversaryKind::None;
    std::string Year{};
    bool IsEve = false;
    bool IsManAge = false;
    bool IsRites = false;

    friend bool operator==(const TSpecifiedFields&, const TSpecifiedFields&) = default;
};

// The field that the user is sent back to when its text is missing or wrong.
enum class TSpecifiedField { Month, Day, Summary, Year };

// The anniversary dialog as its logic sees it.
class ISpecifiedFormView : public IMessageView {
public:
    virtual TSpecifiedFields Fields() const = 0;
    virtual void SetFields(const TSpecifiedFields& AFields) = 0;
    virtual void SetDay(const std::string& ADay) = 0;
    // The "last day of the month" box; setting it runs no handler.
    virtual bool LastDayChecked() const = 0;
    virtual void SetLastDayChecked(bool AChecked) = 0;
    // Whether the day can be typed (not while the last day is chosen).
    virtual void SetDayEditable(bool AEditable) = 0;
    // The line under the day field; empty for none.
    virtual void SetDayHint(const std::string& AHint) = 0;
    // Which of the year and the three boxes apply to the kind chosen and the year typed; a box
    // that does not apply is cleared, and a year that does not apply is not read.
    virtual void SetPersonFieldsEnabled(bool AYear, bool AEve, bool AManAge, bool ARites) = 0;
    // The line beside the year that says which year the kind means; empty for none.
    virtual void SetYearHint(const std::string& AHint) = 0;
    // Whether there is a stored anniversary to delete.
    virtual void SetDeleteAllowed(bool AAllowed) = 0;
    virtual void FocusField(TSpecifiedField AField) = 0;
    // Ends the modal dialog with AModalResult.
    virtual void EndDialog(int AModalResult) = 0;
};

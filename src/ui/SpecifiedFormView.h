#pragma once

#include "ui/FormView.h"

#include <string>

// The controls of the anniversary dialog that its logic reads, writes or focuses.
enum class TSpecifiedControl { edtLunarMonth, edtLunarDay, edtSummary, chkLunarLastDay, btnDelete };

// The anniversary dialog as its logic sees it.
class ISpecifiedFormView : public IMessageView {
public:
    virtual std::string Text(TSpecifiedControl AControl) const = 0;
    virtual void SetText(TSpecifiedControl AControl, const std::string& AText) = 0;
    virtual bool Checked(TSpecifiedControl AControl) const = 0;
    // Sets the check state as a program does: no click handler runs.
    virtual void SetChecked(TSpecifiedControl AControl, bool AChecked) = 0;
    virtual void SetEnabled(TSpecifiedControl AControl, bool AEnabled) = 0;
    virtual void SetFocusTo(TSpecifiedControl AControl) = 0;
    // Ends the modal dialog with AModalResult.
    virtual void EndDialog(int AModalResult) = 0;
};

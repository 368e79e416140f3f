#pragma once

#include "ui/FormView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TSpecifiedData;

// The controls of the main window that its logic reads, writes or focuses.
enum class TMainControl {
    edtLunarYear,
    edtLunarMonth,
    edtLunarDay,
    chkLunarLeap,
    edtSolarYear,
    edtSolarMonth,
    edtSolarDay,
    edtStartOfRange,
    edtEndOfRange,
    rdoLunarDisplayDaysKor,
    rdoLunarDisplayDays10,
    rdoLunarDisplayDays15,
    rdoLunarDisplayDays5,
    lblLunarDisplayDaysKor,
    lblLunarDisplayDays10,
    lblLunarDisplayDays15,
    lblLunarDisplayDays5,
    chkSpecifiedDispDate,
};

// One entry of the save dialog's filter list: the shown text and the file pattern.
struct TFileFilter {
    std::string Text;
    std::string Pattern;
};

// What the user confirmed in the save dialog: the path as typed (no extension added) and the
// index of the filter chosen in the list offered.
struct TSaveChoice {
    std::string Path;
    int FilterIndex = 0;
};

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

// The main window as its logic sees it.
class IMainFormView : public IMessageView {
public:
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& ACaption) = 0;
    virtual std::string Text(TMainControl AControl) const = 0;
    virtual void SetText(TMainControl AControl, const std::string& AText) = 0;
    virtual bool Checked(TMainControl AControl) const = 0;
    virtual void SetChecked(TMainControl AControl, bool AChecked) = 0;
    virtual void SetFocusTo(TMainControl AControl) = 0;

    // The folder of the program's executable, ending in a path separator.
    virtual std::string ProgramFolder() const = 0;
    // Runs the save dialog in AFolder offering AFileName; nullopt when the user cancels.
    virtual std::optional<TSaveChoice> ChooseSavePath(const std::string& AFolder,
                                                      const std::string& AFileName,
                                                      const std::vector<TFileFilter>& AFilters) = 0;

    // The anniversary list. It keeps its items sorted by caption on its own.
    virtual void ClearSpecifiedItems() = 0;
    virtual void AddSpecifiedItem(const std::string& ACaption, const std::string& ASummary,
                                  TSpecifiedData* AData) = 0;
    // The position of the first item whose data is AData, or -1.
    virtual int SpecifiedItemIndex(const TSpecifiedData* AData) const = 0;
    virtual void SetSpecifiedItem(int AIndex, const std::string& ACaption,
                                  const std::string& ASummary) = 0;
    virtual void RemoveSpecifiedItem(int AIndex) = 0;
    // The records of the selected items, in list order.
    virtual std::vector<TSpecifiedData*> SelectedSpecifiedData() const = 0;

    // Runs the anniversary dialog modally over the window, for ARecord or (nullptr) a new one.
    virtual TSpecifiedFormResult RunSpecifiedForm(TSpecifiedData* ARecord) = 0;
};

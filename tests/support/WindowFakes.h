#pragma once

// The two windows as their logic sees them, with no display: the fields hold what a test puts
// in, the anniversary list shows the controller's records sorted by caption, every notice and
// question is recorded, questions are answered from a script (Yes once it runs out), and the
// anniversary dialog either follows a test's script or runs its own logic over what the test
// "types" into it. What a handler raises can be recorded as the window's error box shows it.

#include "anniversaries/SpecifiedData.h"
#include "ui/MainFormLogic.h"
#include "ui/MainFormView.h"
#include "ui/SpecifiedFormLogic.h"
#include "ui/SpecifiedFormView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fakes {

// The notices and questions of one window, and the answers a test scripts for the questions.
template <class TView> class TFakeMessages : public TView {
public:
    void ShowNotice(const std::string& AText) override { Notices.push_back(AText); }
    TAnswer AskQuestion(const std::string& AText) override {
        Questions.push_back(AText);
        if (Answers.empty())
            return TAnswer::Yes;
        const TAnswer Answer = Answers.front();
        Answers.pop_front();
        return Answer;
    }

    // Runs a handler as the window's slot does: what it raises goes to the error box, which
    // shows its message like a notice.
    template <class THandler> void Guarded(THandler&& AHandler) {
        try {
            AHandler();
        } catch (const std::exception& E) {
            Notices.push_back(E.what());
        }
    }

    std::vector<std::string> Notices;
    std::vector<std::string> Questions;
    std::deque<TAnswer> Answers;
};

class TFakeSpecifiedView : public TFakeMessages<ISpecifiedFormView> {
public:
    TSpecifiedFields Fields() const override { return Typed; }
    void SetFields(const TSpecifiedFields& AFields) override { Typed = AFields; }
    void SetDay(const std::string& ADay) override { Typed.Day = ADay; }
    bool LastDayChecked() const override { return LastDay; }
    void SetLastDayChecked(bool AChecked) override { LastDay = AChecked; }
    void SetDayEditable(bool AEditable) override { DayEditable = AEditable; }
    void SetDayHint(const std::string& AHint) override { DayHint = AHint; }
    void SetDeleteAllowed(bool AAllowed) override { DeleteAllowed = AAllowed; }
    void SetPersonFieldsEnabled(bool AYear, bool AEve, bool AManAge, bool ARites) override {
        YearEnabled = AYear;
        EveEnabled = AEve;
        ManAgeEnabled = AManAge;
        RitesEnabled = ARites;
    }
    void SetYearHint(const std::string& AHint) override { YearHint = AHint; }
    void FocusField(TSpecifiedField AField) override { Focused = AField; }
    void EndDialog(int AModalResult) override { ModalResult = AModalResult; }

    void Type(const std::string& AMonth, const std::string& ADay, const std::string& ASummary) {
        Typed = {AMonth, ADay, ASummary};
    }

    TSpecifiedFields Typed;
    bool LastDay = false;
    bool DayEditable = true;
    std::string DayHint;
    bool DeleteAllowed = true;
    bool YearEnabled = true, EveEnabled = true, ManAgeEnabled = true, RitesEnabled = true;
    std::string YearHint;
    std::optional<TSpecifiedField> Focused;
    std::optional<int> ModalResult;
};

// What the user types into the anniversary dialog before pressing its save button.
struct TDialogInput {
    std::string Month, Day, Summary;
    bool Leap = false;
};

class TFakeMainView : public TFakeMessages<IMainFormView> {
public:
    // The text fields, for tests that go through them one by one.
    enum class TField {
        LunarYear,
        LunarMonth,
        LunarDay,
        SolarYear,
        SolarMonth,
        SolarDay,
        StartOfRange,
        EndOfRange
    };

    // One row of the anniversary list as it is shown.
    struct TItem {
        std::string Caption, NextDate, Summary;
        TSpecifiedData* Data;
        friend bool operator==(const TItem&, const TItem&) = default;
    };

    std::string Caption() const override { return WindowCaption; }
    void SetCaption(const std::string& ACaption) override { WindowCaption = ACaption; }
    TLunarDateFields LunarDate() const override { return Lunar; }
    void SetLunarDate(const TLunarDateFields& ADate) override { Lunar = ADate; }
    TSolarDateFields SolarDate() const override { return Solar; }
    void SetSolarDate(const TSolarDateFields& ADate) override { Solar = ADate; }
    TYearRangeFields YearRange() const override { return Range; }
    void SetYearRange(const TYearRangeFields& ARange) override { Range = ARange; }
    void FocusYearRangeStart() override { RangeStartFocused = true; }
    std::optional<TLunarDaysDisplayType> DisplayType() const override { return Display; }
    bool LunarWithTerms() const override { return WithTerms; }
    bool SpecifiedDispDate() const override { return DispDate; }
    TReminderDays SpecifiedReminders() const override { return Reminders; }

    bool ShowNoticeOfferingFolder(const std::string& AText) override {
        Notices.push_back(AText);
        return OpenFolderAnswer;
    }
    void OpenFolder(const std::string& AFolder) override { OpenedFolders.push_back(AFolder); }

    std::string ProgramFolder() const override { return Folder; }
    std::optional<std::string> DocumentsFolder() const override { return Documents; }
    std::optional<TSaveChoice> ChooseSavePath(const std::string& AFolder,
                                              const std::string& AFileName,
                                              const std::vector<TFileFilter>& AFilters) override {
        ++SaveDialogs;
        OfferedFolders.push_back(AFolder);
        OfferedFileNames.push_back(AFileName);
        OfferedFilters = AFilters;
        return SaveChoice;
    }
    std::optional<std::string> ChooseOpenPath(const std::string& AFolder,
                                              const std::vector<TFileFilter>&) override {
        OfferedFolders.push_back(AFolder);
        return OpenChoice;
    }

    void ShowSpecifiedList(const TSpecifiedDataList& AList,
                           TSpecifiedNextDates ANextDates) override {
        FList = &AList;
        FNextDates = std::move(ANextDates);
        Refresh();
    }
    void SpecifiedListChanging() override {
        EXPECT_FALSE(FChanging) << "a change of the list began inside another";
        FChanging = true;
    }
    void SpecifiedListChanged() override {
        EXPECT_TRUE(FChanging) << "a change of the list ended that never began";
        FChanging = false;
        Refresh();
    }
    std::vector<TSpecifiedData*> SelectedSpecifiedData() const override {
        std::vector<TSpecifiedData*> Selected;
        for (int Row : SelectedRows)
            if (Row >= 0 && Row < static_cast<int>(Items.size()))
                Selected.push_back(Items[Row].Data);
        return Selected;
    }

    // The test's script when it has one; otherwise, with DialogInput, the dialog's own logic:
    // it shows the record, the user types DialogInput over its fields and saves, and a failing
    // save shows the error box before the user closes the dialog.
    TSpecifiedFormResult RunSpecifiedForm(TSpecifiedData* ARecord) override {
        FormRecords.push_back(ARecord);
        if (FormScript)
            return FormScript(ARecord);
        if (!DialogInput)
            return {};
        TFakeSpecifiedView Dialog;
        TSpecifiedFormLogic Logic(Dialog, ARecord);
        Logic.FormShow();
        Dialog.LastDay = false;
        Dialog.Type(DialogInput->Month, DialogInput->Day, DialogInput->Summary);
        Dialog.Typed.IsLeapMonth = DialogInput->Leap;
        Dialog.Guarded([&] { Logic.btnSaveClick(); });
        Notices.insert(Notices.end(), Dialog.Notices.begin(), Dialog.Notices.end());
        TSpecifiedFormResult Result;
        Result.ModalResult = Dialog.ModalResult.value_or(mrSpecifiedCancel);
        Result.Data = Logic.Data();
        Result.NewData = Logic.TakeNewData();
        return Result;
    }

    // A new anniversary's dialog with its fields filled in: recorded, then run as above.
    TSpecifiedFormResult RunNewSpecifiedForm(const TSpecifiedFields& AFields) override {
        NewFormFields.push_back(AFields);
        return RunSpecifiedForm(nullptr);
    }

    std::string& Field(TField AField) {
        switch (AField) {
        case TField::LunarYear:
            return Lunar.Year;
        case TField::LunarMonth:
            return Lunar.Month;
        case TField::LunarDay:
            return Lunar.Day;
        case TField::SolarYear:
            return Solar.Year;
        case TField::SolarMonth:
            return Solar.Month;
        case TField::SolarDay:
            return Solar.Day;
        case TField::StartOfRange:
            return Range.Start;
        case TField::EndOfRange:
            break;
        }
        return Range.End;
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> Result;
        for (const TItem& Item : Items)
            Result.push_back(Item.Caption);
        return Result;
    }

    std::string WindowCaption = "qzRoruvIradadodUzidudiro :: riri vez";
    // The fields and boxes as the window has them at creation.
    TLunarDateFields Lunar{"1980", "12", "12", false};
    TSolarDateFields Solar{"1981", "1", "17"};
    TYearRangeFields Range;
    bool RangeStartFocused = false;
    std::optional<TLunarDaysDisplayType> Display = lddtKor;
    bool DispDate = true;
    bool WithTerms = false;
    TReminderDays Reminders;

    bool OpenFolderAnswer = false;
    std::vector<std::string> OpenedFolders;

    std::string Folder = "/";
    std::optional<std::string> Documents;
    std::optional<TSaveChoice> SaveChoice; // nullopt: the save dialog is cancelled
    std::optional<std::string> OpenChoice; // nullopt: the open dialog is cancelled
    int SaveDialogs = 0;
    std::vector<std::string> OfferedFolders;
    std::vector<std::string> OfferedFileNames;
    std::vector<TFileFilter> OfferedFilters;

    std::vector<TItem> Items;
    std::vector<int> SelectedRows; // positions in Items
    std::vector<TSpecifiedData*> FormRecords;
    std::vector<TSpecifiedFields> NewFormFields;
    std::function<TSpecifiedFormResult(TSpecifiedData*)> FormScript;
    std::optional<TDialogInput> DialogInput;

private:
    // The rows in lunar date order; equal dates keep the list's order.
    void Refresh() {
        Items.clear();
        if (!FList)
            return;
        for (int Index = 0; Index < FList->Count(); ++Index) {
            TSpecifiedData* Record = FList->Get(Index);
            Items.push_back(
                {TMainFormLogic::SpecifiedCaption(*Record),
                 TMainFormLogic::NextDateText(FNextDates ? FNextDates(*Record) : std::nullopt),
                 Record->Summary(), Record});
        }
        std::stable_sort(Items.begin(), Items.end(), [](const TItem& A, const TItem& B) {
            return TMainFormLogic::SpecifiedOrderKey(*A.Data) <
                   TMainFormLogic::SpecifiedOrderKey(*B.Data);
        });
    }

    const TSpecifiedDataList* FList = nullptr;
    TSpecifiedNextDates FNextDates;
    bool FChanging = false;
};

} // namespace fakes

#pragma once

// The two windows as their logic sees them, with no display: the fields hold what a test puts
// in, every notice is recorded, questions get the answer the test chose, and the anniversary
// dialog runs its own logic over the texts the test "types" into it. What a handler raises is
// recorded as the error box of the real window would show it.

#include "anniversaries/SpecifiedData.h"
#include "ui/MainFormLogic.h"
#include "ui/MainFormView.h"
#include "ui/SpecifiedFormLogic.h"
#include "ui/SpecifiedFormView.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace reliability {

// What the user types into the anniversary dialog before pressing its save button.
struct TDialogInput {
    std::string Month, Day, Summary;
};

class TFakeSpecifiedView : public ISpecifiedFormView {
public:
    explicit TFakeSpecifiedView(std::vector<std::string>& ANotices) : FNotices(ANotices) {}

    std::string Text(TSpecifiedControl AControl) const override {
        const auto found = Texts.find(AControl);
        return found == Texts.end() ? std::string() : found->second;
    }
    void SetText(TSpecifiedControl AControl, const std::string& AText) override {
        Texts[AControl] = AText;
    }
    bool Checked(TSpecifiedControl AControl) const override {
        const auto found = Checks.find(AControl);
        return found != Checks.end() && found->second;
    }
    void SetChecked(TSpecifiedControl AControl, bool AChecked) override {
        Checks[AControl] = AChecked;
    }
    void SetEnabled(TSpecifiedControl, bool) override {}
    void SetFocusTo(TSpecifiedControl) override {}
    void EndDialog(int AModalResult) override { ModalResult = AModalResult; }
    void ShowNotice(const std::string& AText) override { FNotices.push_back(AText); }
    TAnswer AskQuestion(const std::string&) override { return TAnswer::Yes; }

    std::map<TSpecifiedControl, std::string> Texts;
    std::map<TSpecifiedControl, bool> Checks;
    std::optional<int> ModalResult;

private:
    std::vector<std::string>& FNotices;
};

class TFakeMainView : public IMainFormView {
public:
    std::string Caption() const override { return FCaption; }
    void SetCaption(const std::string& ACaption) override { FCaption = ACaption; }
    std::string Text(TMainControl AControl) const override {
        const auto found = Texts.find(AControl);
        return found == Texts.end() ? std::string() : found->second;
    }
    void SetText(TMainControl AControl, const std::string& AText) override {
        Texts[AControl] = AText;
    }
    bool Checked(TMainControl AControl) const override {
        const auto found = Checks.find(AControl);
        return found != Checks.end() && found->second;
    }
    void SetChecked(TMainControl AControl, bool AChecked) override { Checks[AControl] = AChecked; }
    void SetFocusTo(TMainControl) override {}
    std::string ProgramFolder() const override { return "/"; }
    std::optional<TSaveChoice> ChooseSavePath(const std::string&, const std::string&,
                                              const std::vector<TFileFilter>&) override {
        ++SaveDialogs;
        return TSaveChoice{SavePath, 0};
    }

    void ClearSpecifiedItems() override { Items.clear(); }
    void AddSpecifiedItem(const std::string& ACaption, const std::string& ASummary,
                          TSpecifiedData* AData) override {
        Items.push_back({ACaption, ASummary, AData});
    }
    int SpecifiedItemIndex(const TSpecifiedData* AData) const override {
        for (std::size_t i = 0; i < Items.size(); ++i)
            if (Items[i].Data == AData)
                return static_cast<int>(i);
        return -1;
    }
    void SetSpecifiedItem(int AIndex, const std::string& ACaption,
                          const std::string& ASummary) override {
        Items[AIndex].Caption = ACaption;
        Items[AIndex].Summary = ASummary;
    }
    void RemoveSpecifiedItem(int AIndex) override { Items.erase(Items.begin() + AIndex); }
    std::vector<TSpecifiedData*> SelectedSpecifiedData() const override {
        if (Items.empty())
            return {};
        return {Items.front().Data};
    }

    // The dialog shows the record, the user types DialogInput over its fields and saves; a
    // failing save shows the error box and the user then closes the dialog.
    TSpecifiedFormResult RunSpecifiedForm(TSpecifiedData* ARecord) override {
        TFakeSpecifiedView view(Notices);
        TSpecifiedFormLogic logic(view, ARecord);
        logic.FormShow();
        view.Checks[TSpecifiedControl::chkLunarLastDay] = false;
        view.Texts[TSpecifiedControl::edtLunarMonth] = DialogInput.Month;
        view.Texts[TSpecifiedControl::edtLunarDay] = DialogInput.Day;
        view.Texts[TSpecifiedControl::edtSummary] = DialogInput.Summary;
        Guarded([&] { logic.btnSaveClick(); });
        TSpecifiedFormResult result;
        result.ModalResult = view.ModalResult.value_or(mrSpecifiedCancel);
        result.Data = logic.Data();
        result.NewData = logic.TakeNewData();
        return result;
    }

    void ShowNotice(const std::string& AText) override { Notices.push_back(AText); }
    TAnswer AskQuestion(const std::string&) override { return TAnswer::Yes; }

    // Runs a handler as the window's slot does: what it raises goes to the error box.
    template <class THandler> void Guarded(THandler&& AHandler) {
        try {
            AHandler();
        } catch (const std::exception& e) {
            Notices.push_back(e.what());
        }
    }

    struct TItem {
        std::string Caption, Summary;
        TSpecifiedData* Data;
        friend bool operator==(const TItem&, const TItem&) = default;
    };

    std::map<TMainControl, std::string> Texts;
    std::map<TMainControl, bool> Checks;
    std::vector<TItem> Items;
    std::vector<std::string> Notices;
    std::string SavePath;
    int SaveDialogs = 0;
    TDialogInput DialogInput;

private:
    std::string FCaption;
};

} // namespace reliability

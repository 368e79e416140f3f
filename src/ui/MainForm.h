#pragma once

#include "ui/MainFormView.h"

#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class TfrmMain;
}
class QLineEdit;
class QKeyEvent;
class TMainFormLogic;

// The main window: the lunar/solar conversion, the range of years, the two pages that make the
// calendar files, and the anniversary list. Its handlers run the window's logic.
class TfrmMain : public QWidget, private IMainFormView {
    Q_OBJECT

public:
    // ASpecifiedFilePath names the anniversary file; empty for the one beside the program.
    explicit TfrmMain(const std::string& ASpecifiedFilePath = {}, QWidget* AParent = nullptr);
    ~TfrmMain() override;

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private slots:
    void btnLunarToSolarClick();
    void btnSolarToLunarClick();
    void btnMakeLunarCalendarClick();
    void btnMakeSpecifiedCalendarClick();
    void btnAboutClick();
    void btnAddSpecifiedClick();
    void btnDelSpecifiedClick();
    void lvSpecifiedDblClick();

private:
    void FormCreate(const std::string& ASpecifiedFilePath);
    void FormShow();
    void FormDestroy();
    void lblLunarDisplayDaysClick(QObject* ASender);
    // True when the key is discarded.
    bool edtOnlyNumericKeyPress(QKeyEvent& AKey);
    // True when the key is consumed.
    bool edtNextFocusKeyUp(QLineEdit& AEdit, QKeyEvent& AKey);
    void lblBlogMouseEnter();
    void lblBlogMouseLeave();
    void lblBlogClick();
    bool IsNumericEdit(QObject* AObject) const;
    void SortSpecifiedItems();

    // IMainFormView
    void ShowNotice(const std::string& AText) override;
    TAnswer AskQuestion(const std::string& AText) override;
    std::string Caption() const override;
    void SetCaption(const std::string& ACaption) override;
    std::string Text(TMainControl AControl) const override;
    void SetText(TMainControl AControl, const std::string& AText) override;
    bool Checked(TMainControl AControl) const override;
    void SetChecked(TMainControl AControl, bool AChecked) override;
    void SetFocusTo(TMainControl AControl) override;
    std::string ProgramFolder() const override;
    std::optional<TSaveChoice> ChooseSavePath(const std::string& AFolder,
                                              const std::string& AFileName,
                                              const std::vector<TFileFilter>& AFilters) override;
    void ClearSpecifiedItems() override;
    void AddSpecifiedItem(const std::string& ACaption, const std::string& ASummary,
                          TSpecifiedData* AData) override;
    int SpecifiedItemIndex(const TSpecifiedData* AData) const override;
    void SetSpecifiedItem(int AIndex, const std::string& ACaption,
                          const std::string& ASummary) override;
    void RemoveSpecifiedItem(int AIndex) override;
    std::vector<TSpecifiedData*> SelectedSpecifiedData() const override;
    TSpecifiedFormResult RunSpecifiedForm(TSpecifiedData* ARecord) override;

    QWidget* Control(TMainControl AControl) const;

    std::unique_ptr<Ui::TfrmMain> ui;
    std::unique_ptr<TMainFormLogic> FLogic;
    bool FShown = false;
};

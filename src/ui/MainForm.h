#pragma once

#include "anniversaries/Environment.h"
#include "ui/MainFormLogic.h"
#include "ui/MainFormView.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace Ui {
class TfrmMain;
}
class QCheckBox;
class QFileSystemWatcher;
class QKeyEvent;
class QSortFilterProxyModel;
class QTimer;
class TSpecifiedListModel;
class TfrmSpecified;

// What a window may be given besides its defaults; tests give a fixed day and folders of their
// own.
struct TMainFormOptions {
    // The anniversary file; empty for the one both programs share (SpecifiedFilePlace).
    std::string SpecifiedFilePath;
    TMainFormLogic::TToday Today = LocalToday;
    // What the month view shows of each day, given the anniversary file the user named: the
    // installed holidays and the user's own beside that file, unless a test gives its own.
    std::function<TCalendarFacts(const std::optional<std::string>&)> LoadFacts =
        [](const std::optional<std::string>& ADataFile) {
            return TCalendarFacts::Load(SpecifiedFileFolder(ADataFile));
        };
    // The folder the window counts as its program's; empty for the executable's own.
    std::string ProgramFolder;
};

// The main window: the lunar/solar conversion, the range of years, the two pages that make the
// calendar files, and the anniversary list. Its handlers run the window's logic; what only
// changes the look (a describing label checking its radio button, the link's hover) is wired
// here.
class TfrmMain : public QWidget, private IMainFormView {
    Q_OBJECT

public:
    // ASpecifiedFilePath names the anniversary file; empty for the one beside the program.
    explicit TfrmMain(const std::string& ASpecifiedFilePath = {}, QWidget* AParent = nullptr);
    explicit TfrmMain(const TMainFormOptions& AOptions, QWidget* AParent = nullptr);
    ~TfrmMain() override;

    // Chooses ADate in the month view, turning the page to its month (a notice's day, a day of
    // the tray's menu).
    void ShowDay(const TSolarDateRec& ADate);

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private slots:
    void btnLunarToSolarClick();
    void btnSolarToLunarClick();
    void btnMakeLunarCalendarClick();
    void btnMakeSpecifiedCalendarClick();
    void btnSyncLunarCalendarClick();
    void btnSyncSpecifiedCalendarClick();
    void btnNoticeSettingsClick();
    void btnAboutClick();
    void btnAddSpecifiedClick();
    void btnDelSpecifiedClick();
    void lvSpecifiedDblClick();
    void lblBlogMouseEnter();
    void lblBlogMouseLeave();
    void lblBlogClick();
    void MonthViewDayChosen(const TSolarDateRec& ADate);
    void MonthViewDblClick(const TSolarDateRec& ADate);
    void btnPrintMonthClick();
    void btnSaveMonthPdfClick();
    void btnPrintSpecifiedListClick();
    void btnImportSpecifiedClick();
    void btnExportSpecifiedClick();

private:
    void FormCreate(const TMainFormOptions& AOptions);
    // "없음" stands alone: choosing it clears the other reminders, choosing another clears it,
    // and clearing the last other brings it back.
    void ReminderBoxToggled(QCheckBox* ABox, bool AChecked);
    // Watches the anniversary file, or while there is none the nearest folder above it that
    // exists, so that a file made or replaced (written elsewhere and renamed over it) is seen.
    void WatchSpecifiedFile();
    // The watched file or folder changed: the list reads the file again once the burst of
    // changes is over.
    void SpecifiedFileWatched();
    void SpecifiedFileChanged();
    void FormShow();
    void FormDestroy();
    void SetMinimumSizeHoldingEveryText();
    // Enter opens the selected anniversary, Delete asks to delete the selected ones; true when
    // the key was one of them.
    bool lvSpecifiedKeyDown(QKeyEvent& AKey);

    // IMainFormView
    void ShowNotice(const std::string& AText) override;
    TAnswer AskQuestion(const std::string& AText) override;
    std::string Caption() const override;
    void SetCaption(const std::string& ACaption) override;
    TLunarDateFields LunarDate() const override;
    void SetLunarDate(const TLunarDateFields& ADate) override;
    TSolarDateFields SolarDate() const override;
    void SetSolarDate(const TSolarDateFields& ADate) override;
    TYearRangeFields YearRange() const override;
    void SetYearRange(const TYearRangeFields& ARange) override;
    void FocusYearRangeStart() override;
    std::optional<TLunarDaysDisplayType> DisplayType() const override;
    bool LunarWithTerms() const override;
    bool SpecifiedDispDate() const override;
    TReminderDays SpecifiedReminders() const override;
    bool ShowNoticeOfferingFolder(const std::string& AText) override;
    void OpenFolder(const std::string& AFolder) override;
    std::string ProgramFolder() const override;
    std::optional<std::string> DocumentsFolder() const override;
    std::optional<TSaveChoice> ChooseSavePath(const std::string& AFolder,
                                              const std::string& AFileName,
                                              const std::vector<TFileFilter>& AFilters) override;
    std::optional<std::string> ChooseOpenPath(const std::string& AFolder,
                                              const std::vector<TFileFilter>& AFilters) override;
    void ShowSpecifiedList(const TSpecifiedDataList& AList,
                           TSpecifiedNextDates ANextDates) override;
    void SpecifiedListChanging() override;
    void SpecifiedListChanged() override;
    std::vector<TSpecifiedData*> SelectedSpecifiedData() const override;
    TSpecifiedFormResult RunSpecifiedForm(TSpecifiedData* ARecord) override;
    TSpecifiedFormResult RunNewSpecifiedForm(const TSpecifiedFields& AFields) override;
    // Runs AForm modally, centred over the window.
    TSpecifiedFormResult RunCentred(TfrmSpecified& AForm);
    // Today's date in the month view, as the logic sees it.
    void ShowToday();

    std::unique_ptr<Ui::TfrmMain> ui;
    TSpecifiedListModel* FSpecifiedModel;
    QSortFilterProxyModel* FSpecifiedSorted;
    // The next dates move with the day: looked at again now and then.
    QTimer* FNextDatesTimer;
    QFileSystemWatcher* FSpecifiedWatcher;
    QTimer* FSpecifiedReloadTimer;
    // The IDs of the rows selected, and of the current row, when a change of the list began;
    // selected and current again after it where they are still in the list.
    std::set<std::string> FSelectedIDs;
    std::string FCurrentID;
    std::string FProgramFolder;
    TMainFormLogic::TToday FToday;
    std::unique_ptr<TMainFormLogic> FLogic;
    bool FShown = false;
};

#pragma once

#include "conversion/CalendarCommons.h"
#include "facts/CalendarFacts.h"
#include "making/MakeCalendarController.h"
#include "ui/MainFormView.h"
#include "ui/SyncDialogLogic.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMakeCalendarController;
class TSpecifiedDateController;
class TSpecifiedData;

// The version of the program, from the build's version (the project's VERSION). True once the
// four numbers are filled in.
bool GetAppVersion(std::uint16_t& Major, std::uint16_t& Minor, std::uint16_t& Release,
                   std::uint16_t& Build);

// Today's local date.
std::chrono::year_month_day LocalToday();

// The behaviour behind the main window's handlers, over the window's view. It owns the two
// controllers for as long as the window lives: the constructor is the window's FormCreate, the
// destructor its FormDestroy.
class TMainFormLogic {
public:
    using TToday = std::function<std::chrono::year_month_day()>;

    // Creates the calendar controller, then the anniversary controller on ASpecifiedFilePath,
    // which loads every stored anniversary. AFacts answers what each day of the month view is
    // (the window gives it the installed holidays); its notices are shown by FormShow.
    TMainFormLogic(IMainFormView& AView, const std::string& ASpecifiedFilePath,
                   TToday AToday = LocalToday, TCalendarFacts AFacts = {});
    // Frees the calendar controller, then the anniversary controller.
    ~TMainFormLogic();
    TMainFormLogic(const TMainFormLogic&) = delete;
    TMainFormLogic& operator=(const TMainFormLogic&) = delete;

    // The version in the caption, today's dates, the default range and the anniversary list;
    // a notice when the holidays could not be read. When today cannot be converted the lunar
    // fields keep their texts, everything else is filled in, and the converter's error is
    // raised last.
    void FormShow();
    void btnLunarToSolarClick();
    void btnSolarToLunarClick();
    void btnMakeLunarCalendarClick();
    void btnMakeSpecifiedCalendarClick();
    // What the pages' "서버와 동기화" dialogs sync, from the range fields and the page's
    // choices: the lunar days shown; the dated titles and the reminders of the anniversary
    // page (a server keeps the standard form). Nullopt when the range is refused (its notice
    // shown, as for a calendar file), or when the list is empty and the user does not want
    // the server's anniversary events all gone.
    std::optional<TSyncJob> LunarCalendarSyncJob();
    std::optional<TSyncJob> SpecifiedCalendarSyncJob();
    void btnAboutClick();
    void btnAddSpecifiedClick();
    void btnDelSpecifiedClick();
    void lvSpecifiedDblClick();
    // 가져오기…: a CSV or contacts file chosen in the open dialog; what it would add, skip and
    // could not read is shown, and only Yes adds it, in one change of the file.
    void btnImportSpecifiedClick();
    // 내보내기…: the list as a CSV file for a spreadsheet, through the save dialog.
    void btnExportSpecifiedClick();
    // A day chosen in the month view: the conversion rows show it, the lunar row with its leap
    // box, as converting it would fill them.
    void MonthDayChosen(const TSolarDateRec& ADate);
    // A day double-clicked in the month view: the anniversary dialog opens for a new
    // anniversary on that day's lunar month and day.
    void MonthDayDblClick(const TSolarDateRec& ADate);
    // Another program changed the anniversary file: the list reads it again (the window keeps
    // the selection where its records are still there). A file that cannot be read leaves the
    // list as it was and is reported once, until it can be read again.
    void SpecifiedFileChanged();
    // The anniversary file, as a full path: what the window watches.
    std::string SpecifiedFilePath() const;
    // What the month view shows of each day.
    const TCalendarFacts& Facts() const { return FFacts; }

    bool ReadYearRange(std::uint16_t& AStart, std::uint16_t& AEnd);
    TLunarDaysDisplayType SelectedDisplayType() const;
    void LoadSpecifiedList();
    void ShowSpecifiedForm(TSpecifiedData* ARecord);
    // Stores, changes or deletes what the anniversary dialog ended with.
    void ApplySpecifiedFormResult(TSpecifiedFormResult AResult);
    void AddSpecified(std::unique_ptr<TSpecifiedData> ARecord);
    void UpdateSpecified(TSpecifiedData* ARecord);
    void DeleteSpecified(TSpecifiedData* ARecord);

    // The save dialog's filter list for calendar files; the chosen index comes back with the
    // path.
    static const std::vector<TFileFilter>& CalendarFileFilters();
    // The calendar file form that the chosen filter stands for.
    static TCalendarFileForm CalendarFileFormOf(const TSaveChoice& AChoice);
    // "%.2d월 %s일", with "윤" before the month of a leap month: the caption of an
    // anniversary's list item.
    static std::string SpecifiedCaption(const TSpecifiedData& ARecord);
    // "2027-01-05 (D-20)", "2026-12-16 (오늘)" on the day itself; empty when there is none.
    static std::string NextDateText(const std::optional<TSpecifiedNextDate>& ANext);
    // The day on which ARecord next falls, today included, as the anniversary calendar puts it.
    std::optional<TSpecifiedNextDate> NextSpecifiedDate(const TSpecifiedData& ARecord) const;
    // What the list sorts the anniversaries by: month, ordinary before leap, then day.
    static std::string SpecifiedOrderKey(const TSpecifiedData& ARecord);

    TMakeCalendarController& MakeCalendarCtrl() { return *FMakeCalendarCtrl; }
    TSpecifiedDateController& SpecifiedDataCtrl() { return *FSpecifiedDataCtrl; }

private:
    // The steps that both making handlers share: the range, the save dialog, the replace
    // question, the making call AMake and its notices.
    void MakeCalendarFile(
        std::string (*ADefaultFileName)(std::uint16_t, std::uint16_t),
        const std::function<void(std::uint16_t, std::uint16_t, const TSaveChoice&)>& AMake);

    IMainFormView& FView;
    TToday FToday;
    TCalendarFacts FFacts;
    std::unique_ptr<TMakeCalendarController> FMakeCalendarCtrl;
    std::unique_ptr<TSpecifiedDateController> FSpecifiedDataCtrl;
    // The last failure to read the file again, reported already.
    std::string FReloadError;
};

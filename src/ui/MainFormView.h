#pragma once

#include "conversion/CalendarCommons.h"
#include "generation/ReminderDays.h"
#include "ui/FormView.h"
#include "ui/SpecifiedFormView.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TSpecifiedData;
class TSpecifiedDataList;

// The lunar row of the conversion box: the three texts as typed and the leap-month box.
struct TLunarDateFields {
    std::string Year;
    std::string Month;
    std::string Day;
    bool IsLeapMonth = false;

    friend bool operator==(const TLunarDateFields&, const TLunarDateFields&) = default;
};

// The solar row of the conversion box, as typed.
struct TSolarDateFields {
    std::string Year;
    std::string Month;
    std::string Day;

    friend bool operator==(const TSolarDateFields&, const TSolarDateFields&) = default;
};

// The range of years for a calendar file, as typed.
struct TYearRangeFields {
    std::string Start;
    std::string End;

    friend bool operator==(const TYearRangeFields&, const TYearRangeFields&) = default;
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

// The solar day on which an anniversary next falls, today included (the eve for a 기일 held on
// its eve), and the days until then; with the anniversary's count on that day ("칠순 · 만 70세",
// "10주기"), empty for a record that knows no kind.
struct TSpecifiedNextDate {
    TSolarDateRec Solar;
    int DaysUntil = 0;
    std::string Count;

    friend bool operator==(const TSpecifiedNextDate&, const TSpecifiedNextDate&) = default;
};
// The next day of an anniversary as of today; nullopt when it has none (past the end of the
// lunar table, or a stored date the calendar cannot hold).
using TSpecifiedNextDates = std::function<std::optional<TSpecifiedNextDate>(const TSpecifiedData&)>;

// The main window as its logic sees it.
class IMainFormView : public IMessageView {
public:
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& ACaption) = 0;

    virtual TLunarDateFields LunarDate() const = 0;
    virtual void SetLunarDate(const TLunarDateFields& ADate) = 0;
    virtual TSolarDateFields SolarDate() const = 0;
    virtual void SetSolarDate(const TSolarDateFields& ADate) = 0;
    virtual TYearRangeFields YearRange() const = 0;
    virtual void SetYearRange(const TYearRangeFields& ARange) = 0;
    // Sends the user back to the start year of the range.
    virtual void FocusYearRangeStart() = 0;
    // The display type whose radio button is checked; nullopt when none is.
    virtual std::optional<TLunarDaysDisplayType> DisplayType() const = 0;
    // Whether the lunar calendar carries the 24 solar terms of each year.
    virtual bool LunarWithTerms() const = 0;
    // Whether each anniversary's entry starts with its lunar date.
    virtual bool SpecifiedDispDate() const = 0;
    // The reminders chosen on the anniversary page, in days before each event; empty for none.
    virtual TReminderDays SpecifiedReminders() const = 0;

    // A notice (as ShowNotice) that also offers to open the folder of a file just written;
    // true when the user asks for the folder.
    virtual bool ShowNoticeOfferingFolder(const std::string& AText) = 0;
    // Shows AFolder in the desktop's file manager.
    virtual void OpenFolder(const std::string& AFolder) = 0;

    // The folder of the program's executable, ending in a path separator.
    virtual std::string ProgramFolder() const = 0;
    // The user's documents folder as the desktop names it; nullopt when it names none.
    virtual std::optional<std::string> DocumentsFolder() const = 0;
    // Runs the save dialog in AFolder offering AFileName; nullopt when the user cancels.
    virtual std::optional<TSaveChoice> ChooseSavePath(const std::string& AFolder,
                                                      const std::string& AFileName,
                                                      const std::vector<TFileFilter>& AFilters) = 0;
    // Runs the open dialog in AFolder for an existing file; nullopt when the user cancels.
    virtual std::optional<std::string> ChooseOpenPath(const std::string& AFolder,
                                                      const std::vector<TFileFilter>& AFilters) = 0;

    // The anniversary list shows the records of AList from now on, in lunar date order unless
    // the user sorts it otherwise, each with the next day it falls on from ANextDates (asked
    // again whenever the list changes, and as the days go by). AList outlives the window's
    // view of it.
    virtual void ShowSpecifiedList(const TSpecifiedDataList& AList,
                                   TSpecifiedNextDates ANextDates) = 0;
    // Said before and after anything changes the records of the shown list (one added,
    // changed or removed, or all of them read again), so the list can follow.
    virtual void SpecifiedListChanging() = 0;
    virtual void SpecifiedListChanged() = 0;
    // The records of the selected rows, in the order the list shows them.
    virtual std::vector<TSpecifiedData*> SelectedSpecifiedData() const = 0;

    // Runs the anniversary dialog modally over the window, for ARecord or (nullptr) a new one.
    virtual TSpecifiedFormResult RunSpecifiedForm(TSpecifiedData* ARecord) = 0;
    // Runs it for a new anniversary with AFields filled in.
    virtual TSpecifiedFormResult RunNewSpecifiedForm(const TSpecifiedFields& AFields) = 0;
};

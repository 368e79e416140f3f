#pragma once

#include "ui/MonthViewLogic.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TMonthView;
}
class QModelIndex;
class TCalendarFacts;
class TMonthViewModel;
class TSpecifiedDataList;

// The month view: a grid of the days of a month from 일요일 with their lunar days, terms,
// holidays and anniversaries, the month's buttons and pickers above it, and the facts of the
// chosen day below it. There is always a chosen day; the keys move it (arrows a day or a week,
// PageUp/PageDown a month, Home to today, Enter opens it as a double click does) and the page
// follows it.
class TMonthView : public QWidget {
    Q_OBJECT

public:
    explicit TMonthView(QWidget* AParent = nullptr);
    ~TMonthView() override;

    // Where the days' facts and the anniversaries come from; both outlive the view's use of
    // them (nullptr for none). Shows the page again.
    void SetSources(const TCalendarFacts* AFacts, const TSpecifiedDataList* AList);
    // Today's date, marked on the page and chosen by Home and "오늘". The first call chooses it.
    void SetToday(const TSolarDateRec& AToday);
    // Builds the shown page again, after the anniversaries changed.
    void Refresh();

    TSolarDateRec ChosenDay() const { return FChosen; }
    TYearMonth ShownMonth() const;
    // Whether the switch "손없는날" is on: the page marks them, and the printed pages too.
    bool MovingDays() const;
    // Chooses ADate (the nearest day of the range for one outside it), turning the page to its
    // month; says DayChosen as a user's choice does.
    void ChooseDay(const TSolarDateRec& ADate);

signals:
    // The user chose a day (click, key, button or picker).
    void DayChosen(const TSolarDateRec& ADate);
    // The user double-clicked a day or pressed Enter on it.
    void DayActivated(const TSolarDateRec& ADate);
    // The user asked to print the shown month, or to save it as a PDF file.
    void PrintRequested();
    void SavePdfRequested();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // Chooses ADate and shows its page; AByUser says DayChosen.
    void SetChosen(const TSolarDateRec& ADate, bool AByUser);
    void ShowPage(TYearMonth AMonth);
    void ShowChosen();
    void GridClicked(const QModelIndex& AIndex);
    void PickerChanged();
    // The smallest grid that shows a cell's first lines whole.
    void SetGridMinimumSize();

    std::unique_ptr<Ui::TMonthView> ui;
    TMonthViewModel* FModel;
    const TCalendarFacts* FFacts = nullptr;
    const TSpecifiedDataList* FList = nullptr;
    TSolarDateRec FToday;
    TSolarDateRec FChosen;
    bool FHasToday = false;
};

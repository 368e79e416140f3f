#pragma once

#include "ui/MonthViewLogic.h"

#include <QAbstractTableModel>

// A month page as a table: six weeks of seven days from 일요일. The display text is the solar
// day; the lunar day, the term, the holidays and the anniversaries come in roles of their own
// for the cell's delegate, and whole in the accessible text and the tool tip. A day outside the
// calendar's range is blank and cannot be chosen.
class TMonthViewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TRole : int {
        LunarRole = Qt::UserRole, // "1.1", "윤6.1", "15"
        TermRole,                 // "입춘"
        HolidaysRole,             // QStringList
        AnniversariesRole,        // QStringList
        TodayRole,                // bool
        InMonthRole,              // bool: a day of the page's month, not of the weeks around it
        RedDayRole,               // bool: a Sunday or holiday
        MovingDayRole,            // bool: a 손없는날 of the month, while they are marked
    };

    explicit TMonthViewModel(QObject* AParent = nullptr);

    // Shows APage from now on; the cells change in place, so the view keeps its current cell.
    void SetPage(TMonthPage APage);
    const TMonthPage& Page() const { return FPage; }
    // Marks the 손없는날 of the page's month, or no longer.
    void SetMovingDays(bool AMark);
    bool MovingDays() const { return FMovingDays; }
    // The cell at AIndex; nullptr for an index that names none.
    const TMonthCell* Cell(const QModelIndex& AIndex) const;
    // The index of a day on the page; invalid when the page does not show it.
    QModelIndex IndexOf(const TSolarDateRec& ADate) const;

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation,
                        int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

private:
    bool IsMarkedMovingDay(const TMonthCell& ACell) const;

    TMonthPage FPage;
    bool FMovingDays = false;
};

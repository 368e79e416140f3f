#pragma once

#include "ui/MainFormView.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

class TSpecifiedData;
class TSpecifiedDataList;

// The anniversary list as a table: one row per record of the controller's list, in the list's
// order (a sort proxy puts the rows in the order the user chose for the view). The model reads
// the records where they are and keeps no copy of them; whoever changes the list brackets the
// change with BeginChange and EndChange. The next solar date of each record is worked out when
// the list is shown or changes, and again by RefreshNextDates, since it moves with the day.
class TSpecifiedListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The columns, left to right.
    enum TColumn : int {
        colLunarDate, // "%.2d월 %s일"
        colNextDate,  // "2027-01-05 (D-20)"
        colYearCount, // the count on the next date: "칠순 · 만 70세", "10주기"
        colSummary,
        colCount
    };
    // What the sort proxy compares: the lunar date in calendar order, the next date as a day
    // number (none after every date), the count and the summary as text.
    static constexpr int SortRole = Qt::UserRole;

    explicit TSpecifiedListModel(QObject* AParent = nullptr);

    // Shows the records of AList from now on, with their next dates from ANextDates; nullptr
    // shows none.
    void SetList(const TSpecifiedDataList* AList, TSpecifiedNextDates ANextDates = {});
    void BeginChange();
    void EndChange();
    // Works the next dates out again; the rows whose date moved are redrawn and sorted again.
    void RefreshNextDates();

    // The record of a row of this model; nullptr for an index that names none.
    TSpecifiedData* Record(const QModelIndex& AIndex) const;
    // The designed width of a column, in pixels; 0 for the last, which takes the rest.
    static int ColumnWidth(int AColumn);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation,
                        int ARole = Qt::DisplayRole) const override;

private:
    std::vector<std::optional<TSpecifiedNextDate>> NextDates() const;

    const TSpecifiedDataList* FList = nullptr;
    TSpecifiedNextDates FNextDateOf;
    // The next date of each row, in the list's order.
    std::vector<std::optional<TSpecifiedNextDate>> FNextDates;
};

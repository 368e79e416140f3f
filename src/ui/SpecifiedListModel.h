#pragma once

#include <QAbstractTableModel>

class TSpecifiedData;
class TSpecifiedDataList;

// The anniversary list as a table: one row per record of the controller's list, in the list's
// order (a sort proxy puts the rows in caption order for the view). The model reads the
// records where they are and keeps no copy of them; whoever changes the list brackets the
// change with BeginChange and EndChange.
class TSpecifiedListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The columns, left to right.
    enum TColumn : int {
        colLunarDate, // "%.2d월 %s일", the caption the list is sorted by
        colSummary,
        colCount
    };

    explicit TSpecifiedListModel(QObject* AParent = nullptr);

    // Shows the records of AList from now on; nullptr shows none.
    void SetList(const TSpecifiedDataList* AList);
    void BeginChange();
    void EndChange();

    // The record of a row of this model; nullptr for an index that names none.
    TSpecifiedData* Record(const QModelIndex& AIndex) const;
    // The designed width of a column, in pixels.
    static int ColumnWidth(int AColumn);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation,
                        int ARole = Qt::DisplayRole) const override;

private:
    const TSpecifiedDataList* FList = nullptr;
};

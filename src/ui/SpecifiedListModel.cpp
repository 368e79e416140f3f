#include "ui/SpecifiedListModel.h"

#include "anniversaries/SpecifiedData.h"
#include "ui/FormSupport.h"
#include "ui/MainFormLogic.h"

namespace {

struct TColumnInfo {
    const char* Title;
    int Width;
};

constexpr TColumnInfo Columns[TSpecifiedListModel::colCount] = {
    {"음력일자", 100},
    {"기념일 종류", 320},
};

} // namespace

TSpecifiedListModel::TSpecifiedListModel(QObject* AParent) : QAbstractTableModel(AParent) {}

void TSpecifiedListModel::SetList(const TSpecifiedDataList* AList) {
    beginResetModel();
    FList = AList;
    endResetModel();
}

void TSpecifiedListModel::BeginChange() {
    beginResetModel();
}

void TSpecifiedListModel::EndChange() {
    endResetModel();
}

TSpecifiedData* TSpecifiedListModel::Record(const QModelIndex& AIndex) const {
    if (!FList || !AIndex.isValid() || AIndex.model() != this)
        return nullptr;
    return FList->Get(AIndex.row());
}

int TSpecifiedListModel::ColumnWidth(int AColumn) {
    return AColumn >= 0 && AColumn < colCount ? Columns[AColumn].Width : 0;
}

int TSpecifiedListModel::rowCount(const QModelIndex& AParent) const {
    return FList && !AParent.isValid() ? FList->Count() : 0;
}

int TSpecifiedListModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : colCount;
}

QVariant TSpecifiedListModel::data(const QModelIndex& AIndex, int ARole) const {
    const TSpecifiedData* Data = Record(AIndex);
    if (!Data || ARole != Qt::DisplayRole)
        return {};
    switch (AIndex.column()) {
    case colLunarDate:
        return ToQString(TMainFormLogic::SpecifiedCaption(*Data));
    case colSummary:
        return ToQString(Data->Summary());
    default:
        return {};
    }
}

QVariant TSpecifiedListModel::headerData(int ASection, Qt::Orientation AOrientation,
                                         int ARole) const {
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 ||
        ASection >= colCount)
        return {};
    return QString::fromUtf8(Columns[ASection].Title);
}

/*
 * Turns a borrowed list of records into table cells for display and for sorting. The list supplies
 * the rows live, while the next dates come from a cache that runs parallel to it, one entry per
 * row, filled by calling the date function on each record. Replacing or changing the list rebuilds
 * that cache inside a model reset, so views drop their old indexes before rows or dates move. A
 * plain refresh keeps the rows and announces changed dates only.
 */
#include "ui/SpecifiedListModel.h"

#include "anniversaries/SpecifiedData.h"
#include "ui/FormSupport.h"
#include "ui/MainFormLogic.h"

#include <limits>

namespace {

struct TColumnInfo {
    const char* Title;
    int Width;
};

// One entry per column in the order of TColumn, since the enum value is the index; a column added
// or moved there must be added or moved here too.
constexpr TColumnInfo Columns[TSpecifiedListModel::colCount] = {
    {"음력일자", 100},
    {"다음 양력", 130},
    {"그날 햇수", 110}, // the count on the day in 다음 양력
    {"기념일 종류", 0}, // the rest of the list's width
};

} // namespace

TSpecifiedListModel::TSpecifiedListModel(QObject* AParent) : QAbstractTableModel(AParent) {}

void TSpecifiedListModel::SetList(const TSpecifiedDataList* AList, TSpecifiedNextDates ANextDates) {
    beginResetModel();
    FList = AList;
    FNextDateOf = std::move(ANextDates);
    FNextDates = NextDates();
    endResetModel();
}

void TSpecifiedListModel::BeginChange() {
    beginResetModel();
}

void TSpecifiedListModel::EndChange() {
    FNextDates = NextDates();
    endResetModel();
}

// The row count must not have changed since the last reset: dataChanged can announce new cell
// contents but not added or removed rows. Both columns announced read the same cache, and when
// nothing moved no signal goes out.
void TSpecifiedListModel::RefreshNextDates() {
    std::vector<std::optional<TSpecifiedNextDate>> Fresh = NextDates();
    if (Fresh == FNextDates)
        return;
    FNextDates = std::move(Fresh);
    emit dataChanged(index(0, colNextDate), index(rowCount() - 1, colYearCount));
}

std::vector<std::optional<TSpecifiedNextDate>> TSpecifiedListModel::NextDates() const {
    std::vector<std::optional<TSpecifiedNextDate>> Result;
    if (!FList || !FNextDateOf)
        return Result;
    Result.reserve(static_cast<std::size_t>(FList->Count()));
    for (int Row = 0; Row < FList->Count(); ++Row)
        Result.push_back(FNextDateOf(*FList->Get(Row)));
    return Result;
}

// The index must belong to this model, so a sort proxy's index has to be mapped to the source
// first; otherwise it gives nullptr.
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
    if (!Data || (ARole != Qt::DisplayRole && ARole != SortRole))
        return {};
    const auto Row = static_cast<std::size_t>(AIndex.row());
    const std::optional<TSpecifiedNextDate> Next =
        Row < FNextDates.size() ? FNextDates[Row] : std::nullopt;
    switch (AIndex.column()) {
    case colLunarDate:
        return ToQString(ARole == SortRole ? TMainFormLogic::SpecifiedOrderKey(*Data)
                                           : TMainFormLogic::SpecifiedCaption(*Data));
    case colNextDate:
        // Sorted as a number: 20 days come before 130, which as text would be the other way round.
        // A record without a next date gets the largest value and so goes last.
        if (ARole == SortRole)
            return Next ? qlonglong(Next->DaysUntil) : std::numeric_limits<qlonglong>::max();
        return ToQString(TMainFormLogic::NextDateText(Next));
    case colYearCount:
        return Next ? ToQString(Next->Count) : QString();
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

#include "ui/MonthViewModel.h"

#include "facts/CalendarFacts.h"
#include "ui/FormSupport.h"

#include <QColor>
#include <QFont>
#include <QStringList>

namespace {

const QColor RedDayColor(204, 0, 0);
const QColor BlueDayColor(0, 64, 192);

// A day of the weeks around the month is written paler than the month's own.
QColor Paler(QColor AColor, bool AInMonth) {
    if (!AInMonth)
        AColor.setAlpha(110);
    return AColor;
}

QStringList ToQStringList(const std::vector<std::string>& ATexts) {
    QStringList List;
    for (const std::string& Text : ATexts)
        List << ToQString(Text);
    return List;
}

} // namespace

TMonthViewModel::TMonthViewModel(QObject* AParent) : QAbstractTableModel(AParent) {}

void TMonthViewModel::SetPage(TMonthPage APage) {
    FPage = std::move(APage);
    emit dataChanged(index(0, 0), index(MonthPageWeeks - 1, MonthPageColumns - 1));
}

void TMonthViewModel::SetMovingDays(bool AMark) {
    if (AMark == FMovingDays)
        return;
    FMovingDays = AMark;
    emit dataChanged(index(0, 0), index(MonthPageWeeks - 1, MonthPageColumns - 1));
}

// The days of the weeks around are marked on their own month's page, as on paper.
bool TMonthViewModel::IsMarkedMovingDay(const TMonthCell& ACell) const {
    return FMovingDays && ACell.InMonth && IsSonFreeDay(ACell.Facts.Lunar);
}

const TMonthCell* TMonthViewModel::Cell(const QModelIndex& AIndex) const {
    if (!AIndex.isValid() || AIndex.model() != this)
        return nullptr;
    const auto Index = static_cast<std::size_t>(AIndex.row() * MonthPageColumns + AIndex.column());
    return Index < FPage.Cells.size() ? &FPage.Cells[Index] : nullptr;
}

QModelIndex TMonthViewModel::IndexOf(const TSolarDateRec& ADate) const {
    const int Index = FPage.IndexOf(ADate);
    return Index < 0 ? QModelIndex() : index(Index / MonthPageColumns, Index % MonthPageColumns);
}

int TMonthViewModel::rowCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : MonthPageWeeks;
}

int TMonthViewModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : MonthPageColumns;
}

QVariant TMonthViewModel::data(const QModelIndex& AIndex, int ARole) const {
    const TMonthCell* Cell = this->Cell(AIndex);
    if (!Cell || !Cell->Choosable)
        return {};
    switch (ARole) {
    case Qt::DisplayRole:
        return QString::number(Cell->Solar.Day);
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return ToQString(CellAccessibleText(*Cell) +
                         (IsMarkedMovingDay(*Cell) ? ", 손없는날" : ""));
    case Qt::ForegroundRole:
        if (Cell->IsRedDay())
            return Paler(RedDayColor, Cell->InMonth);
        if (Cell->IsBlueDay())
            return Paler(BlueDayColor, Cell->InMonth);
        return Cell->InMonth ? QVariant() : QVariant(Paler(Qt::black, false));
    case Qt::FontRole:
        if (Cell->IsToday) {
            QFont Bold;
            Bold.setBold(true);
            return Bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignTop);
    case LunarRole:
        return ToQString(Cell->LunarLabel);
    case TermRole:
        return Cell->Facts.Term ? ToQString(std::string(Cell->Facts.Term->Name)) : QString();
    case HolidaysRole:
        return ToQStringList(Cell->Facts.Holidays);
    case AnniversariesRole:
        return ToQStringList(Cell->Anniversaries);
    case TodayRole:
        return Cell->IsToday;
    case InMonthRole:
        return Cell->InMonth;
    case RedDayRole:
        return Cell->IsRedDay();
    case MovingDayRole:
        return IsMarkedMovingDay(*Cell);
    default:
        return {};
    }
}

QVariant TMonthViewModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= MonthPageColumns)
        return {};
    switch (ARole) {
    case Qt::DisplayRole:
        return ToQString(std::string(WeekdayName(ASection)));
    case Qt::AccessibleTextRole:
        return ToQString(std::string(WeekdayName(ASection)) + "요일");
    case Qt::ForegroundRole:
        if (ASection == 0)
            return RedDayColor;
        if (ASection == MonthPageColumns - 1)
            return BlueDayColor;
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TMonthViewModel::flags(const QModelIndex& AIndex) const {
    const TMonthCell* Cell = this->Cell(AIndex);
    if (!Cell || !Cell->Choosable)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

#include "ui/MonthView.h"

#include "facts/CalendarFacts.h"
#include "ui/FormSupport.h"
#include "ui/MonthViewModel.h"
#include "ui_MonthView.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

const QColor TermColor(0, 120, 60);
const QColor HolidayColor(204, 0, 0);
const QColor AnniversaryColor(110, 40, 150);
const QColor LunarColor(100, 100, 100);
const QColor TodayFrameColor(230, 120, 0);
const QColor MovingDayColor(140, 80, 20);
const QString MovingDayText = QStringLiteral("손없는날");
// Where the window keeps the switch between runs.
const QString MovingDaysKey = QStringLiteral("month-view/movingDays");

// The small type of the lines under the solar day.
QFont SmallFont(const QFont& AFont) {
    QFont Small = AFont;
    Small.setPointSizeF(AFont.pointSizeF() * 0.85);
    Small.setBold(false);
    return Small;
}

// Draws a day: the solar day at the top left, the lunar day in small type at the top right,
// and under them a line each for the term, the holidays and the anniversaries, as many as the
// cell holds (the tool tip has them all). Qt draws the cell's background, selection and focus.
class TMonthDayDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override {
        QStyleOptionViewItem Option = AOption;
        initStyleOption(&Option, AIndex);
        const QString Day = Option.text;
        Option.text.clear();
        const QWidget* Widget = Option.widget;
        QStyle* Style = Widget ? Widget->style() : QApplication::style();
        Style->drawControl(QStyle::CE_ItemViewItem, &Option, APainter, Widget);
        if (Day.isEmpty())
            return;

        APainter->save();
        const QRect Area = Option.rect.adjusted(4, 2, -4, -2);
        const QColor Text = Option.palette.color(QPalette::Text);
        const bool InMonth = AIndex.data(TMonthViewModel::InMonthRole).toBool();
        const auto Faded = [InMonth](QColor AColor) {
            if (!InMonth)
                AColor.setAlpha(110);
            return AColor;
        };

        const QVariant Foreground = AIndex.data(Qt::ForegroundRole);
        APainter->setFont(Option.font);
        APainter->setPen(Foreground.isValid() ? Foreground.value<QColor>() : Text);
        const QFontMetrics DayMetrics(Option.font);
        APainter->drawText(Area, Qt::AlignLeft | Qt::AlignTop, Day);

        const QFont Small = SmallFont(Option.font);
        const QFontMetrics SmallMetrics(Small);
        APainter->setFont(Small);
        APainter->setPen(Faded(LunarColor));
        const int DayWidth = DayMetrics.horizontalAdvance(Day) + 4;
        const QRect LunarArea(Area.left() + DayWidth, Area.top(), Area.width() - DayWidth,
                              DayMetrics.height());
        APainter->drawText(
            LunarArea, Qt::AlignRight | Qt::AlignVCenter,
            SmallMetrics.elidedText(AIndex.data(TMonthViewModel::LunarRole).toString(),
                                    Qt::ElideRight, LunarArea.width()));

        int Top = Area.top() + DayMetrics.height();
        const auto Line = [&](const QString& AText, const QColor& AColor) {
            if (AText.isEmpty() || Top + SmallMetrics.height() > Area.bottom() + 1)
                return;
            APainter->setPen(Faded(AColor));
            APainter->drawText(QRect(Area.left(), Top, Area.width(), SmallMetrics.height()),
                               Qt::AlignLeft | Qt::AlignVCenter,
                               SmallMetrics.elidedText(AText, Qt::ElideRight, Area.width()));
            Top += SmallMetrics.height();
        };
        // First under the day, so that a switch the user turned on shows in the smallest cell.
        if (AIndex.data(TMonthViewModel::MovingDayRole).toBool())
            Line(MovingDayText, MovingDayColor);
        Line(AIndex.data(TMonthViewModel::TermRole).toString(), TermColor);
        for (const QString& Holiday : AIndex.data(TMonthViewModel::HolidaysRole).toStringList())
            Line(Holiday, HolidayColor);
        for (const QString& Anniversary :
             AIndex.data(TMonthViewModel::AnniversariesRole).toStringList())
            Line(Anniversary, AnniversaryColor);

        if (AIndex.data(TMonthViewModel::TodayRole).toBool()) {
            APainter->setPen(QPen(TodayFrameColor, 2));
            APainter->setBrush(Qt::NoBrush);
            APainter->drawRect(Option.rect.adjusted(1, 1, -2, -2));
        }
        APainter->restore();
    }

    // The solar day and "윤12.30" side by side, and two lines under them.
    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex&) const override {
        const QFontMetrics DayMetrics(AOption.font);
        const QFontMetrics SmallMetrics(SmallFont(AOption.font));
        return QSize(DayMetrics.horizontalAdvance("30") + 4 +
                         SmallMetrics.horizontalAdvance(QString::fromUtf8("윤12.30")) + 8,
                     DayMetrics.height() + 2 * SmallMetrics.height() + 4);
    }
};

// Facts panel text: one row a fact, the label in bold. The values are escaped: an
// anniversary's text is the user's own.
QString FactsHtml(const std::vector<std::pair<std::string, std::string>>& ALines) {
    QString Html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    for (const auto& [Label, Value] : ALines)
        Html +=
            QStringLiteral("<tr><td style=\"padding-right:12px\"><b>%1</b></td><td>%2</td></tr>")
                .arg(ToQString(Label).toHtmlEscaped(), ToQString(Value).toHtmlEscaped());
    return Html + QStringLiteral("</table>");
}

} // namespace

TMonthView::TMonthView(QWidget* AParent)
    : QWidget(AParent), ui(std::make_unique<Ui::TMonthView>()), FModel(new TMonthViewModel(this)) {
    ui->setupUi(this);
    ui->grdMonth->setModel(FModel);
    ui->grdMonth->setItemDelegate(new TMonthDayDelegate(ui->grdMonth));
    ui->grdMonth->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->grdMonth->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->grdMonth->installEventFilter(this);
    setFocusProxy(ui->grdMonth);
    // A chosen day keeps the colours of its texts: a light highlight instead of the style's
    // dark one.
    QPalette Palette = ui->grdMonth->palette();
    for (const QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive}) {
        Palette.setColor(Group, QPalette::Highlight, QColor(205, 225, 250));
        Palette.setColor(Group, QPalette::HighlightedText, Palette.color(QPalette::Text));
    }
    ui->grdMonth->setPalette(Palette);
    SetGridMinimumSize();
    // Seven lines of facts without the panel growing as the days change.
    ui->lblDayFacts->setMinimumHeight(7 * (fontMetrics().height() + 2) + 4);

    connect(ui->grdMonth, &QAbstractItemView::clicked, this, &TMonthView::GridClicked);
    connect(ui->grdMonth, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& AIndex) {
                // The first click of the two chose the day.
                if (const TMonthCell* Cell = FModel->Cell(AIndex); Cell && Cell->Choosable)
                    emit DayActivated(FChosen);
            });
    connect(ui->btnPrevMonth, &QToolButton::clicked, this,
            [this] { SetChosen(MoveMonths(FChosen, -1), true); });
    connect(ui->btnNextMonth, &QToolButton::clicked, this,
            [this] { SetChosen(MoveMonths(FChosen, 1), true); });
    connect(ui->btnToday, &QPushButton::clicked, this, [this] { SetChosen(FToday, true); });
    connect(ui->btnPrintMonth, &QPushButton::clicked, this, &TMonthView::PrintRequested);
    connect(ui->btnSaveMonthPdf, &QPushButton::clicked, this, &TMonthView::SavePdfRequested);
    ui->chkMovingDays->setChecked(UserSettings().value(MovingDaysKey, false).toBool());
    FModel->SetMovingDays(ui->chkMovingDays->isChecked());
    connect(ui->chkMovingDays, &QCheckBox::toggled, this, [this](bool AOn) {
        FModel->SetMovingDays(AOn);
        UserSettings().setValue(MovingDaysKey, AOn);
    });
    connect(ui->spnMonthYear, &QSpinBox::valueChanged, this, &TMonthView::PickerChanged);
    connect(ui->cboMonth, &QComboBox::currentIndexChanged, this, &TMonthView::PickerChanged);

    FChosen = ClampToRange(MakeSolarDate(2000, 1, 1));
}

TMonthView::~TMonthView() = default;

void TMonthView::SetSources(const TCalendarFacts* AFacts, const TSpecifiedDataList* AList) {
    FFacts = AFacts;
    FList = AList;
    Refresh();
}

void TMonthView::SetToday(const TSolarDateRec& AToday) {
    const bool First = !FHasToday;
    if (!First && AToday == FToday)
        return;
    FToday = AToday;
    FHasToday = true;
    if (First)
        SetChosen(AToday, false);
    else
        Refresh();
}

void TMonthView::Refresh() {
    ShowPage(ShownMonth());
    ShowChosen();
}

TYearMonth TMonthView::ShownMonth() const {
    return MonthOf(FChosen);
}

bool TMonthView::MovingDays() const {
    return ui->chkMovingDays->isChecked();
}

void TMonthView::ChooseDay(const TSolarDateRec& ADate) {
    SetChosen(ADate, true);
}

void TMonthView::SetChosen(const TSolarDateRec& ADate, bool AByUser) {
    const TSolarDateRec Chosen = ClampToRange(ADate);
    const bool NewMonth = FModel->Page().Cells.empty() || MonthOf(Chosen) != FModel->Page().Month;
    FChosen = Chosen;
    if (NewMonth)
        ShowPage(MonthOf(Chosen));
    ShowChosen();
    if (AByUser)
        emit DayChosen(FChosen);
}

void TMonthView::ShowPage(TYearMonth AMonth) {
    static const TCalendarFacts NoFacts;
    RunGuarded(this, [&] {
        FModel->SetPage(MakeMonthPage(AMonth, FToday, FFacts ? *FFacts : NoFacts, FList));
    });
    const TMonthPage& Page = FModel->Page();
    ui->lblMonthTitle->setText(ToQString(Page.Header));
    ui->lblMonthTitle->setAccessibleName(ToQString(Page.Header));
    const QSignalBlocker BlockYear(ui->spnMonthYear);
    const QSignalBlocker BlockMonth(ui->cboMonth);
    ui->spnMonthYear->setValue(Page.Month.Year);
    ui->cboMonth->setCurrentIndex(Page.Month.Month - 1);
    ui->btnPrevMonth->setEnabled(Page.Month > FirstMonth());
    ui->btnNextMonth->setEnabled(Page.Month < LastMonth());
}

void TMonthView::ShowChosen() {
    const QModelIndex Index = FModel->IndexOf(FChosen);
    ui->grdMonth->selectionModel()->setCurrentIndex(Index, QItemSelectionModel::ClearAndSelect);
    const TMonthCell* Cell = FModel->Page().CellOf(FChosen);
    ui->lblDayFacts->setText(Cell ? FactsHtml(DayFactLines(*Cell)) : QString());
}

void TMonthView::GridClicked(const QModelIndex& AIndex) {
    if (const TMonthCell* Cell = FModel->Cell(AIndex); Cell && Cell->Choosable)
        SetChosen(Cell->Solar, true);
}

void TMonthView::PickerChanged() {
    SetChosen(DayInMonth({static_cast<std::uint16_t>(ui->spnMonthYear->value()),
                          static_cast<std::uint16_t>(ui->cboMonth->currentIndex() + 1)},
                         FChosen.Day),
              true);
}

bool TMonthView::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched != ui->grdMonth || AEvent->type() != QEvent::KeyPress)
        return false;
    const auto& Key = *static_cast<QKeyEvent*>(AEvent);
    if (Key.modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (Key.key()) {
    case Qt::Key_Left:
        SetChosen(MoveDays(FChosen, -1), true);
        return true;
    case Qt::Key_Right:
        SetChosen(MoveDays(FChosen, 1), true);
        return true;
    case Qt::Key_Up:
        SetChosen(MoveDays(FChosen, -MonthPageColumns), true);
        return true;
    case Qt::Key_Down:
        SetChosen(MoveDays(FChosen, MonthPageColumns), true);
        return true;
    case Qt::Key_PageUp:
        SetChosen(MoveMonths(FChosen, -1), true);
        return true;
    case Qt::Key_PageDown:
        SetChosen(MoveMonths(FChosen, 1), true);
        return true;
    case Qt::Key_Home:
        SetChosen(FToday, true);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit DayActivated(FChosen);
        return true;
    default:
        return false;
    }
}

void TMonthView::SetGridMinimumSize() {
    QStyleOptionViewItem Option;
    Option.font = ui->grdMonth->font();
    const QSize Cell = ui->grdMonth->itemDelegate()->sizeHint(Option, QModelIndex());
    const int Frame = 2 * ui->grdMonth->frameWidth();
    ui->grdMonth->setMinimumSize(MonthPageColumns * Cell.width() + Frame,
                                 MonthPageWeeks * Cell.height() +
                                     ui->grdMonth->horizontalHeader()->sizeHint().height() + Frame);
}

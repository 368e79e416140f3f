// The month view in the running window: keys, clicks, a double click that opens the anniversary
// dialog on the day's lunar date, and the grid following the anniversary file.
#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "ui/MainForm.h"
#include "ui/MonthView.h"
#include "ui/MonthViewModel.h"
#include "ui/SpecifiedForm.h"

#include "TempFolder.h"
#include "WidgetSupport.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QToolButton>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

using namespace std::chrono;

// 2025-07-24 is lunar 6/30; the next day begins the leap month, 윤6월.
constexpr year_month_day FixedToday{year{2025}, month{7}, day{24}};

// Every test calls Open first, because the helpers read Form and Grid and both are null until
// then. Today is pinned to 2025-07-24, so the expected texts do not depend on the day the tests
// run.
class MonthViewWidgetTest : public TWindowTest {
protected:
    // A test may call this again to get a new window. Form, View, Grid and Tester then refer to
    // the newest one, while any widget pointer or index the test took earlier still belongs to the
    // window before.
    void Open() {
        TMainFormOptions Options = WindowOptionsWithHolidayFile();
        Options.Today = [] { return FixedToday; };
        Form = &OpenWindow(Options);
        View = Find<TMonthView>(*Form, "MonthView");
        Grid = Find<QTableView>(*Form, "grdMonth");
        // The tester keeps checking the model's answers and signals against Qt's model rules while
        // the test drives the grid. In Warning mode it logs a broken rule instead of aborting the
        // process.
        Tester = std::make_unique<QAbstractItemModelTester>(
            Grid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    }

    QString Text(const char* AName) const { return Find<QLineEdit>(*Form, AName)->text(); }
    // The solar row and the lunar row as they stand, "2025-7-25 / 2025-6-1 윤".
    std::string Rows() const {
        // The fields are joined as typed, without padding, so month 7 reads "7" here. The leap
        // mark goes with the lunar row only and comes from the check box, not from a text field.
        return (Text("edtSolarYear") + "-" + Text("edtSolarMonth") + "-" + Text("edtSolarDay") +
                " / " + Text("edtLunarYear") + "-" + Text("edtLunarMonth") + "-" +
                Text("edtLunarDay") +
                (Find<QCheckBox>(*Form, "chkLunarLeap")->isChecked() ? " 윤" : ""))
            .toStdString();
    }
    std::string Header() const {
        return Find<QLabel>(*Form, "lblMonthTitle")->text().toStdString();
    }
    QModelIndex IndexOf(const TSolarDateRec& ADate) const {
        // The cast holds only while the grid uses a TMonthViewModel directly. With a proxy model
        // set in between, it would be undefined behaviour.
        return static_cast<TMonthViewModel*>(Grid->model())->IndexOf(ADate);
    }
    // The key goes straight to the grid, whichever widget has the focus.
    void Key(Qt::Key AKey) { QTest::keyClick(Grid, AKey); }

    TfrmMain* Form = nullptr;
    TMonthView* View = nullptr;
    QTableView* Grid = nullptr;
    std::unique_ptr<QAbstractItemModelTester> Tester;
};

// No day is chosen by the test, so the page, the current cell and the facts all have to come from
// the pinned today.
TEST_F(MonthViewWidgetTest, StartShowsTodaysMonthWithTheKeysInTheGrid) {
    Open();
    EXPECT_EQ(QApplication::focusWidget(), Grid);
    EXPECT_EQ(Header(), "2025년 7월 · 음력 6월~윤6월");
    EXPECT_EQ(View->ChosenDay(), MakeSolarDate(2025, 7, 24));
    EXPECT_EQ(Grid->currentIndex(), IndexOf(MakeSolarDate(2025, 7, 24)));
    EXPECT_EQ(Grid->currentIndex().data(Qt::AccessibleTextRole).toString(),
              QString::fromUtf8("2025년 7월 24일 목요일, 음력 6월 30일, 오늘"));
    EXPECT_TRUE(Find<QLabel>(*Form, "lblDayFacts")->text().contains(QString::fromUtf8("을사년")));
    // Tab goes on from the grid to the conversion rows, and back.
    QTest::keyClick(Grid, Qt::Key_Tab);
    // A QTableView by default takes Tab to step from cell to cell. Here the key has to leave the
    // grid, or the keyboard would be held in its 42 cells.
    EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>(*Form, "edtLunarYear"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Grid);
}

// One step of a walk: each key starts from the day the step before it reached, so the order of the
// cases matters.
struct TKeyCase {
    Qt::Key Key;
    const char* Rows;   // the conversion rows after the key
    const char* Header; // the page shown
};

// The walk starts on 7-24: Right gives 7-25, Down adds a week and turns the page to August, Up and
// Left come back, and PageUp and PageDown go to 6-24 and return.
TEST_F(MonthViewWidgetTest, KeysMoveTheChosenDayAndFillTheConversionRows) {
    Open();
    for (const TKeyCase& Case : std::vector<TKeyCase>{
             {Qt::Key_Right, "2025-7-25 / 2025-6-1 윤", "2025년 7월 · 음력 6월~윤6월"},
             {Qt::Key_Down, "2025-8-1 / 2025-6-8 윤", "2025년 8월 · 음력 윤6월~7월"},
             {Qt::Key_Up, "2025-7-25 / 2025-6-1 윤", "2025년 7월 · 음력 6월~윤6월"},
             {Qt::Key_Left, "2025-7-24 / 2025-6-30", "2025년 7월 · 음력 6월~윤6월"},
             {Qt::Key_PageUp, "2025-6-24 / 2025-5-29", "2025년 6월 · 음력 5월~6월"},
             {Qt::Key_PageDown, "2025-7-24 / 2025-6-30", "2025년 7월 · 음력 6월~윤6월"},
         }) {
        Key(Case.Key);
        EXPECT_EQ(Rows(), Case.Rows) << "key " << Case.Key;
        EXPECT_EQ(Header(), Case.Header) << "key " << Case.Key;
        // The index is looked up after the key because a turned page moves the days. 2025-08-01 is
        // in the fifth row of July's page, which starts on 6-29, but in the first row of August's,
        // which starts on 7-27.
        EXPECT_EQ(Grid->currentIndex(), IndexOf(View->ChosenDay()));
    }
    // A month on keeps the day, or takes the month's last; Home goes back to today.
    View->ChooseDay(MakeSolarDate(2025, 1, 31));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Rows(), "2025-2-28 / 2025-2-1");
    Key(Qt::Key_Home);
    EXPECT_EQ(View->ChosenDay(), MakeSolarDate(2025, 7, 24));
    EXPECT_EQ(Header(), "2025년 7월 · 음력 6월~윤6월");
}

// The range runs from 1881-01-30 to 2101-01-28, so both its first and its last month are partial.
TEST_F(MonthViewWidgetTest, NavigationStopsAtTheRange) {
    Open();
    auto* Previous = Find<QToolButton>(*Form, "btnPrevMonth");
    auto* Next = Find<QToolButton>(*Form, "btnNextMonth");
    View->ChooseDay(MakeSolarDate(1881, 2, 20));
    // A month back from 1881-02-20 would be 1881-01-20, ten days before the range begins, so the
    // choice lands on the first day instead.
    QTest::mouseClick(Previous, Qt::LeftButton);
    EXPECT_EQ(View->ChosenDay(), MakeSolarDate(1881, 1, 30));
    EXPECT_FALSE(Previous->isEnabled());
    // The loop variable hides the fixture's method of the same name, hence the this-> in the call.
    for (const Qt::Key Key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_PageUp})
        this->Key(Key);
    EXPECT_EQ(View->ChosenDay(), MakeSolarDate(1881, 1, 30));
    // The days before the range are blank and cannot be chosen.
    const QModelIndex Before = IndexOf(MakeSolarDate(1881, 1, 29));
    // Without flags the cell is neither enabled nor selectable, so neither the view nor the click
    // below can make it current.
    EXPECT_EQ(Before.flags(), Qt::NoItemFlags);
    EXPECT_FALSE(Before.data().isValid());
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->visualRect(Before).center());
    EXPECT_EQ(View->ChosenDay(), MakeSolarDate(1881, 1, 30));

    View->ChooseDay(MakeSolarDate(2100, 12, 31));
    // The same at the other end: 2101-01-31 does not exist in the range, so the month on stops at
    // 01-28.
    QTest::mouseClick(Next, Qt::LeftButton);
    EXPECT_EQ(View->ChosenDay(), MakeSolarDate(2101, 1, 28));
    EXPECT_FALSE(Next->isEnabled());
    Key(Qt::Key_Right);
    EXPECT_EQ(View->ChosenDay(), MakeSolarDate(2101, 1, 28));
    // The lunar year is still 2100 here, since the range ends before the next lunar new year.
    EXPECT_EQ(Rows(), "2101-1-28 / 2100-12-29");
}

TEST_F(MonthViewWidgetTest, ADoubleClickOpensANewAnniversaryOnTheDaysLunarDate) {
    Open();
    const QModelIndex Day = IndexOf(MakeSolarDate(2025, 7, 25));
    // Leap and CanDelete start as the opposite of what is expected below, so a handler that never
    // ran cannot pass for a right answer.
    QString Month, DayText;
    bool Leap = false, CanDelete = true;
    WithModals(
        [&] {
            // A double click as the user makes it: a click, then the second press.
            const QPoint Where = Grid->visualRect(Day).center();
            QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Where);
            QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, Where);
        },
        {[&](QWidget& AModal) {
            auto* Dialog = qobject_cast<TfrmSpecified*>(&AModal);
            // A failed ASSERT leaves only this handler, not the test, so the checks after
            // WithModals still run.
            ASSERT_TRUE(Dialog);
            Month = Find<QLineEdit>(*Dialog, "edtLunarMonth")->text();
            DayText = Find<QLineEdit>(*Dialog, "edtLunarDay")->text();
            Leap = Find<QCheckBox>(*Dialog, "chkLunarLeap")->isChecked();
            CanDelete = Find<QPushButton>(*Dialog, "btnDelete")->isEnabled();
            Find<QLineEdit>(*Dialog, "edtSummary")->setText(QString::fromUtf8("윤달 생일"));
            Find<QPushButton>(*Dialog, "btnSave")->click();
        }});
    // The dialog pads month and day to two digits, unlike the conversion rows.
    EXPECT_EQ(Month, "06");
    EXPECT_EQ(DayText, "01");
    EXPECT_TRUE(Leap);
    EXPECT_FALSE(CanDelete);
    EXPECT_EQ(Rows(), "2025-7-25 / 2025-6-1 윤");
    // Stored, and on the page at once.
    EXPECT_EQ(TSpecifiedDateController(DataPath()).Count(), 1);
    // The index taken before the dialog is still good because the page is still July's and the
    // 25th has kept its cell.
    EXPECT_EQ(Day.data(TMonthViewModel::AnniversariesRole).toStringList(),
              QStringList{QString::fromUtf8("윤달 생일 (윤)")});
    EXPECT_EQ(Day.data(Qt::AccessibleTextRole).toString(),
              QString::fromUtf8("2025년 7월 25일 금요일, 음력 윤6월 1일, 윤달 생일 (윤)"));

    // Enter on the chosen day does the same; cancelling stores nothing.
    Grid->setFocus();
    // The focus was moved to the grid and the chosen day is still the 25th, so Enter needs no
    // click before it.
    WithModals([&] { Key(Qt::Key_Return); },
               {[&](QWidget& AModal) { static_cast<QDialog&>(AModal).reject(); }});
    // A fresh controller on the same path counts what is stored, not what the window holds.
    EXPECT_EQ(TSpecifiedDateController(DataPath()).Count(), 1);
}

TEST_F(MonthViewWidgetTest, TheGridFollowsTheAnniversaryFile) {
    Open();
    const QModelIndex Day = IndexOf(MakeSolarDate(2025, 7, 25));
    // Reads the model anew on each call, which lets WaitFor poll it.
    const auto Shown = [&] { return Day.data(TMonthViewModel::AnniversariesRole).toStringList(); };
    ASSERT_EQ(RunRoruv("add 6 1 --leap '할머니 생신'"), 0);
    // The command changes the file from outside the window, and the grid catches up some time
    // after it returns, so the test waits instead of checking at once.
    EXPECT_TRUE(WaitFor([&] { return !Shown().isEmpty(); }));
    EXPECT_EQ(Shown(), QStringList{QString::fromUtf8("할머니 생신 (윤)")});

    // A file turned into something unreadable: one notice, and the grid as it was.
    std::filesystem::remove(DataPath());
    QString Notice;
    // The wait sits inside the action so that events keep running until the notice has appeared
    // and been answered.
    WithModals(
        [&] {
            // A folder under the file's name cannot be read as a file, whatever rights the test
            // runs with.
            std::filesystem::create_directory(DataPath());
            WaitFor([&] { return !Notice.isEmpty(); });
        },
        {Press(QMessageBox::Ok, &Notice)});
    EXPECT_TRUE(Notice.startsWith(QString::fromUtf8("기념일 파일을 다시 읽을 수 없어")))
        << Notice.toStdString();
    // A failed reload must not empty the page: the last list that could be read stays.
    EXPECT_EQ(Shown(), QStringList{QString::fromUtf8("할머니 생신 (윤)")});
}

TEST_F(MonthViewWidgetTest, TheSwitchMarksTheMonthsSonFreeDaysAndIsRememberedInANewWindow) {
    // A settings folder of the test's own: the switch starts off.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(Temp.Folder()));
    // Goes through the cells row by row, so the days come out in date order. It collects the bare
    // day number, so a marked 8월 2 would show up as an extra "2" at the end.
    auto MarkedDays = [this] {
        std::vector<std::string> Days;
        for (int Row = 0; Row < Grid->model()->rowCount(); ++Row)
            for (int Column = 0; Column < Grid->model()->columnCount(); ++Column) {
                const QModelIndex Index = Grid->model()->index(Row, Column);
                if (Index.data(TMonthViewModel::MovingDayRole).toBool())
                    Days.push_back(Index.data().toString().toStdString());
            }
        return Days;
    };
    Open();
    auto* Switch = Find<QCheckBox>(*Form, "chkMovingDays");
    EXPECT_EQ(Switch->text(), QString::fromUtf8("손없는날"));
    EXPECT_FALSE(Switch->isChecked());
    EXPECT_TRUE(MarkedDays().empty());

    Switch->click();
    // 음력 6월 9, 10, 19, 20, 29, 30; not 윤6월 9 and 10 on 8월 2 and 3, the next page's.
    const std::vector<std::string> July{"3", "4", "13", "14", "23", "24"};
    // 7-24 is lunar 6/30, so lunar 6/9 is 21 days earlier, on 7-3. The cells of 8-2 and 8-3 are on
    // this page too, but lie outside its month and stay unmarked.
    EXPECT_EQ(MarkedDays(), July);
    EXPECT_TRUE(IndexOf(MakeSolarDate(2025, 7, 24))
                    .data(Qt::ToolTipRole)
                    .toString()
                    .endsWith(QString::fromUtf8("오늘, 손없는날")));

    // MarkedDays captures the fixture, so it now reads the new window's grid. Switch still points
    // into the first window, which is why the box is looked up again.
    Open();
    EXPECT_TRUE(Find<QCheckBox>(*Form, "chkMovingDays")->isChecked());
    EXPECT_EQ(MarkedDays(), July);
    Find<QCheckBox>(*Form, "chkMovingDays")->click();
    EXPECT_TRUE(MarkedDays().empty());
    // Switching off has to be remembered as well, not just switching on.
    Open();
    EXPECT_FALSE(Find<QCheckBox>(*Form, "chkMovingDays")->isChecked());
}

} // namespace

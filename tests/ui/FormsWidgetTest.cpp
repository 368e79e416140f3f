/*
 * Drives the main window and the anniversary dialog with key presses, clicks and sent events, then
 * checks texts, focus, dialog results and the saved file. The fixture's helpers open the window or
 * dialog, and the tests look widgets up by object name. Stored anniversaries have to be written
 * before the window opens, because the tests expect them in its list from the start. A step that
 * opens a modal dialog runs inside WithModals, whose handlers answer it, as the step does not
 * return until then. Tests that still have a dialog open at their end close it with done(0).
 */
#include "anniversaries/AnniversaryCount.h"
#include "anniversaries/AnniversaryOccurrences.h"
#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "conversion/qzLunarDateConverter.h"
#include "ui/MainForm.h"
#include "ui/MainFormView.h"
#include "ui/SpecifiedForm.h"
#include "ui/SpecifiedListModel.h"

#include "RoruvVersion.h"

#include "FileBytes.h"
#include "TempFolder.h"
#include "WidgetSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Every label, button, check box and number field shows its whole text.
void ExpectNothingClipped(QWidget& AWindow) {
    // findChildren goes down through nested widgets too, so one call on the window covers the
    // whole page.
    for (QWidget* Widget : AWindow.findChildren<QWidget*>()) {
        // Widgets on a tab page that is not in front are not visible and are passed over. A caller
        // has to switch the tab and call again to have the other page checked.
        if (!Widget->isVisible())
            continue;
        const std::string Name = Widget->objectName().toStdString();
        if (auto* Edit = qobject_cast<QLineEdit*>(Widget)) {
            // The text, the frame on both sides and the edit's own margin of 2 on both sides.
            const int Frame =
                Edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Edit);
            // An empty field is measured by the widest number it can take: a maximum length of 2
            // gives "00", one of 4 gives "0000". A longer maximum means free text with no set
            // width, so the sample is then empty and only the frame and margin count. With a frame
            // of 1, the field must be 2 * 1 + 4 = 6 pixels wider than its text.
            const QString Widest =
                Edit->text().isEmpty()
                    ? QString(Edit->maxLength() > 4 ? 0 : Edit->maxLength(), u'0')
                    : Edit->text();
            EXPECT_GE(Edit->width(), Edit->fontMetrics().horizontalAdvance(Widest) + 2 * Frame + 4)
                << Name;
            continue;
        }
        auto* Label = qobject_cast<QLabel*>(Widget);
        // The height a wrapped label needs depends on the width it was given, so its size hint
        // says little; heightForWidth answers for the actual width.
        if (Label && Label->wordWrap()) {
            EXPECT_GE(Label->height(), Label->heightForWidth(Label->width())) << Name;
            continue;
        }
        if (!Label && !qobject_cast<QAbstractButton*>(Widget))
            continue;
        // The larger of the two hints is taken in each direction, so a widget whose minimum
        // exceeds its preferred size is still held to the minimum.
        const QSize Need = Widget->minimumSizeHint().expandedTo(Widget->sizeHint());
        EXPECT_GE(Widget->width(), Need.width()) << Name;
        EXPECT_GE(Widget->height(), Need.height()) << Name;
    }
}

class FormsWidgetTest : public TWindowTest {};

TEST_F(FormsWidgetTest, NumericFieldsTakeDigitsOnly) {
    TfrmMain& Form = OpenWindow();
    // One field of two digits and one of four. A single digit fills neither, so the focus stays
    // where it is during the checks.
    for (const char* Name : {"edtLunarDay", "edtStartOfRange"}) {
        QLineEdit* Edit = Find<QLineEdit>(Form, Name);
        Edit->clear();
        Edit->setFocus();
        // Of the five characters the letters, the space and the minus are refused one by one, and
        // the 1 between them stays.
        QTest::keyClicks(Edit, "a1 -x");
        EXPECT_EQ(Edit->text(), "1") << Name;
        QTest::keyClick(Edit, Qt::Key_Backspace);
        EXPECT_EQ(Edit->text(), "") << Name;
        // Neither Return nor the syllable after it may leave anything in the field; the 9 typed
        // last then stands alone.
        QTest::keyClick(Edit, Qt::Key_Return);
        // A Korean syllable, typed as an input method delivers it.
        QKeyEvent Hangul(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                         QString::fromUtf8("가"));
        QApplication::sendEvent(Edit, &Hangul);
        QTest::keyClicks(Edit, "9");
        EXPECT_EQ(Edit->text(), "9") << Name;
    }
}

TEST_F(FormsWidgetTest, TheFourthDigitOfAYearMovesTheFocusOn) {
    TfrmMain& Form = OpenWindow();
    QLineEdit* Start = Find<QLineEdit>(Form, "edtStartOfRange");
    Start->clear();
    Start->setFocus();
    // Three digits leave the year unfinished and the focus in place. The fourth, typed on its own
    // below, is what moves it to the end of the range.
    QTest::keyClicks(Start, "202");
    EXPECT_EQ(QApplication::focusWidget(), Start);
    QTest::keyClicks(Start, "0");
    EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>(Form, "edtEndOfRange"));

    QLineEdit* LunarDay = Find<QLineEdit>(Form, "edtLunarDay");
    LunarDay->clear();
    LunarDay->setFocus();
    // The day field is full at two digits, so 15 passes the focus to the leap month box.
    QTest::keyClicks(LunarDay, "15");
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>(Form, "chkLunarLeap"));
}

TEST_F(FormsWidgetTest, EnterInTheSummarySavesANewAnniversary) {
    TfrmSpecified& Dialog = OpenNewAnniversaryDialog();
    Find<QLineEdit>(Dialog, "edtLunarMonth")->setText("5");
    Find<QLineEdit>(Dialog, "edtLunarDay")->setText("10");
    QLineEdit* Summary = Find<QLineEdit>(Dialog, "edtSummary");
    // The focus is put in the summary because Return is handled according to where it is pressed:
    // in the month field of the same dialog it does not close anything.
    Summary->setFocus();
    Summary->setText(QString::fromUtf8("생일"));
    QTest::keyClick(Summary, Qt::Key_Return);
    EXPECT_EQ(Dialog.result(), mrSpecifiedAppend);
    // TakeNewData gives the record away as a unique_ptr, so from here the test owns it.
    const std::unique_ptr<TSpecifiedData> Record = Dialog.TakeNewData();
    ASSERT_TRUE(Record);
    EXPECT_EQ(Record->Month(), 5);
    EXPECT_EQ(Record->Day(), 10);
    EXPECT_EQ(Record->Summary(), "생일");
}

// A tab pasted into the text is refused with a notice, and the dialog stays open on the text.
TEST_F(FormsWidgetTest, ThePastedTabIsRefusedAndTheDialogStaysOpen) {
    TfrmSpecified& Dialog = OpenNewAnniversaryDialog();
    Find<QLineEdit>(Dialog, "edtLunarMonth")->setText("5");
    Find<QLineEdit>(Dialog, "edtLunarDay")->setText("10");
    QLineEdit* Summary = Find<QLineEdit>(Dialog, "edtSummary");
    Summary->setFocus();
    // insert() puts the whole text in at once, as a paste does, where typed keys would arrive
    // singly.
    Summary->insert(QString::fromUtf8("어머니\t생신"));
    QString Notice;
    // The notice blocks until it is answered, so Return has to be pressed inside WithModals. The
    // handler copies the text out before the box closes.
    WithModals([&] { QTest::keyClick(Summary, Qt::Key_Return); },
               {Press(QMessageBox::Ok, &Notice)});
    EXPECT_EQ(Notice,
              QString::fromUtf8("'기념일내용'에는 탭, 줄바꿈 같은 제어 문자를 넣을 수 없습니다."));
    EXPECT_TRUE(Dialog.isVisible());
    // Nothing was accepted, so there is no record to take and the pointer is null.
    EXPECT_FALSE(Dialog.TakeNewData());
    Dialog.done(0);
}

// While 30 is typed in the day field the line under it says where the day falls in a short
// month; the dialog keeps its size and the line is whole.
TEST_F(FormsWidgetTest, TheDialogTellsWhereADayOf30FallsWhileItIsTyped) {
    TfrmSpecified& Dialog = OpenNewAnniversaryDialog();
    // Taken before the hint has any text, so that a hint which stretches the dialog shows up in
    // the comparison at the end.
    const QSize Size = Dialog.size();
    QLineEdit* Day = Find<QLineEdit>(Dialog, "edtLunarDay");
    QLabel* Hint = Find<QLabel>(Dialog, "lblDayHint");
    Day->setFocus();
    QTest::keyClicks(Day, "30");
    EXPECT_EQ(Hint->text(), QString::fromUtf8("30일이 없는 해에는 그믐(29일)에 표시됩니다."));
    ExpectNothingClipped(Dialog);
    // Backspace turns 30 into 3, a day that months of both lengths have, so the line must become
    // empty again.
    QTest::keyClick(Day, Qt::Key_Backspace);
    EXPECT_EQ(Hint->text(), QString());
    EXPECT_EQ(Dialog.size(), Size);
    Dialog.done(0);
}

TEST_F(FormsWidgetTest, StartShowsTheLunarPageAndTheListInDateOrder) {
    // Written out of order, so the order in the list cannot come from the file. Day 99 is how the
    // last day of a month is stored; the list shows it as 말일.
    WriteRecords({{3, 5, "셋"}, {1, 10, "하나"}, {12, 99, "열둘"}});
    TfrmMain& Form = OpenWindow();
    EXPECT_TRUE(Form.windowTitle().endsWith("(ver.0.9.2)"));
    EXPECT_EQ(Find<QTabWidget>(Form, "pgcCalendar")->currentWidget(),
              Find<QWidget>(Form, "tsLunar"));
    const QAbstractItemModel* List = Find<QTableView>(Form, "lvSpecified")->model();
    ASSERT_EQ(List->rowCount(), 3);
    const char* Expected[][2] = {{"01월 10일", "하나"}, {"03월 05일", "셋"}, {"12월 말일", "열둘"}};
    for (int Row = 0; Row < 3; ++Row) {
        EXPECT_EQ(List->index(Row, 0).data().toString(), QString::fromUtf8(Expected[Row][0]));
        EXPECT_EQ(List->index(Row, TSpecifiedListModel::colSummary).data().toString(),
                  QString::fromUtf8(Expected[Row][1]));
    }
}

// The list in lunar date order at start (a leap month after the ordinary month of its number);
// a click on "다음 양력" sorts by the day, so an anniversary with no next day (a month the
// calendar cannot hold) goes last, where its empty text would come first.
TEST_F(FormsWidgetTest, TheNextDateColumnSortsByTheDay) {
    // The leap fourth month is written before the ordinary one, and the list has to turn them
    // round.
    WriteRecords({{4, 1, "윤사월", true}, {13, 1, "없는 달"}, {4, 1, "사월"}, {1, 1, "설날"}});
    using namespace std::chrono;
    // The day before the lunar new year of 2020, so the first anniversary is one day away.
    year_month_day Today{year{2020}, month{1}, day{24}};
    TMainFormOptions Options = WindowOptions();
    // The window asks this function for the date, and the reference capture lets the test move the
    // day on by assigning to Today.
    Options.Today = [&Today] { return Today; };
    // The window reads the local Today, so it goes with the test's body.
    TfrmMain Form(Options);
    Activate(Form);
    Find<QTabWidget>(Form, "pgcCalendar")->setCurrentIndex(1);
    QTableView* List = Find<QTableView>(Form, "lvSpecified");
    const auto Column = [&](int AColumn) {
        QStringList Texts;
        for (int Row = 0; Row < List->model()->rowCount(); ++Row)
            Texts << List->model()->index(Row, AColumn).data().toString();
        return Texts;
    };
    EXPECT_EQ(Column(TSpecifiedListModel::colLunarDate),
              (QStringList{"01월 01일", "04월 01일", "윤04월 01일", "13월 01일"}));
    // From January 24 to April 23 in the leap year 2020 is 7 + 29 + 31 + 23 = 90 days, and May 23
    // is 30 days later. Month 13 has no next day, so its text is empty.
    EXPECT_EQ(Column(TSpecifiedListModel::colNextDate),
              (QStringList{"2020-01-25 (D-1)", "2020-04-23 (D-90)", "2020-05-23 (D-120)", ""}));
    // A day later (lunar 2020-01-01) the dates are looked at again.
    Today = year_month_day{year{2020}, month{1}, day{25}};
    // The view holds a sorting proxy, and the dates belong to the model behind it, hence the two
    // casts. The refresh is called directly, so the test does not depend on a timer.
    static_cast<TSpecifiedListModel*>(
        static_cast<QSortFilterProxyModel*>(List->model())->sourceModel())
        ->RefreshNextDates();
    // An anniversary that falls today is still the next one, shown as 오늘 instead of moving on to
    // the following year. The other counts drop by one.
    EXPECT_EQ(Column(TSpecifiedListModel::colNextDate),
              (QStringList{"2020-01-25 (오늘)", "2020-04-23 (D-89)", "2020-05-23 (D-119)", ""}));

    // Sorting downwards first matters: a click on the column that is already sorted turns the
    // order round, so the click below ends in ascending order. The row with no day counts as later
    // than the dated ones, so it comes first here.
    List->horizontalHeader()->setSortIndicator(TSpecifiedListModel::colNextDate,
                                               Qt::DescendingOrder);
    EXPECT_EQ(Column(TSpecifiedListModel::colSummary),
              (QStringList{"없는 달", "윤사월", "사월", "설날"}));
    // A header view takes mouse events through its viewport. The section's position there plus 5
    // pixels lands inside the heading, clear of its left edge.
    QTest::mouseClick(
        List->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(List->horizontalHeader()->sectionViewportPosition(TSpecifiedListModel::colNextDate) +
                   5,
               5));
    EXPECT_EQ(List->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(Column(TSpecifiedListModel::colSummary),
              (QStringList{"설날", "사월", "윤사월", "없는 달"}));
}

// "없음" stands alone among the reminders: choosing it clears the others, choosing another
// clears it, clearing the last other brings it back.
TEST_F(FormsWidgetTest, NoReminderAndTheRemindersExcludeEachOther) {
    TfrmMain& Form = OpenWindow();
    Find<QTabWidget>(Form, "pgcCalendar")->setCurrentIndex(1);
    QCheckBox* None = Find<QCheckBox>(Form, "chkReminderNone");
    QCheckBox* OnTheDay = Find<QCheckBox>(Form, "chkReminder0");
    QCheckBox* WeekBefore = Find<QCheckBox>(Form, "chkReminder7");
    EXPECT_TRUE(None->isChecked());
    // Two reminders may be set together; it is the box for none that cannot stand beside them.
    QTest::mouseClick(OnTheDay, Qt::LeftButton);
    QTest::mouseClick(WeekBefore, Qt::LeftButton);
    EXPECT_FALSE(None->isChecked());
    EXPECT_TRUE(OnTheDay->isChecked() && WeekBefore->isChecked());
    QTest::mouseClick(None, Qt::LeftButton);
    EXPECT_TRUE(None->isChecked());
    EXPECT_FALSE(OnTheDay->isChecked() || WeekBefore->isChecked());
    QTest::mouseClick(None, Qt::LeftButton); // cannot be cleared on its own
    EXPECT_TRUE(None->isChecked());
    // The first click sets this reminder and clears the box for none; the second leaves no
    // reminder set, so that box must be checked again.
    QTest::mouseClick(WeekBefore, Qt::LeftButton);
    QTest::mouseClick(WeekBefore, Qt::LeftButton);
    EXPECT_TRUE(None->isChecked());
}

TEST_F(FormsWidgetTest, EscapeCancelsTheDialogThroughTheCancelButton) {
    TfrmSpecified& Dialog = OpenNewAnniversaryDialog();
    QLineEdit* Month = Find<QLineEdit>(Dialog, "edtLunarMonth");
    // One digit does not fill the month, so the focus stays here for the two keys that follow.
    QTest::keyClicks(Month, "3");
    QTest::keyClick(Month, Qt::Key_Return); // the dialog has no default button
    EXPECT_TRUE(Dialog.isVisible());
    QTest::keyClick(Month, Qt::Key_Escape);
    // The result has to be the dialog's own cancel code, which tells the caller that the user
    // chose to cancel.
    EXPECT_EQ(Dialog.result(), mrSpecifiedCancel);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_FALSE(Dialog.TakeNewData());
}

TEST_F(FormsWidgetTest, TheCloseBoxEndsTheDialogWithNothingToDo) {
    TfrmSpecified& Dialog = OpenNewAnniversaryDialog();
    QTest::keyClicks(Find<QLineEdit>(Dialog, "edtLunarMonth"), "3");
    Dialog.close();
    EXPECT_FALSE(Dialog.isVisible());
    // 0 is QDialog::Rejected, the result of a dialog that was closed without one of its own
    // buttons.
    EXPECT_EQ(Dialog.result(), 0);
}

TEST_F(FormsWidgetTest, DescribingLabelsCheckTheirRadioButton) {
    TfrmMain& Form = OpenWindow();
    // The click lands on the label and not on the button, so the label has to pass it on. The
    // buttons exclude each other, so the other one must be off afterwards.
    QTest::mouseClick(Find<QLabel>(Form, "lblLunarDisplayDays15"), Qt::LeftButton);
    EXPECT_TRUE(Find<QAbstractButton>(Form, "rdoLunarDisplayDays15")->isChecked());
    EXPECT_FALSE(Find<QAbstractButton>(Form, "rdoLunarDisplayDaysKor")->isChecked());
}

TEST_F(FormsWidgetTest, WebAddressLooksLikeALinkUnderTheMouse) {
    TfrmMain& Form = OpenWindow();
    QLabel* Blog = Find<QLabel>(Form, "lblBlog");
    EXPECT_TRUE(Blog->font().bold());
    // The address set at build time, or no link at all; never a placeholder.
    EXPECT_EQ(Blog->text(), QStringLiteral(RORUV_HOMEPAGE_URL));
    // The label hides itself when the address is empty, so the rest of the test works in either
    // build.
    EXPECT_EQ(Blog->isVisible(), !Blog->text().isEmpty());
    EXPECT_FALSE(Blog->text().contains("example"));
    // The events are sent by hand because the real pointer does not move in a test. The three
    // points are the position in the widget, in the window and on the screen.
    QEnterEvent Enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(Blog, &Enter);
    EXPECT_TRUE(Blog->font().underline());
    // The underline has to be added to the existing font; a new font would lose the bold.
    EXPECT_TRUE(Blog->font().bold());
    EXPECT_EQ(Blog->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(Blog->cursor().shape(), Qt::PointingHandCursor);
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(Blog, &Leave);
    // Leaving must undo the underline, the colour and the cursor together, or the label would go
    // on looking like a link.
    EXPECT_FALSE(Blog->font().underline());
    EXPECT_EQ(Blog->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(Blog->cursor().shape(), Qt::ArrowCursor);
}

// The dialog's kind, year and boxes, driven as the user does, reach the file; the list shows
// the count of the day it next falls on in its column.
TEST_F(FormsWidgetTest, TheDialogsKindYearAndBoxesReachTheFile) {
    WriteRecords({{3, 12, "어머니 생신"}});
    TfrmMain& Form = OpenWindow();
    Find<QTabWidget>(Form, "pgcCalendar")->setCurrentIndex(1);
    QTableView* List = Find<QTableView>(Form, "lvSpecified");
    List->setFocus();
    List->selectRow(0);
    // Opens the selected row with Return and runs the given steps inside the dialog. A row must be
    // selected and the steps must end the dialog, because the key press does not return before it
    // closes.
    const auto Edit = [&](const std::function<void(TfrmSpecified&)>& AInDialog) {
        WithModals([&] { QTest::keyClick(List, Qt::Key_Return); }, {[&](QWidget& AModal) {
                       auto* Dialog = qobject_cast<TfrmSpecified*>(&AModal);
                       ASSERT_TRUE(Dialog);
                       AInDialog(*Dialog);
                   }});
    };

    Edit([](TfrmSpecified& ADialog) {
        auto* Kind = Find<QComboBox>(ADialog, "cmbKind");
        auto* Year = Find<QLineEdit>(ADialog, "edtYear");
        auto* Eve = Find<QCheckBox>(ADialog, "chkEve");
        auto* ManAge = Find<QCheckBox>(ADialog, "chkManAge");
        // The record was written without a kind, so the dialog starts at 기타, where the year and
        // both boxes have nothing to apply to.
        EXPECT_EQ(Kind->currentText(), QString::fromUtf8("기타"));
        EXPECT_FALSE(Year->isEnabled());
        EXPECT_FALSE(Eve->isEnabled());
        EXPECT_FALSE(ManAge->isEnabled());
        Kind->setFocus();
        // One Down moves one kind on: from 기타 to 생신 here, and from 생신 to 기일 in the second edit.
        QTest::keyClick(Kind, Qt::Key_Down); // 생신
        EXPECT_EQ(Kind->currentText(), QString::fromUtf8("생신"));
        EXPECT_TRUE(Year->isEnabled());
        EXPECT_FALSE(Eve->isEnabled());
        EXPECT_TRUE(ManAge->isEnabled());
        EXPECT_EQ(Find<QLabel>(ADialog, "lblYearHint")->text(),
                  QString::fromUtf8("태어난 해 (음력)"));
        Year->setFocus();
        QTest::keyClicks(Year, "1957");
        QTest::mouseClick(ManAge, Qt::LeftButton);
        Find<QPushButton>(ADialog, "btnSave")->click();
    });
    {
        // A fresh controller reads what the save wrote. Its scope ends before the second edit
        // writes the file again.
        const TSpecifiedDateController Stored(DataPath());
        ASSERT_EQ(Stored.Count(), 1);
        // The true flag is the box clicked in the dialog; the untouched one stays false.
        EXPECT_EQ(PersonOf(*Stored.Get(0)),
                  (TAnniversaryPerson{TAnniversaryKind::Birthday, 1957, false, true}));
        // The count of the day the list shows as the next one.
        const QDate Today = QDate::currentDate();
        // The window shows the count for the real current date, so the expected text is worked out
        // from the same day instead of being written down as a constant.
        const auto Next = NextOccurrence(*Stored.Get(0),
                                         MakeSolarDate(static_cast<std::uint16_t>(Today.year()),
                                                       static_cast<std::uint16_t>(Today.month()),
                                                       static_cast<std::uint16_t>(Today.day())),
                                         TqzLunarDateConverter());
        ASSERT_TRUE(Next);
        // The count goes by the lunar year of that occurrence. A day late in the lunar year can
        // fall in January or February of the next solar year, where the solar year would give one
        // too many.
        EXPECT_EQ(List->model()->index(0, TSpecifiedListModel::colYearCount).data().toString(),
                  QString::fromStdString(CountText(*Stored.Get(0), Next->Lunar.Year)));
    }

    // Another kind clears the box that no longer applies.
    List->selectRow(0);
    Edit([](TfrmSpecified& ADialog) {
        auto* Kind = Find<QComboBox>(ADialog, "cmbKind");
        // The year and the box come back as saved, so the dialog also reads what it writes.
        EXPECT_EQ(Find<QLineEdit>(ADialog, "edtYear")->text(), "1957");
        EXPECT_TRUE(Find<QCheckBox>(ADialog, "chkManAge")->isChecked());
        Kind->setFocus();
        QTest::keyClick(Kind, Qt::Key_Down); // 기일
        EXPECT_FALSE(Find<QCheckBox>(ADialog, "chkManAge")->isChecked());
        QTest::mouseClick(Find<QCheckBox>(ADialog, "chkEve"), Qt::LeftButton);
        // The rites' box follows the year as it is typed.
        auto* Year = Find<QLineEdit>(ADialog, "edtYear");
        auto* Rites = Find<QCheckBox>(ADialog, "chkRites");
        // The year 1957 is already whole, so the box is free as soon as the kind allows it.
        EXPECT_TRUE(Rites->isEnabled());
        Year->setFocus();
        Year->selectAll();
        QTest::keyClick(Year, Qt::Key_Backspace);
        EXPECT_FALSE(Rites->isEnabled());
        // Three digits are not yet a year and keep the box disabled; the 7 typed next completes
        // 1957 and frees it.
        QTest::keyClicks(Year, "195");
        EXPECT_FALSE(Rites->isEnabled());
        QTest::keyClicks(Year, "7");
        EXPECT_TRUE(Rites->isEnabled());
        // This click has to wait until the year is whole again, since a disabled check box ignores
        // the mouse.
        QTest::mouseClick(Rites, Qt::LeftButton);
        Find<QPushButton>(ADialog, "btnSave")->click();
    });
    // The exact end of the file is compared, so a leftover line for the box that the new kind
    // cleared would fail the test.
    EXPECT_THAT(ReadBytes(DataPath()), testing::EndsWith("Summary=어머니 생신\nKind=memorial\n"
                                                         "Year=1957\nEve=1\nRites=1\n"));
}

TEST_F(FormsWidgetTest, EveryTextFitsAtTheDesignedSize) {
    TfrmMain& Form = OpenWindow();
    // Checked first, so that the texts are measured at the intended size and not at one the screen
    // or the layout forced on the window.
    EXPECT_EQ(Form.size(), QSize(1180, 660));
    ExpectNothingClipped(Form);
    Find<QTabWidget>(Form, "pgcCalendar")->setCurrentIndex(1);
    ExpectNothingClipped(Form);

    TfrmSpecified& Dialog = OpenNewAnniversaryDialog();
    ExpectNothingClipped(Dialog);
    Dialog.done(0);
}

TEST_F(FormsWidgetTest, EveryTextFitsAtTheSmallestWindowSize) {
    TfrmMain& Form = OpenWindow();
    Form.resize(Form.minimumSize());
    // Lets the event loop deliver the resize and lay the widgets out; measured at once, they could
    // still have their old sizes.
    QTest::qWait(10);
    // Adds the actual size to a failure message, because the smallest size is taken from the
    // window and is not written in the test.
    SCOPED_TRACE(std::to_string(Form.width()) + "x" + std::to_string(Form.height()));
    ExpectNothingClipped(Form);
    Find<QTabWidget>(Form, "pgcCalendar")->setCurrentIndex(1);
    ExpectNothingClipped(Form);
}

} // namespace

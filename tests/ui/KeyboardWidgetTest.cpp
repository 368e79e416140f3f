// The windows by keyboard: the number fields, the anniversary list and the dialog's tab order.
#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "ui/MainForm.h"
#include "ui/SpecifiedForm.h"
#include "ui/SpecifiedListModel.h"

#include "TempFolder.h"
#include "WidgetSupport.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>

namespace {

// Asked again at each use, since a key press may move the focus between two calls.
QWidget* Focused() {
    return QApplication::focusWidget();
}

// A key pressed where the focus is and released where the focus has gone, as on a keyboard.
void Press(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
    QTest::keyPress(Focused(), AKey, AModifiers);
    QTest::keyRelease(Focused(), AKey, AModifiers);
}

class KeyboardWidgetTest : public TWindowTest {};

TEST_F(KeyboardWidgetTest, OnlyATypedDigitThatFillsAFieldMovesTheFocusOn) {
    TfrmMain& Form = OpenWindow();
    QLineEdit* Month = Find<QLineEdit>(Form, "edtLunarMonth");
    Month->setText("12");
    Month->setFocus();
    // With the field full and the cursor at its end, the text looks just as it does after the last
    // digit was typed. A check of the length alone would move the focus on for these keys.
    Month->setCursorPosition(2);
    // The order counts: Ctrl+A comes right before Backspace, so Backspace removes the whole text
    // and not one digit.
    for (const auto& [Key, Modifiers] : {std::pair{Qt::Key_Left, Qt::KeyboardModifiers()},
                                         {Qt::Key_Right, {}},
                                         {Qt::Key_Home, {}},
                                         {Qt::Key_Shift, Qt::ShiftModifier},
                                         {Qt::Key_Control, Qt::ControlModifier},
                                         {Qt::Key_A, Qt::ControlModifier},
                                         {Qt::Key_Backspace, {}}}) {
        Press(Key, Modifiers);
        EXPECT_EQ(Focused(), Month) << "key " << Key;
    }
    // Backspace took the selected text away; two digits fill the field again and move on.
    EXPECT_EQ(Month->text(), "");
    QTest::keyClicks(Month, "1");
    EXPECT_EQ(Focused(), Month);
    // The second digit fills the field, as 1 and 1 make 11, and so passes the focus to the day.
    QTest::keyClicks(Month, "1");
    EXPECT_EQ(Focused(), Find<QLineEdit>(Form, "edtLunarDay"));

    // Tab and Shift+Tab into a full field stay there, with its text selected.
    QLineEdit* End = Find<QLineEdit>(Form, "edtEndOfRange");
    Find<QLineEdit>(Form, "edtStartOfRange")->setFocus();
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), End);
    // The whole year is selected on arrival, so the next typed digit replaces it.
    EXPECT_EQ(End->selectedText(), End->text());
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), Find<QLineEdit>(Form, "edtStartOfRange"));
}

TEST_F(KeyboardWidgetTest, EnteringAFullFieldByTabOrClickLetsTypingReplaceIt) {
    TfrmMain& Form = OpenWindow();
    QLineEdit* Start = Find<QLineEdit>(Form, "edtStartOfRange");
    QLineEdit* End = Find<QLineEdit>(Form, "edtEndOfRange");
    Start->setText("2076");
    End->setText("2076");
    Find<QPushButton>(Form, "btnSolarToLunar")->setFocus();
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), Start);
    // The field already holds its four digits and has no room for more. 2030 can get in because
    // Tab selected 2076 and the first digit replaced it.
    QTest::keyClicks(Start, "2030");
    EXPECT_EQ(Start->text(), "2030");
    EXPECT_EQ(Focused(), End);

    // The focus is moved away first, so that the click is the one that enters the field.
    Find<QPushButton>(Form, "btnAbout")->setFocus();
    // Four pixels from the left edge is near the start of the text, where an ordinary click would
    // just set the cursor. The year must be selected all the same, so that the 2 replaces it.
    QTest::mouseClick(End, Qt::LeftButton, Qt::NoModifier, QPoint(4, End->height() / 2));
    ASSERT_EQ(Focused(), End);
    QTest::keyClicks(End, "2");
    EXPECT_EQ(End->text(), "2");
}

TEST_F(KeyboardWidgetTest, NumberFieldsTakeDigitsOnlyHoweverTheyArrive) {
    TfrmMain& Form = OpenWindow();
    // A dialog made with no record and not shown is enough here, because the keys and events are
    // sent straight to its field. On the stack it is destroyed before its parent window.
    TfrmSpecified Dialog(nullptr, &Form);
    for (QLineEdit* Edit :
         {Find<QLineEdit>(Form, "edtStartOfRange"), Find<QLineEdit>(Dialog, "edtLunarMonth")}) {
        SCOPED_TRACE(Edit->objectName().toStdString());
        Edit->clear();
        Edit->setFocus();
        // Typed singly, the 1 would be kept and the letter refused. A paste comes as one piece, so
        // 1a is refused whole and the field stays empty.
        QApplication::clipboard()->setText("1a");
        QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Edit->text(), "");
        QApplication::clipboard()->setText("1");
        QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Edit->text(), "1");

        QMimeData Dropped;
        Dropped.setText(QString::fromUtf8("가2"));
        // The drop is sent by hand with mixed text. It must be refused as a whole, leaving the
        // pasted 1 in place.
        QDropEvent Drop(QPointF(2, 2), Qt::CopyAction, &Dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Edit, &Drop);
        EXPECT_EQ(Edit->text(), "1");
    }
}

TEST_F(KeyboardWidgetTest, TheListLetsTabGoAndTakesEnterAndDelete) {
    WriteRecords({{3, 5, "셋"}, {1, 10, "하나"}, {12, 99, "열둘"}});
    TfrmMain& Form = OpenWindow();
    Find<QTabWidget>(Form, "pgcCalendar")->setCurrentIndex(1);
    QTableView* List = Find<QTableView>(Form, "lvSpecified");
    // The testers watch the sorted model and the one behind it while the list is used below, and
    // report a broken row or signal as a Qt warning.
    QAbstractItemModelTester SortedTester(List->model(),
                                          QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester ListTester(
        static_cast<QSortFilterProxyModel*>(List->model())->sourceModel(),
        QAbstractItemModelTester::FailureReportingMode::Warning);

    List->setFocus();
    List->selectRow(1); // 03월 05일
    // A table normally uses Tab to go from cell to cell; here it has to leave the list in both
    // directions.
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), Find<QCheckBox>(Form, "chkReminderNone"));
    List->setFocus();
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), Find<QPushButton>(Form, "btnPrintSpecifiedList"));

    // Enter opens the selected anniversary.
    List->setFocus();
    QString Month, Summary;
    WithModals([&] { QTest::keyClick(List, Qt::Key_Return); }, {[&](QWidget& AModal) {
                   auto* Dialog = qobject_cast<TfrmSpecified*>(&AModal);
                   ASSERT_TRUE(Dialog);
                   // The texts are copied out before reject() closes the dialog without saving.
                   // The month is stored as 3 and shown in two digits, as 03.
                   Month = Find<QLineEdit>(*Dialog, "edtLunarMonth")->text();
                   Summary = Find<QLineEdit>(*Dialog, "edtSummary")->text();
                   Dialog->reject();
               }});
    EXPECT_EQ(Month, "03");
    EXPECT_EQ(Summary, QString::fromUtf8("셋"));

    // Delete asks to delete the selected ones; No keeps them, Yes deletes them.
    List->selectRow(0);
    // Rows 0 and 2 are selected and row 1 between them is not, so the delete must follow the
    // selection and not a range. The Select flag adds to the row already chosen.
    List->selectionModel()->select(List->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QString Question;
    WithModals([&] { QTest::keyClick(List, Qt::Key_Delete); }, {Press(QMessageBox::No, &Question)});
    EXPECT_EQ(Question, QString::fromUtf8("선택한 기념일 2개를 삭제하시겠습니까?"));
    // No must leave the rows, and the selection too, since the second Delete below relies on it.
    EXPECT_EQ(List->model()->rowCount(), 3);
    WithModals([&] { QTest::keyClick(List, Qt::Key_Delete); }, {Press(QMessageBox::Yes)});
    ASSERT_EQ(List->model()->rowCount(), 1);
    EXPECT_EQ(List->model()->index(0, TSpecifiedListModel::colSummary).data().toString(),
              QString::fromUtf8("셋"));
    // The file is counted as well, because the list could drop the rows without saving.
    EXPECT_EQ(TSpecifiedDateController(DataPath()).Count(), 1);
}

// Tab goes month, 윤달, day, 월의 말일로 처리, summary; two digits of the month go straight on
// to the day, so that a date is typed in one go.
TEST_F(KeyboardWidgetTest, TheDialogsBoxesFollowTheirFields) {
    TfrmSpecified& Dialog = OpenNewAnniversaryDialog();
    QLineEdit* Month = Find<QLineEdit>(Dialog, "edtLunarMonth");
    QLineEdit* Day = Find<QLineEdit>(Dialog, "edtLunarDay");
    QCheckBox* Leap = Find<QCheckBox>(Dialog, "chkLunarLeap");
    EXPECT_EQ(Focused(), Month);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), Leap);
    // Space checks the box from the keyboard, so a leap month can be entered without the mouse.
    Press(Qt::Key_Space);
    EXPECT_TRUE(Leap->isChecked());
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), Day);
    // Two steps back from the day pass the leap month box and reach the month.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), Month);
    // The second digit jumps over the leap month box, where Tab would have stopped. The 0 in front
    // counts as a digit, so 05 fills the field.
    QTest::keyClicks(Month, "05");
    EXPECT_EQ(Focused(), Day);
    QTest::keyClicks(Day, "12");
    EXPECT_EQ(Focused(), Find<QCheckBox>(Dialog, "chkLunarLastDay"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), Find<QLineEdit>(Dialog, "edtSummary"));
    Dialog.done(0);
}

} // namespace

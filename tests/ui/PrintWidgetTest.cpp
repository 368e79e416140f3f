// Printing from the window: "인쇄…" opens Qt's print preview on the shown month, with the year
// and the family list a pick away; "PDF로 저장…" writes the chosen pages through the save
// dialog.
#include "ui/MainForm.h"
#include "ui/MonthView.h"

#include "CommandOutput.h"
#include "TempFolder.h"
#include "WidgetSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

class PrintWidgetTest : public TWindowTest {
protected:
    PrintWidgetTest() : TWindowTest("roruv-print-window") {}

    void SetUp() override {
        TMainFormOptions Options = WindowOptionsWithHolidayFile();
        Options.ProgramFolder = Temp.Folder();
        Form = &OpenWindow(Options);
        // Puts February 2027 on the month page; the preview's first choice, 2027년 2월, and the
        // suggested name calendar-2027-02.pdf both follow from this day.
        Find<TMonthView>(*Form, "MonthView")->ChooseDay(MakeSolarDate(2027, 2, 10));
    }

    TfrmMain* Form = nullptr;
};

TEST_F(PrintWidgetTest, ThePreviewOpensOnTheShownMonthWithTheYearAndTheListToChoose) {
    QString Chosen;
    // A failed ASSERT inside the handler leaves the handler alone and not the test, so these start
    // at values the checks at the end refuse: zero pages, and Landscape where Portrait is
    // expected.
    int MonthPages = 0, YearPages = 0, ListPages = 0;
    QPageLayout::Orientation ListOrientation = QPageLayout::Landscape;
    WithModals([&] { Find<QPushButton>(*Form, "btnPrintMonth")->click(); }, {[&](QWidget& AModal) {
                   auto* Dialog = qobject_cast<QPrintPreviewDialog*>(&AModal);
                   ASSERT_TRUE(Dialog) << AModal.metaObject()->className();
                   auto* Choice = Find<QComboBox>(*Dialog, "cboPrintChoice");
                   auto* Preview = Dialog->findChild<QPrintPreviewWidget*>();
                   ASSERT_TRUE(Choice && Preview);
                   Chosen = Choice->currentText();
                   MonthPages = Preview->pageCount();
                   // The page count is read right after the choice changes, so the preview has to
                   // be laid out anew within that call; index 1 is the year with its twelve pages,
                   // index 2 the family list.
                   Choice->setCurrentIndex(1);
                   YearPages = Preview->pageCount();
                   Choice->setCurrentIndex(2);
                   ListPages = Preview->pageCount();
                   // Read while the list is still the chosen entry and the dialog, which gives
                   // access to the printer, is open.
                   ListOrientation = Dialog->printer()->pageLayout().orientation();
                   Dialog->reject();
               }});
    EXPECT_EQ(Chosen, QString::fromUtf8("2027년 2월"));
    EXPECT_EQ(MonthPages, 1);
    EXPECT_EQ(YearPages, 12);
    EXPECT_EQ(ListPages, 1);
    EXPECT_EQ(ListOrientation, QPageLayout::Portrait);
}

TEST_F(PrintWidgetTest, SavingAsPdfWritesTheShownMonthWhereTheSaveDialogSays) {
    const std::string Path = Temp / "february.pdf";
    // The switch of the month view goes to paper too.
    Find<QCheckBox>(*Form, "chkMovingDays")->click();
    QString Notice;
    // Two modal windows follow from one click, first the save dialog and then the notice, and the
    // handlers stand in that order.
    WithModals(
        [&] { Find<QPushButton>(*Form, "btnSaveMonthPdf")->click(); },
        {[&](QWidget& AModal) {
             auto* Dialog = qobject_cast<QFileDialog*>(&AModal);
             ASSERT_TRUE(Dialog) << AModal.metaObject()->className();
             EXPECT_EQ(Dialog->selectedFiles().value(0).section('/', -1), "calendar-2027-02.pdf");
             // A full path in the name field overrides the folder the dialog opened in.
             Find<QLineEdit>(*Dialog, "fileNameEdit")->setText(QString::fromStdString(Path));
             Find<QDialogButtonBox>(*Dialog, "buttonBox")->button(QDialogButtonBox::Save)->click();
         },
         [&](QWidget& AModal) {
             auto* Box = qobject_cast<QMessageBox*>(&AModal);
             ASSERT_TRUE(Box);
             Notice = Box->text();
             // A box without an OK button is rejected instead, so that its modal loop ends either
             // way.
             Box->button(QMessageBox::Ok) ? Box->button(QMessageBox::Ok)->click() : Box->reject();
         }});
    EXPECT_TRUE(Notice.endsWith(QString::fromStdString(Path))) << Notice.toStdString();
    std::ifstream In(Path, std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(In), {}};
    EXPECT_EQ(Bytes.substr(0, 5), "%PDF-");
    // The lone dash makes pdftotext write to standard output, and the quotes keep the path one
    // word for the shell.
    const std::string Text = RunCommand("pdftotext '" + Path + "' -").Out;
    EXPECT_NE(Text.find("손없는날"), std::string::npos) << Text;
    Find<QCheckBox>(*Form, "chkMovingDays")->click();
}

} // namespace

// 가져오기… and 내보내기… on the anniversary page as the user meets them: Qt's own file dialogs,
// the question that shows what an import adds, and the file on disk.
#include "anniversaries/SpecifiedDataController.h"
#include "exchange/AnniversaryExchange.h"
#include "ui/MainForm.h"

#include "TempFolder.h"
#include "WidgetSupport.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <gmock/gmock.h>

namespace {

// Puts APath in as the file name of the open or save dialog and presses AButton.
TModalHandler ChooseFile(QDialogButtonBox::StandardButton AButton, const std::string& APath) {
    // The button and path are captured by value, because the handler runs later, when the dialog
    // opens, and the parameters are gone by then.
    return [AButton, APath](QWidget& AModal) {
        auto* Dialog = qobject_cast<QFileDialog*>(&AModal);
        // A failed ASSERT leaves this handler alone; the test that passed it to WithModals goes
        // on.
        ASSERT_TRUE(Dialog) << "expected a file dialog, got " << AModal.metaObject()->className();
        QLineEdit* Name = Find<QLineEdit>(*Dialog, "fileNameEdit");
        ASSERT_TRUE(Name);
        Name->setText(QString::fromStdString(APath));
        QDialogButtonBox* Buttons = Find<QDialogButtonBox>(*Dialog, "buttonBox");
        ASSERT_TRUE(Buttons && Buttons->button(AButton));
        Buttons->button(AButton)->click();
    };
}

// Opens the file anew, so the number comes from the disk and not from what the window holds in
// memory.
int StoredCount(const std::string& APath) {
    return TSpecifiedDateController(APath).Count();
}

class ExchangeWidget : public TWindowTest {};

} // namespace

TEST_F(ExchangeWidget, ImportShowsWhatItWillAddAndAddsOnlyOnYes) {
    WriteRecords({{3, 12, "어머니 생신"}});
    const std::string Csv = Temp.File("family.csv");
    std::ofstream(Csv) << "음력월,음력일,내용\n3,12,어머니 생신\n11,말,할아버지 제사\n13,1,잘못\n";
    TfrmMain& Form = OpenWindow();
    QPushButton* Import = Find<QPushButton>(Form, "btnImportSpecified");
    ASSERT_TRUE(Import);

    QString Question;
    // The handlers answer in the order the dialogs appear: first the file, then the question.
    WithModals([&] { Import->click(); },
               {ChooseFile(QDialogButtonBox::Open, Csv), Press(QMessageBox::No, &Question)});
    EXPECT_THAT(Question.toStdString(), ::testing::HasSubstr("11월 말일 할아버지 제사"));
    EXPECT_THAT(Question.toStdString(), ::testing::HasSubstr("건너뛸 기념일: 1개"));
    EXPECT_THAT(Question.toStdString(), ::testing::HasSubstr("4번째 줄"));
    EXPECT_EQ(StoredCount(DataPath()), 1);

    // One record was stored and one row is new, so Yes makes 1 + 1 = 2; the repeated and the bad
    // row add nothing.
    WithModals([&] { Import->click(); }, {ChooseFile(QDialogButtonBox::Open, Csv),
                                          Press(QMessageBox::Yes), Press(QMessageBox::Ok)});
    EXPECT_EQ(StoredCount(DataPath()), 2);
}

TEST_F(ExchangeWidget, ExportWritesTheListAsCsv) {
    WriteRecords({{3, 12, "어머니 생신"}, {4, 1, "할머니 생신", true}});
    TfrmMain& Form = OpenWindow();
    QPushButton* Export = Find<QPushButton>(Form, "btnExportSpecified");
    ASSERT_TRUE(Export);
    const std::string Csv = Temp.File("list.csv");
    WithModals([&] { Export->click(); },
               {ChooseFile(QDialogButtonBox::Save, Csv), Press(QMessageBox::Ok)});
    // The export is read back with the import's own reader, so the leap month mark has to survive
    // both ways.
    const TImportedList List = ReadAnniversaryFile(Csv);
    ASSERT_EQ(List.Records.size(), 2u);
    EXPECT_EQ(List.Records[1].Record.Summary(), "할머니 생신");
    EXPECT_TRUE(List.Records[1].Record.IsLeapMonth());
}

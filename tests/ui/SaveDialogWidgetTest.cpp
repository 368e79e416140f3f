// The save dialog as the user meets it: Qt's own file dialog, driven by the keyboard.
#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "ui/MainForm.h"

#include "EnvironmentVariable.h"
#include "TempFolder.h"
#include "WidgetSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string ReadFile(const std::string& APath) {
    std::ifstream In(APath, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Picks entry AFilter of the file type list by keyboard, puts APath in as the name and presses
// the save button.
TModalHandler SaveAs(int AFilter, const std::string& APath) {
    return [AFilter, APath](QWidget& AModal) {
        auto* Dialog = qobject_cast<QFileDialog*>(&AModal);
        ASSERT_TRUE(Dialog) << "expected the save dialog, got " << AModal.metaObject()->className();
        QComboBox* Types = Find<QComboBox>(*Dialog, "fileTypeCombo");
        ASSERT_TRUE(Types);
        ASSERT_EQ(Types->count(), 2);
        Types->setFocus();
        // Down and back up for the first entry, so that both are really chosen.
        QTest::keyClick(Types, Qt::Key_Down);
        if (AFilter == 0)
            QTest::keyClick(Types, Qt::Key_Up);
        ASSERT_EQ(Types->currentIndex(), AFilter);
        QLineEdit* Name = Find<QLineEdit>(*Dialog, "fileNameEdit");
        ASSERT_TRUE(Name);
        Name->setText(QString::fromStdString(APath));
        QDialogButtonBox* Buttons = Find<QDialogButtonBox>(*Dialog, "buttonBox");
        ASSERT_TRUE(Buttons && Buttons->button(QDialogButtonBox::Save));
        Buttons->button(QDialogButtonBox::Save)->click();
    };
}

// Closes the completion notice with OK, after checking that it names APath and offers its
// folder.
TModalHandler CloseCompletion(const std::string& APath) {
    return [APath](QWidget& AModal) {
        auto* Box = qobject_cast<QMessageBox*>(&AModal);
        ASSERT_TRUE(Box);
        EXPECT_TRUE(Box->text().endsWith("\n" + QString::fromStdString(APath)))
            << Box->text().toStdString();
        bool OffersFolder = false;
        for (QAbstractButton* Button : Box->buttons())
            OffersFolder = OffersFolder || Button->text() == QString::fromUtf8("폴더 열기");
        EXPECT_TRUE(OffersFolder);
        Box->button(QMessageBox::Ok)->click();
    };
}

class SaveDialogWidget : public TWindowTest {};

TEST_F(SaveDialogWidget, TheChosenEntryDecidesTheFileForm) {
    TfrmMain& Form = OpenWindow();
    Find<QLineEdit>(Form, "edtStartOfRange")->setText("2017");
    Find<QLineEdit>(Form, "edtEndOfRange")->setText("2017");
    QPushButton* Make = Find<QPushButton>(Form, "btnMakeLunarCalendar");

    const std::string Phone = Temp.File("phone.ics");
    WithModals([&] { Make->click(); }, {SaveAs(0, Phone), CloseCompletion(Phone)});
    const std::string PhoneBytes = ReadFile(Phone);
    EXPECT_EQ(PhoneBytes.substr(0, 2), "\xFF\xFE"); // UTF-16LE with its byte-order mark
    EXPECT_EQ(PhoneBytes.find("U\0I\0D\0:\0", 0, 8), std::string::npos);

    const std::string Standard = Temp.File("standard.ics");
    WithModals([&] { Make->click(); }, {SaveAs(1, Standard), CloseCompletion(Standard)});
    const std::string StandardBytes = ReadFile(Standard);
    EXPECT_EQ(StandardBytes.rfind("BEGIN:VCALENDAR\r\n", 0), 0u); // UTF-8, no byte-order mark
    EXPECT_NE(StandardBytes.find("\r\nUID:"), std::string::npos);
    EXPECT_EQ(StandardBytes.find("SUMMARY:입춘\r\n"), std::string::npos);

    // "24절기 포함" adds the year's solar terms.
    QCheckBox* Terms = Find<QCheckBox>(Form, "chkLunarSolarTerms");
    EXPECT_EQ(Terms->text(), "24절기 포함");
    Terms->click();
    const std::string WithTerms = Temp.File("terms.ics");
    WithModals([&] { Make->click(); }, {SaveAs(1, WithTerms), CloseCompletion(WithTerms)});
    EXPECT_NE(ReadFile(WithTerms).find("SUMMARY:입춘\r\n"), std::string::npos);
}

// The reminders chosen on the anniversary page reach a file of the standard form, and only
// that form.
TEST_F(SaveDialogWidget, RemindersGoIntoTheStandardFormOnly) {
    WriteRecords({{3, 12, "어머니 생신"}});
    TfrmMain& Form = OpenWindow();
    Find<QLineEdit>(Form, "edtStartOfRange")->setText("2017");
    Find<QLineEdit>(Form, "edtEndOfRange")->setText("2017");
    Find<QCheckBox>(Form, "chkReminder1")->click();
    QPushButton* Make = Find<QPushButton>(Form, "btnMakeSpecifiedCalendar");

    const std::string Standard = Temp.File("standard.ics");
    WithModals([&] { Make->click(); }, {SaveAs(1, Standard), CloseCompletion(Standard)});
    EXPECT_NE(ReadFile(Standard).find("BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P0DT15H\r\n"),
              std::string::npos);
    const std::string Phone = Temp.File("phone.ics");
    WithModals([&] { Make->click(); }, {SaveAs(0, Phone), CloseCompletion(Phone)});
    EXPECT_EQ(ReadFile(Phone).find(std::string("V\0A\0L\0A\0R\0M\0", 12)), std::string::npos);
}

// The real dialog starts in the program's folder only while that folder is writable; a
// read-only one sends it to the documents folder, or home when there is none.
TEST_F(SaveDialogWidget, ItStartsInTheProgramFolderOnlyWhereThatIsWritable) {
    const std::string Program = Temp / "program";
    const std::string Home = Temp / "home";
    const std::string Documents = Home + "/Documents";
    std::filesystem::create_directories(Program);
    std::filesystem::create_directories(Home);
    // The desktop's documents folder is ~/Documents when the user's folder list names none.
    const TEnvironmentVariable HomeVariable("HOME", Home);
    const TEnvironmentVariable ConfigVariable("XDG_CONFIG_HOME", Temp / "config");
    TMainFormOptions Options = WindowOptions();
    Options.ProgramFolder = Program + "/";
    TfrmMain& Form = OpenWindow(Options);
    Find<QLineEdit>(Form, "edtStartOfRange")->setText("2017");
    Find<QLineEdit>(Form, "edtEndOfRange")->setText("2017");
    QPushButton* Make = Find<QPushButton>(Form, "btnMakeLunarCalendar");
    const auto StartFolder = [&] {
        QString Folder;
        WithModals([&] { Make->click(); }, {[&](QWidget& AModal) {
                       auto* Dialog = qobject_cast<QFileDialog*>(&AModal);
                       ASSERT_TRUE(Dialog);
                       Folder = Dialog->directory().absolutePath();
                       Dialog->reject();
                   }});
        return Folder.toStdString();
    };

    EXPECT_EQ(StartFolder(), Program);
    std::filesystem::permissions(Program, std::filesystem::perms(0555));
    EXPECT_EQ(StartFolder(), Home);
    std::filesystem::create_directories(Documents);
    EXPECT_EQ(StartFolder(), Documents);
    std::filesystem::permissions(Program, std::filesystem::perms(0755));
}

} // namespace

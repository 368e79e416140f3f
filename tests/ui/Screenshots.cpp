// Writes PNG pictures of the windows as the user meets them, for a look at the layout and the
// texts: the window at start with today's month, the month view on a month with a leap month
// (2025-07) and on 설날 and 추석 with their substitute days (2025-01, 2025-10) with a chosen
// day's facts, the same leap month with its 손없는날 marked, the two pages (the anniversary page
// with its next dates and two reminders chosen), the notice settings, the anniversary dialog for
// a new and a stored leap-month anniversary and for a 기일 held on its eve, a notice, a question,
// the save dialog and the completion notice, and the window at its smallest size.
//   ui_screenshots OUTPUT_FOLDER
// Run it on a real X server with a window manager (Xvfb and openbox): the pictures are taken
// from the screen, title bars included. The anniversary file is a temporary one.
#include "ScreenshotSupport.h"

#include "anniversaries/AnniversaryCount.h"
#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "ui/FormSupport.h"
#include "ui/MainForm.h"
#include "ui/MonthView.h"
#include "ui/SpecifiedForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace {

// Runs AAction; each modal window that opens meanwhile goes to the next of AHandlers.
void WithModals(const std::function<void()>& AAction,
                const std::vector<std::function<void(QWidget&)>>& AHandlers) {
    std::size_t Next = 0;
    QPointer<QWidget> Handled;
    QTimer Poll;
    Poll.setInterval(50);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal || Modal == Handled.data() || Next >= AHandlers.size())
            return;
        Handled = Modal;
        Poll.stop(); // a handler may wait, which runs this timer again
        AHandlers[Next++](*Modal);
        Poll.start();
    });
    Poll.start();
    AAction();
    Poll.stop();
}

} // namespace

int main(int argc, char* argv[]) {
    // The holidays as the build tree keeps them, found as installed.
    qputenv("XDG_DATA_DIRS", RORUV_BINARY_DIR "/share");
    QApplication Application(argc, argv);
    SetUpApplication(Application);
    const TScreenshots Shots(argc, argv, "ui_screenshots");
    if (!Shots.Ok())
        return 2;

    QTemporaryDir DataFolder;
    // The window's settings too, so that the switches turned on here stay out of the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, DataFolder.path());
    const std::string DataPath = DataFolder.filePath("SpecifiedData.dat").toStdString();
    {
        TSpecifiedDateController Store(DataPath);
        // Two that know their person, so that the list and the month show their counts.
        auto Mother = std::make_unique<TSpecifiedData>("", 3, 12, "어머니 생신");
        SetPerson(*Mother, {TAnniversaryKind::Birthday, 1957, false, false});
        Store.AppendData(std::move(Mother));
        auto Grandfather = std::make_unique<TSpecifiedData>("", 11, 99, "할아버지 제사");
        SetPerson(*Grandfather, {TAnniversaryKind::Memorial, 2016, true, false});
        Grandfather->SetRites(true);
        Store.AppendData(std::move(Grandfather));
        Store.AppendData(std::make_unique<TSpecifiedData>("", 1, 10, "결혼 기념일"));
        Store.AppendData(std::make_unique<TSpecifiedData>("", 4, 1, "할머니 생신", true));
        Store.AppendData(std::make_unique<TSpecifiedData>("", 4, 8, "석가탄신일"));
    }

    TfrmMain MainForm(DataPath);
    MainForm.move(40, 40);
    MainForm.show();
    if (!QTest::qWaitForWindowActive(&MainForm))
        std::cerr << "the window did not become active\n";
    Shots.Save(MainForm, "main-lunar.png");

    // The month view on the months with a leap month, 설날 and 추석, a day chosen in each.
    auto* Month = MainForm.findChild<TMonthView*>("MonthView");
    for (const auto& [Day, Name] : {std::pair{MakeSolarDate(2025, 7, 25), "month-leap-2025-07.png"},
                                    {MakeSolarDate(2025, 1, 29), "month-seollal-2025-01.png"},
                                    {MakeSolarDate(2025, 10, 8), "month-chuseok-2025-10.png"}}) {
        Month->ChooseDay(Day);
        Shots.Save(MainForm, Name);
    }
    // The 손없는날 marked, on the leap month's page.
    auto* MovingDays = MainForm.findChild<QCheckBox*>("chkMovingDays");
    Month->ChooseDay(MakeSolarDate(2025, 7, 25));
    MovingDays->click();
    Shots.Save(MainForm, "month-moving-days-2025-07.png");
    MovingDays->click();
    // The rite days after the 기일 record's death, 2016's last lunar day: 삼우제 to 5재.
    Month->ChooseDay(MakeSolarDate(2017, 1, 17));
    Shots.Save(MainForm, "month-rites-2017-01.png");
    Month->ChooseDay(MakeSolarDate(2026, 12, 16));

    // A leap month in the conversion notice.
    MainForm.findChild<QLineEdit*>("edtSolarYear")->setText("2020");
    MainForm.findChild<QLineEdit*>("edtSolarMonth")->setText("5");
    MainForm.findChild<QLineEdit*>("edtSolarDay")->setText("23");
    WithModals([&] { MainForm.findChild<QPushButton*>("btnSolarToLunar")->click(); },
               {[&](QWidget& AModal) {
                   Shots.Save(MainForm, "notice-leap-month.png", &AModal);
                   static_cast<QDialog&>(AModal).accept();
               }});

    // The save dialog, then the completion notice.
    MainForm.findChild<QLineEdit*>("edtStartOfRange")->setText("2025");
    MainForm.findChild<QLineEdit*>("edtEndOfRange")->setText("2026");
    const QString Written = DataFolder.filePath("lunarcalendar_2025-2026.ics");
    WithModals([&] { MainForm.findChild<QPushButton*>("btnMakeLunarCalendar")->click(); },
               {[&](QWidget& AModal) {
                    auto& Dialog = static_cast<QFileDialog&>(AModal);
                    Dialog.findChild<QComboBox*>("fileTypeCombo")->setCurrentIndex(1);
                    Shots.Save(MainForm, "save-dialog.png", &Dialog);
                    Dialog.findChild<QLineEdit*>("fileNameEdit")->setText(Written);
                    Dialog.findChild<QDialogButtonBox*>("buttonBox")
                        ->button(QDialogButtonBox::Save)
                        ->click();
                },
                [&](QWidget& AModal) {
                    Shots.Save(MainForm, "notice-completed.png", &AModal);
                    static_cast<QMessageBox&>(AModal).button(QMessageBox::Ok)->click();
                }});

    auto* Pages = MainForm.findChild<QTabWidget*>("pgcCalendar");
    Pages->setCurrentIndex(1);
    MainForm.findChild<QCheckBox*>("chkReminder1")->click();
    MainForm.findChild<QCheckBox*>("chkReminder7")->click();
    Shots.Save(MainForm, "main-specified.png");

    // The notice settings, from a file that a hand edit gave a day no box offers.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(DataFolder.filePath("config")));
    QDir(DataFolder.path()).mkpath("config/qzRoruvIradadodUzidudiro");
    QFile Settings(DataFolder.filePath("config/qzRoruvIradadodUzidudiro/notices.ini"));
    if (Settings.open(QIODevice::WriteOnly))
        Settings.write("Days=0,3,5\nTime=08:30\nHolidays=1\n");
    Settings.close();
    WithModals([&] { MainForm.findChild<QPushButton*>("btnNoticeSettings")->click(); },
               {[&](QWidget& AModal) {
                   Shots.Save(MainForm, "dialog-notice-settings.png", &AModal);
                   static_cast<QDialog&>(AModal).reject();
               }});

    WithModals([&] { MainForm.findChild<QPushButton*>("btnAddSpecified")->click(); },
               {[&](QWidget& AModal) {
                   Shots.Save(MainForm, "dialog-new.png", &AModal);
                   static_cast<QDialog&>(AModal).reject();
               }});

    // The leap-month anniversary, with its 윤달 box.
    auto* List = MainForm.findChild<QTableView*>("lvSpecified");
    List->setFocus();
    for (int Row = 0; Row < List->model()->rowCount(); ++Row)
        if (List->model()->index(Row, 0).data().toString().startsWith(QString::fromUtf8("윤")))
            List->selectRow(Row);
    WithModals([&] { QTest::keyClick(List, Qt::Key_Return); }, {[&](QWidget& AModal) {
                   Shots.Save(MainForm, "dialog-edit.png", &AModal);
                   static_cast<QDialog&>(AModal).reject();
               }});

    // The 기일 held on its eve, with its kind, year and box.
    for (int Row = 0; Row < List->model()->rowCount(); ++Row)
        if (List->model()->index(Row, 0).data().toString().startsWith(QString::fromUtf8("11")))
            List->selectRow(Row);
    WithModals([&] { QTest::keyClick(List, Qt::Key_Return); }, {[&](QWidget& AModal) {
                   Shots.Save(MainForm, "dialog-memorial.png", &AModal);
                   static_cast<QDialog&>(AModal).reject();
               }});

    WithModals([&] { QTest::keyClick(List, Qt::Key_Delete); }, {[&](QWidget& AModal) {
                   Shots.Save(MainForm, "question.png", &AModal);
                   static_cast<QMessageBox&>(AModal).button(QMessageBox::No)->click();
               }});

    MainForm.resize(MainForm.minimumSize());
    Pages->setCurrentIndex(0);
    Shots.Save(MainForm, "main-smallest-lunar.png");
    Pages->setCurrentIndex(1);
    Shots.Save(MainForm, "main-smallest-specified.png");
    return 0;
}

// Writes PNG pictures of the windows as the user sees them, for a look at the layout:
//   ui_screenshots OUTPUT_FOLDER
// Run it on a real display (xvfb-run -a) or with QT_QPA_PLATFORM=offscreen. The anniversary
// file is a temporary one.
#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "ui/FormSupport.h"
#include "ui/MainForm.h"
#include "ui/SpecifiedForm.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <iostream>
#include <memory>

namespace {

void Save(QWidget& AWidget, const QString& AFolder, const QString& AName) {
    QTest::qWait(200);
    const QString Path = QDir(AFolder).filePath(AName);
    AWidget.grab().save(Path);
    std::cout << Path.toStdString() << ' ' << AWidget.width() << 'x' << AWidget.height() << '\n';
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    SetUpApplication(Application);
    if (argc < 2) {
        std::cerr << "usage: ui_screenshots OUTPUT_FOLDER\n";
        return 2;
    }
    const QString Folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(Folder);

    QTemporaryDir DataFolder;
    const std::string DataPath = DataFolder.filePath("SpecifiedData.dat").toStdString();
    {
        TSpecifiedDateController Store(DataPath);
        Store.AppendData(std::make_unique<TSpecifiedData>("", 3, 12, "어머니 생신"));
        Store.AppendData(std::make_unique<TSpecifiedData>("", 11, 99, "할아버지 제사"));
        Store.AppendData(std::make_unique<TSpecifiedData>("", 1, 10, "결혼 기념일"));
    }

    TfrmMain MainForm(DataPath);
    MainForm.show();
    Save(MainForm, Folder, "main-lunar.png");
    MainForm.findChild<QTabWidget*>("pgcCalendar")->setCurrentIndex(1);
    Save(MainForm, Folder, "main-specified.png");

    TSpecifiedDateController Store(DataPath);
    TfrmSpecified Edit(Store.Get(2), &MainForm);
    Edit.show();
    Save(Edit, Folder, "dialog-edit.png");
    Edit.close();

    TfrmSpecified New(nullptr, &MainForm);
    New.show();
    Save(New, Folder, "dialog-new.png");
    New.close();

    QMessageBox Notice(
        QMessageBox::NoIcon, "Roruv Iradadod Uzidudiro",
        QString::fromUtf8("음력 '2017년 1월 1'일은\n\n양력 '2017년 1월 28일' 입니다."),
        QMessageBox::Ok, &MainForm);
    Notice.show();
    Save(Notice, Folder, "notice.png");
    return 0;
}

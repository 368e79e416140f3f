// Writes PNG pictures of the "서버와 동기화" dialog: filled in, during a sync, and its notice at
// the end, against a Radicale started here as the tests start it.
//   sync_dialog_screenshots OUTPUT_FOLDER
// Run it on a real X server with a window manager (Xvfb and openbox): the pictures are taken
// from the screen, title bars included.
#include "../sync/RadicaleServer.h"

#include "anniversaries/SpecifiedData.h"
#include "generation/MakeCalendarController.h"
#include "ui/FormSupport.h"
#include "ui/SyncDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <iostream>

namespace {

QString Folder;

void Save(QWidget& AWindow, const QString& AName, QWidget* AModal = nullptr) {
    QTest::qWait(300);
    QRect Area = AWindow.frameGeometry();
    if (AModal)
        Area = Area.united(AModal->frameGeometry());
    Area.adjust(-8, -8, 8, 8);
    const QPixmap Shot = QGuiApplication::primaryScreen()->grabWindow(0).copy(Area);
    const QString Path = QDir(Folder).filePath(AName);
    Shot.save(Path);
    std::cout << Path.toStdString() << ' ' << Area.width() << 'x' << Area.height() << '\n';
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    SetUpApplication(Application);
    if (argc < 2) {
        std::cerr << "usage: sync_dialog_screenshots OUTPUT_FOLDER\n";
        return 2;
    }
    Folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(Folder);
    QTemporaryDir Settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Settings.path());

    sync_test::TRadicaleServer Server;
    const std::string Url = Server.CalendarUrl("family");
    sync_test::MakeCalendar(Url);
    TSpecifiedDataList List;
    List.AppendData(3, 12, "어머니 생신");
    List.AppendData(11, 99, "할아버지 제사");
    TMakeCalendarController Controller;

    TfrmSync Dialog(AnniversarySyncJob(Controller, 2025, 2034, true, List));
    Dialog.move(60, 60);
    Dialog.show();
    if (!QTest::qWaitForWindowActive(&Dialog))
        std::cerr << "the dialog did not become active\n";
    Dialog.findChild<QLineEdit*>("edtServer")->setText(QString::fromStdString(Url));
    Dialog.findChild<QLineEdit*>("edtUser")->setText(sync_test::TRadicaleServer::User);
    Dialog.findChild<QLineEdit*>("edtPassword")->setText(sync_test::TRadicaleServer::Password);
    Dialog.findChild<QCheckBox*>("chkRememberPassword")->setChecked(true);
    Save(Dialog, "sync-dialog.png");

    bool Ended = false;
    QObject::connect(&Dialog, &TfrmSync::SyncEnded, [&] { Ended = true; });
    bool Running = false;
    QTimer Poll;
    Poll.setInterval(20);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        QWidget* Modal = QApplication::activeModalWidget();
        if (Modal && Modal != &Dialog) {
            Poll.stop();
            Save(Dialog, "sync-done-notice.png", Modal);
            static_cast<QDialog*>(Modal)->accept();
            return;
        }
        if (!Running && Dialog.findChild<QProgressBar*>("prgSync")->value() >= 8) {
            Running = true;
            Poll.stop();
            Save(Dialog, "sync-running.png");
            Poll.start();
        }
    });
    Poll.start();
    Dialog.findChild<QPushButton*>("btnSync")->click();
    for (int i = 0; i < 6000 && !Ended; ++i)
        QTest::qWait(10);
    return Ended ? 0 : 1;
}

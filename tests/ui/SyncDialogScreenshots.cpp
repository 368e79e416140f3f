// Writes PNG pictures of the "서버와 동기화" dialog: its list of services, a service chosen
// with its app-password line, the calendars found on the server, filled in, during a sync, and
// its notice at the end, against a Radicale started here as the tests start it. The providers
// file is the build's (run from the build folder, or with XDG_DATA_DIRS naming <build>/share).
//   sync_dialog_screenshots OUTPUT_FOLDER
// Run it on a real X server with a window manager (Xvfb and openbox): the pictures are taken
// from the screen, title bars included.
#include "../support/RadicaleServer.h"
#include "ScreenshotSupport.h"

#include "anniversaries/SpecifiedData.h"
#include "making/MakeCalendarController.h"
#include "ui/FormSupport.h"
#include "ui/SyncDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    SetUpApplication(Application);
    const TScreenshots Shots(argc, argv, "sync_dialog_screenshots");
    if (!Shots.Ok())
        return 2;
    QTemporaryDir Settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Settings.path());

    sync_test::TRadicaleServer Server;
    const std::string Url = Server.CalendarUrl("family");
    sync_test::MakeCalendar(Url);
    sync_test::MakeCalendar(Server.CalendarUrl("work"));
    TSpecifiedDataList List;
    List.AppendData(3, 12, "어머니 생신");
    List.AppendData(11, 99, "할아버지 제사");
    TMakeCalendarController Controller;

    TfrmSync Dialog(AnniversarySyncJob(Controller, 2025, 2064, true, List));
    Dialog.move(60, 60);
    Dialog.show();
    if (!QTest::qWaitForWindowActive(&Dialog))
        std::cerr << "the dialog did not become active\n";
    auto* Provider = Dialog.findChild<QComboBox*>("cmbProvider");
    auto* Calendar = Dialog.findChild<QComboBox*>("cmbCalendar");
    // A combo's open list is a window of its own: the picture takes the area of both.
    const auto SaveWithPopup = [&](QComboBox* ACombo, const QString& AName) {
        ACombo->showPopup();
        QTest::qWait(300);
        Shots.Save(Dialog, AName, ACombo->view()->window());
        ACombo->hidePopup();
    };
    SaveWithPopup(Provider, "sync-providers.png");
    const int Nextcloud = Provider->findText("Nextcloud");
    Provider->setCurrentIndex(Nextcloud);
    emit Provider->activated(Nextcloud);
    Shots.Save(Dialog, "sync-provider-chosen.png");

    const int Other = Provider->count() - 1;
    Provider->setCurrentIndex(Other);
    emit Provider->activated(Other);
    Dialog.findChild<QLineEdit*>("edtServer")->setText(QString::fromStdString(Server.BaseUrl()));
    Dialog.findChild<QLineEdit*>("edtUser")->setText(sync_test::TRadicaleServer::User);
    Dialog.findChild<QLineEdit*>("edtPassword")->setText(sync_test::TRadicaleServer::Password);
    Dialog.findChild<QCheckBox*>("chkRememberPassword")->setChecked(true);
    bool Found = false;
    QObject::connect(&Dialog, &TfrmSync::CalendarsFound, [&] { Found = true; });
    Dialog.findChild<QPushButton*>("btnFindCalendars")->click();
    for (int i = 0; i < 6000 && !Found; ++i)
        QTest::qWait(10);
    SaveWithPopup(Calendar, "sync-calendars.png");
    const int Family = Calendar->findText("family", Qt::MatchEndsWith);
    Calendar->setCurrentIndex(Family);
    emit Calendar->activated(Family);
    Shots.Save(Dialog, "sync-dialog.png");

    bool Ended = false;
    QObject::connect(&Dialog, &TfrmSync::SyncEnded, [&] { Ended = true; });
    // Two timers: a timer does not fire again while its own handler runs, and the sync may end,
    // and its notice open, while the picture of the running sync waits for the screen.
    QTimer Progress, Notice;
    Progress.setInterval(20);
    Notice.setInterval(20);
    QObject::connect(&Progress, &QTimer::timeout, [&] {
        if (Dialog.findChild<QProgressBar*>("prgSync")->value() >= 8) {
            Progress.stop();
            Shots.Save(Dialog, "sync-running.png");
        }
    });
    QObject::connect(&Notice, &QTimer::timeout, [&] {
        QWidget* Modal = QApplication::activeModalWidget();
        if (Modal && Modal != &Dialog) {
            Notice.stop();
            Shots.Save(Dialog, "sync-done-notice.png", Modal);
            static_cast<QDialog*>(Modal)->accept();
        }
    });
    Progress.start();
    Notice.start();
    Dialog.findChild<QPushButton*>("btnSync")->click();
    for (int i = 0; i < 6000 && !Ended; ++i)
        QTest::qWait(10);
    return Ended ? 0 : 1;
}

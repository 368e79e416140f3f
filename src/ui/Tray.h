#pragma once

#include "conversion/CalendarCommons.h"
#include "reminders/NoticeSchedule.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <set>
#include <string>

class QDateTime;
class QFileSystemWatcher;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class TDesktopNotices;
class TWallClockTimer;
class TfrmMain;

// The program in the system tray: today's lunar day on its icon, the day and the next family
// days in its tooltip, the notices of the family days through the desktop's notification
// service, and the window opened from it. It wakes only when something may have changed: at the
// notice time and at midnight (one timer to the nearer), when the anniversary file or the
// notice settings change, when the system resumes and when a notification service appears; each
// wake reads everything again from the clock and the files.
class TTray : public QObject {
    Q_OBJECT

public:
    explicit TTray(QObject* AParent = nullptr);
    ~TTray() override;

signals:
    // The user chose 알림 설정… in the menu.
    void NoticeSettingsRequested();

public slots:
    // Opens the window on ADay's month, or brings it forward there.
    void OpenWindow(const TSolarDateRec& ADay);

private slots:
    void Wake();
    void PrepareForSleep(bool ASleeping);

private:
    // The moment on this computer's clock, the tests' day when they fix one.
    TNoticeMoment Now() const;
    static TNoticeMoment MomentOf(const QDateTime& AClock);
    // Watches the anniversary file and the notice settings; a burst of changes wakes once.
    void WatchFiles();
    // Says AText on standard error, once in the program's run.
    void SayOnce(const std::string& AText);
    // Draws today's number as the icon's picture.
    void DrawToday(const TSolarDateRec& AToday);
    // Puts the icon into the tray (once).
    void MakeIcon();
    void GiveNotices(const std::vector<TNotice>& ANotices);

    QSystemTrayIcon* FIcon = nullptr;
    QString FToolTip;
    QIcon FPicture;
    QMenu* FMenu;
    QMenu* FUpcoming;
    TDesktopNotices* FNotices;
    TWallClockTimer* FWakeTimer;
    QTimer* FChangeTimer;
    QFileSystemWatcher* FWatcher;
    QPointer<TfrmMain> FWindow;
    std::set<std::string> FSaid;
    // The message of the anniversary file that could not be read, told once in a notice while
    // it stays the same.
    std::string FLoadErrorTold;
};

// Runs the program in the tray until the user ends it: the exit status. A second one of the same
// user says so on standard error and ends with status 1, before it needs a display.
int RunTray(int AArgc, char* AArgv[]);

// Whether the program's arguments ask for the tray.
bool TrayAsked(int AArgc, char* AArgv[]);

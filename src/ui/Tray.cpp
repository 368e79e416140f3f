#include "ui/Tray.h"

#include "anniversaries/Environment.h"
#include "anniversaries/SpecifiedDataController.h"
#include "common/FileLock.h"
#include "conversion/qzLunarDateConverter.h"
#include "facts/CalendarFacts.h"
#include "reminders/GivenNoticesFile.h"
#include "reminders/NoticeSettings.h"
#include "reminders/TodayLine.h"
#include "reminders/TrayTexts.h"
#include "ui/DesktopNotices.h"
#include "ui/FormSupport.h"
#include "ui/FormView.h"
#include "ui/MainForm.h"
#include "ui/NoticeSettingsForm.h"
#include "ui/WallClockTimer.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sys/stat.h>

namespace {

const QString StatusNotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
// How long the icon waits for the panel's StatusNotifierWatcher at the start.
constexpr int PanelPatience = 10000;

// FixedTodayVariable, which the tests of roruv set too, puts the tray on a day of the tests'
// own; the minute and the timers stay the clock's.
QDate FixedToday() {
    const QByteArray Fixed = qgetenv(FixedTodayVariable);
    return Fixed.isEmpty()
               ? QDate()
               : QDate::fromString(QString::fromLatin1(Fixed), QStringLiteral("yyyy-M-d"));
}

TSolarDateRec SolarOf(const QDate& ADate) {
    return MakeSolarDate(static_cast<std::uint16_t>(ADate.year()),
                         static_cast<std::uint16_t>(ADate.month()),
                         static_cast<std::uint16_t>(ADate.day()));
}

// The icon's picture at one size: a leaf of a wall calendar, a red band over a white page, with
// the lunar day's number (or the month's name) as large as the page holds it.
QPixmap DrawIcon(const QString& AText, int ASize) {
    QPixmap Picture(ASize, ASize);
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    Painter.setRenderHint(QPainter::Antialiasing);
    const qreal Edge = ASize / 16.0;
    const QRectF Page(Edge / 2, Edge / 2, ASize - Edge, ASize - Edge);
    const qreal Radius = ASize / 8.0;
    Painter.setPen(QPen(QColor(0x7a, 0x1f, 0x1f), Edge));
    Painter.setBrush(Qt::white);
    Painter.drawRoundedRect(Page, Radius, Radius);
    const QRectF Band(Page.left(), Page.top(), Page.width(), Page.height() / 4);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0xc0, 0x39, 0x2b));
    Painter.setClipRect(Band);
    Painter.drawRoundedRect(Page, Radius, Radius);
    Painter.setClipping(false);
    const QRectF Room(Page.left() + Edge, Band.bottom(), Page.width() - 2 * Edge,
                      Page.bottom() - Band.bottom());
    QFont Font = QApplication::font();
    Font.setBold(true);
    int Pixels = static_cast<int>(Room.height());
    for (; Pixels > 4; --Pixels) {
        Font.setPixelSize(Pixels);
        const QFontMetrics Metrics(Font);
        if (Metrics.horizontalAdvance(AText) <= Room.width() &&
            Metrics.ascent() * 0.9 <= Room.height())
            break;
    }
    Font.setPixelSize(Pixels);
    Painter.setFont(Font);
    Painter.setPen(Qt::black);
    Painter.drawText(Room, Qt::AlignCenter, AText);
    return Picture;
}

} // namespace

TTray::TTray(QObject* AParent)
    : QObject(AParent), FMenu(new QMenu()),
      FUpcoming(new QMenu(QString::fromUtf8("다가오는 기념일"), FMenu)),
      FNotices(new TDesktopNotices(this)), FWakeTimer(new TWallClockTimer(this)),
      FChangeTimer(new QTimer(this)), FWatcher(new QFileSystemWatcher(this)) {
    connect(FMenu->addAction(QString::fromUtf8("열기")), &QAction::triggered, this,
            [this] { OpenWindow(Now().Date); });
    FMenu->addMenu(FUpcoming);
    connect(FMenu->addAction(QString::fromUtf8("알림 설정…")), &QAction::triggered, this,
            &TTray::NoticeSettingsRequested);
    FMenu->addSeparator();
    connect(FMenu->addAction(QString::fromUtf8("끝내기")), &QAction::triggered, qApp,
            &QCoreApplication::quit);
    connect(FNotices, &TDesktopNotices::OpenDayRequested, this, &TTray::OpenWindow);
    connect(FNotices, &TDesktopNotices::ServiceAppeared, this, &TTray::Wake);

    // One timer to the next moment anything is due, on the wall clock: it also fires when the
    // clock is set.
    connect(FWakeTimer, &TWallClockTimer::timeout, this, &TTray::Wake);
    // A writer's temporary file, its rename and the folder's change come as a burst: one wake
    // after it.
    FChangeTimer->setSingleShot(true);
    FChangeTimer->setInterval(100);
    connect(FChangeTimer, &QTimer::timeout, this, &TTray::Wake);
    connect(FWatcher, &QFileSystemWatcher::fileChanged, FChangeTimer, qOverload<>(&QTimer::start));
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, FChangeTimer,
            qOverload<>(&QTimer::start));
    // After a sleep the day, the files and the notification service may all have changed:
    // logind says when the system wakes. Without a system bus there is no one to say it.
    QDBusConnection System = QDBusConnection::systemBus();
    if (System.isConnected())
        System.connect(QStringLiteral("org.freedesktop.login1"),
                       QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"),
                       QStringLiteral("PrepareForSleep"), this, SLOT(PrepareForSleep(bool)));

    if (!FNotices->Available())
        SayOnce("알림 서비스(org.freedesktop.Notifications)가 없어 알림을 보낼 수 없습니다. "
                "아이콘과 풍선 도움말은 그대로 보입니다.");
    Wake();

    // Started with the desktop, the program may come before the panel; and Qt decides once, at
    // the first icon, whether the panel's StatusNotifierWatcher is there, falling back for good to
    // the older tray. The icon waits for the watcher a while when it is not there yet.
    QDBusConnection Session = QDBusConnection::sessionBus();
    if (!Session.isConnected() || Session.interface() == nullptr ||
        Session.interface()->isServiceRegistered(StatusNotifierWatcher)) {
        MakeIcon();
        return;
    }
    auto* Watcher = new QDBusServiceWatcher(StatusNotifierWatcher, Session,
                                            QDBusServiceWatcher::WatchForRegistration, this);
    connect(Watcher, &QDBusServiceWatcher::serviceRegistered, this, &TTray::MakeIcon);
    QTimer::singleShot(PanelPatience, this, &TTray::MakeIcon);
}

void TTray::MakeIcon() {
    if (FIcon != nullptr)
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        SayOnce("알림 영역(시스템 트레이)이 없어 아이콘은 보이지 않습니다. 알림은 그대로 "
                "보냅니다.");
    FIcon = new QSystemTrayIcon(this);
    FIcon->setContextMenu(FMenu);
    connect(FIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason AReason) {
                if (AReason == QSystemTrayIcon::Trigger || AReason == QSystemTrayIcon::DoubleClick)
                    OpenWindow(Now().Date);
            });
    FIcon->setToolTip(FToolTip);
    FIcon->setIcon(FPicture);
    FIcon->show();
}

TTray::~TTray() {
    delete FWindow;
    delete FMenu;
}

TNoticeMoment TTray::Now() const {
    return MomentOf(QDateTime::currentDateTime());
}

TNoticeMoment TTray::MomentOf(const QDateTime& AClock) {
    const QDate Fixed = FixedToday();
    const QTime Time = AClock.time();
    return {SolarOf(Fixed.isValid() ? Fixed : AClock.date()), Time.hour() * 60 + Time.minute()};
}

void TTray::SayOnce(const std::string& AText) {
    if (FSaid.insert(AText).second)
        std::cerr << AText << std::endl;
}

void TTray::WatchFiles() {
    ::WatchFiles(*FWatcher,
                 {ToQString(SpecifiedFilePlace().Path), ToQString(NoticeSettingsPath())});
}

void TTray::PrepareForSleep(bool ASleeping) {
    if (!ASleeping)
        Wake();
}

void TTray::Wake() {
    const QDateTime Clock = QDateTime::currentDateTime();
    const TNoticeMoment Moment = MomentOf(Clock);
    WatchFiles();
    const TLoadedNoticeSettings Loaded = LoadNoticeSettings(NoticeSettingsPath());
    for (const std::string& Message : Loaded.Messages)
        SayOnce(Message);
    const TCalendarFacts Facts = TCalendarFacts::Load(SpecifiedFileFolder());
    for (const std::string& Message : Facts.Notices())
        SayOnce(Message);
    const TSpecifiedDateController Anniversaries(SpecifiedFilePlace(),
                                                 TSpecifiedDateController::TLoadFailure::Keep);
    const std::string& LoadError = Anniversaries.LoadError();
    const TqzLunarDateConverter Converter;
    try {
        const TTrayTip Tip =
            TrayTip(Moment.Date, Facts, Anniversaries.DataList(), Converter, LoadError);
        FToolTip = ToQString(Tip.Text());
        DrawToday(Moment.Date);
        FUpcoming->clear();
        if (LoadError.empty())
            for (const TNoticeEvent& Event : NoticeEvents(Anniversaries.DataList(), nullptr,
                                                          Moment.Date, TrayUpcomingDays, Converter))
                connect(FUpcoming->addAction(ToQString(UpcomingText(Event, Moment.Date))),
                        &QAction::triggered, this, [this, Day = Event.Day] { OpenWindow(Day); });
        FUpcoming->setEnabled(!FUpcoming->isEmpty());
    } catch (const std::exception& E) {
        // A day outside the converter's table: the tooltip says so, and nothing is due.
        FToolTip = QString::fromUtf8(E.what());
        SayOnce(E.what());
    }
    if (FIcon != nullptr) {
        FIcon->setToolTip(FToolTip);
        FIcon->setIcon(FPicture);
    }

    if (!LoadError.empty()) {
        // Nothing is given, and so nothing written, while the family's days cannot be read; the
        // user is told once, and again when the file fails anew in another way.
        if (LoadError != FLoadErrorTold && FNotices->Available()) {
            FLoadErrorTold = LoadError;
            try {
                FNotices->Show(QString::fromUtf8(ApplicationTitle), ToQString(LoadError),
                               std::nullopt);
            } catch (const std::exception& E) {
                SayOnce(E.what());
            }
        }
    } else {
        FLoadErrorTold.clear();
        // Without a service the notices stay owed: they come on a later wake, when one is there.
        if (FNotices->Available()) {
            try {
                const std::vector<TNoticeEvent> Events = NoticeEvents(
                    Anniversaries.DataList(), Loaded.Settings.Holidays ? &Facts : nullptr,
                    Moment.Date, NoticeLookahead(Loaded.Settings.Days), Converter);
                GiveNotices(GiveDueNotices(GivenNoticesPath(), Events, Loaded.Settings, Moment));
            } catch (const std::exception& E) {
                SayOnce(E.what());
            }
        }
    }

    // The next wake, on the clock's own day (the tests' fixed day has the clock's minutes), a
    // second past the minute so that the wake finds it come.
    FWakeTimer->StartAt(QDateTime(Clock.date(), QTime(0, 0))
                            .addSecs(60LL * NextNoticeMinute(Loaded.Settings, Moment) + 1));
}

void TTray::DrawToday(const TSolarDateRec& AToday) {
    const QString Text = ToQString(TrayIconText(TqzLunarDateConverter().SolarToLunar(AToday)));
    QIcon Icon;
    for (const int Size : {16, 22, 24, 32, 48, 64})
        Icon.addPixmap(DrawIcon(Text, Size));
    FPicture = Icon;
}

void TTray::GiveNotices(const std::vector<TNotice>& ANotices) {
    for (const TNotice& Notice : ANotices) {
        try {
            FNotices->Show(ToQString(Notice.Event.Title), ToQString(Notice.Text), Notice.Event.Day);
        } catch (const std::exception& E) {
            SayOnce(E.what());
        }
    }
}

void TTray::OpenWindow(const TSolarDateRec& ADay) {
    if (FWindow.isNull()) {
        TMainFormOptions Options;
        Options.Today = [this] {
            const TSolarDateRec Today = Now().Date;
            return std::chrono::year_month_day{std::chrono::year{Today.Year},
                                               std::chrono::month{Today.Month},
                                               std::chrono::day{Today.Day}};
        };
        FWindow = new TfrmMain(Options);
        // Closed, the window goes with its timers; the tray stays.
        FWindow->setAttribute(Qt::WA_DeleteOnClose);
        FWindow->show();
    }
    FWindow->ShowDay(ADay);
    FWindow->showNormal();
    FWindow->raise();
    FWindow->activateWindow();
}

bool TrayAsked(int AArgc, char* AArgv[]) {
    for (int i = 1; i < AArgc; ++i)
        if (std::string_view(AArgv[i]) == "--tray")
            return true;
    return false;
}

int RunTray(int AArgc, char* AArgv[]) {
    // One tray a user: the lock goes with the program, however it ends.
    const std::filesystem::path LockPath = TrayLockPath();
    std::error_code Error;
    if (!std::filesystem::is_directory(LockPath.parent_path(), Error)) {
        std::filesystem::create_directories(LockPath.parent_path(), Error);
        ::chmod(LockPath.parent_path().c_str(), 0700);
    }
    std::unique_ptr<TFileLock> Lock;
    try {
        Lock = std::make_unique<TFileLock>(LockPath.string(), std::chrono::milliseconds(0));
    } catch (const EFileLockTimeout&) {
        std::cerr << "알림 영역의 프로그램이 이미 실행 중입니다. 사용자마다 하나만 실행할 수 "
                     "있습니다.\n";
        return 1;
    } catch (const std::exception& E) {
        std::cerr << E.what() << "\n";
        return 1;
    }
    QApplication Application(AArgc, AArgv);
    SetUpApplication(Application);
    // The window's close button closes the window; the tray goes on until 끝내기.
    QApplication::setQuitOnLastWindowClosed(false);
    TTray Tray;
    // 알림 설정… opens the dialog, one at a time; its 확인 writes notices.ini, which the tray
    // watches, so the tray needs to hear nothing more from it.
    QPointer<TfrmNoticeSettings> Settings;
    QObject::connect(&Tray, &TTray::NoticeSettingsRequested, [&Settings] {
        if (Settings && !Settings->isVisible())
            delete Settings.data(); // closed: a new one reads the settings as they are now
        if (!Settings) {
            Settings = new TfrmNoticeSettings;
            Settings->setAttribute(Qt::WA_DeleteOnClose);
        }
        Settings->show();
        Settings->raise();
        Settings->activateWindow();
    });
    return Application.exec();
}

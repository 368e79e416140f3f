#pragma once

// A desktop of the tests' own for the tray program: an X server (Xvfb, on a display number it
// chooses itself; Qt's offscreen platform has no tray), a private session bus (dbus-daemon
// --session) and, served on it by the test program, a notification service and a tray (a
// StatusNotifierWatcher, with which Qt's tray icon registers its StatusNotifierItem). The test
// program needs a QCoreApplication, and serves only while it waits in Qt's event loop
// (QTest::qWaitFor).

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace test_desktop {

// A loaded machine starts a Qt program slowly.
constexpr int Patience = 30000;

// A notification service as far as the tray uses it: each notice kept as it came.
class TTestNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct TNotice {
        uint Id;
        QString App, Summary, Body;
        QStringList Actions;
        QVariantMap Hints;
    };
    std::vector<TNotice> Notices;
    QStringList Capabilities{QStringLiteral("body"), QStringLiteral("actions")};

public slots:
    uint Notify(const QString& AApp, uint, const QString&, const QString& ASummary,
                const QString& ABody, const QStringList& AActions, const QVariantMap& AHints, int) {
        const uint id = static_cast<uint>(Notices.size()) + 1;
        Notices.push_back({id, AApp, ASummary, ABody, AActions, AHints});
        return id;
    }
    QStringList GetCapabilities() { return Capabilities; }
    void CloseNotification(uint) {}

signals:
    void ActionInvoked(uint AId, const QString& AAction);
    void NotificationClosed(uint AId, uint AReason);
};

// A desktop's tray: the StatusNotifierItems registered with it, by their service names.
class TTestWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)

public:
    bool HostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const { return Items; }
    QStringList Items;

public slots:
    void RegisterStatusNotifierItem(const QString& AService) {
        Items.append(AService);
        emit StatusNotifierItemRegistered(AService);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& AService);
    void StatusNotifierItemUnregistered(const QString& AService);
    void StatusNotifierHostRegistered();
};

// An X server for as long as the object lives; Name() is its display, ":N". Empty when it did
// not start.
class TTestDisplay {
public:
    TTestDisplay() {
        FServer.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("640x480x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (FServer.waitForStarted() &&
            QTest::qWaitFor([&] { return FServer.canReadLine(); }, Patience))
            FName = QStringLiteral(":") + QString::fromLatin1(FServer.readLine()).trimmed();
    }
    ~TTestDisplay() {
        FServer.terminate();
        FServer.waitForFinished();
    }
    const QString& Name() const { return FName; }

private:
    QProcess FServer;
    QString FName;
};

// A private session bus with its socket in AFolder, and this program's connection to it, on which
// the notification service and the tray are served when asked.
class TTestSessionBus {
public:
    explicit TTestSessionBus(const std::filesystem::path& AFolder) {
        const QString socket = QString::fromStdString((AFolder / "bus").string());
        FAddress = QStringLiteral("unix:path=") + socket;
        // A session bus of the tests' own making, without the machine's service folders: a
        // notification daemon installed here (dunst, a desktop's own) would otherwise be started
        // on demand, and the service would be there when a test has none.
        const std::filesystem::path config = AFolder / "bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC "
                                 "\"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                 "\"http://www.freedesktop.org/standards/dbus/1.0/"
                                 "busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>"
                              << FAddress.toStdString()
                              << "</listen><auth>EXTERNAL</auth>"
                                 "<policy context=\"default\"><allow send_destination=\"*\" "
                                 "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                 "<allow own=\"*\"/></policy></busconfig>\n";
        FDaemon.start(QStringLiteral(RORUV_DBUS_DAEMON),
                      {QStringLiteral("--config-file=") + QString::fromStdString(config.string()),
                       QStringLiteral("--nofork")});
        (void)QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, Patience);
        static int count = 0;
        FName = QStringLiteral("test-desktop-%1").arg(++count);
        FConnection =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(FAddress, FName));
    }
    ~TTestSessionBus() {
        FConnection.reset();
        QDBusConnection::disconnectFromBus(FName);
        FDaemon.terminate();
        FDaemon.waitForFinished();
    }

    const QString& Address() const { return FAddress; }
    QDBusConnection& Connection() { return *FConnection; }
    bool Connected() const { return FConnection->isConnected(); }

    bool ServeNotifications() {
        return Connection().registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                           &Notifications, QDBusConnection::ExportAllContents) &&
               Connection().registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    bool ServeTray() {
        return Connection().registerObject(QStringLiteral("/StatusNotifierWatcher"), &Watcher,
                                           QDBusConnection::ExportAllContents) &&
               Connection().registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }

    TTestNotifications Notifications;
    TTestWatcher Watcher;

private:
    QString FAddress;
    QString FName;
    QProcess FDaemon;
    std::unique_ptr<QDBusConnection> FConnection;
};

// A user's folders for the tray program in AHome: a copy of the program in bin/, so that its
// anniversary file is bin/SpecifiedData.dat (AFamily), the holidays as installed beside it, and
// notice settings that make every notice of the day due at once, whatever the time.
inline void MakeTrayHome(const std::filesystem::path& AHome, const std::string& AFamily) {
    namespace fs = std::filesystem;
    for (const char* folder : {"bin", "share/qzRoruvIradadodUzidudiro", "runtime", "state",
                               "config/qzRoruvIradadodUzidudiro"})
        fs::create_directories(AHome / folder);
    fs::permissions(AHome / "runtime", fs::perms::owner_all);
    fs::copy_file(RORUV_PROGRAM_DIR "/qzRoruvIradadodUzidudiro", AHome / "bin/tray");
    fs::copy_file(RORUV_HOLIDAY_FILE, AHome / "share/qzRoruvIradadodUzidudiro/public-holidays.txt");
    std::ofstream(AHome / "bin/SpecifiedData.dat", std::ios::binary) << AFamily;
    std::ofstream(AHome / "config/qzRoruvIradadodUzidudiro/notices.ini", std::ios::binary)
        << "Days=0,6\nTime=00:00\n";
}

// Starts the tray program of MakeTrayHome's AHome on 2026-12-18, on ADisplay and the session
// bus at ABus, with no system bus (the machine's own logind is none of the test's business).
inline void StartTray(QProcess& ATray, const std::filesystem::path& AHome, const QString& ADisplay,
                      const QString& ABus) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const auto in = [&](const char* AFolder) { return QString::fromStdString(AHome / AFolder); };
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), ABus);
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + in("no-system-bus"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), in("runtime"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), in("state"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), in("config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), in("data"));
    environment.insert(QStringLiteral("HOME"), in(""));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), ADisplay);
    environment.insert(QStringLiteral("RORUV_TODAY"), QStringLiteral("2026-12-18"));
    // Under the address sanitizer: libxkbcommon-x11, which the X platform loads, hands strndup a
    // keyboard name that is not NUL-terminated, as strndup allows; the strict string checks
    // take that for an overflow in the system's library. Every other check stays on.
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    if (!sanitizer.isEmpty())
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           sanitizer + QStringLiteral(":strict_string_checks=0"));
    ATray.setProcessEnvironment(environment);
    ATray.start(in("bin/tray"), {QStringLiteral("--tray")});
}

} // namespace test_desktop

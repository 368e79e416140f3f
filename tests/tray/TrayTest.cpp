// The tray program as a user runs it, on a private session bus that each test starts
// (dbus-daemon --session), with a notification service and a tray of the test's own on it: a
// StatusNotifierWatcher, with which Qt's tray icon registers its StatusNotifierItem. The program
// runs on an X server of the tests' own (Xvfb; Qt's offscreen platform has no tray), from a copy
// in a folder of the test's own, so that its anniversary file is the one beside it there.
#include "FileBytes.h"
#include "TempFolder.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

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

public slots:
    uint Notify(const QString& AApp, uint, const QString&, const QString& ASummary,
                const QString& ABody, const QStringList& AActions, const QVariantMap& AHints, int) {
        const uint id = static_cast<uint>(Notices.size()) + 1;
        Notices.push_back({id, AApp, ASummary, ABody, AActions, AHints});
        return id;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("actions")}; }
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

// The family of the examples: on 2026-12-18 the mother's 70th birthday, and six days later the
// eve of the grandfather's 11th 기일.
constexpr const char* Family = "[mother]\nMonth=11\nDay=10\nSummary=어머니 생신\nKind=birthday\n"
                               "Year=1956\n\n[grandfather]\nMonth=11\nDay=17\nSummary=할아버지 "
                               "제사\nKind=memorial\nYear=2015\nEve=1\n";
const QString MotherToday = QString::fromUtf8("오늘은 어머니 생신 (만 70세)입니다.");
const QString RiteIn6 =
    QString::fromUtf8("6일 뒤 12월 24일 (목)은 할아버지 제사 (입제 · 11주기)입니다.");
const QString Tip = QString::fromUtf8("음력 11월 10일 · 병오년 경자월 병인일\n"
                                      "12월 18일 (금) 어머니 생신 (만 70세) 오늘\n"
                                      "12월 24일 (목) 할아버지 제사 (입제 · 11주기) D-6");

constexpr int Patience = 30000; // a loaded machine starts a Qt program slowly

// One X server for the whole program, on a display number that it chooses itself.
class TDisplay : public testing::Environment {
public:
    void SetUp() override {
        FServer.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("640x480x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(FServer.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return FServer.canReadLine(); }, Patience));
        Name = QStringLiteral(":") + QString::fromLatin1(FServer.readLine()).trimmed();
    }
    void TearDown() override {
        FServer.terminate();
        FServer.waitForFinished();
    }
    static inline QString Name;

private:
    QProcess FServer;
};

class TrayTest : public testing::Test {
protected:
    TrayTest() {
        namespace fs = std::filesystem;
        for (const char* folder : {"bin", "share/qzRoruvIradadodUzidudiro", "runtime", "state",
                                   "config/qzRoruvIradadodUzidudiro"})
            fs::create_directories(FHome.Path() / folder);
        fs::permissions(FHome.Path() / "runtime", fs::perms::owner_all);
        fs::copy_file(RORUV_PROGRAM_DIR "/qzRoruvIradadodUzidudiro", FHome / "bin/tray");
        fs::copy_file(RORUV_HOLIDAY_FILE,
                      FHome / "share/qzRoruvIradadodUzidudiro/public-holidays.txt");
        WriteBytes(FHome / "bin/SpecifiedData.dat", Family);
        // Every notice of the day due at once, whatever the time the test runs.
        WriteBytes(FHome / "config/qzRoruvIradadodUzidudiro/notices.ini", "Days=0,6\nTime=00:00\n");

        const QString socket = QString::fromStdString(FHome / "bus");
        FAddress = QStringLiteral("unix:path=") + socket;
        FBus.start(QStringLiteral(RORUV_DBUS_DAEMON),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--address=") + FAddress});
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(socket.toStdString()); },
                                    Patience));
        static int count = 0;
        FBusName = QStringLiteral("tray-test-%1").arg(++count);
        FConnection =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(FAddress, FBusName));
        EXPECT_TRUE(FConnection->isConnected());
    }

    ~TrayTest() override {
        for (auto& tray : FTrays) {
            tray->terminate();
            tray->waitForFinished();
        }
        FConnection.reset();
        QDBusConnection::disconnectFromBus(FBusName);
        FBus.terminate();
        FBus.waitForFinished();
    }

    QDBusConnection& Bus() { return *FConnection; }

    void ServeNotifications() {
        ASSERT_TRUE(Bus().registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                         &FNotifications, QDBusConnection::ExportAllContents));
        ASSERT_TRUE(Bus().registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    void ServeTray() {
        ASSERT_TRUE(Bus().registerObject(QStringLiteral("/StatusNotifierWatcher"), &FWatcher,
                                         QDBusConnection::ExportAllContents));
        ASSERT_TRUE(Bus().registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    }

    // Starts the tray program on 2026-12-18.
    QProcess& StartTray() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const auto in = [&](const char* AFolder) {
            return QString::fromStdString(FHome / AFolder);
        };
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FAddress);
        // No system bus: the machine's own logind is none of the test's business.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + in("no-system-bus"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), in("runtime"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), in("state"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), in("config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), in("data"));
        environment.insert(QStringLiteral("HOME"), in(""));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), TDisplay::Name);
        environment.insert(QStringLiteral("RORUV_TODAY"), QStringLiteral("2026-12-18"));
        auto& tray = *FTrays.emplace_back(std::make_unique<QProcess>());
        tray.setProcessEnvironment(environment);
        tray.start(in("bin/tray"), {QStringLiteral("--tray")});
        EXPECT_TRUE(tray.waitForStarted());
        return tray;
    }

    // The StatusNotifierItem's property AName, by the service name it registered.
    QVariant ItemProperty(const QString& AService, const char* AName) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            AService, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QString::fromLatin1(AName);
        const QDBusMessage reply = Bus().call(get);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    // The tooltip's title and text, (sa(iiay)ss): icon name, pictures, title, text.
    std::pair<QString, QString> ToolTip(const QString& AService) {
        const auto argument = ItemProperty(AService, "ToolTip").value<QDBusArgument>();
        QString icon, title, text;
        argument.beginStructure();
        argument >> icon;
        argument.beginArray();
        while (!argument.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            argument.beginStructure();
            argument >> width >> height >> pixels;
            argument.endStructure();
        }
        argument.endArray();
        argument >> title >> text;
        argument.endStructure();
        return {title, text};
    }

    // The icon's pictures' widths, (iiay) each.
    std::vector<int> IconWidths(const QString& AService) {
        const auto argument = ItemProperty(AService, "IconPixmap").value<QDBusArgument>();
        std::vector<int> widths;
        argument.beginArray();
        while (!argument.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            argument.beginStructure();
            argument >> width >> height >> pixels;
            argument.endStructure();
            if (pixels.size() == 4 * width * height)
                widths.push_back(width);
        }
        argument.endArray();
        return widths;
    }

    // What the program said on standard error, once it said AText or gave up waiting.
    static QString ErrorsUntil(QProcess& ATray, const QString& AText) {
        QString error;
        (void)QTest::qWaitFor(
            [&] {
                error += QString::fromUtf8(ATray.readAllStandardError());
                return error.contains(AText);
            },
            Patience);
        return error;
    }

    bool Registered(int ACount = 1) {
        return QTest::qWaitFor([&] { return FWatcher.Items.size() >= ACount; }, Patience);
    }
    bool NoticesCame(std::size_t ACount) {
        return QTest::qWaitFor([&] { return FNotifications.Notices.size() >= ACount; }, Patience);
    }

    std::string GivenFile() const { return FHome / "state/qzRoruvIradadodUzidudiro/notices-given"; }

    TTempFolder FHome{"roruv-tray"};
    QString FAddress;
    QString FBusName;
    QProcess FBus;
    std::unique_ptr<QDBusConnection> FConnection;
    std::vector<std::unique_ptr<QProcess>> FTrays;
    TTestNotifications FNotifications;
    TTestWatcher FWatcher;
};

TEST_F(TrayTest, TheTrayShowsTodayInItsTooltipAndGivesEachNoticeOnce) {
    ServeNotifications();
    ServeTray();
    QProcess& tray = StartTray();
    ASSERT_TRUE(Registered()) << tray.readAllStandardError().toStdString();
    ASSERT_TRUE(NoticesCame(2));
    const auto& notices = FNotifications.Notices;
    EXPECT_EQ(notices[0].Body, MotherToday);
    EXPECT_EQ(notices[0].Summary, QString::fromUtf8("어머니 생신 (만 70세)"));
    EXPECT_EQ(notices[1].Body, RiteIn6);
    for (const auto& notice : notices) {
        EXPECT_EQ(notice.Hints.value(QStringLiteral("desktop-entry")).toString(),
                  QStringLiteral(RORUV_APP_ID));
        ASSERT_EQ(notice.Actions.size(), 2);
        EXPECT_EQ(notice.Actions[1], QString::fromUtf8("열기"));
    }

    EXPECT_EQ(ToolTip(FWatcher.Items[0]).first, Tip);
    EXPECT_THAT(IconWidths(FWatcher.Items[0]), testing::Contains(64));

    // The notices are kept as given: a tray started again gives none of them again.
    tray.terminate();
    tray.waitForFinished();
    StartTray();
    ASSERT_TRUE(Registered(2));
    EXPECT_EQ(ToolTip(FWatcher.Items[1]).first, Tip);
    EXPECT_EQ(FNotifications.Notices.size(), 2u);
}

TEST_F(TrayTest, AnAnniversaryWrittenWhileTheTrayRunsIsAnnouncedAndShownAtOnce) {
    const std::string family = Family;
    const std::string mother = family.substr(0, family.find("[grandfather]"));
    WriteBytes(FHome / "bin/SpecifiedData.dat", mother);
    ServeNotifications();
    ServeTray();
    StartTray();
    ASSERT_TRUE(Registered());
    ASSERT_TRUE(NoticesCame(1));
    // Written elsewhere and renamed over the file, as every writer of it does.
    WriteBytes(FHome / "bin/SpecifiedData.new", family);
    std::filesystem::rename(FHome / "bin/SpecifiedData.new", FHome / "bin/SpecifiedData.dat");
    ASSERT_TRUE(NoticesCame(2));
    EXPECT_EQ(FNotifications.Notices[1].Body, RiteIn6);
    EXPECT_EQ(ToolTip(FWatcher.Items[0]).first, Tip);
    EXPECT_EQ(FNotifications.Notices.size(), 2u);
}

TEST_F(TrayTest, ASecondTrayOfTheSameUserSaysSoAndEnds) {
    ServeNotifications();
    ServeTray();
    StartTray();
    ASSERT_TRUE(Registered());
    QProcess& second = StartTray();
    ASSERT_TRUE(second.waitForFinished(Patience));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_THAT(QString::fromUtf8(second.readAllStandardError()).toStdString(),
                testing::HasSubstr("이미 실행 중입니다"));
    EXPECT_EQ(FWatcher.Items.size(), 1);
    EXPECT_EQ(FNotifications.Notices.size(), 2u);
}

TEST_F(TrayTest, WithoutANotificationServiceTheTrayShowsItsTooltipAndOwesTheNoticesUntilOneComes) {
    ServeTray();
    QProcess& tray = StartTray();
    ASSERT_TRUE(Registered());
    EXPECT_EQ(ToolTip(FWatcher.Items[0]).first, Tip);
    EXPECT_FALSE(std::filesystem::exists(GivenFile()));
    const QString error = ErrorsUntil(tray, QStringLiteral("org.freedesktop.Notifications"));
    EXPECT_EQ(error.count(QStringLiteral("org.freedesktop.Notifications")), 1)
        << error.toStdString();

    ServeNotifications();
    ASSERT_TRUE(NoticesCame(2));
    EXPECT_EQ(FNotifications.Notices[0].Body, MotherToday);
}

TEST_F(TrayTest, WithoutATrayTheNoticesStillComeAndTheProgramSaysSoOnce) {
    ServeNotifications();
    QProcess& tray = StartTray();
    ASSERT_TRUE(NoticesCame(2));
    EXPECT_EQ(FNotifications.Notices[1].Body, RiteIn6);
    const QString error = ErrorsUntil(tray, QString::fromUtf8("시스템 트레이"));
    EXPECT_EQ(error.count(QString::fromUtf8("시스템 트레이")), 1) << error.toStdString();
    EXPECT_EQ(tray.state(), QProcess::Running);
}

TEST_F(TrayTest, AnAnniversaryFileThatCannotBeReadIsSaidInTheTooltipAndOneNotice) {
    std::filesystem::remove(FHome / "bin/SpecifiedData.dat");
    std::filesystem::create_directory(FHome / "bin/SpecifiedData.dat");
    ServeNotifications();
    ServeTray();
    StartTray();
    ASSERT_TRUE(Registered());
    ASSERT_TRUE(NoticesCame(1));
    const QString said = QString::fromUtf8("기념일 파일을 읽을 수 없습니다");
    EXPECT_TRUE(FNotifications.Notices[0].Body.startsWith(said));
    EXPECT_TRUE(FNotifications.Notices[0].Actions.isEmpty());
    const QString tip = ToolTip(FWatcher.Items[0]).first;
    EXPECT_TRUE(tip.startsWith(QString::fromUtf8("음력 11월 10일"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(said)) << tip.toStdString();
    EXPECT_FALSE(std::filesystem::exists(GivenFile()));
    EXPECT_TRUE(std::filesystem::is_directory(FHome / "bin/SpecifiedData.dat"));

    // A change in the notice settings wakes the tray: the file is still unreadable, and it is
    // not said again.
    WriteBytes(FHome / "config/qzRoruvIradadodUzidudiro/notices.ini", "Days=0\nTime=00:00\n");
    QTest::qWait(1000);
    EXPECT_EQ(FNotifications.Notices.size(), 1u);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new TDisplay);
    return RUN_ALL_TESTS();
}

#include "TrayTest.moc"

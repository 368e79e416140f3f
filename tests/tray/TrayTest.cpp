// The tray program as a user runs it, on a desktop of the tests' own (TestDesktop.h): a private
// session bus for each test, with a notification service and a tray served on it.
#include "FileBytes.h"
#include "TempFolder.h"
#include "TestDesktop.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The family of the examples: on 2026-12-18 the mother's 70th birthday, and six days later the
// eve of the grandfather's 11th 기일.
constexpr const char* Family = "[mother]\nMonth=11\nDay=10\nSummary=어머니 생신\nKind=birthday\n"
                               "Year=1956\n\n[grandfather]\nMonth=11\nDay=17\nSummary=할아버지 "
                               "제사\nKind=memorial\nYear=2015\nEve=1\n";
// Compared with a notice's whole body. The age is the Western count of full years: 2026 - 1956 =
// 70.
const QString MotherToday = QString::fromUtf8("오늘은 어머니 생신 (만 70세)입니다.");
// Lunar 11/17 falls seven days after lunar 11/10, so on 25 December. Eve=1 moves the notice a day
// earlier, to the 24th, which is six days from the 18th. The year count is 2026 - 2015 = 11.
const QString RiteIn6 =
    QString::fromUtf8("6일 뒤 12월 24일 (목)은 할아버지 제사 (입제 · 11주기)입니다.");
// The tests compare this text whole, so the order of its lines counts too: the lunar date first,
// then the anniversaries by date. D-6 is the same distance as in RiteIn6.
const QString Tip = QString::fromUtf8("음력 11월 10일 · 병오년 경자월 병인일\n"
                                      "12월 18일 (금) 어머니 생신 (만 70세) 오늘\n"
                                      "12월 24일 (목) 할아버지 제사 (입제 · 11주기) D-6");

using namespace test_desktop;

// The X server of the whole program.
std::unique_ptr<TTestDisplay> Display;

// Each test serves the notification service and the tray itself, before or after StartTray,
// because the order in which they appear is part of what is tested. Nothing is served by default.
class TrayTest : public testing::Test {
protected:
    TrayTest() {
        MakeTrayHome(FHome.Path(), Family);
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a missing bus
        // is only recorded here.
        EXPECT_TRUE(FBus.Connected());
    }

    // The trays end while the bus and the home folder still exist, since members are destroyed
    // only after this body. A tray that a test has already ended passes through here without harm.
    ~TrayTest() override {
        for (auto& tray : FTrays) {
            tray->terminate();
            tray->waitForFinished();
        }
    }

    QDBusConnection& Bus() { return FBus.Connection(); }

    // A failed ASSERT_TRUE leaves only this helper. The test is marked failed but its body goes
    // on.
    void ServeNotifications() { ASSERT_TRUE(FBus.ServeNotifications()); }
    void ServeTray() { ASSERT_TRUE(FBus.ServeTray()); }

    // Starts the tray program on 2026-12-18.
    QProcess& StartTray() {
        // Held by pointer so that the returned reference stays valid when a second StartTray makes
        // the vector grow; a QProcess cannot be moved either.
        auto& tray = *FTrays.emplace_back(std::make_unique<QProcess>());
        // The qualification is needed: inside the class, the plain name finds this method and
        // hides the free function.
        test_desktop::StartTray(tray, FHome.Path(), Display->Name(), FBus.Address());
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
        // An error reply gives an invalid QVariant, so a missing property shows up as a failed
        // comparison in the test.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        // Properties.Get wraps its value in a D-Bus variant, which has to be opened before the
        // value can be converted.
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    // The tooltip's title and text, (sa(iiay)ss): icon name, pictures, title, text.
    std::pair<QString, QString> ToolTip(const QString& AService) {
        // A QDBusArgument is read like a stream, in the order of the signature. The pictures are
        // not wanted here, but must be read to reach the title behind them.
        const auto argument = ItemProperty(AService, "ToolTip").value<QDBusArgument>();
        QString icon, title, text;
        argument.beginStructure();
        argument >> icon;
        (void)PictureWidths(argument);
        argument >> title >> text;
        argument.endStructure();
        return {title, text};
    }

    // The widths of the whole pictures in an array of them, (iiay) each, read past.
    static std::vector<int> PictureWidths(const QDBusArgument& AArgument) {
        std::vector<int> widths;
        AArgument.beginArray();
        while (!AArgument.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            AArgument.beginStructure();
            AArgument >> width >> height >> pixels;
            AArgument.endStructure();
            // A picture has four bytes a pixel, so one of 64 by 64 needs 16384 bytes. One with any
            // other amount of data is left out of the widths.
            if (pixels.size() == 4 * width * height)
                widths.push_back(width);
        }
        AArgument.endArray();
        return widths;
    }

    // The icon's pictures' widths.
    std::vector<int> IconWidths(const QString& AService) {
        return PictureWidths(ItemProperty(AService, "IconPixmap").value<QDBusArgument>());
    }

    // What the program said on standard error, once it said AText or gave up waiting.
    static QString ErrorsUntil(QProcess& ATray, const QString& AText) {
        QString error;
        (void)QTest::qWaitFor(
            [&] {
                // Each read empties the process's buffer, so the pieces are gathered in one
                // string. After a timeout the caller gets what came until then and judges it
                // itself.
                error += QString::fromUtf8(ATray.readAllStandardError());
                return error.contains(AText);
            },
            Patience);
        return error;
    }

    bool Registered(int ACount = 1) {
        // qWaitFor keeps this process's event loop running, which the services served here need to
        // answer the tray. A plain sleep would keep the tray from registering.
        return QTest::qWaitFor([&] { return FWatcher.Items.size() >= ACount; }, Patience);
    }
    bool NoticesCame(std::size_t ACount) {
        // At least ACount, so a test that allows no further notice also has to check the exact
        // size afterwards.
        return QTest::qWaitFor([&] { return FNotifications.Notices.size() >= ACount; }, Patience);
    }

    // The tests look for this file to show that nothing has been recorded as given yet.
    std::string GivenFile() const { return FHome / "state/qzRoruvIradadodUzidudiro/notices-given"; }

    // The order of these members matters: FBus is built from FHome's path, and the two references
    // below are bound to parts of FBus.
    TTempFolder FHome{"roruv-tray"};
    TTestSessionBus FBus{FHome.Path()};
    TTestNotifications& FNotifications = FBus.Notifications;
    TTestWatcher& FWatcher = FBus.Watcher;
    std::vector<std::unique_ptr<QProcess>> FTrays;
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
        // Actions are a flat list of keys and labels in turn, so two strings are one button and
        // index 1 is its label. ASSERT keeps the next line from reading past the end.
        ASSERT_EQ(notice.Actions.size(), 2);
        EXPECT_EQ(notice.Actions[1], QString::fromUtf8("열기"));
    }

    EXPECT_EQ(ToolTip(FWatcher.Items[0]).first, Tip);
    EXPECT_THAT(IconWidths(FWatcher.Items[0]), testing::Contains(64));

    // The notices are kept as given: a tray started again gives none of them again.
    tray.terminate();
    // The first tray must be gone before the next starts, because a second one running beside it
    // would end itself.
    tray.waitForFinished();
    StartTray();
    // The watcher's list still holds the first tray's entry, so the new tray is the second item.
    ASSERT_TRUE(Registered(2));
    EXPECT_EQ(ToolTip(FWatcher.Items[1]).first, Tip);
    // Both are from the first run; a tray that forgot them would have brought the number to 4.
    EXPECT_EQ(FNotifications.Notices.size(), 2u);
}

// The names of the windows on the test's display.
QString WindowNames() {
    // If xwininfo cannot be run the text is empty, and a test waiting for a window then fails by
    // timeout.
    QProcess list;
    list.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree"),
                                            QStringLiteral("-display"), Display->Name()});
    list.waitForFinished();
    return QString::fromUtf8(list.readAllStandardOutput());
}

TEST_F(TrayTest, ANoticesActionOpensTheWindow) {
    ServeNotifications();
    ServeTray();
    QProcess& tray = StartTray();
    ASSERT_TRUE(Registered());
    ASSERT_TRUE(NoticesCame(2));
    // The window's caption ends in its version, "(ver.…)".
    const QString window = QStringLiteral("(ver.");
    EXPECT_FALSE(WindowNames().contains(window));
    // The test plays the notification service here: it sends the signal a click on the button
    // would cause, with the id of the second notice and the action's key.
    emit FNotifications.ActionInvoked(FNotifications.Notices[1].Id, QStringLiteral("open"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return WindowNames().contains(window); }, Patience))
        << WindowNames().toStdString();
    EXPECT_EQ(tray.state(), QProcess::Running);
}

// The id of the entry labelled ALabel in a menu layout (ia{sv}av), or -1.
int MenuEntryId(const QDBusArgument& ALayout, const QString& ALabel) {
    int id = -1;
    QVariantMap properties;
    QVariantList children;
    ALayout.beginStructure();
    ALayout >> id >> properties >> children;
    ALayout.endStructure();
    // The mnemonic marks are taken out first, so ALabel is given as the user reads it.
    if (properties.value(QStringLiteral("label")).toString().remove(QLatin1Char('&')) == ALabel)
        return id;
    // Each child is a variant holding the same structure again, so submenus are searched depth
    // first.
    for (const QVariant& child : children) {
        const int found = MenuEntryId(child.value<QDBusArgument>(), ALabel);
        // 0 is a valid id, that of the menu's root, so only a negative number means not found.
        if (found >= 0)
            return found;
    }
    return -1;
}

// Clicks the entry ALabel of the menu of the tray's icon AService, as a panel does.
bool ClickMenu(QDBusConnection& ABus, const QString& AService, const QString& ALabel) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        AService, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
    const QDBusMessage menuPath = ABus.call(get);
    if (menuPath.type() != QDBusMessage::ReplyMessage)
        return false;
    const QString path = menuPath.arguments()
                             .constFirst()
                             .value<QDBusVariant>()
                             .variant()
                             .value<QDBusObjectPath>()
                             .path();
    const QString menu = QStringLiteral("com.canonical.dbusmenu");
    QDBusMessage layout =
        QDBusMessage::createMethodCall(AService, path, menu, QStringLiteral("GetLayout"));
    // Parent 0 is the root, depth -1 asks for all levels, and an empty list of names asks for all
    // properties.
    layout << 0 << -1 << QStringList();
    const QDBusMessage reply = ABus.call(layout);
    // The reply is a revision number followed by the layout, hence the two arguments and index 1
    // below.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return false;
    const int id = MenuEntryId(reply.arguments().at(1).value<QDBusArgument>(), ALabel);
    if (id < 0)
        return false;
    QDBusMessage click =
        QDBusMessage::createMethodCall(AService, path, menu, QStringLiteral("Event"));
    // The event takes the entry's id, its kind, a variant of data unused here, and a timestamp,
    // which must be unsigned to match the signature.
    click << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    // True says that the call was answered, not that the entry has done its work; the caller waits
    // for the effect.
    return ABus.call(click).type() == QDBusMessage::ReplyMessage;
}

TEST_F(TrayTest, TheMenusNoticeSettingsOpensTheDialogOnce) {
    ServeNotifications();
    ServeTray();
    QProcess& tray = StartTray();
    ASSERT_TRUE(Registered());
    // xwininfo prints names in quotes, so with them only a window of exactly this title counts.
    const QString dialog = QString::fromUtf8("\"알림 설정\"");
    EXPECT_FALSE(WindowNames().contains(dialog));
    const QString entry = QString::fromUtf8("알림 설정…");
    ASSERT_TRUE(ClickMenu(Bus(), FWatcher.Items[0], entry));
    EXPECT_TRUE(QTest::qWaitFor([&] { return WindowNames().contains(dialog); }, Patience))
        << WindowNames().toStdString();
    // A second click brings the same dialog forward rather than opening another.
    ASSERT_TRUE(ClickMenu(Bus(), FWatcher.Items[0], entry));
    // That no second window comes cannot be waited for as a condition, so a fixed time is given
    // for it to appear.
    QTest::qWait(500);
    EXPECT_EQ(WindowNames().count(dialog), 1) << WindowNames().toStdString();
    EXPECT_EQ(tray.state(), QProcess::Running);
}

TEST_F(TrayTest, AnAnniversaryWrittenWhileTheTrayRunsIsAnnouncedAndShownAtOnce) {
    const std::string family = Family;
    // The family without the grandfather: the tray starts with one notice to give, and the second
    // can only come from the change below.
    const std::string mother = family.substr(0, family.find("[grandfather]"));
    WriteBytes(FHome / "bin/SpecifiedData.dat", mother);
    ServeNotifications();
    ServeTray();
    StartTray();
    ASSERT_TRUE(Registered());
    ASSERT_TRUE(NoticesCame(1));
    // Written elsewhere and renamed over the file, as every writer of it does.
    WriteBytes(FHome / "bin/SpecifiedData.new", family);
    // The rename replaces the file in one step, so the tray cannot read it half written.
    std::filesystem::rename(FHome / "bin/SpecifiedData.new", FHome / "bin/SpecifiedData.dat");
    ASSERT_TRUE(NoticesCame(2));
    EXPECT_EQ(FNotifications.Notices[1].Body, RiteIn6);
    EXPECT_EQ(ToolTip(FWatcher.Items[0]).first, Tip);
    // The mother's notice was not given again when the file was read anew.
    EXPECT_EQ(FNotifications.Notices.size(), 2u);
}

TEST_F(TrayTest, AServiceThatReadsMarkupGetsTheTextsEscaped) {
    WriteBytes(FHome / "bin/SpecifiedData.dat",
               "[parents]\nMonth=11\nDay=10\nSummary=엄마 & 아빠 <결혼기념일>\n");
    // Set before the service is served, so that the tray cannot ask for the capabilities too
    // early.
    FNotifications.Capabilities.append(QStringLiteral("body-markup"));
    ServeNotifications();
    ServeTray();
    StartTray();
    ASSERT_TRUE(NoticesCame(1));
    EXPECT_EQ(FNotifications.Notices[0].Body,
              QString::fromUtf8("오늘은 엄마 &amp; 아빠 &lt;결혼기념일&gt;입니다."));
    ASSERT_TRUE(Registered());
    // Only the notice's body is escaped; the tooltip keeps the plain characters.
    EXPECT_TRUE(
        ToolTip(FWatcher.Items[0]).first.contains(QString::fromUtf8("엄마 & 아빠 <결혼기념일>")));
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
    // A notice that could not be delivered must not be recorded as given, or it would be lost.
    EXPECT_FALSE(std::filesystem::exists(GivenFile()));
    const QString error = ErrorsUntil(tray, QStringLiteral("org.freedesktop.Notifications"));
    EXPECT_EQ(error.count(QStringLiteral("org.freedesktop.Notifications")), 1)
        << error.toStdString();

    // The service appears while the tray is running, and both owed notices come without a restart.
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

TEST_F(TrayTest, APanelThatComesAfterTheProgramGetsTheIcon) {
    ServeNotifications();
    QProcess& tray = StartTray();
    ASSERT_TRUE(NoticesCame(2));
    ServeTray();
    ASSERT_TRUE(Registered());
    EXPECT_EQ(ToolTip(FWatcher.Items[0]).first, Tip);
    EXPECT_FALSE(QString::fromUtf8(tray.readAllStandardError()).contains("시스템 트레이"));
}

TEST_F(TrayTest, AnAnniversaryFileThatCannotBeReadIsSaidInTheTooltipAndOneNotice) {
    std::filesystem::remove(FHome / "bin/SpecifiedData.dat");
    // A directory under the file's name cannot be read as a file even by root, which changed
    // permissions would not ensure.
    std::filesystem::create_directory(FHome / "bin/SpecifiedData.dat");
    ServeNotifications();
    ServeTray();
    QProcess& tray = StartTray();
    ASSERT_TRUE(Registered());
    ASSERT_TRUE(NoticesCame(1));
    const QString said = QString::fromUtf8("기념일 파일을 읽을 수 없습니다");
    EXPECT_TRUE(FNotifications.Notices[0].Body.startsWith(said));
    // Unlike an anniversary's notice, this one has no button.
    EXPECT_TRUE(FNotifications.Notices[0].Actions.isEmpty());
    const QString tip = ToolTip(FWatcher.Items[0]).first;
    // The lunar date does not depend on the file, so the tooltip still begins with it.
    EXPECT_TRUE(tip.startsWith(QString::fromUtf8("음력 11월 10일"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(said)) << tip.toStdString();
    EXPECT_FALSE(std::filesystem::exists(GivenFile()));
    EXPECT_TRUE(std::filesystem::is_directory(FHome / "bin/SpecifiedData.dat"));

    // Changes of the notice settings wake the tray: the file is still unreadable, and that is
    // not said again; a bad value is named once, its default taken.
    const std::string settings = FHome / "config/qzRoruvIradadodUzidudiro/notices.ini";
    WriteBytes(settings, "Days=0\nTime=00:00\nHolidays=yes\n");
    const QString bad = QStringLiteral("Holidays");
    QString error = ErrorsUntil(tray, bad);
    // Only the time differs, so the tray has a change to read while the bad value stays the same.
    WriteBytes(settings, "Days=0\nTime=00:01\nHolidays=yes\n");
    QTest::qWait(1000);
    // Added to what was read before, so that the count covers both changes of the settings.
    error += QString::fromUtf8(tray.readAllStandardError());
    EXPECT_EQ(error.count(bad), 1) << error.toStdString();
    EXPECT_EQ(FNotifications.Notices.size(), 1u);
}

} // namespace

int main(int argc, char* argv[]) {
    // The tests need an application object for the event loop that qWaitFor and the D-Bus services
    // run on.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // Created before the tests run, because StartTray and WindowNames use Display without checking
    // it.
    Display = std::make_unique<TTestDisplay>();
    const int status = RUN_ALL_TESTS();
    // Ended here rather than with the other globals, which are destroyed after the application
    // object is gone.
    Display.reset();
    return status;
}

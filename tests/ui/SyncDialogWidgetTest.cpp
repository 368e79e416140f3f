// The "서버와 동기화" dialog as the user meets it, against a real CalDAV server (Radicale on
// 127.0.0.1): fields filled in, 동기화 pressed, the notice read. There is no keyring here (no
// session bus), as on a build machine: the typed password serves and the notice says it could
// not be remembered.
#include "ui/MainForm.h"
#include "ui/SyncDialog.h"

#include "RadicaleServer.h"
#include "TempFolder.h"
#include "WidgetSupport.h"

#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "making/MakeCalendarController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

using namespace sync_test;
using testing::HasSubstr;

namespace {

// The user's settings go to a folder of the test's own; no keyring answers.
void KeepSettingsIn(const TTempFolder& AFolder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(AFolder.Path().string()));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
}

class SyncDialogWidget : public testing::Test {
protected:
    void SetUp() override {
        if (std::string(RORUV_RADICALE).empty())
            GTEST_SKIP() << "radicale is not installed";
        KeepSettingsIn(FSettings);
        // The providers file of the build, found as an installed program finds its own.
        qputenv("XDG_DATA_DIRS", RORUV_BINARY_DIR "/share");
        FServer = &Radicale();
        FName = testing::UnitTest::GetInstance()->current_test_info()->name();
        FUrl = FServer->CalendarUrl(FName);
        MakeCalendar(FUrl);
    }

    // Fills the fields, presses 동기화 and answers the box that ends the sync; its text.
    QString Sync(TfrmSync& ADialog, const std::string& APassword, bool ARemember,
                 QMessageBox::StandardButton AButton = QMessageBox::Ok,
                 const std::function<void()>& AWhileRunning = {}) {
        Find<QLineEdit>(ADialog, "edtServer")->setText(QString::fromStdString(FUrl));
        Find<QLineEdit>(ADialog, "edtUser")->setText(TRadicaleServer::User);
        QLineEdit* password = Find<QLineEdit>(ADialog, "edtPassword");
        password->clear();
        QTest::keyClicks(password, QString::fromStdString(APassword));
        Find<QCheckBox>(ADialog, "chkRememberPassword")->setChecked(ARemember);
        bool ended = false;
        // Connected for this call only: a later call on the same dialog must not reach it.
        const QMetaObject::Connection heard =
            QObject::connect(&ADialog, &TfrmSync::SyncEnded, &ADialog, [&] { ended = true; });
        QString text;
        WithModals(
            [&] {
                QTest::mouseClick(Find<QPushButton>(ADialog, "btnSync"), Qt::LeftButton);
                if (AWhileRunning)
                    AWhileRunning();
                for (int i = 0; i < 6000 && !ended; ++i)
                    QTest::qWait(10);
            },
            {Press(AButton, &text)});
        QObject::disconnect(heard);
        EXPECT_TRUE(ended);
        return text;
    }

    std::string SettingsText() const {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(FSettings.Path()))
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path());
                text += std::string(std::istreambuf_iterator<char>(in), {});
            }
        return text;
    }

    TTempFolder FSettings;
    TRadicaleServer* FServer = nullptr;
    std::string FName, FUrl;
    TMakeCalendarController FController;
};

TEST_F(SyncDialogWidget, SyncsThePagesCalendarAndEndsWithTheFourCounts) {
    TSpecifiedDataList list;
    list.AppendData(8, 15, "추석 성묘");
    const auto job = [&] { return AnniversarySyncJob(FController, 2020, 2022, true, list); };

    TfrmSync dialog(job());
    Activate(dialog);
    EXPECT_EQ(Find<QLabel>(dialog, "lblWhat")->text(),
              QString::fromUtf8("음력 기념일 2020-2022 (일정 3개)"));
    // A refused login: the error box with the server's answer; the dialog stays for another try.
    const QString refused = Sync(dialog, "wrong", false);
    EXPECT_THAT(refused.toStdString(), HasSubstr("HTTP 401"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(FServer->Stored(FName).empty());

    const QString done = Sync(dialog, TRadicaleServer::Password, true);
    EXPECT_THAT(
        done.toStdString(),
        HasSubstr("서버와 동기화를 완료하였습니다.\n추가 3개, 변경 0개, 삭제 0개, 그대로 0개"));
    EXPECT_THAT(done.toStdString(), HasSubstr("비밀번호를 기억하지 못했습니다. "));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(FServer->Stored(FName).size(), 3u);

    // The address and the user are remembered, the password is in no file.
    const std::string settings = SettingsText();
    EXPECT_THAT(settings, HasSubstr(FUrl));
    EXPECT_THAT(settings, HasSubstr(TRadicaleServer::User));
    EXPECT_THAT(settings, testing::Not(HasSubstr(TRadicaleServer::Password)));

    // The next dialog of that page starts with them; the same calendar again changes nothing.
    TfrmSync again(job());
    Activate(again);
    EXPECT_EQ(Find<QLineEdit>(again, "edtServer")->text().toStdString(), FUrl);
    EXPECT_EQ(Find<QLineEdit>(again, "edtUser")->text(), TRadicaleServer::User);
    EXPECT_TRUE(Find<QCheckBox>(again, "chkRememberPassword")->isChecked());
    EXPECT_THAT(Sync(again, TRadicaleServer::Password, false).toStdString(),
                HasSubstr("추가 0개, 변경 0개, 삭제 0개, 그대로 3개"));
    EXPECT_EQ(FServer->LoggedRequests("PUT", FName), 3);
}

// 취소 stops the sync between two requests; the dialog stays, and the next sync completes the
// collection.
TEST_F(SyncDialogWidget, CancelStopsBetweenRequestsAndTheNextSyncCompletes) {
    const auto job = [&] { return LunarSyncJob(FController, 2017, 2017, lddt15); };
    const std::size_t all = job().Events.size();
    TfrmSync dialog(job());
    Activate(dialog);
    QProgressBar* progress = Find<QProgressBar>(dialog, "prgSync");
    const QString stopped = Sync(dialog, TRadicaleServer::Password, false, QMessageBox::Ok, [&] {
        // Once a few writes are done.
        for (int i = 0; i < 6000 && progress->value() < 4; ++i)
            QTest::qWait(5);
        QTest::mouseClick(Find<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
    });
    EXPECT_THAT(stopped.toStdString(), HasSubstr("동기화를 취소했습니다."));
    EXPECT_TRUE(dialog.isVisible());
    const std::size_t written = FServer->Stored(FName).size();
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, all);

    const QString done = Sync(dialog, TRadicaleServer::Password, false);
    EXPECT_THAT(done.toStdString(),
                HasSubstr("추가 " + std::to_string(all - written) +
                          "개, 변경 0개, 삭제 0개, 그대로 " + std::to_string(written) + "개"));
    EXPECT_EQ(FServer->Stored(FName).size(), all);
}

// Presses 캘린더 찾기 (answering the boxes it opens) and waits for the list; the combo's items.
QStringList FindCalendars(TfrmSync& ADialog, const std::vector<TModalHandler>& AModals = {}) {
    bool found = false;
    const QMetaObject::Connection heard =
        QObject::connect(&ADialog, &TfrmSync::CalendarsFound, &ADialog, [&] { found = true; });
    WithModals(
        [&] {
            QTest::mouseClick(Find<QPushButton>(ADialog, "btnFindCalendars"), Qt::LeftButton);
            for (int i = 0; i < 6000 && !found && ADialog.Running(); ++i)
                QTest::qWait(10);
            for (int i = 0; i < 100 && !found; ++i)
                QTest::qWait(10);
        },
        AModals);
    QObject::disconnect(heard);
    QStringList items;
    auto* combo = Find<QComboBox>(ADialog, "cmbCalendar");
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Chooses the item ending in AText (Radicale names a calendar without a name by its path).
void Choose(QComboBox& ACombo, const QString& AText) {
    const int index = ACombo.findText(AText, Qt::MatchEndsWith);
    ASSERT_GE(index, 0) << AText.toStdString();
    ACombo.setCurrentIndex(index);
    emit ACombo.activated(index);
}

// The service fills the address, says what the user name is, and names under the password
// where that service makes app passwords; a self-hosted one leaves its host to be typed over.
TEST_F(SyncDialogWidget, TheServiceFillsTheAddressAndSaysWhereToMakeAnAppPassword) {
    TSpecifiedDataList list;
    TfrmSync dialog(AnniversarySyncJob(FController, 2020, 2022, true, list));
    Activate(dialog);
    auto* provider = Find<QComboBox>(dialog, "cmbProvider");
    auto* server = Find<QLineEdit>(dialog, "edtServer");
    EXPECT_EQ(provider->currentText(), QString::fromUtf8("기타 주소"));

    Choose(*provider, "iCloud");
    EXPECT_EQ(server->text(), "https://caldav.icloud.com/");
    EXPECT_EQ(Find<QLineEdit>(dialog, "edtUser")->placeholderText(),
              QString::fromUtf8("Apple 계정 이메일"));
    EXPECT_THAT(Find<QLabel>(dialog, "lblPasswordHint")->text().toStdString(),
                HasSubstr("account.apple.com → 로그인 및 보안 → 앱 암호"));

    Choose(*provider, "Nextcloud");
    EXPECT_EQ(server->text(), "https://HOST/remote.php/dav");
    EXPECT_EQ(server->selectedText(), "HOST");
    QTest::keyClicks(server, "cloud.example.org");
    EXPECT_EQ(server->text(), "https://cloud.example.org/remote.php/dav");
}

// 캘린더 찾기 lists the account's calendars from the server's root; the one chosen is synced,
// and the page remembers it for the next dialog. 새 캘린더 만들기… makes one by its name.
TEST_F(SyncDialogWidget,
       TheCalendarFinderListsTheAccountsCalendarsAndThePageRemembersTheOneChosen) {
    MakeCalendar(FServer->CalendarUrl("other"));
    TSpecifiedDataList list;
    list.AppendData(8, 15, "추석 성묘");
    const auto job = [&] { return AnniversarySyncJob(FController, 2020, 2022, true, list); };
    {
        TfrmSync dialog(job());
        Activate(dialog);
        Find<QLineEdit>(dialog, "edtServer")->setText(QString::fromStdString(FServer->BaseUrl()));
        Find<QLineEdit>(dialog, "edtUser")->setText(TRadicaleServer::User);
        Find<QLineEdit>(dialog, "edtPassword")->setText(TRadicaleServer::Password);
        const QStringList found = FindCalendars(dialog);
        EXPECT_EQ(found.filter(QString::fromStdString(FName)).size(), 1)
            << found.join('|').toStdString();
        EXPECT_EQ(found.filter("other").size(), 1);
        EXPECT_EQ(found.front(), QString::fromUtf8("서버 주소 그대로"));
        EXPECT_EQ(found.back(), QString::fromUtf8("새 캘린더 만들기…"));

        Choose(*Find<QComboBox>(dialog, "cmbCalendar"), QString::fromStdString(FName));
        Find<QPushButton>(dialog, "btnSync")->click();
        QString text;
        WithModals(
            [&] {
                for (int i = 0; i < 6000 && dialog.Running(); ++i)
                    QTest::qWait(10);
            },
            {Press(QMessageBox::Ok, &text)});
        EXPECT_THAT(text.toStdString(), HasSubstr("추가 3개"));
        EXPECT_EQ(FServer->Stored(FName).size(), 3u);
        EXPECT_TRUE(FServer->Stored("other").empty());
    }
    TfrmSync again(job());
    Activate(again);
    auto* calendar = Find<QComboBox>(again, "cmbCalendar");
    EXPECT_TRUE(calendar->currentText().endsWith(QString::fromStdString(FName)));
    EXPECT_EQ(calendar->currentData().toString().toStdString(), FUrl);

    Find<QLineEdit>(again, "edtPassword")->setText(TRadicaleServer::Password);
    const auto name = [](QWidget& AModal) {
        auto* input = qobject_cast<QInputDialog*>(&AModal);
        ASSERT_TRUE(input) << AModal.metaObject()->className();
        input->setTextValue(QString::fromUtf8("가족 음력"));
        input->accept();
    };
    bool found = false;
    QObject::connect(&again, &TfrmSync::CalendarsFound, &again, [&] { found = true; });
    WithModals([&] { Choose(*calendar, QString::fromUtf8("새 캘린더 만들기…")); }, {name});
    for (int i = 0; i < 6000 && !found; ++i)
        QTest::qWait(10);
    EXPECT_EQ(calendar->currentText(), QString::fromUtf8("가족 음력"));
    EXPECT_THAT(calendar->currentData().toString().toStdString(),
                testing::StartsWith(FServer->BaseUrl() + "/" + TRadicaleServer::User + "/"));
}

// A password that would go in the clear to another machine is asked about once per server;
// a no sends nothing, a yes is remembered.
TEST_F(SyncDialogWidget, APasswordInTheClearIsAskedAboutOncePerServer) {
    TSpecifiedDataList list;
    TfrmSync dialog(AnniversarySyncJob(FController, 2020, 2022, true, list));
    Activate(dialog);
    Find<QLineEdit>(dialog, "edtServer")->setText("http://calendar.invalid/dav/");
    Find<QLineEdit>(dialog, "edtUser")->setText("kim");
    Find<QLineEdit>(dialog, "edtPassword")->setText("pw");
    QString question;
    // No: nothing is sent, and nothing comes back.
    WithModals(
        [&] { QTest::mouseClick(Find<QPushButton>(dialog, "btnFindCalendars"), Qt::LeftButton); },
        {Press(QMessageBox::No, &question)});
    EXPECT_THAT(question.toStdString(), HasSubstr("calendar.invalid에는 암호화하지 않은 http://"));
    EXPECT_FALSE(dialog.Running());
    // Yes, then no more questions for that server: only the failed look-up's error box.
    QString error;
    FindCalendars(dialog, {Press(QMessageBox::Yes), Press(QMessageBox::Ok, &error)});
    EXPECT_FALSE(error.isEmpty());
    FindCalendars(dialog, {Press(QMessageBox::Ok, &error)});
    EXPECT_THAT(error.toStdString(), testing::Not(HasSubstr("암호화하지 않은")));
    EXPECT_THAT(SettingsText(), HasSubstr("calendar.invalid"));
}

// Each page's "서버와 동기화" opens the dialog on that page's calendar for the range fields.
class SyncDialogOfThePages : public TWindowTest {};

TEST_F(SyncDialogOfThePages, EachPagesButtonOpensTheDialogOnItsCalendar) {
    KeepSettingsIn(Temp);
    WriteRecords({{8, 15, "추석 성묘"}});
    TfrmMain& form = OpenWindow();
    Find<QLineEdit>(form, "edtStartOfRange")->setText("2020");
    Find<QLineEdit>(form, "edtEndOfRange")->setText("2022");
    const auto closeShowing = [](const char* ACaption) {
        return [ACaption](QWidget& AModal) {
            auto* dialog = qobject_cast<TfrmSync*>(&AModal);
            ASSERT_TRUE(dialog) << AModal.metaObject()->className();
            EXPECT_EQ(Find<QLabel>(*dialog, "lblWhat")->text(), QString::fromUtf8(ACaption));
            Find<QPushButton>(*dialog, "btnClose")->click();
        };
    };
    const struct {
        int Page;
        const char* Button;
        const char* Caption;
    } pages[] = {
        {0, "btnSyncLunarCalendar", "음력 달력 2020-2022 (일정 259개)"},
        {1, "btnSyncSpecifiedCalendar", "음력 기념일 2020-2022 (일정 3개)"},
    };
    for (const auto& page : pages) {
        Find<QTabWidget>(form, "pgcCalendar")->setCurrentIndex(page.Page);
        QPushButton* button = Find<QPushButton>(form, page.Button);
        ASSERT_TRUE(button && button->isVisible());
        EXPECT_EQ(button->text(), QString::fromUtf8("서버와 동기화"));
        WithModals([&] { button->click(); }, {closeShowing(page.Caption)});
    }
}

} // namespace

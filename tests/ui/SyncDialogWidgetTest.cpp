// The "서버와 동기화" dialog as the user meets it, against a real CalDAV server (Radicale on
// 127.0.0.1): fields filled in, 동기화 pressed, the notice read. There is no keyring here (no
// session bus), as on a build machine: the typed password serves and the notice says it could
// not be remembered.
#include "ui/MainForm.h"
#include "ui/SyncDialog.h"

#include "../sync/RadicaleServer.h"
#include "TempFolder.h"
#include "WidgetSupport.h"

#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "generation/MakeCalendarController.h"

#include <QCheckBox>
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

class SyncDialogWidget : public testing::Test {
protected:
    void SetUp() override {
        if (std::string(RORUV_RADICALE).empty())
            GTEST_SKIP() << "radicale is not installed";
        // The user's settings go to a folder of the test's own; no keyring answers.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(FSettings.Path().string()));
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        FServer = std::make_unique<TRadicaleServer>();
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
    std::unique_ptr<TRadicaleServer> FServer;
    std::string FName, FUrl;
    TMakeCalendarController FController;
};

TEST_F(SyncDialogWidget, SyncsThePagesCalendarAndEndsWithTheFourCounts) {
    TSpecifiedDataList list;
    list.AppendData(8, 15, "추석 성묘");
    const auto job = [&] { return AnniversarySyncJob(FController, 2020, 2022, true, list); };

    TfrmSync dialog(job());
    Activate(dialog);
    EXPECT_EQ(Find<QLabel>(dialog, "lblWhat")->text(), QString::fromUtf8("음력 기념일 2020-2022 (일정 3개)"));
    // A refused login: the error box with the server's answer; the dialog stays for another try.
    const QString refused = Sync(dialog, "wrong", false);
    EXPECT_THAT(refused.toStdString(), HasSubstr("HTTP 401"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(FServer->Stored(FName).empty());

    const QString done = Sync(dialog, TRadicaleServer::Password, true);
    EXPECT_THAT(done.toStdString(),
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
                HasSubstr("추가 " + std::to_string(all - written) + "개, 변경 0개, 삭제 0개, 그대로 " +
                          std::to_string(written) + "개"));
    EXPECT_EQ(FServer->Stored(FName).size(), all);
}

// Each page's "서버와 동기화" opens the dialog on that page's calendar for the range fields.
TEST(SyncDialogOfThePages, EachPagesButtonOpensTheDialogOnItsCalendar) {
    TTempFolder folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(folder.Path().string()));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    {
        TSpecifiedDateController store(folder.File("SpecifiedData.dat"));
        store.AppendData(std::make_unique<TSpecifiedData>("", 8, 15, "추석 성묘"));
    }
    TfrmMain form(folder.File("SpecifiedData.dat"));
    Activate(form);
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

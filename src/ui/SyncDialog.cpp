#include "ui/SyncDialog.h"

#include "ui/FormSupport.h"
#include "sync/SyncError.h"
#include "ui_SyncDialog.h"

#include <QMetaObject>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <atomic>

namespace {

const char* const SettingsOrganization = "qzRoruvIradadodUzidudiro";
const char* const SettingsApplication = "qzRoruvIradadodUzidudiro";
const char* const RunningText = "서버와 동기화하는 중입니다...";

QSettings UserSettings() {
    return QSettings(QString::fromLatin1(SettingsOrganization),
                     QString::fromLatin1(SettingsApplication));
}

} // namespace

// Hears the sync on the worker thread: progress goes to the dialog on its own thread, and the
// cancel button's wish is read before every request.
class TfrmSync::TWorkerObserver : public TSyncObserver {
public:
    explicit TWorkerObserver(TfrmSync& ADialog) : FDialog(ADialog) {}

    void Progress(std::size_t ADone, std::size_t ATotal) override {
        TfrmSync* dialog = &FDialog;
        QMetaObject::invokeMethod(
            dialog, [dialog, ADone, ATotal] { dialog->ShowProgress(ADone, ATotal); },
            Qt::QueuedConnection);
    }
    bool Cancelled() override { return FCancelled.load(); }

    std::atomic<bool> FCancelled{false};

private:
    TfrmSync& FDialog;
};

TfrmSync::TfrmSync(TSyncJob AJob, QWidget* AParent)
    : QDialog(AParent), FUi(std::make_unique<Ui::TfrmSync>()), FJob(std::move(AJob)),
      FObserver(std::make_unique<TWorkerObserver>(*this)) {
    FUi->setupUi(this);
    FUi->lblWhat->setText(ToQString(SyncJobCaption(FJob)));
    FUi->prgSync->setRange(0, 1);
    connect(FUi->btnSync, &QPushButton::clicked, this, &TfrmSync::btnSyncClick);
    connect(FUi->btnCancel, &QPushButton::clicked, this, &TfrmSync::btnCancelClick);
    connect(FUi->btnClose, &QPushButton::clicked, this, &TfrmSync::reject);
    ReadSettings();
    ReadRememberedPassword();
}

TfrmSync::~TfrmSync() {
    if (FWorker != nullptr) {
        // The sync stops at its next request; the dialog waits for it, as it holds the events.
        FObserver->FCancelled = true;
        FWorker->wait();
        delete FWorker;
    }
}

bool TfrmSync::Running() const {
    return FWorkerRunning || FKeyringPending;
}

const char* TfrmSync::KeyringService() {
    return SettingsApplication;
}

QString TfrmSync::SettingsGroup() const {
    return FJob.Kind == sykLunar ? QStringLiteral("sync-lunar")
                                 : QStringLiteral("sync-anniversaries");
}

void TfrmSync::ReadSettings() {
    QSettings settings = UserSettings();
    settings.beginGroup(SettingsGroup());
    FUi->edtServer->setText(settings.value(QStringLiteral("url")).toString());
    FUi->edtUser->setText(settings.value(QStringLiteral("user")).toString());
    FUi->chkRememberPassword->setChecked(
        settings.value(QStringLiteral("rememberPassword"), false).toBool());
    if (!FUi->edtServer->text().isEmpty())
        FUi->edtPassword->setFocus();
}

void TfrmSync::ReadRememberedPassword() {
    if (!FUi->chkRememberPassword->isChecked() || FUi->edtServer->text().isEmpty())
        return;
    auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(KeyringService()));
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never a file
    job->setKey(ToQString(PasswordKeyOf(ToStdString(FUi->edtServer->text()),
                                        ToStdString(FUi->edtUser->text()))));
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job* AJob) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(AJob);
        // A password typed meanwhile wins; no keyring is no fault here.
        if (read->error() == QKeychain::NoError && FUi->edtPassword->text().isEmpty())
            FUi->edtPassword->setText(read->textData());
    });
    job->start();
}

void TfrmSync::RememberPassword(const TSyncLogin& ALogin, bool ARemember) {
    const QString key = ToQString(PasswordKeyOf(ALogin.Url, ALogin.User));
    FKeyringProblem.clear();
    if (!ARemember) {
        // Forgetting is best effort: there may be nothing to forget, or no keyring.
        auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(KeyringService()));
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key);
        job->start();
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(KeyringService()));
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never a file
    job->setKey(key);
    job->setTextData(ToQString(ALogin.Password));
    FKeyringPending = true;
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job* AJob) {
        if (AJob->error() != QKeychain::NoError)
            FKeyringProblem = PasswordNotRememberedMessage(ToStdString(AJob->errorString()));
        FKeyringPending = false;
        FinishIfDone();
    });
    job->start();
}

void TfrmSync::btnSyncClick() {
    if (Running())
        return;
    const TSyncLogin login{ToStdString(FUi->edtServer->text().trimmed()),
                           ToStdString(FUi->edtUser->text().trimmed()),
                           ToStdString(FUi->edtPassword->text())};
    if (const std::string problem = SyncLoginProblem(login); !problem.empty()) {
        ShowErrorBox(this, problem);
        FUi->edtServer->setFocus();
        return;
    }
    const bool remember = FUi->chkRememberPassword->isChecked();
    {
        QSettings settings = UserSettings();
        settings.beginGroup(SettingsGroup());
        settings.setValue(QStringLiteral("url"), ToQString(login.Url));
        settings.setValue(QStringLiteral("user"), ToQString(login.User));
        settings.setValue(QStringLiteral("rememberPassword"), remember);
    }

    FResult.reset();
    FError.clear();
    FObserver->FCancelled = false;
    SetRunning(true);
    RememberPassword(login, remember);
    delete FWorker;
    FWorker = QThread::create([this, login] {
        try {
            FResult = RunSyncJob(FJob, login, FObserver.get());
        } catch (const ESyncError& e) {
            if (e.Kind() == ESyncError::skCancelled)
                FResult = TSyncResult{{}, {}, true}; // stopped while reading: nothing written
            else
                FError = e.what();
        } catch (const std::exception& e) {
            FError = e.what();
        }
    });
    FWorkerRunning = true;
    connect(FWorker, &QThread::finished, this, &TfrmSync::WorkerDone);
    FWorker->start();
}

void TfrmSync::btnCancelClick() {
    FObserver->FCancelled = true;
    FUi->btnCancel->setEnabled(false);
}

void TfrmSync::reject() {
    if (Running()) {
        btnCancelClick();
        return;
    }
    QDialog::reject();
}

void TfrmSync::SetRunning(bool ARunning) {
    FUi->edtServer->setEnabled(!ARunning);
    FUi->edtUser->setEnabled(!ARunning);
    FUi->edtPassword->setEnabled(!ARunning);
    FUi->chkRememberPassword->setEnabled(!ARunning);
    FUi->btnSync->setEnabled(!ARunning);
    FUi->btnClose->setEnabled(!ARunning);
    FUi->btnCancel->setEnabled(ARunning);
    if (ARunning) {
        FUi->prgSync->setRange(0, 0); // busy until the first step is known
        FUi->lblStatus->setText(QString::fromUtf8(RunningText));
    }
}

void TfrmSync::ShowProgress(std::size_t ADone, std::size_t ATotal) {
    FUi->prgSync->setRange(0, static_cast<int>(std::max<std::size_t>(ATotal, 1)));
    FUi->prgSync->setValue(static_cast<int>(std::min(ADone, ATotal)));
}

void TfrmSync::WorkerDone() {
    FWorkerRunning = false;
    FinishIfDone();
}

void TfrmSync::FinishIfDone() {
    if (Running())
        return;
    SetRunning(false);
    FUi->prgSync->setRange(0, 1);
    if (FResult) {
        FUi->prgSync->setValue(1);
        const std::string notice = SyncDoneNotice(*FResult, FJob.LeftOut, FKeyringProblem);
        FUi->lblStatus->setText(ToQString(notice).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        ShowNoticeBox(this, notice);
        emit SyncEnded();
        if (!FResult->Cancelled && FResult->Conflicts.empty())
            accept();
        return;
    }
    FUi->prgSync->setValue(0);
    std::string message = FError;
    if (!FKeyringProblem.empty())
        message += "\r\n" + FKeyringProblem;
    FUi->lblStatus->setText(ToQString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ShowErrorBox(this, message);
    emit SyncEnded();
}

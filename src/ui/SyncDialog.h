#pragma once

#include "ui/SyncDialogLogic.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TfrmSync;
}
class QThread;

// The "서버와 동기화" dialog of a page: server address, user name, password with "비밀번호 기억",
// then 동기화. The sync runs on a worker thread with a progress bar and a cancel button (the
// sync stops between two requests) and ends in a notice with the four counts, or in the error
// box with the reason. The address and the user name are remembered in the user's settings;
// the password only in the desktop's keyring, never in a file. Without a keyring the typed
// password still serves, and the notice says that it could not be remembered.
class TfrmSync : public QDialog {
    Q_OBJECT

public:
    // AJob holds the page's events, made before the dialog opens.
    explicit TfrmSync(TSyncJob AJob, QWidget* AParent = nullptr);
    ~TfrmSync() override;

    bool Running() const;

    // Where the keyring and the settings keep this kind's login.
    static const char* KeyringService();

signals:
    // A sync ended and its notice or error box was closed.
    void SyncEnded();

protected:
    // Escape or the close box while a sync runs cancels it instead.
    void reject() override;

private slots:
    void btnSyncClick();
    void btnCancelClick();

private:
    class TWorkerObserver;

    void ReadSettings();
    void ReadRememberedPassword();
    void RememberPassword(const TSyncLogin& ALogin, bool ARemember);
    void SetRunning(bool ARunning);
    void ShowProgress(std::size_t ADone, std::size_t ATotal);
    void WorkerDone();
    // Shows the end of a sync once both the worker and the keyring have answered.
    void FinishIfDone();
    QString SettingsGroup() const;

    std::unique_ptr<Ui::TfrmSync> FUi;
    TSyncJob FJob;
    std::unique_ptr<TWorkerObserver> FObserver;
    QThread* FWorker = nullptr;
    bool FWorkerRunning = false;
    // What the worker leaves, read only after it has finished.
    std::optional<TSyncResult> FResult;
    std::string FError;
    bool FKeyringPending = false;
    std::string FKeyringProblem;
};

#pragma once

#include "ui/SyncDialogLogic.h"

#include <QDialog>
#include <QFutureWatcher>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class TfrmSync;
}

// The "서버와 동기화" dialog of a page. It asks what a person knows: the service (a provider
// list that fills the server address, says what the user name is and, under the password,
// where that service makes app passwords), the user name and the password; "캘린더 찾기"
// lists the calendars of the account, or "새 캘린더 만들기…" makes one; then 동기화.
// Discovery and the sync run off the window's thread (QtConcurrent), the sync with a progress
// bar and a cancel button (it stops between two requests), and end in a notice with the
// counts, or in the error box with the reason. The page remembers its service, address, user,
// calendar and CA file in the user's settings; the password is kept only in the desktop's
// keyring, never in a file. A password that would go over plain http:// to another machine is
// asked about once per server.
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
    // A search for calendars (or the making of one) ended and the list shows its answer.
    void CalendarsFound();

protected:
    // Escape or the close box while a sync runs cancels it instead.
    void reject() override;

private slots:
    void btnSyncClick();
    void btnCancelClick();
    void btnFindCalendarsClick();
    void btnCACertClick();
    void cmbProviderChange(int AIndex);
    void cmbCalendarChange(int AIndex);

private:
    class TWorkerObserver;
    // What a worker leaves: a result by value, or the error's message.
    struct TSyncOutcome {
        std::optional<TSyncResult> Result;
        std::string Error;
    };
    struct TFindOutcome {
        std::vector<TDavCalendar> Calendars;
        std::string Created; // the address of a calendar just made
        std::string Error;
    };

    void ReadSettings();
    void ReadRememberedPassword();
    void RememberPassword(const TSyncLogin& ALogin, bool ARemember);
    TSyncLogin Login() const;
    // The login when it is complete; otherwise nullopt, after saying what is missing.
    std::optional<TSyncLogin> CheckedLogin();
    TCalendarChoice ChosenCalendar() const;
    // Whether the password may go where the login sends it; asks once per server when it
    // would go in the clear. False: the user said no, nothing is sent.
    bool MayUseHttp(const TSyncLogin& ALogin, const TCalendarChoice& ACalendar, bool& AAllowHttp);
    void StartFinding(const std::string& ACreate);
    void FindingDone();
    void FillCalendars(const std::vector<TDavCalendar>& ACalendars, const std::string& ASelect);
    void AddCalendar(const QString& AName, const QString& AUrl);
    void SetRunning(bool ARunning);
    void ShowProgress(std::size_t ADone, std::size_t ATotal);
    void WorkerDone();
    // Shows the end of a sync once both the worker and the keyring have answered.
    void FinishIfDone();
    QString SettingsGroup() const;

    std::unique_ptr<Ui::TfrmSync> FUi;
    TSyncJob FJob;
    std::vector<TCalDAVProvider> FProviders;
    std::unique_ptr<TWorkerObserver> FObserver;
    QFutureWatcher<TSyncOutcome> FSyncWatcher;
    QFutureWatcher<TFindOutcome> FFindWatcher;
    bool FSyncRunning = false;
    bool FFinding = false;
    int FCalendarIndex = 0; // the calendar chosen before "새 캘린더 만들기…"
    std::optional<TSyncOutcome> FOutcome;
    bool FKeyringPending = false;
    std::string FKeyringProblem;
};

/*
 * Drives a sync dialog whose network work runs on worker threads while widgets are touched only on
 * the dialog's own thread. A click checks the login, asks for consent to plain http where needed,
 * stores the page's settings and starts a worker with its own copy of the login. The worker
 * returns a result or an error text through a future watcher, whose finished signal brings control
 * back here. A sync also waits for the keyring to answer a password write, so its end is shown
 * only when both are done. The running flags tie this together: they block a second start, and
 * they turn closing into cancelling.
 */
#include "ui/SyncDialog.h"

#include "sync/SyncError.h"
#include "ui/FormSupport.h"
#include "ui_SyncDialog.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMetaObject>
#include <QPushButton>
#include <QSettings>
#include <QtConcurrent/QtConcurrentRun>
#include <fmt/format.h>
#include <qt6keychain/keychain.h>

#include <atomic>

namespace {

const char* const RunningText = "서버와 동기화하는 중입니다...";
const char* const FindingText = "서버에서 캘린더를 찾는 중입니다...";
// The {0} here and in the texts below is filled in by fmt::format at run time, so a reworded text
// has to keep it.
const char* const FoundText = "캘린더 {0}개를 찾았습니다.";
const char* const NoneFoundHint = " \"새 캘린더 만들기…\"로 만들 수 있습니다.";
const char* const CreatedText = "캘린더 \"{0}\"을(를) 만들었습니다.";
const char* const AddressItself = "서버 주소 그대로";
const char* const NewCalendarItem = "새 캘린더 만들기…";
const char* const NewCalendarTitle = "새 캘린더 만들기";
const char* const NewCalendarPrompt = "새 캘린더의 이름:";
const char* const HttpQuestion =
    "{0}에는 암호화하지 않은 http:// 주소로 비밀번호를 보내게 됩니다. 같은 네트워크에 있는 "
    "다른 사람이 비밀번호를 볼 수 있습니다.\r\n이 서버에 그래도 보내시겠습니까?";
// Stored outside the per-page groups, so a yes given on one page also counts on the other.
const char* const HttpAllowedKey = "httpAllowedHosts";
// The calendar list's item data: a calendar's address, or this for "새 캘린더 만들기…".
const char* const NewCalendarMark = "new:";

// For text shown in a label; the message boxes are given the same text with its \r\n left in.
QString Multiline(const std::string& AText) {
    return ToQString(AText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Runs a worker's body, its exception becoming the outcome's message.
template <class TOutcome, class TBody> TOutcome Guarded(TBody&& ABody) {
    // The outcome exists before the body runs, so the caller gets one whether the body succeeds or
    // throws. An exception must not be left to leave the worker, since the watcher's result()
    // would throw it again on the dialog's thread.
    TOutcome outcome;
    try {
        ABody(outcome);
    } catch (const std::exception& e) {
        outcome.Error = e.what();
    }
    return outcome;
}

} // namespace

// Hears the sync on the worker's thread: progress goes to the dialog on its own thread, and
// the cancel button's wish is read before every request.
class TfrmSync::TWorkerObserver : public TSyncObserver {
public:
    explicit TWorkerObserver(TfrmSync& ADialog) : FDialog(ADialog) {}

    void Progress(std::size_t ADone, std::size_t ATotal) override {
        // Called on the worker's thread, so no widget is touched here. The counts are captured by
        // value because the queued call runs after this method has returned, and with the dialog
        // as its context it is dropped if the dialog is gone by then.
        TfrmSync* dialog = &FDialog;
        QMetaObject::invokeMethod(
            dialog, [dialog, ADone, ATotal] { dialog->ShowProgress(ADone, ATotal); },
            Qt::QueuedConnection);
    }
    bool Cancelled() override { return FCancelled.load(); }

    // Set on the dialog's thread and read on the worker's, hence atomic.
    std::atomic<bool> FCancelled{false};

private:
    TfrmSync& FDialog;
};

// The order matters. The two fixed calendar entries must exist before ReadSettings inserts the
// remembered calendar between them, and the password is read last because its key is made from the
// restored address and user.
TfrmSync::TfrmSync(TSyncJob AJob, QWidget* AParent)
    : QDialog(AParent), FUi(std::make_unique<Ui::TfrmSync>()), FJob(std::move(AJob)),
      FProviders(InstalledCalDAVProviders()), FObserver(std::make_unique<TWorkerObserver>(*this)) {
    FUi->setupUi(this);
    FUi->lblWhat->setText(ToQString(SyncJobCaption(FJob)));
    // A range of 0 to 1 shows an idle, empty bar; 0 to 0 would show the moving busy bar.
    FUi->prgSync->setRange(0, 1);
    for (const TCalDAVProvider& provider : FProviders)
        FUi->cmbProvider->addItem(ToQString(provider.Name), ToQString(provider.Id));
    FillCalendars({}, {});
    connect(FUi->btnSync, &QPushButton::clicked, this, &TfrmSync::btnSyncClick);
    connect(FUi->btnCancel, &QPushButton::clicked, this, &TfrmSync::btnCancelClick);
    connect(FUi->btnClose, &QPushButton::clicked, this, &TfrmSync::reject);
    connect(FUi->btnFindCalendars, &QPushButton::clicked, this, &TfrmSync::btnFindCalendarsClick);
    connect(FUi->btnCACert, &QPushButton::clicked, this, &TfrmSync::btnCACertClick);
    connect(&FSyncWatcher, &QFutureWatcher<TSyncOutcome>::finished, this, &TfrmSync::WorkerDone);
    connect(&FFindWatcher, &QFutureWatcher<TFindOutcome>::finished, this, &TfrmSync::FindingDone);
    ReadSettings();
    // Connected after the remembered page is shown: only the user's own choices refill fields.
    connect(FUi->cmbProvider, &QComboBox::activated, this, &TfrmSync::cmbProviderChange);
    connect(FUi->cmbCalendar, &QComboBox::activated, this, &TfrmSync::cmbCalendarChange);
    // Another server has other calendars.
    connect(FUi->edtServer, &QLineEdit::textEdited, this, [this] { FillCalendars({}, {}); });
    ReadRememberedPassword();
}

TfrmSync::~TfrmSync() {
    // A sync stops at its next request; the dialog waits for the workers, as they hold its
    // observer.
    FObserver->FCancelled = true;
    FSyncWatcher.waitForFinished();
    // A search is given no cancel flag, so closing down waits until its requests have ended by
    // themselves.
    FFindWatcher.waitForFinished();
}

// A pending password write counts as running, so the fields stay locked after the worker is done
// until the keyring has answered too.
bool TfrmSync::Running() const {
    return FSyncRunning || FFinding || FKeyringPending;
}

const char* TfrmSync::KeyringService() {
    return SettingsApplication;
}

// Each kind of page has its own group, so the two pages can use different servers and calendars.
QString TfrmSync::SettingsGroup() const {
    return FJob.Request.Kind == sykLunar ? QStringLiteral("sync-lunar")
                                         : QStringLiteral("sync-anniversaries");
}

void TfrmSync::ReadSettings() {
    QSettings settings = UserSettings();
    settings.beginGroup(SettingsGroup());
    const int provider =
        FUi->cmbProvider->findData(settings.value(QStringLiteral("provider")).toString());
    // An unknown or missing provider id gives -1 from findData and falls back to the last entry.
    // The provider list must not be empty, or the at() below throws.
    FUi->cmbProvider->setCurrentIndex(provider >= 0 ? provider : FUi->cmbProvider->count() - 1);
    const TProviderFields fields =
        ProviderFields(FProviders.at(static_cast<std::size_t>(FUi->cmbProvider->currentIndex())));
    FUi->edtUser->setPlaceholderText(ToQString(fields.UserPlaceholder));
    FUi->lblPasswordHint->setText(ToQString(fields.HintHtml));
    // The stored address is shown, not the provider's default one, so an address the user has
    // edited survives.
    FUi->edtServer->setText(settings.value(QStringLiteral("url")).toString());
    FUi->edtUser->setText(settings.value(QStringLiteral("user")).toString());
    FUi->edtCACert->setText(settings.value(QStringLiteral("caFile")).toString());
    FUi->chkRememberPassword->setChecked(
        settings.value(QStringLiteral("rememberPassword"), false).toBool());
    const QString calendarUrl = settings.value(QStringLiteral("calendarUrl")).toString();
    if (!calendarUrl.isEmpty()) {
        // With only the two fixed entries in the list, AddCalendar inserts at 2 - 1 = 1, which is
        // why index 1 is selected next.
        AddCalendar(settings.value(QStringLiteral("calendarName")).toString(), calendarUrl);
        FUi->cmbCalendar->setCurrentIndex(1);
        FCalendarIndex = 1;
    }
    if (!FUi->edtServer->text().isEmpty())
        FUi->edtPassword->setFocus();
}

void TfrmSync::ReadRememberedPassword() {
    if (!FUi->chkRememberPassword->isChecked() || FUi->edtServer->text().isEmpty())
        return;
    auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(KeyringService()));
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never a file
    // The key has to equal the one RememberPassword wrote. It does for restored fields, because
    // the address and user were trimmed before they were both stored and used as the key.
    job->setKey(ToQString(
        PasswordKeyOf(ToStdString(FUi->edtServer->text()), ToStdString(FUi->edtUser->text()))));
    // The answer comes later through the event loop; with the dialog as context, the handler does
    // not run once the dialog is destroyed.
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
    // Cleared first, so that a failure from an earlier sync does not turn up in this one's notice.
    FKeyringProblem.clear();
    if (!ARemember) {
        // Forgetting is best effort: there may be nothing to forget, or no keyring.
        auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(KeyringService()));
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key);
        // Deleting does not set FKeyringPending, so the end of the sync does not wait for it and
        // its failure is not reported.
        job->start();
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(KeyringService()));
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never a file
    job->setKey(key);
    job->setTextData(ToQString(ALogin.Password));
    // Set before the job starts, so that a sync finishing first is held back by FinishIfDone until
    // the handler below clears the flag.
    FKeyringPending = true;
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job* AJob) {
        if (AJob->error() != QKeychain::NoError)
            FKeyringProblem = PasswordNotRememberedMessage(ToStdString(AJob->errorString()));
        FKeyringPending = false;
        FinishIfDone();
    });
    job->start();
}

// The password is taken exactly as typed, as spaces at its ends may belong to it; the other fields
// are trimmed.
TSyncLogin TfrmSync::Login() const {
    return {ToStdString(FUi->edtServer->text().trimmed()),
            ToStdString(FUi->edtUser->text().trimmed()), ToStdString(FUi->edtPassword->text()),
            ToStdString(FUi->edtCACert->text().trimmed())};
}

TCalendarChoice TfrmSync::ChosenCalendar() const {
    const QString data = FUi->cmbCalendar->currentData().toString();
    // The entry for making a calendar carries a mark instead of an address, which must not reach
    // the server. It counts as no calendar chosen, like the first entry, whose data is empty.
    if (data.startsWith(QString::fromLatin1(NewCalendarMark)))
        return {};
    return {ToStdString(data), {}};
}

bool TfrmSync::MayUseHttp(const TSyncLogin& ALogin, const TCalendarChoice& ACalendar,
                          bool& AAllowHttp) {
    // Stays false when no consent is needed, so a true return alone does not permit http: the
    // worker must be given this flag as well.
    AAllowHttp = false;
    const std::string host = HttpConsentHost(ALogin, ACalendar);
    if (host.empty())
        return true;
    QSettings settings = UserSettings();
    QStringList allowed = settings.value(QString::fromLatin1(HttpAllowedKey)).toStringList();
    if (!allowed.contains(ToQString(host))) {
        if (AskQuestionBox(this, fmt::format(fmt::runtime(HttpQuestion), host)) != TAnswer::Yes)
            return false;
        // Only a yes is kept: a no stops this sync, and the next one asks again.
        allowed.append(ToQString(host));
        // Saved at the moment of the yes, so the question is not repeated for this host even if
        // the sync then fails.
        settings.setValue(QString::fromLatin1(HttpAllowedKey), allowed);
    }
    AAllowHttp = true;
    return true;
}

void TfrmSync::cmbProviderChange(int AIndex) {
    // The box was filled from FProviders in order, so its index is also the index into that list.
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= FProviders.size())
        return;
    const TProviderFields fields = ProviderFields(FProviders[static_cast<std::size_t>(AIndex)]);
    FUi->edtUser->setPlaceholderText(ToQString(fields.UserPlaceholder));
    FUi->lblPasswordHint->setText(ToQString(fields.HintHtml));
    // A provider without an address of its own leaves the typed address and the calendar list as
    // they are.
    if (fields.Server.empty())
        return;
    FUi->edtServer->setText(ToQString(fields.Server));
    // Setting the text from code does not emit textEdited, so the old server's calendars have to
    // be cleared by hand.
    FillCalendars({}, {});
    // The user's own server name goes where the address says HOST.
    if (const int at = FUi->edtServer->text().indexOf(ToQString(fields.ToTypeOver));
        !fields.ToTypeOver.empty() && at >= 0) {
        FUi->edtServer->setFocus();
        // Selecting the placeholder lets the first key typed replace it. The length is counted in
        // bytes but used as characters, so the placeholder has to stay ASCII.
        FUi->edtServer->setSelection(at, static_cast<int>(fields.ToTypeOver.size()));
    } else {
        FUi->edtUser->setFocus();
    }
}

// Rebuilds the list around the two fixed entries. With three calendars they take indexes 1 to 3
// and the entry for a new one moves to 4. ASelect wins when its address is in the list; otherwise
// the first calendar is chosen, or entry 0 when there are none.
void TfrmSync::FillCalendars(const std::vector<TDavCalendar>& ACalendars,
                             const std::string& ASelect) {
    FUi->cmbCalendar->clear();
    FUi->cmbCalendar->addItem(QString::fromUtf8(AddressItself), QString());
    FUi->cmbCalendar->addItem(QString::fromUtf8(NewCalendarItem),
                              QString::fromLatin1(NewCalendarMark));
    for (const TDavCalendar& calendar : ACalendars)
        AddCalendar(ToQString(calendar.Name), ToQString(calendar.Url));
    const int selected = ASelect.empty() ? -1 : FUi->cmbCalendar->findData(ToQString(ASelect));
    FUi->cmbCalendar->setCurrentIndex(selected >= 0 ? selected : (ACalendars.empty() ? 0 : 1));
    // Kept in step here because a choice made from code does not emit activated, so
    // cmbCalendarChange does not run.
    FCalendarIndex = FUi->cmbCalendar->currentIndex();
}

void TfrmSync::AddCalendar(const QString& AName, const QString& AUrl) {
    // Found calendars go between "서버 주소 그대로" and "새 캘린더 만들기…".
    const int at = FUi->cmbCalendar->count() - 1;
    // The entry for a new calendar must already be last, since the insertion goes just before it.
    // A calendar without a name is listed by its address.
    FUi->cmbCalendar->insertItem(at, AName.isEmpty() ? AUrl : AName, AUrl);
    FUi->cmbCalendar->setItemData(at, AUrl, Qt::ToolTipRole);
}

void TfrmSync::cmbCalendarChange(int AIndex) {
    if (FUi->cmbCalendar->itemData(AIndex).toString() != QString::fromLatin1(NewCalendarMark)) {
        FCalendarIndex = AIndex;
        return;
    }
    // The list keeps its choice until the new calendar exists.
    FUi->cmbCalendar->setCurrentIndex(FCalendarIndex);
    bool ok = false;
    const QString name = QInputDialog::getText(this, QString::fromUtf8(NewCalendarTitle),
                                               QString::fromUtf8(NewCalendarPrompt),
                                               QLineEdit::Normal, ToQString(FJob.Title), &ok)
                             .trimmed();
    // Cancelling the question or giving a blank name starts nothing, and the earlier choice is
    // already back in place.
    if (ok && !name.isEmpty())
        StartFinding(ToStdString(name));
}

std::optional<TSyncLogin> TfrmSync::CheckedLogin() {
    TSyncLogin login = Login();
    if (const std::string problem = SyncLoginProblem(login); !problem.empty()) {
        ShowErrorBox(this, problem);
        FUi->edtServer->setFocus();
        return std::nullopt;
    }
    return login;
}

void TfrmSync::btnFindCalendarsClick() {
    // An empty name means search only, with nothing created.
    StartFinding({});
}

// Finds the account's calendars, or with ACreate makes that one first, off the window's thread.
void TfrmSync::StartFinding(const std::string& ACreate) {
    if (Running())
        return;
    const std::optional<TSyncLogin> checked = CheckedLogin();
    if (!checked)
        return;
    const TSyncLogin& login = *checked;
    bool allowHttp = false;
    // No calendar is passed, so consent is judged from the login alone.
    if (!MayUseHttp(login, {}, allowHttp))
        return;
    // Only FFinding is set, so SetRunning leaves the cancel button disabled: a search cannot be
    // stopped midway.
    FFinding = true;
    SetRunning(true);
    // Must follow SetRunning, which has just put the sync's own text in the label.
    FUi->lblStatus->setText(QString::fromUtf8(FindingText));
    // Everything is captured by value, so the worker reads neither the widgets nor the dialog's
    // fields.
    FFindWatcher.setFuture(QtConcurrent::run([login, allowHttp, ACreate] {
        return Guarded<TFindOutcome>([&](TFindOutcome& AOutcome) {
            // Made before the search, so that the list fetched next can include it and FindingDone
            // can select it by its address.
            if (!ACreate.empty())
                AOutcome.Created = CreateCalendar(login, allowHttp, ACreate);
            AOutcome.Calendars = FindCalendars(login, allowHttp);
        });
    }));
}

void TfrmSync::FindingDone() {
    FFinding = false;
    const TFindOutcome outcome = FFindWatcher.result();
    SetRunning(false);
    FUi->prgSync->setRange(0, 1);
    // On an error the calendar list keeps what it held before, along with the user's choice.
    if (!outcome.Error.empty()) {
        FUi->lblStatus->setText(Multiline(outcome.Error));
        ShowErrorBox(this, outcome.Error);
        emit CalendarsFound();
        return;
    }
    // Has to come before the status text, which takes a new calendar's name from the entry
    // selected here.
    FillCalendars(outcome.Calendars, outcome.Created);
    std::string status = outcome.Calendars.empty()
                             ? std::string(NoEventCalendarsMessage) + NoneFoundHint
                             : fmt::format(fmt::runtime(FoundText), outcome.Calendars.size());
    if (!outcome.Created.empty())
        status =
            fmt::format(fmt::runtime(CreatedText), ToStdString(FUi->cmbCalendar->currentText()));
    FUi->lblStatus->setText(ToQString(status));
    FUi->cmbCalendar->setFocus();
    emit CalendarsFound();
}

void TfrmSync::btnCACertClick() {
    const QString file =
        QFileDialog::getOpenFileName(this, FUi->lblCACert->text(), FUi->edtCACert->text());
    if (!file.isEmpty())
        FUi->edtCACert->setText(file);
}

// Nothing is stored or sent until the login is complete and any http question has been answered
// with yes. The settings are then saved before the sync starts, so they are remembered even when
// it fails.
void TfrmSync::btnSyncClick() {
    if (Running())
        return;
    const std::optional<TSyncLogin> checked = CheckedLogin();
    if (!checked)
        return;
    const TSyncLogin& login = *checked;
    const TCalendarChoice calendar = ChosenCalendar();
    bool allowHttp = false;
    if (!MayUseHttp(login, calendar, allowHttp))
        return;
    const bool remember = FUi->chkRememberPassword->isChecked();
    {
        // The inner block ends the QSettings object, which writes its changes out, before the
        // worker starts.
        QSettings settings = UserSettings();
        settings.beginGroup(SettingsGroup());
        settings.setValue(QStringLiteral("provider"), FUi->cmbProvider->currentData());
        settings.setValue(QStringLiteral("url"), ToQString(login.Url));
        settings.setValue(QStringLiteral("user"), ToQString(login.User));
        settings.setValue(QStringLiteral("caFile"), ToQString(login.CACertFile));
        settings.setValue(QStringLiteral("rememberPassword"), remember);
        // An empty address stands for the server address itself; ReadSettings then adds no
        // calendar entry, and the name is stored empty to match.
        settings.setValue(QStringLiteral("calendarUrl"), ToQString(calendar.Url));
        settings.setValue(QStringLiteral("calendarName"),
                          calendar.Url.empty() ? QString() : FUi->cmbCalendar->currentText());
    }

    FOutcome.reset();
    // Must be reset before the worker starts, or a cancel left over from an earlier run would stop
    // this one at once.
    FObserver->FCancelled = false;
    // Set before SetRunning, which enables the cancel button only while this flag is true.
    FSyncRunning = true;
    SetRunning(true);
    RememberPassword(login, remember);
    // Built on the dialog's thread, so the worker gets a finished request.
    const TSyncRequest request = SyncRequestOf(FJob, login, calendar, allowHttp);
    // The events stay in the dialog, which outlives the worker (its destructor waits).
    FSyncWatcher.setFuture(QtConcurrent::run([job = &FJob, request, observer = FObserver.get()] {
        return Guarded<TSyncOutcome>([&](TSyncOutcome& AOutcome) {
            TSyncHooks hooks;
            hooks.Observer = observer;
            try {
                AOutcome.Result = RunSyncJob(*job, request, hooks);
            } catch (const ESyncError& e) {
                // A cancel becomes a result rather than an error, so the user sees the notice and
                // not the error box. Other errors are thrown on to Guarded, which keeps their
                // message and leaves Result empty.
                if (e.Kind() != ESyncError::skCancelled)
                    throw;
                AOutcome.Result = TSyncResult{}; // stopped while reading: nothing written
                AOutcome.Result->Cancelled = true;
            }
        });
    }));
}

void TfrmSync::btnCancelClick() {
    // Only raises the flag; the worker ends when it next reads it, and the usual path through
    // WorkerDone then closes the run. The button is disabled because a second press would add
    // nothing.
    FObserver->FCancelled = true;
    FUi->btnCancel->setEnabled(false);
}

void TfrmSync::reject() {
    // The close button comes through here as well. While something runs the dialog stays open, and
    // closing has to be asked for again once the run has ended.
    if (Running()) {
        btnCancelClick();
        return;
    }
    QDialog::reject();
}

// Unlocking does not reset the progress bar: each caller sets its range afterwards, or the bar
// would keep moving.
void TfrmSync::SetRunning(bool ARunning) {
    for (QWidget* field : std::initializer_list<QWidget*>{
             FUi->cmbProvider, FUi->edtServer, FUi->edtUser, FUi->edtPassword,
             FUi->chkRememberPassword, FUi->cmbCalendar, FUi->btnFindCalendars, FUi->edtCACert,
             FUi->btnCACert, FUi->btnSync, FUi->btnClose})
        field->setEnabled(!ARunning);
    // Enabled for a sync only; a search passes ARunning as true but leaves FSyncRunning false.
    FUi->btnCancel->setEnabled(ARunning && FSyncRunning);
    if (ARunning) {
        FUi->prgSync->setRange(0, 0); // busy until the first step is known
        FUi->lblStatus->setText(QString::fromUtf8(RunningText));
    }
}

void TfrmSync::ShowProgress(std::size_t ADone, std::size_t ATotal) {
    // A total of 0 becomes a range of 0 to 1, because 0 to 0 would bring back the busy bar. The
    // value is capped as well: 12 done of 10 shows as 10.
    FUi->prgSync->setRange(0, static_cast<int>(std::max<std::size_t>(ATotal, 1)));
    FUi->prgSync->setValue(static_cast<int>(std::min(ADone, ATotal)));
}

void TfrmSync::WorkerDone() {
    FSyncRunning = false;
    // The outcome is parked because the keyring may not have answered yet; the password handler
    // then makes the final call to FinishIfDone.
    FOutcome = FSyncWatcher.result();
    FinishIfDone();
}

void TfrmSync::FinishIfDone() {
    // Called by both the worker's and the keyring's handler. The first to arrive finds the other
    // still pending and returns, so the order in which they finish does not matter.
    if (Running() || !FOutcome)
        return;
    SetRunning(false);
    FUi->prgSync->setRange(0, 1);
    // Taken out before a box is opened, so a further call finds no outcome and the same end is not
    // shown twice.
    const TSyncOutcome outcome = *std::exchange(FOutcome, std::nullopt);
    if (outcome.Result) {
        FUi->prgSync->setValue(1);
        const std::string notice = SyncDoneNotice(*outcome.Result, FKeyringProblem);
        FUi->lblStatus->setText(Multiline(notice));
        ShowNoticeBox(this, notice);
        emit SyncEnded();
        // The dialog closes itself only after a complete sync. After a cancel or with failures it
        // stays open, fields unlocked, for another try.
        if (!outcome.Result->Cancelled && outcome.Result->Failures.empty())
            accept();
        return;
    }
    FUi->prgSync->setValue(0);
    std::string message = outcome.Error;
    // The sync's own error comes first, and the keyring's failure is added on a new line so that
    // neither hides the other.
    if (!FKeyringProblem.empty())
        message += "\r\n" + FKeyringProblem;
    FUi->lblStatus->setText(Multiline(message));
    ShowErrorBox(this, message);
    emit SyncEnded();
}

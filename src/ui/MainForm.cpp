/*
 * Builds the main window and joins its widgets to the logic object it owns. Clicks, keys and
 * watcher signals enter through small handlers that call FLogic, and FLogic reaches the fields,
 * dialogs and anniversary list back through the IMainFormView methods implemented here. The table
 * and the month view keep pointers to data that FLogic owns, so FormCreate must make FLogic before
 * anything uses it and FormDestroy must clear those pointers before freeing it. A change to the
 * list is bracketed by SpecifiedListChanging and SpecifiedListChanged, which carry the selection
 * across it by record ID.
 */
#include "ui/MainForm.h"

#include "RoruvVersion.h"
#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "ui/CalendarPrinting.h"
#include "ui/FormSupport.h"
#include "ui/MainFormLogic.h"
#include "ui/MonthView.h"
#include "ui/NoticeSettingsForm.h"
#include "ui/SpecifiedForm.h"
#include "ui/SpecifiedListModel.h"
#include "ui/SyncDialog.h"
#include "ui_MainForm.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// The entry of AFilters that the save dialog reports as chosen. With the patterns hidden, Qt
// reports the shown text alone, without " (*.ics)"; a native dialog may report the whole
// entry. Either names one entry.
int ChosenFilterIndex(const std::vector<TFileFilter>& AFilters, const QString& AChosen) {
    // With an entry of text "Phone" and pattern "*.ics", both "Phone" and "Phone (*.ics)" match
    // it; trimming drops blanks that would defeat the exact comparison.
    const std::string Chosen = ToStdString(AChosen.trimmed());
    for (std::size_t Index = 0; Index < AFilters.size(); ++Index)
        if (Chosen == AFilters[Index].Text ||
            Chosen == AFilters[Index].Text + " (" + AFilters[Index].Pattern + ")")
            return static_cast<int>(Index);
    // A name that matches no entry counts as the first filter, so the caller gets an index even
    // when the dialog reports nothing usable.
    return 0;
}

} // namespace

TfrmMain::TfrmMain(const std::string& ASpecifiedFilePath, QWidget* AParent)
    : TfrmMain(
          [&] {
              // Only the path is set; the day, the facts loader and the program folder keep the
              // defaults of TMainFormOptions.
              TMainFormOptions Options;
              Options.SpecifiedFilePath = ASpecifiedFilePath;
              return Options;
          }(),
          AParent) {}

TfrmMain::TfrmMain(const TMainFormOptions& AOptions, QWidget* AParent)
    : QWidget(AParent), ui(std::make_unique<Ui::TfrmMain>()),
      FSpecifiedModel(new TSpecifiedListModel(this)),
      FSpecifiedSorted(new QSortFilterProxyModel(this)), FNextDatesTimer(new QTimer(this)),
      FSpecifiedWatcher(new QFileSystemWatcher(this)), FSpecifiedReloadTimer(new QTimer(this)),
      FProgramFolder(AOptions.ProgramFolder), FToday(AOptions.Today) {
    // Creates the widgets, so it comes before every other use of ui-> in the constructor.
    ui->setupUi(this);

    // The list shows the controller's records in lunar date order ("12월 말일" after
    // "12월 29일", "윤4월" after "4월"); a click on a column's title sorts by that column, the
    // next date by the day, not by its text.
    FSpecifiedSorted->setSourceModel(FSpecifiedModel);
    FSpecifiedSorted->setSortLocaleAware(true);
    FSpecifiedSorted->setSortRole(TSpecifiedListModel::SortRole);
    ui->lvSpecified->setModel(FSpecifiedSorted);
    // Turning sorting on sorts at once by the header's current column, so the starting column is
    // set after it.
    ui->lvSpecified->setSortingEnabled(true);
    ui->lvSpecified->sortByColumn(TSpecifiedListModel::colLunarDate, Qt::AscendingOrder);
    // Lets eventFilter see the table's key presses before the table handles them itself.
    ui->lvSpecified->installEventFilter(this);
    for (int Column = 0; Column < TSpecifiedListModel::colCount; ++Column)
        if (const int Width = TSpecifiedListModel::ColumnWidth(Column); Width > 0)
            ui->lvSpecified->setColumnWidth(Column, Width);
    // Row height follows the window's font: a font 15 pixels high gives rows of 21.
    ui->lvSpecified->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    // The web address is set at build time; a build without one shows no link.
    ui->lblBlog->setText(QStringLiteral(RORUV_HOMEPAGE_URL));
    ui->lblBlog->setVisible(!ui->lblBlog->text().isEmpty());

    // The handlers wired from here on use FLogic, which does not exist until FormCreate below.
    // That holds because clicks and timeouts arrive through the event loop, after the constructor;
    // a signal emitted during the wiring would find FLogic null.
    connect(ui->btnLunarToSolar, &QPushButton::clicked, this, &TfrmMain::btnLunarToSolarClick);
    connect(ui->btnSolarToLunar, &QPushButton::clicked, this, &TfrmMain::btnSolarToLunarClick);
    connect(ui->btnMakeLunarCalendar, &QPushButton::clicked, this,
            &TfrmMain::btnMakeLunarCalendarClick);
    connect(ui->btnMakeSpecifiedCalendar, &QPushButton::clicked, this,
            &TfrmMain::btnMakeSpecifiedCalendarClick);
    connect(ui->btnSyncLunarCalendar, &QPushButton::clicked, this,
            &TfrmMain::btnSyncLunarCalendarClick);
    connect(ui->btnSyncSpecifiedCalendar, &QPushButton::clicked, this,
            &TfrmMain::btnSyncSpecifiedCalendarClick);
    connect(ui->btnNoticeSettings, &QPushButton::clicked, this, &TfrmMain::btnNoticeSettingsClick);
    connect(ui->btnAbout, &QPushButton::clicked, this, &TfrmMain::btnAboutClick);
    connect(ui->btnAddSpecified, &QPushButton::clicked, this, &TfrmMain::btnAddSpecifiedClick);
    connect(ui->btnDelSpecified, &QPushButton::clicked, this, &TfrmMain::btnDelSpecifiedClick);
    // The slot takes no argument, so the clicked index is dropped; Enter in the table calls the
    // same slot.
    connect(ui->lvSpecified, &QAbstractItemView::doubleClicked, this,
            &TfrmMain::lvSpecifiedDblClick);
    // A describing label checks the radio button above it.
    for (const auto& [Label, Radio] :
         {std::pair{ui->lblLunarDisplayDaysKor, ui->rdoLunarDisplayDaysKor},
          std::pair{ui->lblLunarDisplayDays10, ui->rdoLunarDisplayDays10},
          std::pair{ui->lblLunarDisplayDays15, ui->rdoLunarDisplayDays15},
          std::pair{ui->lblLunarDisplayDays5, ui->rdoLunarDisplayDays5}})
        connect(Label, &TClickableLabel::clicked, Radio,
                [Radio = Radio] { Radio->setChecked(true); });
    connect(ui->lblBlog, &TClickableLabel::mouseEntered, this, &TfrmMain::lblBlogMouseEnter);
    connect(ui->lblBlog, &TClickableLabel::mouseLeft, this, &TfrmMain::lblBlogMouseLeave);
    connect(ui->lblBlog, &TClickableLabel::clicked, this, &TfrmMain::lblBlogClick);
    connect(ui->MonthView, &TMonthView::DayChosen, this, &TfrmMain::MonthViewDayChosen);
    connect(ui->MonthView, &TMonthView::DayActivated, this, &TfrmMain::MonthViewDblClick);
    connect(ui->MonthView, &TMonthView::PrintRequested, this, &TfrmMain::btnPrintMonthClick);
    connect(ui->MonthView, &TMonthView::SavePdfRequested, this, &TfrmMain::btnSaveMonthPdfClick);
    connect(ui->btnPrintSpecifiedList, &QPushButton::clicked, this,
            &TfrmMain::btnPrintSpecifiedListClick);
    connect(ui->btnImportSpecified, &QPushButton::clicked, this,
            &TfrmMain::btnImportSpecifiedClick);
    connect(ui->btnExportSpecified, &QPushButton::clicked, this,
            &TfrmMain::btnExportSpecifiedClick);
    // The phone form has no reminders: the choice says where it applies.
    const QString RemindersApply = QString::fromUtf8(
        "알림은 저장할 때 표준 형식(iCalendar UTF-8)을 고른 파일에만 들어갑니다.");
    ui->lblReminders->setToolTip(RemindersApply);
    for (QCheckBox* Box : {ui->chkReminderNone, ui->chkReminder0, ui->chkReminder1,
                           ui->chkReminder3, ui->chkReminder7}) {
        Box->setToolTip(RemindersApply);
        // toggled is emitted for setChecked in code as well as for a user's click, so
        // ReminderBoxToggled is entered again by its own changes.
        connect(Box, &QCheckBox::toggled, this,
                [this, Box](bool AChecked) { ReminderBoxToggled(Box, AChecked); });
    }
    // A minute's delay at most after midnight before "오늘" moves on.
    FNextDatesTimer->setInterval(60 * 1000);
    connect(FNextDatesTimer, &QTimer::timeout, FSpecifiedModel,
            &TSpecifiedListModel::RefreshNextDates);
    connect(FNextDatesTimer, &QTimer::timeout, this, &TfrmMain::ShowToday);
    FNextDatesTimer->start();
    // A writer's temporary file, its rename and the folder's change come as a burst: one
    // reload after it.
    FSpecifiedReloadTimer->setSingleShot(true);
    FSpecifiedReloadTimer->setInterval(100);
    connect(FSpecifiedReloadTimer, &QTimer::timeout, this, &TfrmMain::SpecifiedFileChanged);
    connect(FSpecifiedWatcher, &QFileSystemWatcher::fileChanged, this,
            &TfrmMain::SpecifiedFileWatched);
    connect(FSpecifiedWatcher, &QFileSystemWatcher::directoryChanged, this,
            &TfrmMain::SpecifiedFileWatched);

    // The order matters: WatchSpecifiedFile asks FLogic for the path, and FormCreate is what makes
    // FLogic.
    FormCreate(AOptions);
    WatchSpecifiedFile();
}

// The models, timers and watcher are child objects that QWidget's destructor deletes only after
// this class's members, FLogic among them, are gone. FormDestroy therefore cuts their ties to
// FLogic while everything still exists.
TfrmMain::~TfrmMain() {
    FormDestroy();
}

void TfrmMain::FormCreate(const TMainFormOptions& AOptions) {
    // An empty path goes to the logic as it is, but to LoadFacts as nullopt, which there means
    // that the user named no file. The logic keeps to the same Today function as the month view,
    // so both agree on the day.
    FLogic = std::make_unique<TMainFormLogic>(
        static_cast<IMainFormView&>(*this), AOptions.SpecifiedFilePath, AOptions.Today,
        AOptions.LoadFacts(AOptions.SpecifiedFilePath.empty()
                               ? std::nullopt
                               : std::optional(AOptions.SpecifiedFilePath)));
    // The design keeps the anniversary page active; the window always opens on the lunar one.
    ui->pgcCalendar->setCurrentWidget(ui->tsLunar);
    // The anniversaries join the month view when the list is shown.
    ui->MonthView->SetSources(&FLogic->Facts(), nullptr);
    ShowToday();
}

// Asks FToday anew on each call, once at creation and then at every tick of the minute timer,
// which is how the marked day moves on after midnight. The chrono parts convert only explicitly,
// the year to int and the month and day to unsigned, hence the double casts.
void TfrmMain::ShowToday() {
    const std::chrono::year_month_day Today = FToday();
    ui->MonthView->SetToday(
        MakeSolarDate(static_cast<std::uint16_t>(static_cast<int>(Today.year())),
                      static_cast<std::uint16_t>(static_cast<unsigned>(Today.month())),
                      static_cast<std::uint16_t>(static_cast<unsigned>(Today.day()))));
}

void TfrmMain::ShowDay(const TSolarDateRec& ADate) {
    ui->MonthView->ChooseDay(ADate);
}

// Runs once, from the first showEvent, so any box the logic opens here has a window to belong to.
void TfrmMain::FormShow() {
    // The calendar takes the keys first.
    ui->MonthView->setFocus(Qt::OtherFocusReason);
    RunGuarded(this, [this] { FLogic->FormShow(); });
}

void TfrmMain::FormDestroy() {
    // The model must not read the controller's list once the logic has freed it.
    FNextDatesTimer->stop();
    FSpecifiedReloadTimer->stop();
    // Without this a late file signal could start the reload timer that was just stopped, and its
    // timeout would call a logic that is gone.
    FSpecifiedWatcher->disconnect(this);
    FSpecifiedModel->SetList(nullptr);
    // The month view holds the addresses of the facts and the list, both reached through FLogic,
    // so they are cleared before the reset below.
    ui->MonthView->SetSources(nullptr, nullptr);
    FLogic.reset();
}

void TfrmMain::WatchSpecifiedFile() {
    WatchFiles(*FSpecifiedWatcher, {ToQString(FLogic->SpecifiedFilePath())});
}

// QFileSystemWatcher drops a file that is removed or renamed over, so the path is watched again at
// every signal. Starting a running timer restarts its wait: signals at 0, 40 and 90 ms give a
// single reload at about 190 ms.
void TfrmMain::SpecifiedFileWatched() {
    WatchSpecifiedFile();
    FSpecifiedReloadTimer->start();
}

void TfrmMain::SpecifiedFileChanged() {
    // The file may have appeared or been replaced during the timer's wait, so the watch is renewed
    // once more before the reload.
    WatchSpecifiedFile();
    RunGuarded(this, [this] { FLogic->SpecifiedFileChanged(); });
}

void TfrmMain::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    // Show events come again whenever the window is hidden and shown; the first-time work is done
    // once. The flag is set before that work, so a show event arriving in the middle of it does
    // not start it again.
    if (!FShown) {
        FShown = true;
        SetMinimumSizeHoldingEveryText();
        FormShow();
    }
}

void TfrmMain::SetMinimumSizeHoldingEveryText() {
    // The layout's own minimum leaves out that the word-wrapped guide on the lunar page takes
    // more lines when the window is narrow; the smallest width gets the height those lines
    // need.
    const QSize Least = minimumSizeHint();
    // If the hint is 600 by 500 and the wrapped text needs 530 at width 600, the minimum becomes
    // 600 by 530. A layout whose height does not depend on its width reports -1, and the hint's
    // height stands.
    setMinimumSize(Least.width(),
                   std::max(Least.height(), layout()->minimumHeightForWidth(Least.width())));
}

// Returning true swallows the event; false passes it on to the table, which keeps its arrow keys
// and its other keys. The cast is valid because the type was tested first.
bool TfrmMain::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == ui->lvSpecified && AEvent->type() == QEvent::KeyPress)
        return lvSpecifiedKeyDown(*static_cast<QKeyEvent*>(AEvent));
    return false;
}

bool TfrmMain::lvSpecifiedKeyDown(QKeyEvent& AKey) {
    // Enter on the number pad carries KeypadModifier, so that one is let through; with Shift, Ctrl
    // or Alt held, as in Shift+Delete, the key is left to the table.
    if (AKey.modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (AKey.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        lvSpecifiedDblClick();
        return true;
    case Qt::Key_Delete:
        btnDelSpecifiedClick();
        return true;
    default:
        return false;
    }
}

void TfrmMain::lblBlogMouseEnter() {
    // Font and palette are copied, changed and set back, so that only the underline and the text
    // colour differ and the label's other settings stay.
    QFont Font = ui->lblBlog->font();
    Font.setUnderline(true);
    ui->lblBlog->setFont(Font);
    QPalette Palette = ui->lblBlog->palette();
    Palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    ui->lblBlog->setPalette(Palette);
    ui->lblBlog->setCursor(Qt::PointingHandCursor);
}

void TfrmMain::lblBlogMouseLeave() {
    QFont Font = ui->lblBlog->font();
    Font.setUnderline(false);
    ui->lblBlog->setFont(Font);
    QPalette Palette = ui->lblBlog->palette();
    Palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    ui->lblBlog->setPalette(Palette);
    ui->lblBlog->setCursor(Qt::ArrowCursor);
}

void TfrmMain::lblBlogClick() {
    QDesktopServices::openUrl(QUrl(ui->lblBlog->text()));
}

void TfrmMain::btnLunarToSolarClick() {
    // This handler and its plain siblings pass no values: the logic was given this window as its
    // IMainFormView and can read the fields and show results through that.
    RunGuarded(this, [this] { FLogic->btnLunarToSolarClick(); });
}

void TfrmMain::btnSolarToLunarClick() {
    RunGuarded(this, [this] { FLogic->btnSolarToLunarClick(); });
}

void TfrmMain::btnMakeLunarCalendarClick() {
    RunGuarded(this, [this] { FLogic->btnMakeLunarCalendarClick(); });
}

void TfrmMain::btnMakeSpecifiedCalendarClick() {
    RunGuarded(this, [this] { FLogic->btnMakeSpecifiedCalendarClick(); });
}

void TfrmMain::btnSyncLunarCalendarClick() {
    RunGuarded(this, [this] {
        // No job means there is nothing to run, and no dialog opens. The job is moved into the
        // dialog, and exec returns only when the dialog is closed.
        if (std::optional<TSyncJob> Job = FLogic->LunarCalendarSyncJob()) {
            TfrmSync Dialog(std::move(*Job), this);
            Dialog.exec();
        }
    });
}

void TfrmMain::btnSyncSpecifiedCalendarClick() {
    RunGuarded(this, [this] {
        // The outcome of exec is not looked at, so the reload follows however the dialog was
        // closed; without a job neither happens.
        if (std::optional<TSyncJob> Job = FLogic->SpecifiedCalendarSyncJob()) {
            TfrmSync Dialog(std::move(*Job), this);
            Dialog.exec();
            // The sync may have changed the file: the list and the month view show it at once,
            // without waiting for the file's watcher.
            FLogic->SpecifiedFileChanged();
        }
    });
}

void TfrmMain::btnNoticeSettingsClick() {
    RunGuarded(this, [this] {
        TfrmNoticeSettings Dialog(this);
        Dialog.exec();
    });
}

void TfrmMain::btnAboutClick() {
    RunGuarded(this, [this] { FLogic->btnAboutClick(); });
}

void TfrmMain::btnAddSpecifiedClick() {
    RunGuarded(this, [this] { FLogic->btnAddSpecifiedClick(); });
}

void TfrmMain::btnDelSpecifiedClick() {
    RunGuarded(this, [this] { FLogic->btnDelSpecifiedClick(); });
}

void TfrmMain::lvSpecifiedDblClick() {
    RunGuarded(this, [this] { FLogic->lvSpecifiedDblClick(); });
}

void TfrmMain::MonthViewDayChosen(const TSolarDateRec& ADate) {
    RunGuarded(this, [&] { FLogic->MonthDayChosen(ADate); });
}

void TfrmMain::MonthViewDblClick(const TSolarDateRec& ADate) {
    RunGuarded(this, [&] { FLogic->MonthDayDblClick(ADate); });
}

// The pages printed from the window show the facts and anniversaries as the window has them.
static TPrintSources PrintSourcesOf(TMainFormLogic& ALogic) {
    // Functions are handed over instead of pointers, so each call gets the facts and the list as
    // they are at that moment, even after a reload. They hold a reference to ALogic and must not
    // be used once FLogic is freed.
    return {[&ALogic]() -> const TCalendarFacts& { return ALogic.Facts(); },
            [&ALogic]() -> const TSpecifiedDataList* {
                return &ALogic.SpecifiedDataCtrl().DataList();
            }};
}

void TfrmMain::btnPrintMonthClick() {
    // The month is read once, so the preview's starting month and the month of the job it opens
    // with are the same.
    const TYearMonth Shown = ui->MonthView->ShownMonth();
    RunGuarded(this, [&] {
        RunPrintPreview(this, Shown, {TPrintKind::Month, Shown, ui->MonthView->MovingDays()},
                        PrintSourcesOf(*FLogic));
    });
}

void TfrmMain::btnSaveMonthPdfClick() {
    RunGuarded(this, [&] {
        SavePrintedPdf(*this, ui->MonthView->ShownMonth(), PrintSourcesOf(*FLogic),
                       ui->MonthView->MovingDays());
    });
}

void TfrmMain::btnImportSpecifiedClick() {
    RunGuarded(this, [this] { FLogic->btnImportSpecifiedClick(); });
}

void TfrmMain::btnExportSpecifiedClick() {
    RunGuarded(this, [this] { FLogic->btnExportSpecifiedClick(); });
}

void TfrmMain::btnPrintSpecifiedListClick() {
    const TYearMonth Shown = ui->MonthView->ShownMonth();
    RunGuarded(this, [&] {
        RunPrintPreview(this, Shown, {TPrintKind::List, Shown, ui->MonthView->MovingDays()},
                        PrintSourcesOf(*FLogic));
    });
}

void TfrmMain::ShowNotice(const std::string& AText) {
    ShowNoticeBox(this, AText);
}

TAnswer TfrmMain::AskQuestion(const std::string& AText) {
    return AskQuestionBox(this, AText);
}

std::string TfrmMain::Caption() const {
    return ToStdString(windowTitle());
}

void TfrmMain::SetCaption(const std::string& ACaption) {
    setWindowTitle(ToQString(ACaption));
}

TLunarDateFields TfrmMain::LunarDate() const {
    // The texts go out as typed, with no parsing or range check, so the receiver must expect empty
    // or non-numeric fields.
    return {ToStdString(ui->edtLunarYear->text()), ToStdString(ui->edtLunarMonth->text()),
            ToStdString(ui->edtLunarDay->text()), ui->chkLunarLeap->isChecked()};
}

void TfrmMain::SetLunarDate(const TLunarDateFields& ADate) {
    ui->edtLunarYear->setText(ToQString(ADate.Year));
    ui->edtLunarMonth->setText(ToQString(ADate.Month));
    ui->edtLunarDay->setText(ToQString(ADate.Day));
    ui->chkLunarLeap->setChecked(ADate.IsLeapMonth);
}

TSolarDateFields TfrmMain::SolarDate() const {
    return {ToStdString(ui->edtSolarYear->text()), ToStdString(ui->edtSolarMonth->text()),
            ToStdString(ui->edtSolarDay->text())};
}

void TfrmMain::SetSolarDate(const TSolarDateFields& ADate) {
    ui->edtSolarYear->setText(ToQString(ADate.Year));
    ui->edtSolarMonth->setText(ToQString(ADate.Month));
    ui->edtSolarDay->setText(ToQString(ADate.Day));
}

TYearRangeFields TfrmMain::YearRange() const {
    return {ToStdString(ui->edtStartOfRange->text()), ToStdString(ui->edtEndOfRange->text())};
}

void TfrmMain::SetYearRange(const TYearRangeFields& ARange) {
    ui->edtStartOfRange->setText(ToQString(ARange.Start));
    ui->edtEndOfRange->setText(ToQString(ARange.End));
}

void TfrmMain::FocusYearRangeStart() {
    ui->edtStartOfRange->setFocus(Qt::OtherFocusReason);
}

std::optional<TLunarDaysDisplayType> TfrmMain::DisplayType() const {
    // Tested in this order; the four are one group, so at most one is checked.
    for (const auto& [Radio, Type] :
         {std::pair{ui->rdoLunarDisplayDays5, lddt5}, std::pair{ui->rdoLunarDisplayDays10, lddt10},
          std::pair{ui->rdoLunarDisplayDays15, lddt15},
          std::pair{ui->rdoLunarDisplayDaysKor, lddtKor}})
        if (Radio->isChecked())
            return Type;
    // With no button checked there is no default; the caller has to handle the empty result.
    return std::nullopt;
}

bool TfrmMain::LunarWithTerms() const {
    return ui->chkLunarSolarTerms->isChecked();
}

bool TfrmMain::SpecifiedDispDate() const {
    return ui->chkSpecifiedDispDate->isChecked();
}

// The days come out in ascending order whatever order the boxes were ticked in: 7 ticked first and
// then 1 gives {1, 7}. With only "없음" ticked the result is empty.
TReminderDays TfrmMain::SpecifiedReminders() const {
    TReminderDays Days;
    for (const auto& [Box, Before] :
         {std::pair{ui->chkReminder0, 0}, std::pair{ui->chkReminder1, 1},
          std::pair{ui->chkReminder3, 3}, std::pair{ui->chkReminder7, 7}})
        if (Box->isChecked())
            Days.push_back(static_cast<std::uint16_t>(Before));
    return Days;
}

void TfrmMain::ReminderBoxToggled(QCheckBox* ABox, bool AChecked) {
    QCheckBox* const Others[] = {ui->chkReminder0, ui->chkReminder1, ui->chkReminder3,
                                 ui->chkReminder7};
    // The signal comes after the box has changed, so the box that was just toggled is already
    // counted in its new state.
    const bool AnyOther = std::any_of(std::begin(Others), std::end(Others),
                                      [](QCheckBox* B) { return B->isChecked(); });
    // Clearing the others re-enters this method. With 1 and 3 ticked, choosing "없음" clears 1; the
    // nested call still sees 3 and unticks "없음"; clearing 3 then finds none left and ticks it
    // again, so "없음" ends up alone. The recursion ends because setChecked emits nothing when the
    // state stays the same.
    if (ABox == ui->chkReminderNone) {
        if (AChecked)
            for (QCheckBox* Other : Others)
                Other->setChecked(false);
        else if (!AnyOther)
            ui->chkReminderNone->setChecked(true);
    } else {
        // Ticking 3 while "없음" is on turns "없음" off; unticking 3 as the last one turns it back on.
        ui->chkReminderNone->setChecked(!AnyOther);
    }
}

bool TfrmMain::ShowNoticeOfferingFolder(const std::string& AText) {
    return ShowNoticeBoxOfferingFolder(this, AText);
}

void TfrmMain::OpenFolder(const std::string& AFolder) {
    // fromLocalFile takes the text as a path, so a character such as # in a folder name is not
    // read as part of a URL.
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(AFolder)));
}

std::string TfrmMain::ProgramFolder() const {
    // A folder given in the options is returned exactly as given, with no separator added.
    if (!FProgramFolder.empty())
        return FProgramFolder;
    // applicationDirPath has no slash at its end. One is added before the conversion, so on
    // Windows "C:/Apps/Cal" becomes "C:\Apps\Cal\".
    return ToStdString(QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + '/'));
}

std::optional<std::string> TfrmMain::DocumentsFolder() const {
    const QString Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt gives an empty string when it cannot determine the location; the caller sees that as no
    // folder.
    if (Folder.isEmpty())
        return std::nullopt;
    return ToStdString(Folder);
}

std::optional<TSaveChoice> TfrmMain::ChooseSavePath(const std::string& AFolder,
                                                    const std::string& AFileName,
                                                    const std::vector<TFileFilter>& AFilters) {
    QStringList Filters;
    for (const TFileFilter& Filter : AFilters)
        Filters << ToQString(Filter.Text + " (" + Filter.Pattern + ")");
    QFileDialog Dialog(this);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, which a save needs.
    Dialog.setFileMode(QFileDialog::AnyFile);
    // The window asks its own replace question, and the name is used as typed. Qt's own
    // dialog speaks the program's language, whatever the desktop's dialog would.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Hides the patterns in the filter list, which is why ChosenFilterIndex has to recognise an
    // entry by its text alone.
    Dialog.setOption(QFileDialog::HideNameFilterDetails);
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setDirectory(ToQString(AFolder));
    Dialog.setNameFilters(Filters);
    Dialog.selectFile(ToQString(AFileName));
    // Cancelling, or accepting with no file, gives an empty result, which the caller must tell
    // apart from a path.
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return TSaveChoice{ToStdString(Dialog.selectedFiles().constFirst()),
                       ChosenFilterIndex(AFilters, Dialog.selectedNameFilter())};
}

std::optional<std::string> TfrmMain::ChooseOpenPath(const std::string& AFolder,
                                                    const std::vector<TFileFilter>& AFilters) {
    QStringList Filters;
    for (const TFileFilter& Filter : AFilters)
        Filters << ToQString(Filter.Text + " (" + Filter.Pattern + ")");
    QFileDialog Dialog(this);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Unlike the save dialog, only a file that exists can be accepted. The chosen filter is not
    // reported, only the path.
    Dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog speaks the program's language, as the save dialog does.
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setDirectory(ToQString(AFolder));
    Dialog.setNameFilters(Filters);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ToStdString(Dialog.selectedFiles().constFirst());
}

void TfrmMain::ShowSpecifiedList(const TSpecifiedDataList& AList, TSpecifiedNextDates ANextDates) {
    // The model and the month view are given AList's address, not a copy, so the list must outlive
    // their use of it; FormDestroy clears both. The next line uses FLogic, so the logic must not
    // call this from its own constructor, when FLogic is not yet set.
    FSpecifiedModel->SetList(&AList, std::move(ANextDates));
    ui->MonthView->SetSources(&FLogic->Facts(), &AList);
}

// To be called before the list is touched, while the selected records still exist. IDs are kept
// instead of pointers or row numbers because the change may free records or move rows.
void TfrmMain::SpecifiedListChanging() {
    FSelectedIDs.clear();
    for (const TSpecifiedData* Record : SelectedSpecifiedData())
        FSelectedIDs.insert(Record->ID());
    const TSpecifiedData* Current = FSpecifiedModel->Record(
        FSpecifiedSorted->mapToSource(ui->lvSpecified->selectionModel()->currentIndex()));
    // An empty string stands for no current row.
    FCurrentID = Current ? Current->ID() : std::string();
    FSpecifiedModel->BeginChange();
}

void TfrmMain::SpecifiedListChanged() {
    // The model's change is closed first, since the code below reads its rows and maps them
    // through the sorted view.
    FSpecifiedModel->EndChange();
    ui->MonthView->Refresh();
    QItemSelection Selection;
    QModelIndex Current;
    for (int Row = 0; Row < FSpecifiedModel->rowCount(); ++Row) {
        const QModelIndex Index = FSpecifiedModel->index(Row, 0);
        const std::string& ID = FSpecifiedModel->Record(Index)->ID();
        if (FSelectedIDs.count(ID))
            Selection.select(Index, Index);
        // The test for an empty FCurrentID keeps a record with an empty ID from becoming current
        // when no row was current before.
        if (!FCurrentID.empty() && ID == FCurrentID)
            Current = Index;
    }
    FSelectedIDs.clear();
    FCurrentID.clear();
    QItemSelectionModel& Selected = *ui->lvSpecified->selectionModel();
    // NoUpdate moves the current row without touching the selection, which the next call then
    // replaces as a whole.
    if (Current.isValid())
        Selected.setCurrentIndex(FSpecifiedSorted->mapFromSource(Current),
                                 QItemSelectionModel::NoUpdate);
    // Only the first column was collected; Rows widens it to whole rows, which selectedRows needs
    // to report them again. If B and C were selected and B was deleted, C alone is selected; if
    // none is left, the selection is cleared.
    Selected.select(FSpecifiedSorted->mapSelectionFromSource(Selection),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<TSpecifiedData*> TfrmMain::SelectedSpecifiedData() const {
    QModelIndexList Rows = ui->lvSpecified->selectionModel()->selectedRows();
    // selectedRows promises no order. Sorting by the row in the sorted view returns the records as
    // the user sees them from top to bottom.
    std::sort(Rows.begin(), Rows.end(),
              [](const QModelIndex& A, const QModelIndex& B) { return A.row() < B.row(); });
    std::vector<TSpecifiedData*> Selected;
    // The rows belong to the sorted view and must be mapped to the model before a record is looked
    // up. The pointers refer to the list's own records, so they are good only until the list
    // changes.
    for (const QModelIndex& Row : Rows)
        if (TSpecifiedData* Record = FSpecifiedModel->Record(FSpecifiedSorted->mapToSource(Row)))
            Selected.push_back(Record);
    return Selected;
}

TSpecifiedFormResult TfrmMain::RunSpecifiedForm(TSpecifiedData* ARecord) {
    TfrmSpecified Form(ARecord, this);
    return RunCentred(Form);
}

TSpecifiedFormResult TfrmMain::RunNewSpecifiedForm(const TSpecifiedFields& AFields) {
    // The null record makes this a form for a new entry, and FillNew puts in the starting values
    // before it is shown.
    TfrmSpecified Form(nullptr, this);
    Form.FillNew(AFields);
    return RunCentred(Form);
}

TSpecifiedFormResult TfrmMain::RunCentred(TfrmSpecified& AForm) {
    // Centred over the main window, outer size against outer size.
    const QRect Outer = frameGeometry();
    // With the window at left 100 and 800 wide, a form 300 wide goes to 100 + (800 - 300) / 2 =
    // 350. A form larger than the window gets a negative offset and overlaps it on both sides.
    AForm.move(Outer.left() + (Outer.width() - AForm.frameGeometry().width()) / 2,
               Outer.top() + (Outer.height() - AForm.frameGeometry().height()) / 2);
    TSpecifiedFormResult Result;
    // exec returns when the form closes, and the data is read after that. The form is a local of
    // the caller and is destroyed right after, so a new record has to be taken out of it here.
    Result.ModalResult = AForm.exec();
    Result.Data = AForm.Data();
    Result.NewData = AForm.TakeNewData();
    return Result;
}

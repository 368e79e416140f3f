/*
 * Connects the anniversary dialog's widgets to TSpecifiedFormLogic, which makes the decisions. A
 * signal goes through its slot and RunGuarded to the logic, which reads and changes the widgets
 * through the ISpecifiedFormView methods implemented here. The first show lets the logic fill the
 * fields from a given record, so values from FillNew last only when there is none. Setting a text
 * or the kind from code raises change signals too, so the logic can be entered again in the middle
 * of a view call.
 */
#include "ui/SpecifiedForm.h"

#include "anniversaries/SpecifiedData.h"
#include "ui/FormSupport.h"
#include "ui/SpecifiedFormLogic.h"
#include "ui_SpecifiedForm.h"

#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>

TfrmSpecified::TfrmSpecified(TSpecifiedData* AData, QWidget* AParent)
    : QDialog(AParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TfrmSpecified>()) {
    ui->setupUi(this);
    // ISpecifiedFormView is a private base, so the conversion has to be made here, where it is
    // accessible, and not inside make_unique.
    FLogic = std::make_unique<TSpecifiedFormLogic>(static_cast<ISpecifiedFormView&>(*this), AData);

    // Two digits of the month go on to the day; Tab stops at the leap-month box between them.
    ui->edtLunarMonth->SetNextOnFull(ui->edtLunarDay);
    // The filter sees Return before the line edit does, and so before the dialog could act on it.
    ui->edtSummary->installEventFilter(this);
    // The line under the day field keeps its room, so the dialog keeps its size as it comes
    // and goes.
    const QFontMetrics Metrics = ui->lblDayHint->fontMetrics();
    ui->lblDayHint->setMinimumSize(Metrics.horizontalAdvance(ToQString(Day30Hint)),
                                   Metrics.height());
    // The widest of the three hints fixes the label's width, so that choosing another kind does
    // not shift the layout. 기타 has an empty hint and needs no measuring.
    int HintWidth = 0;
    for (const auto Kind :
         {TAnniversaryKind::Birthday, TAnniversaryKind::Memorial, TAnniversaryKind::Wedding})
        HintWidth = std::max(HintWidth, Metrics.horizontalAdvance(ToQString(YearHint(Kind))));
    ui->lblYearHint->setMinimumWidth(HintWidth);

    connect(ui->btnSave, &QPushButton::clicked, this, &TfrmSpecified::btnSaveClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmSpecified::btnCancelClick);
    connect(ui->btnDelete, &QPushButton::clicked, this, &TfrmSpecified::btnDeleteClick);
    // clicked comes from a click and not from setChecked, so SetLastDayChecked does not start the
    // handler. textChanged and currentIndexChanged below also fire when code changes the value.
    connect(ui->chkLunarLastDay, &QCheckBox::clicked, this, &TfrmSpecified::chkLunarLastDayClick);
    connect(ui->edtLunarDay, &QLineEdit::textChanged, this, &TfrmSpecified::edtLunarDayChange);
    connect(ui->cmbKind, &QComboBox::currentIndexChanged, this, &TfrmSpecified::cmbKindChange);
    connect(ui->edtYear, &QLineEdit::textChanged, this, &TfrmSpecified::edtYearChange);

    // A fixed size: the designed client area, or more where the font needs it.
    setFixedSize(QSize(351, 119).expandedTo(minimumSizeHint()));
}

TfrmSpecified::~TfrmSpecified() = default;

TSpecifiedData* TfrmSpecified::Data() const {
    return FLogic->Data();
}

std::unique_ptr<TSpecifiedData> TfrmSpecified::TakeNewData() {
    return FLogic->TakeNewData();
}

void TfrmSpecified::FillNew(const TSpecifiedFields& AFields) {
    SetFields(AFields);
}

void TfrmSpecified::showEvent(QShowEvent* AEvent) {
    QDialog::showEvent(AEvent);
    // Only the first show fills the fields; doing it again would put the record's values back over
    // what the user has typed.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TfrmSpecified::FormShow() {
    RunGuarded(this, [this] { FLogic->FormShow(); });
    // The tab reason makes TNumericEdit select the month, so typing replaces it.
    ui->edtLunarMonth->setFocus(Qt::TabFocusReason);
}

void TfrmSpecified::keyPressEvent(QKeyEvent* AEvent) {
    // Escape clicks the cancel button, with its change check; the close box asks nothing.
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
        ui->btnCancel->click();
        // QDialog would reject the dialog on Escape by itself, even if the user had just answered
        // that the changes should not be dropped.
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

bool TfrmSpecified::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == ui->edtSummary && AEvent->type() == QEvent::KeyPress)
        return edtSummaryKeyPress(*static_cast<QKeyEvent*>(AEvent));
    return false;
}

bool TfrmSpecified::edtSummaryKeyPress(QKeyEvent& AKey) {
    if (AKey.key() != Qt::Key_Return && AKey.key() != Qt::Key_Enter)
        return false;
    // 13 is the carriage return that the logic's handler looks for. It sets the variable to 0 when
    // it has used the key, and that is how the result comes back.
    char16_t Key = 13;
    RunGuarded(this, [this, &Key] { FLogic->edtSummaryKeyPress(Key); });
    // True stops the event here; passed on, the same Return could also press the dialog's default
    // button.
    return Key == 0;
}

void TfrmSpecified::edtLunarDayChange() {
    RunGuarded(this, [this] { FLogic->edtLunarDayChange(); });
}

void TfrmSpecified::cmbKindChange() {
    RunGuarded(this, [this] { FLogic->cmbKindChange(); });
}

void TfrmSpecified::edtYearChange() {
    RunGuarded(this, [this] { FLogic->edtYearChange(); });
}

void TfrmSpecified::btnSaveClick() {
    RunGuarded(this, [this] { FLogic->btnSaveClick(); });
}

void TfrmSpecified::btnCancelClick() {
    RunGuarded(this, [this] { FLogic->btnCancelClick(); });
}

void TfrmSpecified::btnDeleteClick() {
    RunGuarded(this, [this] { FLogic->btnDeleteClick(); });
}

void TfrmSpecified::chkLunarLastDayClick() {
    RunGuarded(this, [this] { FLogic->chkLunarLastDayClick(); });
}

void TfrmSpecified::ShowNotice(const std::string& AText) {
    ShowNoticeBox(this, AText);
}

TAnswer TfrmSpecified::AskQuestion(const std::string& AText) {
    return AskQuestionBox(this, AText);
}

// With nothing selected the list's index is -1, which is raised to 0 and so reads as 기타.
TSpecifiedFields TfrmSpecified::Fields() const {
    // The kinds stand in the list in the order of TAnniversaryKind: 기타, 생신, 기일, 결혼기념일.
    return {ToStdString(ui->edtLunarMonth->text()),
            ToStdString(ui->edtLunarDay->text()),
            ToStdString(ui->edtSummary->text()),
            ui->chkLunarLeap->isChecked(),
            static_cast<TAnniversaryKind>(std::max(ui->cmbKind->currentIndex(), 0)),
            ToStdString(ui->edtYear->text()),
            ui->chkEve->isChecked(),
            ui->chkManAge->isChecked(),
            ui->chkRites->isChecked()};
}

// The order matters, because setting the kind or the year runs cmbKindChange, which unticks the
// boxes that do not apply at that moment. For a 기일 with rites the kind is set while the year may
// still be missing, so a rites box ticked before the year would be cleared again. The three person
// boxes therefore come last.
void TfrmSpecified::SetFields(const TSpecifiedFields& AFields) {
    ui->edtLunarMonth->setText(ToQString(AFields.Month));
    ui->edtLunarDay->setText(ToQString(AFields.Day));
    ui->edtSummary->setText(ToQString(AFields.Summary));
    ui->chkLunarLeap->setChecked(AFields.IsLeapMonth);
    ui->cmbKind->setCurrentIndex(static_cast<int>(AFields.Kind));
    ui->edtYear->setText(ToQString(AFields.Year));
    ui->chkEve->setChecked(AFields.IsEve);
    ui->chkManAge->setChecked(AFields.IsManAge);
    ui->chkRites->setChecked(AFields.IsRites);
}

// A box that becomes disabled is also unticked, and its tick does not come back when the kind is
// changed back. The year keeps its text while disabled; btnSaveClick in the logic ignores it for
// 기타.
void TfrmSpecified::SetPersonFieldsEnabled(bool AYear, bool AEve, bool AManAge, bool ARites) {
    ui->edtYear->setEnabled(AYear);
    ui->lblYear->setEnabled(AYear);
    ui->chkEve->setEnabled(AEve);
    ui->chkManAge->setEnabled(AManAge);
    ui->chkRites->setEnabled(ARites);
    if (!AEve)
        ui->chkEve->setChecked(false);
    if (!AManAge)
        ui->chkManAge->setChecked(false);
    if (!ARites)
        ui->chkRites->setChecked(false);
}

void TfrmSpecified::SetYearHint(const std::string& AHint) {
    ui->lblYearHint->setText(ToQString(AHint));
}

void TfrmSpecified::SetDay(const std::string& ADay) {
    // A changed text fires textChanged, so the logic's edtLunarDayChange runs before this returns.
    ui->edtLunarDay->setText(ToQString(ADay));
}

bool TfrmSpecified::LastDayChecked() const {
    return ui->chkLunarLastDay->isChecked();
}

void TfrmSpecified::SetLastDayChecked(bool AChecked) {
    ui->chkLunarLastDay->setChecked(AChecked);
}

void TfrmSpecified::SetDayEditable(bool AEditable) {
    ui->edtLunarDay->setEnabled(AEditable);
}

void TfrmSpecified::SetDayHint(const std::string& AHint) {
    ui->lblDayHint->setText(ToQString(AHint));
}

void TfrmSpecified::SetDeleteAllowed(bool AAllowed) {
    ui->btnDelete->setEnabled(AAllowed);
}

void TfrmSpecified::FocusField(TSpecifiedField AField) {
    // Indexed by the value of TSpecifiedField, so the order here must match that enum.
    QLineEdit* const Fields[] = {ui->edtLunarMonth, ui->edtLunarDay, ui->edtSummary, ui->edtYear};
    Fields[static_cast<int>(AField)]->setFocus(Qt::OtherFocusReason);
}

void TfrmSpecified::EndDialog(int AModalResult) {
    // Closes the dialog and makes AModalResult the value that exec returns.
    done(AModalResult);
}

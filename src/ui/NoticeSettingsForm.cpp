#include "ui/NoticeSettingsForm.h"

#include "ui/FormSupport.h"
#include "ui/NoticeSettingsLogic.h"
#include "ui_NoticeSettingsForm.h"

#include <QTime>

TfrmNoticeSettings::TfrmNoticeSettings(QWidget* AParent)
    : QDialog(AParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TfrmNoticeSettings>()) {
    ui->setupUi(this);
    FLogic = std::make_unique<TNoticeSettingsLogic>(static_cast<INoticeSettingsView&>(*this),
                                                    UserNoticeSettingsPlaces());
    connect(ui->btnOk, &QPushButton::clicked, this, &TfrmNoticeSettings::btnOkClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmNoticeSettings::btnCancelClick);
    RunGuarded(this, [this] { FLogic->FormCreate(); });
    setFixedSize(minimumSizeHint());
}

TfrmNoticeSettings::~TfrmNoticeSettings() = default;

void TfrmNoticeSettings::showEvent(QShowEvent* AEvent) {
    QDialog::showEvent(AEvent);
    if (!FShown) {
        FShown = true;
        RunGuarded(this, [this] { FLogic->FormShow(); });
    }
}

void TfrmNoticeSettings::btnOkClick() {
    RunGuarded(this, [this] { FLogic->btnOkClick(); });
}

void TfrmNoticeSettings::btnCancelClick() {
    RunGuarded(this, [this] { FLogic->btnCancelClick(); });
}

void TfrmNoticeSettings::ShowNotice(const std::string& AText) {
    ShowNoticeBox(this, AText);
}

TAnswer TfrmNoticeSettings::AskQuestion(const std::string& AText) {
    return AskQuestionBox(this, AText);
}

TNoticeSettingsFields TfrmNoticeSettings::Fields() const {
    TNoticeSettingsFields Fields;
    const QCheckBox* const Days[] = {ui->chkNotice0, ui->chkNotice1, ui->chkNotice3,
                                     ui->chkNotice7};
    for (std::size_t i = 0; i < Fields.Days.size(); ++i)
        Fields.Days[i] = Days[i]->isChecked();
    const QTime Time = ui->edtTime->time();
    Fields.Minute = Time.hour() * 60 + Time.minute();
    Fields.Holidays = ui->chkHolidays->isChecked();
    Fields.StartAtLogin = ui->chkStartAtLogin->isChecked();
    return Fields;
}

void TfrmNoticeSettings::SetFields(const TNoticeSettingsFields& AFields) {
    QCheckBox* const Days[] = {ui->chkNotice0, ui->chkNotice1, ui->chkNotice3, ui->chkNotice7};
    for (std::size_t i = 0; i < AFields.Days.size(); ++i)
        Days[i]->setChecked(AFields.Days[i]);
    ui->edtTime->setTime(QTime(AFields.Minute / 60, AFields.Minute % 60));
    ui->chkHolidays->setChecked(AFields.Holidays);
    ui->chkStartAtLogin->setChecked(AFields.StartAtLogin);
}

void TfrmNoticeSettings::SetOtherDaysNote(const std::string& ANote) {
    ui->lblOtherDays->setText(ToQString(ANote));
    ui->lblOtherDays->setVisible(!ANote.empty());
}

void TfrmNoticeSettings::EndDialog(bool AAccepted) {
    done(AAccepted ? Accepted : Rejected);
}

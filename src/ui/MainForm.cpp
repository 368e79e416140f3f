#include "ui/MainForm.h"

#include "RoruvVersion.h"
#include "anniversaries/SpecifiedData.h"
#include "ui/FormSupport.h"
#include "ui/MainFormLogic.h"
#include "ui/SpecifiedForm.h"
#include "ui_MainForm.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidgetItem>
#include <QUrl>

namespace {

constexpr int RecordRole = Qt::UserRole;

// The caption item of the anniversary list: items sort by caption as the desktop compares
// text, so "12월 말일" follows "12월 29일".
class TCaptionItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& AOther) const override {
        return QString::localeAwareCompare(text(), AOther.text()) < 0;
    }
};

TSpecifiedData* RecordOf(const QTableWidgetItem* AItem) {
    return AItem ? reinterpret_cast<TSpecifiedData*>(AItem->data(RecordRole).value<quintptr>())
                 : nullptr;
}

} // namespace

TfrmMain::TfrmMain(const std::string& ASpecifiedFilePath, QWidget* AParent)
    : QWidget(AParent), ui(std::make_unique<Ui::TfrmMain>()) {
    ui->setupUi(this);

    for (QLineEdit* Edit :
         {ui->edtLunarYear, ui->edtLunarMonth, ui->edtLunarDay, ui->edtSolarYear, ui->edtSolarMonth,
          ui->edtSolarDay, ui->edtStartOfRange, ui->edtEndOfRange})
        SetUpNumericEdit(*Edit, *this);
    for (QLabel* Label : {ui->lblLunarDisplayDaysKor, ui->lblLunarDisplayDays10,
                          ui->lblLunarDisplayDays15, ui->lblLunarDisplayDays5, ui->lblBlog})
        Label->installEventFilter(this);
    ui->lvSpecified->viewport()->installEventFilter(this);

    ui->lblBlog->setText(QStringLiteral(RORUV_HOMEPAGE_URL));
    ui->lvSpecified->setColumnWidth(0, 100);
    ui->lvSpecified->setColumnWidth(1, 320);
    ui->lvSpecified->horizontalHeader()->setStretchLastSection(true);
    ui->lvSpecified->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    connect(ui->btnLunarToSolar, &QPushButton::clicked, this, &TfrmMain::btnLunarToSolarClick);
    connect(ui->btnSolarToLunar, &QPushButton::clicked, this, &TfrmMain::btnSolarToLunarClick);
    connect(ui->btnMakeLunarCalendar, &QPushButton::clicked, this,
            &TfrmMain::btnMakeLunarCalendarClick);
    connect(ui->btnMakeSpecifiedCalendar, &QPushButton::clicked, this,
            &TfrmMain::btnMakeSpecifiedCalendarClick);
    connect(ui->btnAbout, &QPushButton::clicked, this, &TfrmMain::btnAboutClick);
    connect(ui->btnAddSpecified, &QPushButton::clicked, this, &TfrmMain::btnAddSpecifiedClick);
    connect(ui->btnDelSpecified, &QPushButton::clicked, this, &TfrmMain::btnDelSpecifiedClick);

    FormCreate(ASpecifiedFilePath);
}

TfrmMain::~TfrmMain() {
    FormDestroy();
}

void TfrmMain::FormCreate(const std::string& ASpecifiedFilePath) {
    FLogic =
        std::make_unique<TMainFormLogic>(static_cast<IMainFormView&>(*this), ASpecifiedFilePath);
    // The design keeps the anniversary page active; the window always opens on the lunar one.
    ui->pgcCalendar->setCurrentWidget(ui->tsLunar);
}

void TfrmMain::FormShow() {
    RunGuarded(this, [this] { FLogic->FormShow(); });
}

void TfrmMain::FormDestroy() {
    FLogic.reset();
}

void TfrmMain::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

bool TfrmMain::IsNumericEdit(QObject* AObject) const {
    for (QObject* Edit :
         {ui->edtLunarYear, ui->edtLunarMonth, ui->edtLunarDay, ui->edtSolarYear, ui->edtSolarMonth,
          ui->edtSolarDay, ui->edtStartOfRange, ui->edtEndOfRange})
        if (AObject == Edit)
            return true;
    return false;
}

bool TfrmMain::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (IsNumericEdit(AWatched)) {
        if (AEvent->type() == QEvent::KeyPress)
            return edtOnlyNumericKeyPress(*static_cast<QKeyEvent*>(AEvent));
        if (AEvent->type() == QEvent::KeyRelease)
            return edtNextFocusKeyUp(*static_cast<QLineEdit*>(AWatched),
                                     *static_cast<QKeyEvent*>(AEvent));
        return false;
    }
    if (AWatched == ui->lblBlog) {
        switch (AEvent->type()) {
        case QEvent::Enter:
            lblBlogMouseEnter();
            break;
        case QEvent::Leave:
            lblBlogMouseLeave();
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton)
                lblBlogClick();
            break;
        default:
            break;
        }
        return false;
    }
    if (AWatched == ui->lvSpecified->viewport()) {
        if (AEvent->type() == QEvent::MouseButtonDblClick)
            // After the list has taken the click in, so the double-clicked row is selected.
            QMetaObject::invokeMethod(this, &TfrmMain::lvSpecifiedDblClick, Qt::QueuedConnection);
        return false;
    }
    if (AEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton)
        lblLunarDisplayDaysClick(AWatched);
    return false;
}

bool TfrmMain::edtOnlyNumericKeyPress(QKeyEvent& AKey) {
    return RefusedByNumericEdit(AKey);
}

bool TfrmMain::edtNextFocusKeyUp(QLineEdit& AEdit, QKeyEvent& AKey) {
    return MoveFocusWhenFull(AEdit, AKey, false);
}

void TfrmMain::lblLunarDisplayDaysClick(QObject* ASender) {
    if (ASender == ui->lblLunarDisplayDaysKor)
        FLogic->lblLunarDisplayDaysClick(TMainControl::lblLunarDisplayDaysKor);
    else if (ASender == ui->lblLunarDisplayDays10)
        FLogic->lblLunarDisplayDaysClick(TMainControl::lblLunarDisplayDays10);
    else if (ASender == ui->lblLunarDisplayDays15)
        FLogic->lblLunarDisplayDaysClick(TMainControl::lblLunarDisplayDays15);
    else if (ASender == ui->lblLunarDisplayDays5)
        FLogic->lblLunarDisplayDaysClick(TMainControl::lblLunarDisplayDays5);
}

void TfrmMain::lblBlogMouseEnter() {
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

QWidget* TfrmMain::Control(TMainControl AControl) const {
    switch (AControl) {
    case TMainControl::edtLunarYear:
        return ui->edtLunarYear;
    case TMainControl::edtLunarMonth:
        return ui->edtLunarMonth;
    case TMainControl::edtLunarDay:
        return ui->edtLunarDay;
    case TMainControl::chkLunarLeap:
        return ui->chkLunarLeap;
    case TMainControl::edtSolarYear:
        return ui->edtSolarYear;
    case TMainControl::edtSolarMonth:
        return ui->edtSolarMonth;
    case TMainControl::edtSolarDay:
        return ui->edtSolarDay;
    case TMainControl::edtStartOfRange:
        return ui->edtStartOfRange;
    case TMainControl::edtEndOfRange:
        return ui->edtEndOfRange;
    case TMainControl::rdoLunarDisplayDaysKor:
        return ui->rdoLunarDisplayDaysKor;
    case TMainControl::rdoLunarDisplayDays10:
        return ui->rdoLunarDisplayDays10;
    case TMainControl::rdoLunarDisplayDays15:
        return ui->rdoLunarDisplayDays15;
    case TMainControl::rdoLunarDisplayDays5:
        return ui->rdoLunarDisplayDays5;
    case TMainControl::lblLunarDisplayDaysKor:
        return ui->lblLunarDisplayDaysKor;
    case TMainControl::lblLunarDisplayDays10:
        return ui->lblLunarDisplayDays10;
    case TMainControl::lblLunarDisplayDays15:
        return ui->lblLunarDisplayDays15;
    case TMainControl::lblLunarDisplayDays5:
        return ui->lblLunarDisplayDays5;
    case TMainControl::chkSpecifiedDispDate:
        return ui->chkSpecifiedDispDate;
    }
    return nullptr;
}

std::string TfrmMain::Text(TMainControl AControl) const {
    QWidget* Widget = Control(AControl);
    if (auto* Edit = qobject_cast<QLineEdit*>(Widget))
        return ToStdString(Edit->text());
    if (auto* Button = qobject_cast<QAbstractButton*>(Widget))
        return ToStdString(Button->text());
    if (auto* Label = qobject_cast<QLabel*>(Widget))
        return ToStdString(Label->text());
    return {};
}

void TfrmMain::SetText(TMainControl AControl, const std::string& AText) {
    QWidget* Widget = Control(AControl);
    if (auto* Edit = qobject_cast<QLineEdit*>(Widget))
        Edit->setText(ToQString(AText));
    else if (auto* Button = qobject_cast<QAbstractButton*>(Widget))
        Button->setText(ToQString(AText));
    else if (auto* Label = qobject_cast<QLabel*>(Widget))
        Label->setText(ToQString(AText));
}

bool TfrmMain::Checked(TMainControl AControl) const {
    auto* Button = qobject_cast<QAbstractButton*>(Control(AControl));
    return Button && Button->isChecked();
}

void TfrmMain::SetChecked(TMainControl AControl, bool AChecked) {
    if (auto* Button = qobject_cast<QAbstractButton*>(Control(AControl)))
        Button->setChecked(AChecked);
}

void TfrmMain::SetFocusTo(TMainControl AControl) {
    if (QWidget* Widget = Control(AControl))
        Widget->setFocus(Qt::OtherFocusReason);
}

std::string TfrmMain::ProgramFolder() const {
    return ToStdString(QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + '/'));
}

std::optional<TSaveChoice> TfrmMain::ChooseSavePath(const std::string& AFolder,
                                                    const std::string& AFileName,
                                                    const std::vector<TFileFilter>& AFilters) {
    QStringList Filters;
    for (const TFileFilter& Filter : AFilters)
        Filters << ToQString(Filter.Text + " (" + Filter.Pattern + ")");
    QFileDialog Dialog(this);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    // The window asks its own replace question, and the name is used as typed.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite);
    Dialog.setOption(QFileDialog::HideNameFilterDetails);
    Dialog.setDirectory(ToQString(AFolder));
    Dialog.setNameFilters(Filters);
    Dialog.selectFile(ToQString(AFileName));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return TSaveChoice{
        ToStdString(Dialog.selectedFiles().constFirst()),
        static_cast<int>(std::max<qsizetype>(0, Filters.indexOf(Dialog.selectedNameFilter())))};
}

void TfrmMain::SortSpecifiedItems() {
    ui->lvSpecified->sortItems(0, Qt::AscendingOrder);
}

void TfrmMain::ClearSpecifiedItems() {
    ui->lvSpecified->setRowCount(0);
}

void TfrmMain::AddSpecifiedItem(const std::string& ACaption, const std::string& ASummary,
                                TSpecifiedData* AData) {
    const int Row = ui->lvSpecified->rowCount();
    ui->lvSpecified->insertRow(Row);
    auto Caption = std::make_unique<TCaptionItem>(ToQString(ACaption));
    Caption->setData(RecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(AData)));
    ui->lvSpecified->setItem(Row, 0, Caption.release());
    ui->lvSpecified->setItem(Row, 1,
                             std::make_unique<QTableWidgetItem>(ToQString(ASummary)).release());
    SortSpecifiedItems();
}

int TfrmMain::SpecifiedItemIndex(const TSpecifiedData* AData) const {
    for (int Row = 0; Row < ui->lvSpecified->rowCount(); ++Row)
        if (RecordOf(ui->lvSpecified->item(Row, 0)) == AData)
            return Row;
    return -1;
}

void TfrmMain::SetSpecifiedItem(int AIndex, const std::string& ACaption,
                                const std::string& ASummary) {
    ui->lvSpecified->item(AIndex, 0)->setText(ToQString(ACaption));
    ui->lvSpecified->item(AIndex, 1)->setText(ToQString(ASummary));
    SortSpecifiedItems();
}

void TfrmMain::RemoveSpecifiedItem(int AIndex) {
    ui->lvSpecified->removeRow(AIndex);
}

std::vector<TSpecifiedData*> TfrmMain::SelectedSpecifiedData() const {
    std::vector<TSpecifiedData*> Selected;
    const QItemSelectionModel* Selection = ui->lvSpecified->selectionModel();
    for (int Row = 0; Row < ui->lvSpecified->rowCount(); ++Row)
        if (Selection->isRowSelected(Row, QModelIndex()))
            Selected.push_back(RecordOf(ui->lvSpecified->item(Row, 0)));
    return Selected;
}

TSpecifiedFormResult TfrmMain::RunSpecifiedForm(TSpecifiedData* ARecord) {
    TfrmSpecified Form(ARecord, this);
    // Centred over the main window, outer size against outer size.
    const QRect Outer = frameGeometry();
    Form.move(Outer.left() + (Outer.width() - Form.frameGeometry().width()) / 2,
              Outer.top() + (Outer.height() - Form.frameGeometry().height()) / 2);
    TSpecifiedFormResult Result;
    Result.ModalResult = Form.exec();
    Result.Data = Form.Data();
    Result.NewData = Form.TakeNewData();
    return Result;
}

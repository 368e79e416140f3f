#pragma once

#include "ui/SpecifiedFormView.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmSpecified;
}
class QKeyEvent;
class QLineEdit;
class TSpecifiedData;
class TSpecifiedFormLogic;

// The modal anniversary dialog: adds a new anniversary (no record given) or edits or deletes
// the record given. It ends with one of the mrSpecified results, or 0 when closed by its title
// bar's close box.
class TfrmSpecified : public QDialog, private ISpecifiedFormView {
    Q_OBJECT

public:
    explicit TfrmSpecified(TSpecifiedData* AData, QWidget* AParent = nullptr);
    ~TfrmSpecified() override;

    TSpecifiedData* Data() const;
    std::unique_ptr<TSpecifiedData> TakeNewData();
    // A new anniversary's fields filled in before the dialog is shown (a day chosen in the
    // month view gives its lunar month and day).
    void FillNew(const TSpecifiedFields& AFields);

protected:
    void showEvent(QShowEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private slots:
    void btnSaveClick();
    void btnCancelClick();
    void btnDeleteClick();
    void chkLunarLastDayClick();
    void cmbKindChange();
    void edtYearChange();

private:
    void FormShow();
    void edtLunarDayChange();
    // True when the key is consumed.
    bool edtSummaryKeyPress(QKeyEvent& AKey);

    // ISpecifiedFormView
    void ShowNotice(const std::string& AText) override;
    TAnswer AskQuestion(const std::string& AText) override;
    TSpecifiedFields Fields() const override;
    void SetFields(const TSpecifiedFields& AFields) override;
    void SetDay(const std::string& ADay) override;
    bool LastDayChecked() const override;
    void SetLastDayChecked(bool AChecked) override;
    void SetDayEditable(bool AEditable) override;
    void SetDayHint(const std::string& AHint) override;
    void SetPersonFieldsEnabled(bool AYear, bool AEve, bool AManAge, bool ARites) override;
    void SetYearHint(const std::string& AHint) override;
    void SetDeleteAllowed(bool AAllowed) override;
    void FocusField(TSpecifiedField AField) override;
    void EndDialog(int AModalResult) override;

    std::unique_ptr<Ui::TfrmSpecified> ui;
    std::unique_ptr<TSpecifiedFormLogic> FLogic;
    bool FShown = false;
};

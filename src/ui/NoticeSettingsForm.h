#pragma once

#include "ui/NoticeSettingsView.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmNoticeSettings;
}
class TNoticeSettingsLogic;

// The "알림 설정" dialog, opened from the anniversary page and from the tray's menu: the days
// before each anniversary that the tray program announces it, the time of day, whether the
// public holidays are announced too, and whether the tray program starts at login. 확인 keeps
// them (the settings file and the autostart entry); 취소 or the close box changes nothing.
class TfrmNoticeSettings : public QDialog, private INoticeSettingsView {
    Q_OBJECT

public:
    explicit TfrmNoticeSettings(QWidget* AParent = nullptr);
    ~TfrmNoticeSettings() override;

protected:
    void showEvent(QShowEvent* AEvent) override;

private slots:
    void btnOkClick();
    void btnCancelClick();

private:
    // INoticeSettingsView
    void ShowNotice(const std::string& AText) override;
    TAnswer AskQuestion(const std::string& AText) override;
    TNoticeSettingsFields Fields() const override;
    void SetFields(const TNoticeSettingsFields& AFields) override;
    void SetOtherDaysNote(const std::string& ANote) override;
    void EndDialog(bool AAccepted) override;

    std::unique_ptr<Ui::TfrmNoticeSettings> ui;
    std::unique_ptr<TNoticeSettingsLogic> FLogic;
    bool FShown = false;
};

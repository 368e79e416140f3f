#pragma once

#include "conversion/CalendarCommons.h"

#include <QObject>
#include <QString>

#include <map>
#include <optional>

// Notices shown by the desktop's notification service (org.freedesktop.Notifications on the
// session bus), each marked with the program's desktop entry and, for a day, an action 열기 that
// asks for the window on that day.
class TDesktopNotices : public QObject {
    Q_OBJECT

public:
    explicit TDesktopNotices(QObject* AParent = nullptr);

    // Whether a service is there to show notices, running or started by the bus on the first
    // notice.
    bool Available() const;
    // Shows one notice; ADay gives it the action 열기. Raises Exception with a Korean message when
    // the service refused it or did not answer.
    void Show(const QString& ASummary, const QString& ABody,
              const std::optional<TSolarDateRec>& ADay);

signals:
    // The user chose 열기 on a notice of ADay.
    void OpenDayRequested(const TSolarDateRec& ADay);
    // A service took the notification service's name on the bus (started after this program).
    void ServiceAppeared();

private slots:
    void ActionInvoked(uint AId, const QString& AAction);
    void NotificationClosed(uint AId, uint AReason);

private:
    // Whether the service reads a notice's body as markup.
    bool ReadsMarkup() const;

    // The notices shown with an action, by the service's number, until they are closed.
    std::map<uint, TSolarDateRec> FDays;
};
